// The music track across scene changes: the sound service is a global object kept alive from the
// first home screen on, so its track, once started, plays on through the game scene and back home
// without being stopped or started again.
#include "HomeScenario.h"
#include "game/shell/AudioManager.h"
#include "game/state/GameConstants.h"
#include "host/core/Handle.h"

#include <gtest/gtest.h>
#include <string>

namespace velmora {
namespace {

using testing::HomeScenario;

constexpr const char* kTrack = "sounds/music";
const std::string kSafe = "Canvas/SafeArea";

int stopsOf(const host::RecordingAudioBackend& recorder, const std::string& clip) {
    int stops = 0;
    for (const host::StoppedSound& sound : recorder.stopped()) {
        stops += sound.clip == clip ? 1 : 0;
    }
    return stops;
}

TEST(MusicAcrossScenes, TheTrackStartedAtHomePlaysOnThroughTheGameSceneAndBack) {
    HomeScenario s;
    s.close(std::string(HomeScenario::kRoulette) + "/Panel/Close");
    // Handles, which read as absent should either die with a scene.
    const host::Handle<AudioManager> service(AudioManager::Instance());
    ASSERT_TRUE(service);
    const host::Handle<host::AudioPlayer> music = service->musicSource;
    ASSERT_TRUE(music);
    ASSERT_TRUE(music->isPlaying());
    ASSERT_EQ(s.recorder.countOf(kTrack), 1);

    struct Step {
        const char* scene;
        bool byPlayButton;
    };
    const Step steps[] = {
        {GameConstants::scene_name_game, true},
        {GameConstants::scene_name_home, false},
        {GameConstants::scene_name_game, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.scene);
        s.h.runFor(1.0f);
        if (step.byPlayButton) {
            s.press(kSafe + "/PlayBt/Button");
        } else {
            s.h.engine().loadScene(step.scene);
        }
        s.h.step(3);
        ASSERT_EQ(s.h.engine().currentSceneName(), step.scene);
        s.h.runFor(5.0f); // the scene's own start-up, sounds and countdown included
        ASSERT_TRUE(service) << "the sound service outlives every scene";
        EXPECT_EQ(AudioManager::Instance(), service.get()) << "one sound service per process";
        ASSERT_TRUE(music);
        EXPECT_EQ(service->musicSource, music);
        EXPECT_TRUE(music->isPlaying());
        EXPECT_EQ(s.recorder.countOf(kTrack), 1) << "started once, never again";
        EXPECT_EQ(stopsOf(s.recorder, kTrack), 0);
    }
    EXPECT_EQ(s.h.errorCount(), 0);
}

} // namespace
} // namespace velmora
