/*
 * Chooses the localized message anew whenever the component is enabled, so a reopened dialog
 * reflects what HasRewardAD() answers at that moment.
 */
#include "game/puzzle/NoMoreCoinsPanel.h"

#include "game/platform/CrossPlatform.h"
#include "host/l10n/LocalizationTable.h"

namespace velmora {

void NoMoreCoinsPanel::onEnable() {
    if (noMoreCoinMsg) {
        noMoreCoinMsg->setText(host::LocalizationTable::instance().text(
            CrossPlatform::Require().Utils().HasRewardAD() ? "no_more_coins_has_video"
                                                           : "no_more_coins_no_video"));
    }
}

} // namespace velmora
