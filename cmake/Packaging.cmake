# Installation and the Debian package. Debian keeps chess engines in /usr/games, where
# interfaces and users look for them; `cmake --install` uses the same directory under its
# prefix (/usr/local/games by default).
set(TESSOVAR_INSTALL_DIR games CACHE STRING "Directory under the prefix for the engines and the tool")

install(TARGETS tessovar tessovar-tool RUNTIME DESTINATION ${TESSOVAR_INSTALL_DIR} COMPONENT engine)
# The 32-bit engine is installed but left out of the package: it needs Debian's i386 run-time
# libraries, which an amd64 package of the 64-bit engine has no business pulling in.
if(TARGET tessovar32)
    install(TARGETS tessovar32 RUNTIME DESTINATION ${TESSOVAR_INSTALL_DIR} COMPONENT engine32)
endif()

# Debian compresses its manual pages. Made at configure time, which an edit of the page
# brings about again.
set(TESSOVAR_MAN_PAGE ${CMAKE_BINARY_DIR}/tessovar.6.gz)
file(ARCHIVE_CREATE OUTPUT ${TESSOVAR_MAN_PAGE} PATHS ${CMAKE_SOURCE_DIR}/docs/tessovar.6
     FORMAT raw COMPRESSION GZip)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/tessovar.6)
install(FILES ${TESSOVAR_MAN_PAGE} DESTINATION share/man/man6 COMPONENT engine)

file(STRINGS ${CMAKE_SOURCE_DIR}/src/uci/uci.h TESSOVAR_VERSION_LINE REGEX "ENGINE_VERSION =")
string(REGEX MATCH "[0-9]+(\\.[0-9]+)+" TESSOVAR_VERSION "${TESSOVAR_VERSION_LINE}")

set(CPACK_PACKAGE_NAME tessovar)
set(CPACK_PACKAGE_VERSION ${TESSOVAR_VERSION})
set(CPACK_PACKAGE_VENDOR Ostvane)
set(CPACK_PACKAGE_CONTACT Ostvane)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "UCI chess engine")
set(CPACK_PACKAGE_DESCRIPTION
    "Tessovar plays chess for a graphical interface, a tournament manager or a bot over the \
Universal Chess Interface. The package holds the engine, its manual page and the developer \
tool tessovar-tool.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# One package of the engine component alone.
set(CPACK_COMPONENTS_ALL engine)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "polyglot, xboard | scid")
find_program(TESSOVAR_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TESSOVAR_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    # What dpkg-shlibdeps gives on Debian 12 with g++ 12, for machines without dpkg-dev.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.4), libstdc++6 (>= 12)")
endif()
include(CPack)
