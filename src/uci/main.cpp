// The program's entry: unbuffered standard streams, the process-wide tables, then the engine.
#include <cstdio>
#include <iostream>

#include "board/tables.h"
#include "uci/engine.h"

int main() {
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::cin.rdbuf()->pubsetbuf(nullptr, 0);
    std::cout.rdbuf()->pubsetbuf(nullptr, 0);
    tessovar::initTables();
    tessovar::Engine engine;
    return engine.run(std::cin);
}
