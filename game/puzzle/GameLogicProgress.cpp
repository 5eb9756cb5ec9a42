// GameLogic: opening, restoring and saving a stage; the countdown, the found markers, the clock
// and the labels.
#include "game/platform/ADManager.h"
#include "game/platform/CrossPlatform.h"
#include "game/puzzle/FinishedDiffPositions.h"
#include "game/puzzle/GameLogic.h"
#include "game/puzzle/HowToPlay.h"
#include "game/saved_state/MyPlayerPrefs.h"
#include "game/saved_state/PrefsCipher.h"
#include "game/shell/AudioManager.h"
#include "game/state/GameConstants.h"
#include "game/state/TheGame.h"
#include "host/base/Guard.h"
#include "host/base/Log.h"
#include "host/core/Engine.h"
#include "host/core/OnDemandFiles.h"
#include "host/core/Resources.h"
#include "host/input/Input.h"
#include "host/l10n/LocalizationTable.h"
#include "host/tween/Tween.h"
#include "host/tween/Tweens.h"
#include "host/ui/UiBack.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string_view>

namespace velmora {

namespace {
namespace keys = GameConstants;

// A stage number far beyond any shipped list: the count stops there whatever the folders hold.
constexpr int kMostStages = 100000;

constexpr float kFullClock = static_cast<float>(GameConstants::total_game_time);

// The seconds a stage under way or finished was stored with. A value that is not a number of
// seconds (NaN, an infinity) is damaged: the clock starts full.
float storedClock() {
    const float stored = MyPlayerPrefs::GetFloat(keys::current_time, 0.0f);
    if (std::isfinite(stored)) {
        return stored;
    }
    host::log::warning("the stored current_time is not a number of seconds: the clock starts at " +
                       std::to_string(GameConstants::total_game_time));
    return kFullClock;
}

// The clock's text: the nearest whole second, ties to even (59.5 shows 60, 58.5 shows 58). The
// value is brought within long's range before the conversion, which is undefined outside it.
std::string clockText(float seconds) {
    if (std::isnan(seconds)) {
        return "0";
    }
    constexpr float kBound = 1.0e9f;
    return std::to_string(static_cast<long>(std::nearbyint(std::clamp(seconds, -kBound, kBound))));
}

} // namespace

int GameLogic::stageNumberOf(std::int32_t index) {
    return index >= std::numeric_limits<std::int32_t>::max() ? index : index + 1;
}

// ---- stages on disk ------------------------------------------------------------------------

bool GameLogic::stagePicturesExist(int picNumber) {
    if (picNumber < 1) {
        return false;
    }
    const std::string name = std::to_string(picNumber);
    // On disk, or on the page's server until the stage is played.
    const auto present = [](const std::string& resource) {
        // Both the origin picture and the cover must pass this test, because a stage cannot be
        // played with one alone.
        return host::Resources::locatePicture(resource).has_value() ||
               host::OnDemandFiles::instance().fetchable(resource);
    };
    try {
        return present("Pictures/origin/" + name) && present("Pictures/diff/" + name + "_cover");
    } catch (const host::ResourceError&) {
        return false; // two files of one name: the loader refuses it, so the stage is not there
    }
}

int GameLogic::countShippedStages() {
    // As stagePicturesExist for each stage, from one listing of each folder.
    const std::set<std::string> origins = host::Resources::pictureNamesIn("Pictures/origin");
    const std::set<std::string> covers = host::Resources::pictureNamesIn("Pictures/diff");
    const auto present = [](const std::set<std::string>& onDisk, const std::string& resource) {
        return onDisk.contains(resource) || host::OnDemandFiles::instance().fetchable(resource);
    };
    int count = 0;
    while (count < kMostStages) {
        const std::string name = std::to_string(count + 1);
        if (!present(origins, "Pictures/origin/" + name) ||
            !present(covers, "Pictures/diff/" + name + "_cover")) {
            break;
        }
        ++count;
    }
    return count;
}

// ---- lifecycle -----------------------------------------------------------------------------

void GameLogic::start() {
    host::Resources::releaseUnused();
    mainCamera = host::Camera::main(engine());
    // Counted before the stored progress is read, which needs the total to pick a replacement for
    // a stage without pictures.
    totalPicsCount = countShippedStages();
    readStoredProgress();
    // The scene's own scale must be noted before initGame, since a stage may open inside that call
    // and redrawClock then overwrites the bar's width while reusing this height and depth.
    if (timeBar) {
        timeBarScaleValue = timeBar->localScale();
    }
    updateStageText();
    initGame();
}

void GameLogic::readStoredProgress() {
    // The five stored values the scene opens with. One that does not decrypt (a store written
    // with another key, a damaged entry) must not keep the player from playing: the stage opens
    // afresh, at the stored index when that one reads, and clean values are stored at once.
    bool damaged = false;
    bool indexReadable = true;
    auto readInt = [&damaged](const char* key, std::int32_t& into) {
        try {
            into = MyPlayerPrefs::GetInt(key, 0);
            return true;
        } catch (const DecryptError& e) {
            host::log::error(std::string("the stored ") + key + " cannot be read (" + e.what() +
                             "): the stage opens afresh");
            damaged = true;
            return false;
        }
    };
    std::int32_t state = 0;
    std::int32_t index = 0;
    std::int32_t guide = 0;
    readInt(keys::current_stage_state, state);
    indexReadable = readInt(keys::current_stage_index, index);
    readInt(keys::guide_has_showed, guide);
    for (const char* key : {keys::current_time, keys::finished_diffs_tip_pos}) {
        try {
            (void)MyPlayerPrefs::GetString(key, "");
        } catch (const DecryptError& e) {
            host::log::error(std::string("the stored ") + key + " cannot be read (" + e.what() +
                             "): the stage opens afresh");
            damaged = true;
        }
    }
    if (!indexReadable) {
        index = 0;
    }

    // A stored index whose pictures are not there (a list that shrank, an edited store) opens the
    // last stage that is, afresh: the stored finds belong to another picture.
    bool moved = false;
    if (totalPicsCount > 0 && !stagePicturesExist(stageNumberOf(index))) {
        const std::int32_t last = totalPicsCount - 1;
        host::log::warning("the stored stage " + std::to_string(stageNumberOf(index)) +
                           " has no pictures: stage " + std::to_string(last + 1) +
                           " opens instead");
        index = index < 0 ? 0 : last;
        moved = true;
    }

    currentStageIndex = index;
    currentStageState = static_cast<MyStageState>(state);
    if (state < 0 || state > static_cast<std::int32_t>(MyStageState::Finished)) {
        currentStageState = MyStageState::WaitStart;
    }
    if (damaged || moved) {
        currentStageState = MyStageState::WaitStart;
        MyPlayerPrefs::SetInt(keys::current_stage_state, 0);
        MyPlayerPrefs::SetInt(keys::current_stage_index, currentStageIndex);
        MyPlayerPrefs::SetFloat(keys::current_time, static_cast<float>(keys::total_game_time));
        MyPlayerPrefs::SetString(keys::finished_diffs_tip_pos, "");
        if (damaged) {
            MyPlayerPrefs::SetInt(keys::guide_has_showed, guide);
        }
        MyPlayerPrefs::SaveToDisk();
    }
    if (currentStageState == MyStageState::Failed) {
        // A stage that ran out of time comes back under way.
        currentStageState = MyStageState::Playing;
        MyPlayerPrefs::SetInt(keys::current_stage_state, 1);
    }
}

void GameLogic::onEnable() {
    host::Input::of(engine()).onFingerTap().add(this, &GameLogic::OnTap);
    if (CrossPlatform* platform = CrossPlatform::Instance()) {
        platform->OnWaittingTaskFinishedEvent.add(this, &GameLogic::onWaittingTaskFinished);
        platform->OnRewardVideoCompleteEvent.add(this, &GameLogic::onRewardVideoComplete);
    }
    takeBack();
}

void GameLogic::onDisable() {
    host::Input::of(engine()).onFingerTap().remove(this, &GameLogic::OnTap);
    if (CrossPlatform* platform = CrossPlatform::Instance()) {
        platform->OnWaittingTaskFinishedEvent.remove(this, &GameLogic::onWaittingTaskFinished);
        platform->OnRewardVideoCompleteEvent.remove(this, &GameLogic::onRewardVideoComplete);
    }
    for (const int id : backTakes) {
        host::ui::releaseBack(engine(), id);
    }
    backTakes.clear();
}

void GameLogic::onDestroy() {
    host::Resources::releaseUnused();
}

void GameLogic::onApplicationPause(bool paused) {
    if (paused) {
        // The flag lets one trip to the background save once, and tells onApplicationQuit that the
        // progress is already stored. Coming back clears it.
        if (!isPausedByPauseMathod) {
            isPausedByPauseMathod = true;
            saveGame(true);
        }
    } else {
        isPausedByPauseMathod = false;
    }
}

void GameLogic::onApplicationQuit() {
    if (!isPausedByPauseMathod) {
        saveGame(false);
    }
}

// ---- opening a stage -----------------------------------------------------------------------

void GameLogic::loadStagePictures() {
    try {
        container->LoadPicturesAndInitDataFromAssetBundle(
            std::to_string(stageNumberOf(currentStageIndex)));
    } catch (const host::ResourceError&) {
        picturesUnreadable = true;
        throw;
    }
    run_.open(container->getTotalDiffCount());
    updateDiffCountText();
}

// Removes the found markers of both windows. The handles are tested because a marker may be gone
// already, and the list is emptied so that the next stage's left and right pairs start at index 0.
void GameLogic::clearMarkers() {
    for (const auto& marker : tipsList) {
        if (marker) {
            marker->setActive(false);
            engine().destroy(marker.get());
        }
    }
    tipsList.clear();
}

void GameLogic::initGame() {
    if (zoomInOrOut) {
        zoomInOrOut->ResetZoomIn();
    }
    setActive(stageUnavailablePanel, false);
    // The pictures may have to be fetched first (in a browser); where they are on disk the answer
    // comes inside request() and the stage opens at once. Only the answer to the latest request
    // opens a stage: replaying or moving on meanwhile makes an earlier one stale.
    const std::string name = std::to_string(stageNumberOf(currentStageIndex));
    const int request = ++stageRequests;
    // Until the stage is open, what is stored is the truth and what is on screen is not: a save
    // now (the app sent to the background while the pictures come) would store an empty stage
    // over the progress being restored.
    waitingForStage = true;
    auto answered = std::make_shared<bool>(false);
    host::OnDemandFiles::instance().request(
        *this, {"Pictures/origin/" + name, "Pictures/diff/" + name + "_cover"},
        [this, request, answered, name](const std::string& error) {
            *answered = true;
            if (request != stageRequests) {
                return;
            }
            setActive(stageLoadingTip, false);
            // A fetched answer arrives outside the engine's frame, so nothing may escape here.
            const auto where = [this] {
                return "opening stage " + std::to_string(stageNumberOf(currentStageIndex));
            };
            picturesUnreadable = false;
            if (error.empty() && host::guarded(where, [this] {
                    openStage();
                    waitingForStage = false;
                    if (currentStageState != MyStageState::Finished && run_.allFound()) {
                        // Every region was found before the stage was stored as finished (the
                        // process ended between the last find's save and the finish's): it
                        // finishes now, as the last find would have finished it.
                        checkIsStageFinishedAndHandIt();
                    }
                })) {
                return;
            }
            if (!error.empty()) {
                host::log::error(where(), ": ", error);
            } else if (picturesUnreadable) {
                // They came but cannot be read: trying again must fetch them again.
                host::OnDemandFiles::instance().forget(
                    {"Pictures/origin/" + name, "Pictures/diff/" + name + "_cover"});
            }
            TheGame::Instance().SetCurrentState(GameState::WaitForStart);
            // A fetch that failed, or fetched files that cannot be read, may do better another
            // time; files that came with the program cannot be fixed by a connection, so where
            // nothing is fetched the panel says the stage is damaged.
            const host::OnDemandFiles& files = host::OnDemandFiles::instance();
            const bool fetched = !error.empty() || files.fetchable("Pictures/origin/" + name) ||
                                 files.fetchable("Pictures/diff/" + name + "_cover");
            showStageUnavailable(fetched ? "stage_unavailable" : "stage_damaged");
        });
    if (!*answered) {
        // Nothing of the stage before stays in view, and no tap counts, while the pictures come.
        container->hidePicture();
        clearMarkers();
        TheGame::Instance().SetCurrentState(GameState::WaitForStart);
        setActive(stageLoadingTip, true);
    }
}

// The index and the stage state are unchanged by a failed opening, so trying again takes the same
// path, restored finds included.
void GameLogic::retryStage() {
    AudioManager::PlayClickSound();
    initGame();
}

void GameLogic::openStage() {
    switch (currentStageState) {
    case MyStageState::WaitStart:
        loadStagePictures();
        container->hidePicture();
        clearMarkers();
        setGameTimeAndUpdateTimeText(static_cast<float>(GameConstants::total_game_time));
        TheGame::Instance().SetCurrentState(GameState::WaitForStart);
        ADManager::HideBannerAd();
        if (MyPlayerPrefs::GetInt(keys::guide_has_showed, 0) != 0) {
            CountTimeToStart();
        } else {
            MyPlayerPrefs::SetString(keys::guide_has_showed, "1");
            HowToPlay::showHowToPlay(*canvasTransform, host::VoidEvent::CallbackType::of(
                                                           *this, [this] { CountTimeToStart(); }));
        }
        break;
    case MyStageState::Playing:
    case MyStageState::Failed:
        loadStagePictures();
        container->hidePicture();
        clearMarkers();
        restoreFinishedDiffs();
        setGameTimeAndUpdateTimeText(storedClock());
        TheGame::Instance().SetCurrentState(GameState::WaitForStart);
        if (!run_.allFound()) {
            CountTimeToStart();
        } else {
            container->revealPicture(); // nothing left to find: it finishes (see initGame)
        }
        ADManager::HideBannerAd();
        break;
    case MyStageState::Finished:
        loadStagePictures();
        clearMarkers();
        restoreFinishedDiffs();
        // Every region of a finished stage is found, whatever the stored points hit: a finish
        // stores every find, but points stored by an older version at a shape other than the
        // portrait one (see GameSceneLayout) or an edited store may miss.
        for (int rest = run_.firstUnfound(); rest >= 0; rest = run_.firstUnfound()) {
            // The map's first region not found is the run's: every find marks both.
            const CheckResult answer = container->spotOneDiff();
            run_.restore(rest);
            showCorrectTip(answer, false, false);
        }
        updateDiffCountText();
        // The pictures may have been hidden while they were fetched.
        container->revealPicture();
        setGameTimeAndUpdateTimeText(storedClock());
        TheGame::Instance().SetCurrentState(GameState::Finished);
        currentStageState = MyStageState::Finished;
        setActive(gameFinishedPanel, true);
        setActive(watchVideoBt, ADManager::HasRewardAD());
        ADManager::showBannerAD(true);
        break;
    }
}

void GameLogic::restoreFinishedDiffs() {
    const std::string stored = MyPlayerPrefs::GetString(keys::finished_diffs_tip_pos, "");
    for (const host::Vec2 point : finished_diff_positions::parse(stored)) {
        // A repeated or stale point (it misses, or its region is restored already) costs nothing.
        const host::Vec3 world{point.x, point.y, 0.0f};
        const int region = container->regionAt(world);
        const auto result = container->checkIsTapDiffrenceArea(world);
        if (result && run_.restore(region)) {
            showCorrectTip(*result, false, false);
            updateDiffCountText();
        }
    }
}

// ---- saving --------------------------------------------------------------------------------

void GameLogic::saveGame(bool isSaveToDisk) {
    if (waitingForStage) {
        return; // the stored progress has not been put on screen yet (see initGame)
    }
    const SavedProgress progress = run_.saved();
    MyPlayerPrefs::SetInt(keys::current_stage_state, static_cast<std::int32_t>(progress.state));
    MyPlayerPrefs::SetInt(keys::current_stage_index, progress.stageIndex);
    if (progress.clock) {
        MyPlayerPrefs::SetFloat(keys::current_time, *progress.clock);
    }
    if (progress.foundRegions) {
        if (zoomInOrOut) {
            const float scale = zoomInOrOut->GetZoomScale();
            const host::Vec3 position = zoomInOrOut->GetZoomLocalPosition();
            zoomInOrOut->ResetZoomIn();
            saveFinishedDiffPos();
            zoomInOrOut->SetZoomIn(position, scale);
        } else {
            saveFinishedDiffPos();
        }
    }
    if (isSaveToDisk) {
        MyPlayerPrefs::SaveToDisk();
    }
}

void GameLogic::saveFinishedDiffPos() {
    // Each found region's centre on the left picture as it lies now (saveGame resets the zoom
    // around this): the point its left marker stands on.
    std::vector<host::Vec2> points;
    for (const int region : run_.foundRegions()) {
        points.push_back(container->regionCentre(region).xy());
    }
    MyPlayerPrefs::SetString(keys::finished_diffs_tip_pos, finished_diff_positions::format(points));
}

// ---- countdown -----------------------------------------------------------------------------

void GameLogic::CountTimeToStart() {
    if (countTimeSequence.isActive()) {
        countTimeSequence.kill();
    }
    countTimeTip->setLocalScale({0, 0, 0});
    countTimeTip->setActive(true);
    countTimeText = countTimeTip->getComponent<host::WorldText>();
    countTimeText->setText("3");
    AudioManager::PlaySound(alarmSound);

    auto grow = [this] {
        return host::Tween::scale(*countTimeTip, 1.0f, 0.2f).setEase(host::Ease::OutQuad);
    };
    auto next = [this](const char* text) {
        return [this, text] {
            countTimeTip->setLocalScale({0, 0, 0});
            countTimeText->setText(text);
            AudioManager::PlaySound(alarmSound);
        };
    };
    countTimeSequence = host::Tweens::sequence(engine());
    countTimeSequence.append(grow()).appendInterval(0.5f);
    for (const char* text : {"2", "1", "GO"}) {
        countTimeSequence.appendCallback(*this, next(text)).append(grow()).appendInterval(0.5f);
    }
    countTimeSequence
        .appendCallback(*this,
                        [this] {
                            countTimeTip->setLocalScale({0, 0, 0});
                            countTimeTip->setActive(false);
                            container->revealPicture();
                            TheGame::Instance().SetCurrentState(GameState::Playing);
                            run_.beginPlay();
                        })
        .setLink(*this);
}

// ---- markers -------------------------------------------------------------------------------

host::SceneObject& GameLogic::placeMarker(const std::string& prefab, host::SceneObject& holder,
                                          host::Vec3 localPosition) {
    // The position is local to the holder, which becomes the marker's parent, so the marker moves
    // and scales along with it.
    host::SceneObject& marker = engine().instantiate(prefab, &holder);
    marker.setLocalPosition(localPosition);
    return marker;
}

// Marks one find in both windows. A tap asks for the effect only, the reveal item for effect and
// pulse, and restoring for neither.
void GameLogic::showCorrectTip(const CheckResult& result, bool playEffect, bool useAnimation) {
    // The marker is stretched to the region but never made smaller than its template: a width of
    // 1.2 gives a scale of 2, while 0.3 would give 0.5 and is raised to 1.
    const float sx = std::max(result.diferenceSize.x / kMarkerTemplateSize, 1.0f);
    const float sy = std::max(result.diferenceSize.y / kMarkerTemplateSize, 1.0f);
    // Holds references, so that a pulse started in the loop is stored in the component's own
    // handle and can be stopped by the next find.
    struct Side {
        host::Handle<host::SceneObject>& holder;
        int order;
        host::Handle<host::ParticleEffect>& effect;
        host::TweenHandle& pulse;
    };
    // Left must stay before right, because saveFinishedDiffPos relies on this order in tipsList.
    Side sides[] = {{tipsLeft, kLeftMarkerOrder, leftEffect, leftAnimationSe},
                    {tipsRight, kRightMarkerOrder, rightEffect, rightAnimationSe}};
    for (Side& side : sides) {
        host::SceneObject& marker =
            placeMarker(resultCirclePrefab, *side.holder, result.diferencePos);
        marker.setLocalScale({sx, sy, 1});
        if (auto* sprite = marker.getComponent<host::SpriteRenderer>()) {
            sprite->setSortingOrder(side.order);
        }
        tipsList.emplace_back(marker);
        if (playEffect && side.effect) {
            side.effect->sceneObject().setActive(true);
            side.effect->sceneObject().setPosition(marker.position());
            // Particles of a find made just before are removed, so that the burst starts anew at
            // this place.
            if (side.effect->isAlive()) {
                side.effect->clear();
            }
            side.effect->play();
        }
        if (useAnimation) {
            if (side.pulse.isActive()) {
                side.pulse.kill();
            }
            // One round grows the marker by 0.2, shrinks it back and rests, 0.7 s in all; three
            // rounds take about 2.1 s. Linking it to the marker ends the pulse when clearMarkers
            // destroys it.
            side.pulse =
                host::Tweens::sequence(engine())
                    .append(host::Tween::scale(marker, {sx + 0.2f, sy + 0.2f, 1}, 0.1f)
                                .setEase(host::Ease::Linear))
                    .append(
                        host::Tween::scale(marker, {sx, sy, 1}, 0.1f).setEase(host::Ease::Linear))
                    .appendInterval(0.5f)
                    .setLoops(3)
                    .setLink(marker);
        }
    }
}

// ---- clock and labels ----------------------------------------------------------------------

void GameLogic::setGameTimeAndUpdateTimeText(float time) {
    run_.setClock(time);
    redrawClock();
}

void GameLogic::redrawClock() {
    if (timeText) {
        timeText->setText(clockText(currentTime));
    }
    if (timeBar) {
        timeBar->setLocalScale(
            {currentTime / kFullClock, timeBarScaleValue.y, timeBarScaleValue.z});
    }
}

void GameLogic::updateStageText() {
    if (levelText) {
        levelText->setText(
            host::LocalizationTable::instance().format("stage", stageNumberOf(currentStageIndex)));
    }
}

void GameLogic::updateDiffCountText() {
    if (diffCountText) {
        // Two finds out of five read as [2/5]. Call this after either count changes, as nothing
        // refreshes the label by itself.
        diffCountText->setText("[" + std::to_string(finishedDiffCount) + "/" +
                               std::to_string(diffCount) + "]");
    }
}

void GameLogic::showStageUnavailable(const char* phrase) {
    setActive(stageUnavailablePanel, true);
    if (!stageUnavailablePanel) {
        return;
    }
    if (host::SceneObject* message = stageUnavailablePanel->findChild("Box/Message")) {
        if (auto* label = message->getComponent<host::UIText>()) {
            label->setText(host::LocalizationTable::instance().text(phrase));
        }
    }
}

// A panel the scene has not set is passed over, so callers need no test of their own.
void GameLogic::setActive(const host::Handle<host::SceneObject>& object, bool active) {
    if (object) {
        object->setActive(active);
    }
}

} // namespace velmora
