/*
 * Spins the wheel and hands its result to the opener. The free button and a successful video task
 * both lead to StartRun, which draws the segment before the wheel moves and builds a sequence that
 * calls payReward and later endRun. isRuning keeps spins from overlapping, and closing blocks new
 * spins once the dialog is going. unpaidIndex holds a drawn result that is still owed, so that
 * either payReward or CloseDialog pays it, not both.
 */
#include "game/coins/LuckyRouletter.h"

#include "game/platform/ADManager.h"
#include "game/platform/CrossPlatform.h"
#include "game/shell/AudioManager.h"
#include "host/core/Engine.h"
#include "host/services/Services.h"
#include "host/tween/Ease.h"
#include "host/tween/Tween.h"
#include "host/tween/Tweens.h"
#include "host/ui/UiBack.h"

#include <stdexcept>

namespace velmora {

LuckyRouletter& LuckyRouletter::show(host::RectTransform& canvasTransform, CoinAction addCoinAction,
                                     CloseAction onCloseAction) {
    host::SceneObject& dialog =
        canvasTransform.engine().instantiate(kTemplateName, &canvasTransform.sceneObject());
    LuckyRouletter* roulette = dialog.getComponent<LuckyRouletter>();
    if (!roulette) {
        throw std::logic_error("the template \"LuckyRouletteDialog\" has no LuckyRouletter on its "
                               "root");
    }
    if (addCoinAction) {
        roulette->OnCoinAddEvent.add(addCoinAction);
    }
    if (onCloseAction) {
        roulette->OnCloseEvent.add(onCloseAction);
    }
    return *roulette;
}

// ---- activation ------------------------------------------------------------------------------

void LuckyRouletter::onEnable() {
    backTake = host::ui::takeBack(sceneObject(), *this, [this] {
        CloseDialog();
        return true;
    });
    hideAgainWithoutVideo();
    CrossPlatform::Require().OnWaittingTaskFinishedEvent.add(this,
                                                             &LuckyRouletter::OnWaitTaskFinished);
}

void LuckyRouletter::onDisable() {
    host::ui::releaseBack(engine(), backTake);
    backTake = 0;
    // At shutdown the dispatcher may have gone before the dialog.
    if (CrossPlatform* dispatcher = CrossPlatform::Instance()) {
        dispatcher->OnWaittingTaskFinishedEvent.remove(this, &LuckyRouletter::OnWaitTaskFinished);
    }
}

// ---- buttons ---------------------------------------------------------------------------------

void LuckyRouletter::RunFree() {
    AudioManager::PlayClickSound();
    if (startBt) {
        host::SceneObject& button = startBt->sceneObject();
        // Hidden within this call, so the button is out of play whatever moment its destruction
        // takes effect.
        button.setActive(false);
        engine().destroy(startBt.get());
    }
    StartRun();
}

void LuckyRouletter::WatchVideoAgain() {
    AudioManager::PlayClickSound();
    // Refused during a spin, because StartRun would ignore the video's success and the player
    // would have watched it for nothing.
    if (isRuning) {
        return;
    }
    CrossPlatform::Require().ShowRewardAD(task_watch_video_get_coins);
    hideAgainWithoutVideo();
}

void LuckyRouletter::CloseDialog() {
    AudioManager::PlayClickSound();
    if (closing) {
        return;
    }
    // The running spin stops here: its steps never run on a dialog that is going.
    runSe.kill();
    if (unpaidIndex) {
        const int index = *unpaidIndex;
        // Cleared before the event is raised, so a listener that calls back into the dialog finds
        // no coins still owed.
        unpaidIndex.reset();
        OnCoinAddEvent.raise(coinCount[static_cast<std::size_t>(index)]);
    }
    isRuning = false;
    close();
}

// ---- answers ---------------------------------------------------------------------------------

void LuckyRouletter::OnWaitTaskFinished(const std::string& taskName, bool isSuccess) {
    if (taskName != task_watch_video_get_coins) {
        return;
    }
    if (isSuccess) {
        StartRun();
    }
    // This only hides the button when no video is left. If another is ready, the button can stay
    // visible during the spin, and WatchVideoAgain turns its presses away.
    hideAgainWithoutVideo();
}

// ---- the spin --------------------------------------------------------------------------------

void LuckyRouletter::StartRun() {
    if (isRuning || closing) {
        return;
    }
    host::SceneObject& wheel = luckyRouletter->sceneObject();
    isRuning = true;
    // The turn below is additive, so it has to start from zero; an angle left by an earlier spin
    // would bring the wrong segment under the pointer.
    wheel.setLocalRotation(0.0f);
    host::RandomSource& random = host::Services::random();
    const int index = random.range(kSegmentCount);
    const int turns = random.range(kMinTurns, kMaxTurnsExclusive);
    // Whole turns lengthen the spin without changing where it rests. Index 4 with 12 turns gives
    // -180 - 4320 = -4500 degrees, which rests at -180 and pays coinCount[4], 5 coins.
    const float target =
        radios[static_cast<std::size_t>(index)] - 360.0f * static_cast<float>(turns);
    unpaidIndex = index;
    runSe = host::Tweens::sequence(engine())
                .append(host::Tween::rotate(wheel, target, kTurnSeconds, host::RotateMode::Additive)
                            .setEase(host::Ease::InOutSine))
                .appendCallback(*this, [this, index] { payReward(index); })
                .appendInterval(kShowRewardSeconds)
                .appendCallback(*this, [this] { endRun(); })
                .setLink(sceneObject());
}

void LuckyRouletter::payReward(int index) {
    // Marked as paid before the coins are announced, so closing the dialog from a listener or
    // during the wait that follows does not pay them again.
    unpaidIndex.reset();
    const int coins = coinCount[static_cast<std::size_t>(index)];
    if (successTipText) {
        std::string text = std::to_string(coins);
        text.insert(text.begin(), '+');
        successTipText->setText(text);
    }
    if (successTip) {
        successTip->setActive(true);
    }
    AudioManager::PlaySound(rewardCoinSound);
    OnCoinAddEvent.raise(coins);
}

void LuckyRouletter::endRun() {
    // Must be false before aginBt is offered, since WatchVideoAgain and StartRun both refuse while
    // it is set.
    isRuning = false;
    if (successTip) {
        successTip->setActive(false);
    }
    if (ADManager::HasRewardAD()) {
        if (aginBt) {
            aginBt->setActive(true);
        }
        return;
    }
    close();
}

void LuckyRouletter::close() {
    // Set before the event, so a listener that calls CloseDialog or StartRun is turned away
    // instead of closing again or starting a spin.
    closing = true;
    OnCloseEvent.raise();
    sceneObject().setActive(false);
    engine().destroy(&sceneObject());
}

// Never shows the button; endRun is where this class does that, once the spin is over.
void LuckyRouletter::hideAgainWithoutVideo() {
    if (aginBt && !ADManager::HasRewardAD()) {
        aginBt->setActive(false);
    }
}

} // namespace velmora
