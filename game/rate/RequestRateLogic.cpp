/*
 * Decides from the finished-picture count and two stored integers whether to ask for a rating,
 * makes the dialog from its template, and pays a gift at the first show. The panel only displays
 * the gift; the balance is raised here.
 */
#include "game/rate/RequestRateLogic.h"

#include "game/coins/CoinBt.h"
#include "game/coins/CoinStore.h"
#include "game/rate/RequestRatePanel.h"
#include "game/saved_state/MyPlayerPrefs.h"
#include "host/core/Engine.h"

namespace velmora {

bool RequestRateLogic::IsRated() {
    return MyPlayerPrefs::GetInt(KEY_HAS_RATED, 0) == 1;
}

int RequestRateLogic::GetRequestRateDialogShowedCount() {
    return MyPlayerPrefs::GetInt(KEY_REQUEST_RATED_SHOWED_COUNT, 0);
}

bool RequestRateLogic::ShowDialogWithLogic(host::RectTransform& canvasRect,
                                           int currentFinishedPicsCount, CoinBt* coinBt,
                                           int coinCount) {
    if (IsRated()) {
        return false;
    }
    // A count of 0 (a damaged stored total) has its low bits clear too, but no picture was
    // finished: it asks for nothing.
    const int count = currentFinishedPicsCount;
    // The last test is true for multiples of 16: 32 & 15 is 0, while 24 & 15 is 8 and shows
    // nothing.
    if (count > 0 && (count == 2 || count == 8 || (count & 15) == 0)) {
        showRequestRateDialog(canvasRect, coinBt, coinCount);
        return true;
    }
    return false;
}

void RequestRateLogic::showRequestRateDialog(host::RectTransform& canvasRect, CoinBt* coinBt,
                                             int rewardCount) {
    // Must be read before the dialog is made, because making it raises the stored count and the
    // first show would no longer read as 0.
    const int showedBefore = GetRequestRateDialogShowedCount();
    host::SceneObject& dialog = showAndCountShowTimes(canvasRect);
    RequestRatePanel* panel = dialog.getComponent<RequestRatePanel>();
    if (showedBefore == 0 && rewardCount > 0) {
        CoinStore::setCoinCount(rewardCount + CoinStore::getCoinCount());
        if (coinBt) {
            coinBt->updateCoinsUIText(rewardCount);
        }
        if (panel) {
            panel->SetMsg(true);
            panel->ShowRewardCoinTip(rewardCount);
        }
    } else if (panel) {
        panel->SetMsg(false);
    }
}

host::SceneObject& RequestRateLogic::showAndCountShowTimes(host::RectTransform& canvasTransform) {
    host::SceneObject& copy =
        canvasTransform.engine().instantiate(panel_template, &canvasTransform.sceneObject());
    // Counted on showing, whichever button follows, so a dialog put off with "later" still makes
    // the next one a repeat.
    MyPlayerPrefs::SetInt(KEY_REQUEST_RATED_SHOWED_COUNT, GetRequestRateDialogShowedCount() + 1);
    return copy;
}

} // namespace velmora
