/*
 * Checks how the sound and music switches, kept in MyPlayerPrefs, decide what AudioManager plays
 * and which picture its buttons show. A typical test builds a service on a scene object, steps the
 * harness once so that its start runs, and then uses the static operations, which need a
 * registered instance. A recording backend counts plays by clip name, and an in-memory store takes
 * the preferences. A second service is not registered beside a living one, so the looping tests
 * destroy theirs and step between rounds.
 */
#include "game/shell/AudioManager.h"

#include "game/saved_state/MyPlayerPrefs.h"
#include "host/audio/Audio.h"
#include "host/audio/RecordingAudioBackend.h"
#include "host/services/PreferenceStore.h"
#include "host/services/Services.h"
#include "host/testing/Harness.h"
#include "host/ui/UIImage.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Only the name matters: the tests identify a button's picture by it.
std::shared_ptr<host::Sprite> picture(const std::string& name) {
    auto sprite = std::make_shared<host::Sprite>();
    sprite->name = name;
    return sprite;
}

class AudioManagerTest : public ::testing::Test {
protected:
    AudioManagerTest() : recorder(host::Audio::useRecordingBackend()) {
        // The store is handed to Services, which owns it from here on; the raw pointer is kept to
        // read the save count and is good only while that store stays installed.
        auto memory = std::make_unique<host::MemoryPreferenceStore>();
        store = memory.get();
        host::Services::setPrefs(std::move(memory));
    }
    // Runs before the members are destroyed, so h and its scene objects still exist while the
    // audio is reset.
    ~AudioManagerTest() override { host::Audio::reset(); }

    // The sound service's object as its template builds it; start runs at the next frame.
    AudioManager& makeService(const std::string& name = "AudioManager") {
        host::SceneObject& object = h.engine().createObject(name);
        auto& effects = object.addComponent<host::AudioPlayer>();
        auto& music = object.addComponent<host::AudioPlayer>(host::SoundClip::load("sounds/music"),
                                                             true, 0.6f);
        // Adding the component already registers the instance, but start waits for the next frame,
        // so the sources, clip and pictures below are in place when it runs.
        auto& service = object.addComponent<AudioManager>();
        service.soundSource = &effects;
        service.musicSource = &music;
        service.clickSound = host::SoundClip::load("sounds/click");
        service.soundNormalImage = picture("sound on");
        service.soundDisableImage = picture("sound off");
        service.musicNormalImage = picture("music on");
        service.musicDisableImage = picture("music off");
        return service;
    }
    host::Button& makeButton() {
        host::SceneObject& object = h.engine().createObject("SwitchButton");
        // The switch picture is read from a UIImage on the button's own object, so that object
        // needs both components.
        object.addComponent<host::UIImage>();
        return object.addComponent<host::Button>();
    }
    static std::string pictureOf(host::Button& button) {
        return button.getComponent<host::UIImage>()->sprite()->name;
    }
    int clicks() const { return recorder.countOf("sounds/click"); }

    host::testing::Harness h;
    host::RecordingAudioBackend& recorder;
    host::MemoryPreferenceStore* store = nullptr;
};

TEST_F(AudioManagerTest, FirstLaunchHasBothSwitchesOnAndStartsTheMusic) {
    AudioManager& service = makeService();
    EXPECT_EQ(AudioManager::Instance(), &service);
    h.step();
    EXPECT_TRUE(service.IsSoundOpened());
    EXPECT_TRUE(service.IsMusicOpened());
    EXPECT_TRUE(service.musicSource->isPlaying());
    host::Button& sound = makeButton();
    host::Button& music = makeButton();
    AudioManager::UpdateSoundButton(sound);
    AudioManager::UpdateMusicButton(music);
    EXPECT_EQ(pictureOf(sound), "sound on");
    EXPECT_EQ(pictureOf(music), "music on");
}

