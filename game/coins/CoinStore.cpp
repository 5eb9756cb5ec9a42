#include "game/coins/CoinStore.h"

#include "game/coins/StoreConstants.h"
#include "game/saved_state/MyPlayerPrefs.h"

namespace velmora {

std::int32_t CoinStore::getCoinCount() {
    return MyPlayerPrefs::GetInt(StoreConstants::key_coins_count, 0);
}

void CoinStore::setCoinCount(std::int32_t count) {
    MyPlayerPrefs::SetInt(StoreConstants::key_coins_count, count < 0 ? 0 : count);
    MyPlayerPrefs::SaveToDisk();
}

} // namespace velmora
