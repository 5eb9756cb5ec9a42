// When the game asks for a store rating, and the thank-you gift of the first request.
//
// The dialog is shown after the 2nd, 8th, 16th, 32nd, 48th … finished picture until the player
// rates or declines for good. The first show ever with a gift above 0 raises the balance by the
// gift, whichever button the player then presses. Two stored integers carry the policy across
// runs: whether the player has rated (or declined), and how many times the dialog was shown.
#pragma once

#include "host/ui/RectTransform.h"

namespace velmora {

class CoinBt;
class RequestRatePanel;

class RequestRateLogic {
public:
    RequestRateLogic() = delete;

    static constexpr const char* KEY_HAS_RATED = "KEY_HAS_RATED";
    static constexpr const char* KEY_REQUEST_RATED_SHOWED_COUNT = "KEY_REQUEST_RATED_SHOWED_COUNT";
    static constexpr const char* a_clicked_rate_bt_dialog = "a_clicked_rate_bt_dialog";
    static constexpr const char* a_clicked_rate_bt_later = "a_clicked_rate_bt_later";
    static constexpr const char* a_clicked_rate_bt_no_way = "a_clicked_rate_bt_no_way";
    // The value of the one parameter each analytics event of the dialog carries.
    static constexpr const char* analytics_param_value = "request_rate_dialog";
    // The template the dialog is made from.
    static constexpr const char* panel_template = "RequesRatePanel";

    static bool IsRated();
    static int GetRequestRateDialogShowedCount();
    // Shows the dialog under canvasRect when the finished count calls for it (true when shown).
    // coinBt (may be null) is told of the gift.
    static bool ShowDialogWithLogic(host::RectTransform& canvasRect, int currentFinishedPicsCount,
                                    CoinBt* coinBt, int coinCount);

private:
    static void showRequestRateDialog(host::RectTransform& canvasRect, CoinBt* coinBt,
                                      int rewardCount);
    static host::SceneObject& showAndCountShowTimes(host::RectTransform& canvasTransform);
};

} // namespace velmora
