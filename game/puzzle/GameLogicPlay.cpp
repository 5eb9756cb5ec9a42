// GameLogic: the running stage. The clock, the judging of taps, the miss markers and the two
// endings.
#include "game/coins/CoinStore.h"
#include "game/platform/ADManager.h"
#include "game/puzzle/GameLogic.h"
#include "game/rate/RequestRateLogic.h"
#include "game/saved_state/MyPlayerPrefs.h"
#include "game/saved_state/PrefsCipher.h"
#include "game/shell/AudioManager.h"
#include "game/state/GameConstants.h"
#include "game/state/TheGame.h"
#include "host/base/Log.h"
#include "host/core/Engine.h"
#include "host/l10n/LocalizationTable.h"
#include "host/tween/Tween.h"
#include "host/tween/Tweens.h"

#include <algorithm>
#include <limits>
#include <string>

namespace velmora {

namespace {
// Screen points are projected onto the picture plane this far in front of the camera.
constexpr float kPictureDepth = 10.0f;

// The stages finished so far. A stored total that does not decrypt or is negative is damaged:
// like the other stage keys it is repaired (the count starts again from 0, and the finish
// stores the repaired count), and the finish goes on.
std::int32_t storedFinishedTotal() {
    const char* key = GameConstants::total_finished_count;
    try {
        // A key that was never stored reads as the default 0 and passes the check below. A
        // negative total, say -3, is logged and falls out of the try block to the same return of 0
        // as an undecryptable one.
        const std::int32_t total = MyPlayerPrefs::GetInt(key, 0);
        if (total >= 0) {
            return total;
        }
        host::log::error(std::string("the stored ") + key + " is negative (" +
                         std::to_string(total) + "): it counts again from 0");
    } catch (const DecryptError& e) {
        host::log::error(std::string("the stored ") + key + " cannot be read (" + e.what() +
                         "): it counts again from 0");
    }
    return 0;
}
} // namespace

// Time runs in the Playing state alone: a pause, a countdown or an ending holds the clock simply
// by setting another state.
void GameLogic::update() {
    if (TheGame::Instance().CurrentState() != GameState::Playing) {
        if (alterCoverSe.isPlaying()) {
            // Paused rather than killed, so updateLowTimeWarning can resume the same sequence. The
            // alpha is set to 0 by hand because a pause in mid-fade would leave the overlay tinted
            // over the screen.
            alterCoverSe.pause();
            if (alterCover) {
                host::Color c = alterCover->color();
                alterCover->setColor({c.r, c.g, c.b, 0.0f});
            }
        }
        return;
    }
    // The answer is held until the clock has been redrawn, so the label shows the final time
    // before the out-of-time banners start.
    const bool outOfTime = run_.tick(engine().time().deltaTime);
    redrawClock();
    updateLowTimeWarning();
    if (outOfTime) {
        showOutOfTime();
    }
}

void GameLogic::updateLowTimeWarning() {
    if (!alterCover) {
        return;
    }
    // The bound is strict: at 30.0 the overlay stays clear, at 29.9 it flashes. One loop takes 2
    // s: 0.5 s in, 0.5 s out and 1 s of rest.
    if (currentTime < kLowTimeSeconds) {
        if (!alterCoverSe.isActive()) {
            // Made once per scene and resumed after each pause, never rebuilt.
            alterCoverSe = host::Tweens::sequence(engine())
                               .append(host::Tween::fade(*alterCover, 1.0f, 0.5f))
                               .append(host::Tween::fade(*alterCover, 0.0f, 0.5f))
                               .appendInterval(1.0f)
                               .setLoops(-1)
                               .setLink(*alterCover);
        }
        // A paused sequence is still active but not playing, so the two states are tested
        // separately: the first decides on building it, the second on resuming it.
        if (!alterCoverSe.isPlaying()) {
            alterCoverSe.play();
        }
    } else if (alterCoverSe.isPlaying()) {
        // The clock can climb back over the limit during play, as when the time item is used, and
        // the flashing has to stop then too.
        alterCoverSe.pause();
        host::Color c = alterCover->color();
        alterCover->setColor({c.r, c.g, c.b, 0.0f});
    }
}

void GameLogic::OnTap(const host::Finger& finger) {
    if (TheGame::Instance().CurrentState() != GameState::Playing || finger.isOverGui ||
        finger.startedOverGui || !mainCamera) {
        return;
    }
    const host::Vec3 world = mainCamera->screenToWorldPoint(finger.screenPosition, kPictureDepth);
    // The depth served the projection alone; the point is flattened to z = 0 before it is tested
    // against the pictures.
    const host::Vec3 point{world.x, world.y, 0.0f};
    // The region index goes to the run, which judges the tap, while the container's result
    // supplies the marker positions. A tap outside both windows returns before the run hears of
    // it, so it cannot count as a miss.
    const int region = container->regionAt(point);
    // Marks the region on the map, and says where the markers go.
    const auto result = container->checkIsTapDiffrenceArea(point);
    if (!result) {
        return; // outside both windows
    }
    if (run_.tap(region) == TapOutcome::Found) {
        showFind(*result, false);
        checkIsStageFinishedAndHandIt();
        saveGame(false);
        return;
    }
    // Any outcome but Found is handled as a miss. The game-over check follows at once, so a tap
    // that leaves the run out of time ends the stage here and not in a later update.
    AudioManager::PlaySound(errorSound);
    showErrorTip(*result);
    redrawClock();
    checkIsGameOverAndHandIt();
}

// Shared by taps and the reveal item. It neither saves nor checks for the finish: the callers do,
// because the reveal item must store its charge between the two.
void GameLogic::showFind(const CheckResult& result, bool useAnimation) {
    showCorrectTip(result, true, useAnimation);
    updateDiffCountText();
    AudioManager::PlaySound(correctSound);
    redrawClock();
}

void GameLogic::showErrorTip(const CheckResult& result) {
    // The same local position serves both holders, so the miss appears at the matching spot on
    // either picture; an unset holder is skipped.
    for (host::Handle<host::SceneObject>* holder : {&tipsLeft, &tipsRight}) {
        if (*holder) {
            placeMarker(errorTipPrefab, **holder, result.diferencePos);
        }
    }
}

void GameLogic::checkIsStageFinishedAndHandIt() {
    if (!run_.finishIfAllFound()) {
        return;
    }
    if (completeEffect) {
        if (completeEffect->isAlive()) {
            completeEffect->clear();
        }
        completeEffect->play();
    }
    // Read before anything changes, and never failing: a finish abandoned half-way would leave
    // the stage finished on screen with nothing saved and no panel.
    const std::int32_t before = storedFinishedTotal();
    // The total stops at the largest 32-bit value, 2147483647, since adding 1 to it would be
    // signed overflow.
    totalFinishedCount = before == std::numeric_limits<std::int32_t>::max() ? before : before + 1;
    // Leaving Playing here stops the clock and makes OnTap ignore further taps while the banner
    // plays.
    TheGame::Instance().SetCurrentState(GameState::Finished);
    AudioManager::PlaySound(stageFinishedSound);
    MyPlayerPrefs::SetInt(GameConstants::total_finished_count, totalFinishedCount);

    host::SceneObject& banner = finishedTip->sceneObject();
    banner.setActive(true);
    // A sequence left from an earlier finish would move the same banner, so it is killed first.
    // The new one resets the zoom after 1 s, grows the banner from 2 s to 2.25 s and opens the
    // panel at 3.25 s.
    finishSequence.kill();
    finishSequence =
        host::Tweens::sequence(engine())
            .appendInterval(1.0f)
            .appendCallback(*this,
                            [this] {
                                if (zoomInOrOut) {
                                    zoomInOrOut->ResetZoomIn();
                                }
                            })
            .appendInterval(1.0f)
            .append(host::Tween::scale(banner, 1.0f, 0.25f).setEase(host::Ease::OutQuad))
            .appendInterval(1.0f)
            .appendCallback(*this, [this] { showFinishedPanel(); })
            .setLink(*this);
    // Saved now and not in the panel's callback: the sequence is linked to this component, so
    // leaving the scene during the banner would drop that callback.
    saveGame(true);
}

void GameLogic::showFinishedPanel() {
    host::SceneObject& banner = finishedTip->sceneObject();
    // Back to scale 0, so that the next finish has a banner to grow from.
    banner.setLocalScale({0, 0, 0});
    banner.setActive(false);
    setActive(gameFinishedPanel, true);
    ADManager::showBannerAD(true);
    setActive(watchVideoBt, ADManager::HasRewardAD());
    const bool asked = canvasTransform &&
                       RequestRateLogic::ShowDialogWithLogic(*canvasTransform, totalFinishedCount,
                                                             coinBt.get(), kRateRequestGift);
    // The full-screen ad is skipped when the rate dialog was shown, and otherwise comes at even
    // totals: after the 4th finish, not after the 5th.
    if (!asked && totalFinishedCount % 2 == 0) {
        ADManager::ForceShowScreenAD(false);
    }
}

void GameLogic::checkIsGameOverAndHandIt() {
    // The state test keeps an ending from starting twice, as showOutOfTime has moved the state on
    // to GameOver.
    if (TheGame::Instance().CurrentState() == GameState::Playing && run_.checkOutOfTime()) {
        showOutOfTime();
    }
}

void GameLogic::showOutOfTime() {
    AudioManager::PlaySound(overSound);
    TheGame::Instance().SetCurrentState(GameState::GameOver);
    host::LocalizationTable& texts = host::LocalizationTable::instance();
    overTip->setText(texts.text("out_of_time"));
    host::SceneObject& banner = overTip->sceneObject();
    banner.setActive(true);
    overSequence.kill();
    // Two texts share one banner: the first takes 0.25 s to grow and holds for 1 s, the second
    // 0.25 s and 1.5 s, so the panel opens after 3 s.
    overSequence =
        host::Tweens::sequence(engine())
            .append(host::Tween::scale(banner, 1.0f, 0.25f).setEase(host::Ease::OutQuad))
            .appendInterval(1.0f)
            .appendCallback(*this,
                            [this] {
                                // Shrunk before the text changes, so the second message grows in
                                // as the first did. With 5 regions and 3 found it reports 2.
                                overTip->sceneObject().setLocalScale({0, 0, 0});
                                // The count as it is now, not when the sequence was made.
                                overTip->setText(host::LocalizationTable::instance().format(
                                    "missed_dffrences", diffCount - finishedDiffCount));
                            })
            .append(host::Tween::scale(banner, 1.0f, 0.25f).setEase(host::Ease::OutQuad))
            .appendInterval(1.5f)
            .appendCallback(*this,
                            [this] {
                                host::SceneObject& tip = overTip->sceneObject();
                                tip.setLocalScale({0, 0, 0});
                                tip.setActive(false);
                                container->hidePicture();
                                // A continue is offered if it can be paid for, by coins or by a
                                // rewarded video. Otherwise the game-over panel opens directly,
                                // with the same full-screen ad call that declining the offer
                                // makes.
                                if (CoinStore::getCoinCount() >= GameConstants::item_price ||
                                    ADManager::HasRewardAD()) {
                                    setActive(askIsContinuePanel, true);
                                } else {
                                    setActive(gameOverPanel, true);
                                    ADManager::ForceShowScreenAD(false);
                                }
                                ADManager::showBannerAD(true);
                            })
            .setLink(*this);
    saveGame(true);
}

} // namespace velmora
