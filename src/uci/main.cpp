#include "uci/uci.h"

int main() {
    return tessovar::runEngine();
}
