#include "uci/uci.h"
namespace tessovar {
int runEngine() {
    return 0;
}
}  // namespace tessovar
