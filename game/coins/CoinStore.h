// The coin store, and the only way to the player's balance.
//
// The balance is one signed 32-bit integer kept encrypted under "key_coins_count". Callers change
// it by reading, adding or subtracting, and writing the result back; every write is flushed.
#pragma once

#include "host/core/Component.h"

#include <cstdint>

namespace velmora {

class CoinStore : public host::Component {
public:
    // The balance; 0 when missing or not an integer. A stored value that does not decrypt
    // throws (DecryptError), like every encrypted read.
    static std::int32_t getCoinCount();
    // Stores count, 0 for a negative count, and flushes the store.
    static void setCoinCount(std::int32_t count);
};

} // namespace velmora
