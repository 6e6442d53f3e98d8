// The embedded network, parsed once.
#include "network/embedded_network.h"

namespace tessovar::network {

const LoadedNetwork& embeddedNetwork() {
    static const LoadedNetwork loaded = parseNetwork(embeddedNetworkBytes(), embeddedNetworkSize());
    return loaded;
}

}  // namespace tessovar::network
