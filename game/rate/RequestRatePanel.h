// The rate-request dialog: a message, three buttons (rate now, later, never) and the gift tip.
//
// Its texts come from the built-in table of RequestRateLanguageUtils for the current language,
// taken once, at the first activation. Each button plays the click sound first and ends by
// destroying the dialog; rate now and never also store that the player has answered for good,
// later and never show a full-screen advertisement (none once ads are removed). Each button sends
// its analytics event with the one pair (event name, "request_rate_dialog"). Back (Escape,
// Android's Back) answers later: the dialog has no close control, and putting the question off
// is what dismissing it means.
#pragma once

#include "game/rate/RequestRateLanguage.h"
#include "host/audio/SoundClip.h"
#include "host/core/Component.h"
#include "host/core/Handle.h"
#include "host/core/SceneObject.h"
#include "host/tween/TweenHandle.h"
#include "host/ui/UIText.h"

#include <memory>
#include <optional>

namespace velmora {

class RequestRatePanel : public host::Component {
public:
    static constexpr float kTipSeconds = 2.0f;

    // Set by the template.
    host::Handle<host::UIText> askRateMsg;
    host::Handle<host::UIText> askRateBtYesText;
    host::Handle<host::UIText> askRateBtLaterText;
    host::Handle<host::UIText> askRateBtNoText;
    host::Handle<host::SceneObject> rewartCoinTip;
    host::Handle<host::UIText> rewardCoinCountText;
    std::shared_ptr<host::SoundClip> getCoinsSound;

    host::TweenHandle successEffectSequnce;

    void SetMsg(bool isRewardCoin);
    void ShowRewardCoinTip(int rewardCount);

    // The three buttons.
    void GoToRate();
    void Later();
    void NoWay();

    const std::optional<RequestRateLanguage>& Language() const { return language; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void close();
    void setLabel(const host::Handle<host::UIText>& label, const std::string& text) const;

    std::optional<RequestRateLanguage> language;
    std::string languageName;
    int backTake = 0;
};

} // namespace velmora
