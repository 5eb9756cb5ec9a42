/*
 * Runs the rate dialog from its appearance to its removal. Texts are loaded at the first enable
 * and kept; the message is then chosen by whoever opened the dialog, with a short coin tip if a
 * gift was paid. Each of the three answers plays a click, does its own work, reports itself to
 * analytics and destroys the dialog, and the back action counts as "later".
 */
#include "game/rate/RequestRatePanel.h"

#include "game/platform/ADManager.h"
#include "game/platform/CrossPlatform.h"
#include "game/rate/RequestRateLanguageUtils.h"
#include "game/rate/RequestRateLogic.h"
#include "game/saved_state/MyPlayerPrefs.h"
#include "game/shell/AudioManager.h"
#include "host/core/Engine.h"
#include "host/core/Resources.h"
#include "host/l10n/LocalizationTable.h"
#include "host/tween/Tweens.h"
#include "host/ui/UiBack.h"

#include <string>

namespace velmora {

void RequestRatePanel::setLabel(const host::Handle<host::UIText>& label,
                                const std::string& text) const {
    if (label) {
        label->setLanguage(languageName);
        label->setText(text);
    }
}

void RequestRatePanel::onEnable() {
    // Taken before the early return below, since onDisable() gives it up each time and a panel
    // enabled again needs it anew.
    backTake = host::ui::takeBack(sceneObject(), *this, [this] {
        Later();
        return true;
    });
    // A filled record means the labels are already set; stopping here also keeps a message chosen
    // by SetMsg() from being overwritten when the panel is enabled again.
    if (language) {
        return;
    }
    // Kept beside the texts so that setLabel() can give each label the language its text is
    // written in.
    languageName = host::LocalizationTable::instance().currentLanguage();
    language = RequestRateLanguageUtils::getCurrentRequestRateLanguage();
    setLabel(askRateMsg, language->askRateMsg);
    setLabel(askRateBtYesText, language->askRateBtYesText);
    setLabel(askRateBtLaterText, language->askRateBtLaterText);
    setLabel(askRateBtNoText, language->askRateBtNoText);
}

void RequestRatePanel::onDisable() {
    host::ui::releaseBack(engine(), backTake);
    // Zero marks that no back handler is held.
    backTake = 0;
}

void RequestRatePanel::SetMsg(bool isRewardCoin) {
    // Falls back to the English defaults if the panel has not loaded its texts yet.
    const RequestRateLanguage texts = language.value_or(RequestRateLanguage());
    setLabel(askRateMsg, isRewardCoin ? texts.askRateMsg : texts.askRateMsgMoreThanOneTime);
}

void RequestRatePanel::ShowRewardCoinTip(int rewardCount) {
    AudioManager::PlaySound(getCoinsSound);
    if (rewardCoinCountText) {
        rewardCoinCountText->setText("+" + std::to_string(rewardCount));
    }
    rewartCoinTip->setActive(true);
    // Completing the running one must not hide the tip just shown: its hide step is skipped by
    // complete(), which only jumps the tweens to their ends.
    if (successEffectSequnce.isActive()) {
        successEffectSequnce.complete();
        successEffectSequnce.kill();
    }
    // The tip hides itself after kTipSeconds. A second call replaces the running sequence, so the
    // time counts from the latest show.
    successEffectSequnce = host::Tweens::sequence(engine())
                               .appendInterval(kTipSeconds)
                               .appendCallback(*this,
                                               [this] {
                                                   if (rewartCoinTip) {
                                                       rewartCoinTip->setActive(false);
                                                   }
                                               })
                               .setLink(*this);
}

void RequestRatePanel::close() {
    engine().destroy(&sceneObject());
    host::Resources::releaseUnused();
}

void RequestRatePanel::GoToRate() {
    AudioManager::PlayClickSound();
    // Stored on the press itself: the game does not learn here whether a rating was really given,
    // and will not ask again either way.
    MyPlayerPrefs::SetInt(RequestRateLogic::KEY_HAS_RATED, 1);
    CrossPlatform::Require().RateGame();
    CrossPlatform::Require().PostAnalytics(RequestRateLogic::a_clicked_rate_bt_dialog,
                                           RequestRateLogic::analytics_param_value);
    close();
}

void RequestRatePanel::Later() {
    AudioManager::PlayClickSound();
    ADManager::ForceShowScreenAD(false);
    // The report after this uses only static calls and constants, nothing of the panel being
    // destroyed.
    close();
    CrossPlatform::Require().PostAnalytics(RequestRateLogic::a_clicked_rate_bt_later,
                                           RequestRateLogic::analytics_param_value);
}

void RequestRatePanel::NoWay() {
    AudioManager::PlayClickSound();
    // Declining sets the same flag as rating, so IsRated() is true from now on and the dialog is
    // not offered again.
    MyPlayerPrefs::SetInt(RequestRateLogic::KEY_HAS_RATED, 1);
    ADManager::ForceShowScreenAD(false);
    close();
    CrossPlatform::Require().PostAnalytics(RequestRateLogic::a_clicked_rate_bt_no_way,
                                           RequestRateLogic::analytics_param_value);
}

} // namespace velmora
