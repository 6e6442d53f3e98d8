#!/usr/bin/env python3
"""Lists the tests a CTest run skipped, each with its reason, from the run's JUnit report.

    scripts/skipped_tests.py BUILD_NAME REPORT.xml

A GoogleTest skip gives its reason on the line after "...: Skipped"; a script test that
exits with its skip status says "skipped: ..." itself. Prints one line per skipped test and
then the count, and nothing else, so that scripts/test.sh can gather a summary per build.
"""

import sys
import xml.etree.ElementTree as ElementTree


def reason(output):
    lines = [l.strip() for l in (output or "").splitlines()]
    for i, line in enumerate(lines):
        if line.endswith(": Skipped") and i + 1 < len(lines) and lines[i + 1] and \
                not lines[i + 1].startswith("[  SKIPPED"):
            return lines[i + 1]
        if line.lower().startswith("skipped:"):
            return line.split(":", 1)[1].strip()
    return "no reason given"


def main():
    build, report = sys.argv[1], sys.argv[2]
    skipped = []
    for case in ElementTree.parse(report).getroot().iter("testcase"):
        if case.get("status") == "notrun" or case.find("skipped") is not None:
            skipped.append((case.get("name"), reason(case.findtext("system-out"))))
    for name, why in skipped:
        print(f"{build}: skipped {name}: {why}")
    print(f"{build}: {len(skipped)} skipped")
    return 0


if __name__ == "__main__":
    sys.exit(main())
