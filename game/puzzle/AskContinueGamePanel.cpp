/*
 * Turns the coin balance and rewarded-video availability into one localized question and the
 * matching payment buttons, afresh on each enable.
 */
#include "game/puzzle/AskContinueGamePanel.h"

#include "game/coins/CoinStore.h"
#include "game/platform/CrossPlatform.h"
#include "game/state/GameConstants.h"
#include "host/l10n/LocalizationTable.h"

namespace velmora {

void AskContinueGamePanel::onEnable() {
    // A balance exactly equal to the price is enough.
    const bool coins = CoinStore::getCoinCount() >= GameConstants::item_price;
    const bool video = CrossPlatform::Require().Utils().HasRewardAD();
    const char* phrase = nullptr;
    if (coins && video) {
        phrase = "ask_is_use_coin_or_watch_video_add_time";
    } else if (video) {
        phrase = "ask_is_watch_video_add_time";
    } else if (coins) {
        phrase = "ask_is_use_coin_add_time";
    } else {
        // Leaves the text and both buttons as they already were.
        return; // never offered without either
    }
    if (askMsg) {
        askMsg->setText(host::LocalizationTable::instance().text(phrase));
    }
    if (spendCoinBt) {
        // Set either way, so a button hidden at one opening returns once its payment is possible.
        spendCoinBt->setActive(coins);
    }
    if (watchVideoBt) {
        watchVideoBt->setActive(video);
    }
}

} // namespace velmora