TEST_F(AudioManagerTest, StoredSwitchesAreApplied) {
    struct Case {
        std::string sound, music;
        bool soundOn, musicOn;
    };
    const std::vector<Case> cases = {
        {"0", "0", false, false},
        {"1", "0", true, false},
        {"0", "1", false, true},
        {"7", "-1", true, true}, // anything but 0 is on
    };
    for (const Case& c : cases) {
        // The previous round's service has to be gone first, since a new one would not be
        // registered beside it and the static calls below would miss the service under test.
        h.engine().destroy(h.engine().find("AudioManager"));
        h.step();
        MyPlayerPrefs::SetString(AudioManager::SoundsOpenOrClose, c.sound);
        MyPlayerPrefs::SetString(AudioManager::MusicOpenOrClose, c.music);
        recorder.clear();
        AudioManager& service = makeService();
        h.step();
        AudioManager::PlayClickSound();
        EXPECT_EQ(service.IsSoundOpened(), c.soundOn) << c.sound;
        EXPECT_EQ(clicks(), c.soundOn ? 1 : 0) << c.sound;
        EXPECT_EQ(service.musicSource->isPlaying(), c.musicOn) << c.music;
    }
}

TEST_F(AudioManagerTest, MusicSwitchStopsAtOnceAndRestartsFromTheStart) {
    AudioManager& service = makeService();
    h.step();
    host::Button& button = makeButton();
    const int savesBefore = store->saveCount();
    AudioManager::SetMusic(button);
    EXPECT_FALSE(service.musicSource->isPlaying());
    EXPECT_EQ(pictureOf(button), "music off");
    // The default of 1 is the opposite of the expected value, so a 0 can only come from the store.
    EXPECT_EQ(MyPlayerPrefs::GetInt(AudioManager::MusicOpenOrClose, 1), 0);
    EXPECT_EQ(store->saveCount(), savesBefore); // not flushed
    AudioManager::SetMusic(button);
    EXPECT_TRUE(service.musicSource->isPlaying());
    // One play comes from start and one from switching back on.
    EXPECT_EQ(recorder.countOf("sounds/music"), 2); // a fresh play, not a resume
    EXPECT_EQ(pictureOf(button), "music on");
    // Sound effects off leave the music alone.
    AudioManager::SetSound(makeButton());
    EXPECT_TRUE(service.musicSource->isPlaying());
}

// The home screen plays the click before it flips the switch.
TEST_F(AudioManagerTest, ClickIsHeardWhenTurningSoundOffAndNotWhenTurningItOn) {
    makeService();
    h.step();
    host::Button& button = makeButton();
    AudioManager::PlayClickSound();
    AudioManager::SetSound(button);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(pictureOf(button), "sound off");
    EXPECT_EQ(MyPlayerPrefs::GetInt(AudioManager::SoundsOpenOrClose, 1), 0);
    AudioManager::PlaySound(host::SoundClip::load("sounds/coins"));
    EXPECT_EQ(recorder.countOf("sounds/coins"), 0);

    // Sound is still off at the click, so the count stays at 1 although the switch ends up on.
    AudioManager::PlayClickSound();
    AudioManager::SetSound(button);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(pictureOf(button), "sound on");
    EXPECT_EQ(MyPlayerPrefs::GetInt(AudioManager::SoundsOpenOrClose, 0), 1);
}

// The track fetched after the first screen is up: heard at once if music is on, not otherwise.
TEST_F(AudioManagerTest, AMusicTrackThatComesLateStartsOnlyWhenMusicIsOn) {
    for (const bool musicOn : {true, false}) {
        MyPlayerPrefs::SetInt(AudioManager::MusicOpenOrClose, musicOn ? 1 : 0);
        AudioManager& service = makeService(musicOn ? "On" : "Off");
        // Removing the clip before start runs leaves it nothing to play, so even with music on the
        // source is silent until setMusic supplies the track.
        service.musicSource->setClip(nullptr);
        h.step();
        EXPECT_FALSE(service.musicSource->isPlaying());
        service.setMusic(host::SoundClip::load("sounds/music"));
        EXPECT_EQ(service.musicSource->isPlaying(), musicOn) << musicOn;
        // Frees the registration for the next round's service.
        h.engine().destroy(&service.sceneObject());
        h.step();
    }
}

TEST_F(AudioManagerTest, ASecondServiceIsNotRegistered) {
    AudioManager& first = makeService();
    makeService("AnotherAudioManager");
    EXPECT_EQ(AudioManager::Instance(), &first);
}

TEST_F(AudioManagerTest, WithoutAServiceTheOperationsRefuse) {
    // The instance is static, so this also relies on services from earlier tests having
    // unregistered when their scene went away.
    EXPECT_EQ(AudioManager::Instance(), nullptr);
    EXPECT_THROW(AudioManager::PlayClickSound(), std::logic_error);
}

} // namespace
} // namespace velmora
