/*
 * Exercises the audio service from the bytes of a sound file up to the samples a device receives.
 * Helpers build small WAV and Ogg streams in memory, the clips made from them go to AudioPlayer
 * components, and a Harness steps an engine while the chosen backend records, times or mixes the
 * voices. The backend and the SDL_AUDIODRIVER variable belong to the whole process, so the fixture
 * resets both around its tests, and a test that wants a certain device sets the driver before its
 * first sound. Expected times and volumes follow from the clip lengths, step sizes and gains
 * picked in each test.
 */
#include "host/audio/Audio.h"

#include "ServicesTestSupport.h"
#include "host/audio/AudioPlayer.h"
#include "host/audio/MixerAudioBackend.h"
#include "host/audio/OpeningMixerBackend.h"
#include "host/audio/RecordingAudioBackend.h"
#include "host/audio/SoundClip.h"
#include "host/core/Engine.h"
#include "host/core/Resources.h"
#include "host/testing/Harness.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

using host::Audio;
using host::AudioPlayer;
using host::LogLevel;
using host::SoundClip;

// Appends the low 16 bits of v, low byte first as RIFF and Ogg want: 22050 is 0x5622 and goes out
// as 22 56. Higher bits are dropped.
void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>(v >> 8 & 0xff));
}
// Low half first, so that together with put16 the four bytes come out little-endian whatever the
// host's own byte order is.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}
// Copies exactly four characters and no terminator. t must hold at least four, which is why "fmt "
// carries a trailing space.
void tag(std::vector<std::uint8_t>& out, const char* t) {
    out.insert(out.end(), t, t + 4);
}

// The cases below fill this by position, so a field moved or inserted in the middle changes their
// meaning, and may do so without a compile error. The defaults give 0.5 * 22050 = 11025 frames of
// two bytes.
struct WavSpec {
    double seconds = 0.5;
    unsigned rate = 22050;
    unsigned channels = 1;
    unsigned bits = 16;
    double amplitude = 0.5; // of full scale, a 440 Hz sine
    bool listChunkOfOddSize = false;
    std::size_t cutBytes = 0; // data removed from the end after the header was written
};

// Writes the header for the full length first, then the samples, then cuts the end and patches the
// RIFF size. The order matters: a cut file keeps a data chunk header that promises more bytes than
// follow.
std::vector<std::uint8_t> makeWav(const WavSpec& format) {
    // Rounds to whole frames, so a duration can be off by up to half a frame: 0.75 s at 11025 Hz
    // is 8268.75, stored as 8269 frames or 0.75002 s. The duration test's tolerance of 1e-4 allows
    // for this.
    const std::uint32_t frames =
        static_cast<std::uint32_t>(std::lround(format.seconds * format.rate));
    // Bytes for one sample of every channel: 16-bit stereo gives 2 * 16 / 8 = 4.
    const unsigned frameBytes = format.channels * format.bits / 8;
    const std::uint32_t dataBytes = frames * frameBytes;
    std::vector<std::uint8_t> out;
    tag(out, "RIFF");
    put32(out, 0); // patched below
    tag(out, "WAVE");
    tag(out, "fmt ");
    // Size of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes. The 1 after it marks
    // uncompressed PCM.
    put32(out, 16);
    put16(out, 1);
    put16(out, format.channels);
    put32(out, format.rate);
    put32(out, format.rate * frameBytes);
    put16(out, frameBytes);
    put16(out, format.bits);
    if (format.listChunkOfOddSize) {
        tag(out, "LIST");
        // A RIFF chunk's size leaves out its pad byte, so a reader must step over four bytes here,
        // not three, to land on the "data" tag.
        put32(out, 3);
        out.insert(out.end(), {'a', 'b', 'c', 0}); // three bytes and the pad byte
    }
    tag(out, "data");
    // The size before the cut, so with cutBytes set it disagrees with what the file really holds.
    put32(out, dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double s =
            format.amplitude * std::sin(2.0 * std::numbers::pi * 440.0 * i / format.rate);
        for (unsigned c = 0; c < format.channels; ++c) {
            // WAV keeps 8-bit samples unsigned around 128 and 16-bit samples signed around 0. A
            // value of 0.5 becomes 128 + 64 = 192 in the first form and 16384 in the second.
            if (format.bits == 8) {
                out.push_back(static_cast<std::uint8_t>(128 + std::lround(s * 127)));
            } else {
                // Going through int16_t and then uint16_t keeps the two's complement bits of
                // negative samples: -1 is written as ff ff.
                put16(out, static_cast<std::uint16_t>(
                               static_cast<std::int16_t>(std::lround(s * 32767))));
            }
        }
    }
    // Takes the bytes off the sample data at the end. cutBytes must not exceed the size of the
    // stream, or the subtraction wraps around.
    out.resize(out.size() - format.cutBytes);
    // The RIFF size does not count its own tag and size field, hence the 8. It is taken after the
    // cut, so it matches the shortened stream.
    const std::uint32_t riff = static_cast<std::uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) {
        // Overwrites the placeholder in bytes 4 to 7, low byte first.
        out[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(riff >> (8 * i));
    }
    return out;
}

// A decodable clip of the given length with no file behind it; the name is what recorder entries
// and log messages are matched against.
std::shared_ptr<SoundClip> clip(const std::string& name, double seconds) {
    WavSpec format;
    format.seconds = seconds;
    return SoundClip::fromBytes(name, makeWav(format));
}

// An Ogg stream of two pages: the Vorbis identification header, and a last page whose granule
// position is the stream's length in samples.
std::vector<std::uint8_t> makeOggVorbis(std::uint32_t rate, std::uint64_t samples) {
    std::vector<std::uint8_t> out;
    // Appends one page holding one packet. The packet must stay below 255 bytes, because its
    // length goes into a single segment entry and 255 would mean that the packet continues.
    auto page = [&](std::uint64_t granule, const std::vector<std::uint8_t>& packet) {
        tag(out, "OggS");
        // Stream version and header flags, both zero; the pages are not marked as first or last.
        out.push_back(0);
        out.push_back(0);
        for (int i = 0; i < 8; ++i) {
            out.push_back(static_cast<std::uint8_t>(granule >> (8 * i)));
        }
        // With the checksum left at zero the stream serves for reading the header and the length,
        // not for decoding.
        out.insert(out.end(), 12, 0); // serial, sequence, checksum
        // One segment in the page, followed by its size.
        out.push_back(1);
        out.push_back(static_cast<std::uint8_t>(packet.size()));
        out.insert(out.end(), packet.begin(), packet.end());
    };
    // Packet type 1, the codec's name, a four-byte version of zero and two channels, which puts
    // the sample rate at offset 12.
    std::vector<std::uint8_t> id = {1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 2};
    put32(id, rate);
    // The identification header is 30 bytes long; the bitrates, block sizes and framing byte are
    // left at zero.
    id.resize(30, 0);
    page(0, id);
    // The packet's content is filler. What counts is the granule position, which the duration test
    // divides by the rate.
    page(samples, std::vector<std::uint8_t>(20, 0x55));
    return out;
}

// Each test picks its backend; none inherits the previous test's.
class AudioTest : public ::testing::Test {
protected:
    // The variable is copied into a string at once, because the pointer from getenv may not
    // survive the setenv calls the tests make.
    void SetUp() override {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        savedDriver_ = driver ? std::optional<std::string>(driver) : std::nullopt;
        Audio::reset();
    }
    void TearDown() override {
        // Drops the backend while the test's own driver is still set, then puts the environment
        // back for the next test.
        Audio::reset();
        if (savedDriver_) {
            setenv("SDL_AUDIODRIVER", savedDriver_->c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }

private:
    // Empty when the variable was not set at all, which TearDown restores with unsetenv and not
    // with an empty value.
    std::optional<std::string> savedDriver_;
};

// Checks that a length is worked out from the header and the bytes really present, across sample
// rates, sample sizes, an extra chunk and a cut file.
TEST(SoundClipDuration, ComesFromTheHeader) {
    struct Case {
        WavSpec format;
        double expected;
    };
    WavSpec oneSecond{1.0, 22050, 1, 16, 0.5, false, 0};
    WavSpec stereo{0.5, 44100, 2, 16, 0.5, false, 0};
    WavSpec eightBit{0.25, 8000, 1, 8, 0.5, false, 0};
    WavSpec oddChunk{0.75, 11025, 1, 16, 0.5, true, 0};
    // The header promises 20000 bytes but 15000 remain. At two bytes per frame that is 7500
    // frames, or 0.75 s at 10000 Hz.
    WavSpec truncated{1.0, 10000, 1, 16, 0.5, false, 5000}; // 2500 frames lost
    const Case cases[] = {
        {oneSecond, 1.0}, {stereo, 0.5}, {eightBit, 0.25}, {oddChunk, 0.75}, {truncated, 0.75}};
    for (const Case& c : cases) {
        auto bytes = makeWav(c.format);
        ASSERT_TRUE(host::soundDuration(bytes).has_value());
        EXPECT_NEAR(*host::soundDuration(bytes), c.expected, 1e-4) << c.format.rate;
        EXPECT_EQ(host::detectSoundFormat(bytes), host::SoundFormat::Wav);
    }
    // 154350 samples at 44100 Hz make 3.5 s.
    const auto ogg = makeOggVorbis(44100, 44100 * 3 + 22050);
    EXPECT_EQ(host::detectSoundFormat(ogg), host::SoundFormat::OggVorbis);
    // The fallback of -1 makes a missing duration fail the comparison instead of reading an empty
    // optional.
    EXPECT_NEAR(host::soundDuration(ogg).value_or(-1), 3.5, 1e-9);

    // Carries the right tag but ends inside the RIFF size field. The reader must give no duration,
    // and a clip made from the bytes reports 0.0 instead of throwing.
    const std::vector<std::uint8_t> garbage = {'R', 'I', 'F', 'F', 1, 2, 3};
    EXPECT_FALSE(host::soundDuration(garbage).has_value());
    EXPECT_EQ(SoundClip::fromBytes("g", garbage)->duration(), 0.0);
    EXPECT_FALSE(host::soundDuration({}).has_value());
}

// Loading by name goes through the resource folders, so the test points them at a temporary folder
// that holds one sound.
TEST(SoundClipLoad, NamedResourcesAreSharedWhileHeld) {
    host::testing::TempFolder folder;
    std::filesystem::create_directories(folder.file("sounds"));
    const auto bytes = makeWav({});
    host::testing::writeBytes(folder.file("sounds/beep.wav"),
                              std::string(bytes.begin(), bytes.end()));
    // The folders are shared by the whole process and are put back at the end; later tests load
    // their sounds through them.
    const auto saved = host::Resources::folders();
    host::Resources::setFolders({folder.path()});

    auto first = SoundClip::load("sounds/beep");
    EXPECT_EQ(first->name(), "sounds/beep");
    EXPECT_NEAR(first->duration(), 0.5, 1e-4);
    // Compares pointers, not contents: while first holds the clip, a second load must return the
    // same object.
    EXPECT_EQ(SoundClip::load("sounds/beep"), first);
    EXPECT_THROW(SoundClip::load("sounds/none"), host::ResourceError);
    // A name that climbs out of the resource folders is an error, like one that is not found.
    EXPECT_THROW(SoundClip::load("../beep"), host::ResourceError);
    // A clip read by path takes the file's base name, where load keeps the whole resource name.
    EXPECT_EQ(SoundClip::fromFile(folder.file("sounds/beep.wav"))->name(), "beep");
    EXPECT_THROW(SoundClip::fromFile(folder.file("missing.wav")), host::ResourceError);

    // Clears what was loaded from the temporary folder before the former folders return.
    host::Resources::clear();
    host::Resources::setFolders(saved);
}

// One player sends three overlapping one-shots while another loops its own clip. The recorder must
// list each start with its player, volume and time, and let every sound end by its length.
TEST_F(AudioTest, RecorderSeesOneShotsOverlapAndALoopingPlayer) {
    host::testing::Harness h(0.1f);
    auto& recorder = Audio::useRecordingBackend();
    auto& sfx = h.engine().createObject("Sfx").addComponent<AudioPlayer>();
    sfx.setVolume(0.8f);
    auto& music =
        h.engine().createObject("Music").addComponent<AudioPlayer>(clip("music", 2.0), true, 0.6f);
    const auto hit = clip("hit", 0.5);
    const auto click = clip("click", 0.15);

    music.play();
    h.step(2); // t = 0.2
    sfx.playOneShot(hit);
    sfx.playOneShot(click, 0.5f);
    sfx.playOneShot(hit); // the same clip again overlaps the first
    EXPECT_EQ(sfx.oneShotsPlaying(), 3);
    EXPECT_FALSE(sfx.isPlaying()) << "one-shots are not the player's own sound";

    // Must be an ASSERT, since the lines below index into the list. Four entries: the music, then
    // hit, click and hit in calling order.
    ASSERT_EQ(recorder.played().size(), 4u);
    const host::PlayedSound& m = recorder.played()[0];
    EXPECT_EQ(m.clip, "music");
    EXPECT_EQ(m.player, "Music");
    EXPECT_FALSE(m.oneShot);
    EXPECT_TRUE(m.loop);
    EXPECT_FLOAT_EQ(m.volume, 0.6f);
    EXPECT_DOUBLE_EQ(m.time, 0.0);
    const host::PlayedSound& c = recorder.played()[2];
    EXPECT_EQ(c.clip, "click");
    EXPECT_EQ(c.player, "Sfx");
    EXPECT_TRUE(c.oneShot);
    EXPECT_FALSE(c.loop);
    // The player's volume times the one-shot's scale: 0.8 * 0.5.
    EXPECT_FLOAT_EQ(c.volume, 0.4f);
    EXPECT_NEAR(c.time, 0.2, 1e-6);
    EXPECT_EQ(recorder.clipsPlayed(), (std::vector<std::string>{"music", "hit", "click", "hit"}));
    EXPECT_EQ(recorder.countOf("hit"), 2);

    h.step(2); // t = 0.4: the click (0.15 s) is over
    EXPECT_EQ(sfx.oneShotsPlaying(), 2);
    // The hits started at 0.2 and last 0.5 s, so they end at 0.7.
    h.step(4); // t = 0.8: both hits are over
    EXPECT_EQ(sfx.oneShotsPlaying(), 0);

    h.runFor(5.0f);
    EXPECT_TRUE(music.isPlaying()) << "a loop outlasts its clip";
    music.stop();
    EXPECT_FALSE(music.isPlaying());
    ASSERT_EQ(recorder.stopped().size(), 1u);
    EXPECT_EQ(recorder.stopped()[0].clip, "music");
    EXPECT_EQ(recorder.stopped()[0].player, "Music");
    // 0.8 s of steps and 5 s of runFor.
    EXPECT_NEAR(recorder.stopped()[0].time, 5.8, 1e-4);
    music.stop(); // nothing left to stop
    EXPECT_EQ(recorder.stopped().size(), 1u);
}

// Steps are 0.1 s of real time but 0.05 s of game time, so the two clocks drift apart and show
// which one a sound's end is measured on.
TEST_F(AudioTest, IsPlayingFollowsTheClipOnTheUnscaledClock) {
    host::testing::Harness h(0.1f);
    auto& recorder = Audio::useRecordingBackend();
    auto& player = h.engine().createObject("Voice").addComponent<AudioPlayer>(clip("line", 1.0));
    h.engine().setTimeScale(0.5f); // a slowed game does not slow its sounds
    player.play();
    EXPECT_TRUE(player.isPlaying());
    // 0.9 s of real time, just short of the clip's 1.0 s. Two more steps make 1.1 s, while game
    // time has reached only 0.55 s.
    h.step(9);
    EXPECT_TRUE(player.isPlaying());
    h.step(2);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(recorder.stopped().empty()) << "a sound that ended was not stopped";

    // Playing again restarts from the beginning, cutting the sound that plays.
    player.play();
    h.step(5);
    player.play();
    // Without the restart the sound would be 1.4 s in and over by now.
    h.step(9);
    EXPECT_TRUE(player.isPlaying()) << "restarted half-way, so 0.9 s in";
    EXPECT_EQ(recorder.countOf("line"), 3);
    ASSERT_EQ(recorder.stopped().size(), 1u);
    // The restart came after 11 + 5 steps of 0.05 s of game time.
    EXPECT_NEAR(recorder.stopped()[0].time, 0.8, 1e-4) << "records keep the scaled time";
}

// stop() silences the player's own sound and its one-shots together, and so must deactivating the
// object. The recorder's stop count rises by one for each voice cut.
TEST_F(AudioTest, StopEndsOneShotsTooAndDisablingSilencesThePlayer) {
    host::testing::Harness h;
    auto& recorder = Audio::useRecordingBackend();
    auto& object = h.engine().createObject("Panel");
    auto& player = object.addComponent<AudioPlayer>(clip("loop", 1.0), true);
    player.play();
    player.playOneShot(clip("ding", 1.0));
    player.stop();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.oneShotsPlaying(), 0);
    EXPECT_EQ(recorder.stopped().size(), 2u);

    player.play();
    object.setActive(false);
    EXPECT_EQ(recorder.stopped().size(), 3u);
    // An empty clip name counts the voices of every clip, so nothing at all may still play.
    EXPECT_EQ(recorder.playingCount({}), 0);

    // Inactive or disabled, it refuses (and says so).
    player.play();
    player.playOneShot(clip("ding", 1.0));
    object.setActive(true);
    player.setEnabled(false);
    player.play();
    // Still the loop, the ding and the second loop. The three refused calls add a warning each and
    // no record.
    EXPECT_EQ(recorder.played().size(), 3u);
    EXPECT_EQ(h.log().count(LogLevel::Warning, "inactive or disabled"), 3);
}

// Volumes are held to 0..1 when set, and the scale of a one-shot is held to the same range before
// the two are multiplied.
TEST_F(AudioTest, VolumeChangesReachSoundsThatPlay) {
    host::testing::Harness h;
    auto& recorder = Audio::useRecordingBackend();
    auto& player = h.engine().createObject("Music").addComponent<AudioPlayer>(clip("m", 1.0), true);
    player.setVolume(1.7f);
    EXPECT_FLOAT_EQ(player.volume(), 1.0f);
    player.setVolume(-1.0f);
    EXPECT_FLOAT_EQ(player.volume(), 0.0f);
    player.setVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(player.volume(), 0.0f) << "NaN is silence, not a volume the mixer must round";
    player.setVolume(0.5f);
    player.play();
    // A scale of 3.0 counts as 1.0, so the one-shot starts at the player's 0.5 and not at 1.5.
    player.playOneShot(clip("s", 1.0), 3.0f); // the scale is clamped too
    EXPECT_FLOAT_EQ(recorder.played()[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(recorder.played()[1].volume, 0.5f);
}

// The recorder outlives both engines. Voices and records belong to the engine they were made on,
// while the choice of backend belongs to the service.
TEST_F(AudioTest, ANewEngineDropsTheVoicesAndRecordsOfTheOldOne) {
    auto& recorder = Audio::useRecordingBackend();
    {
        host::testing::Harness first;
        first.engine().createObject("Music").addComponent<AudioPlayer>(clip("m", 1.0), true).play();
        // A voice no player owns, as a leaking caller would leave it.
        host::VoiceRequest request;
        request.loop = true;
        // Started on the backend directly, so no player's destruction can stop it; it has to go
        // when the next engine takes the backend over.
        Audio::backendFor(first.engine()).start(*clip("leak", 1.0), request);
        EXPECT_EQ(recorder.playingCount({}), 2);
    }
    host::testing::Harness second;
    auto& player =
        second.engine().createObject("Sfx").addComponent<AudioPlayer>(clip("click", 0.1));
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(recorder.playingCount({}), 0) << "the old engine's loop goes with it";
    EXPECT_TRUE(recorder.played().empty());
    player.play();
    EXPECT_EQ(recorder.clipsPlayed(), std::vector<std::string>{"click"});
    EXPECT_EQ(Audio::recording(), &recorder) << "the choice of backend stays";
}

// A voice id has a meaning only in the backend that gave it. After a switch, a player must treat
// its voice as gone instead of asking the new backend about an old number.
TEST_F(AudioTest, ChangingTheBackendForgetsTheVoicesPlayersHold) {
    host::testing::Harness h;
    auto& first = Audio::useRecordingBackend();
    auto& player = h.engine().createObject("Music").addComponent<AudioPlayer>(clip("m", 1.0), true);
    player.play();
    EXPECT_TRUE(player.isPlaying());
    auto& second = Audio::useRecordingBackend();
    EXPECT_EQ(Audio::recording(), &second);
    EXPECT_FALSE(player.isPlaying());
    player.stop(); // its old voice is not sent to the new backend
    EXPECT_TRUE(second.stopped().empty());
    player.play();
    EXPECT_TRUE(player.isPlaying());
    (void)first;
}

// Plays through several routes with a driver name SDL does not have. The silent backend must step
// in with a single warning and still end sounds by their length.
TEST_F(AudioTest, WithoutADeviceTheGameGoesOnSilentlyAndSaysSoOnce) {
    setenv("SDL_AUDIODRIVER", "nonexistent", 1);
    host::testing::Harness h(0.1f);
    auto& music = h.engine().createObject("Music").addComponent<AudioPlayer>(clip("m", 1.0), true);
    auto& sfx = h.engine().createObject("Sfx").addComponent<AudioPlayer>(clip("click", 0.3));
    music.play();
    sfx.play();
    sfx.playOneShot(clip("hit", 0.3));
    // Asking for the mixer outright reports the failure through its return value and must not add
    // a second warning.
    EXPECT_FALSE(Audio::useMixerBackend());
    sfx.play();
    EXPECT_FALSE(Audio::isMixerOpen());
    EXPECT_EQ(Audio::backend().name(), "silent");
    EXPECT_EQ(Audio::recording(), nullptr);
    EXPECT_EQ(h.log().count(LogLevel::Warning), 1);
    EXPECT_EQ(h.log().count(LogLevel::Warning, "no audio device"), 1);

    // Sounds keep their timing, so the game's logic runs as it would with a device.
    music.play();
    EXPECT_TRUE(sfx.isPlaying());
    EXPECT_TRUE(music.isPlaying());
    // 0.4 s on: the 0.3 s click is over, and the loop goes on past any length.
    h.step(4);
    EXPECT_FALSE(sfx.isPlaying());
    EXPECT_TRUE(music.isPlaying());
    music.stop();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(h.errorCount(), 0);
}

// Runs the real mixer against SDL's dummy driver, which needs no hardware, so channel use and
// pausing can be read back from SDL_mixer.
TEST_F(AudioTest, MixerPlaysStopsAndReportsOnTheDummyDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    host::testing::Harness h;
    // Long enough that the device cannot finish it while the test runs.
    auto& music = h.engine().createObject("Music").addComponent<AudioPlayer>(clip("m", 10.0));
    music.play();
    ASSERT_TRUE(Audio::isMixerOpen()) << "the first sound opens the mixer";
    EXPECT_EQ(Audio::backend().name(), "mixer");
    EXPECT_TRUE(music.isPlaying());
    music.stop();
    EXPECT_FALSE(music.isPlaying());
    music.setLoop(true);
    music.play();
    EXPECT_TRUE(music.isPlaying());

    // More one-shots than channels: the oldest ones give way, the music never does.
    auto& sfx = h.engine().createObject("Sfx").addComponent<AudioPlayer>();
    const auto longClip = clip("long", 10.0);
    // The count has to exceed the free channels, or no one-shot would have to give way.
    for (int i = 0; i < 20; ++i) {
        sfx.playOneShot(longClip);
    }
    // The music keeps one channel and the one-shots share the rest.
    EXPECT_EQ(sfx.oneShotsPlaying(), host::MixerAudioBackend::kMixingChannels - 1);
    EXPECT_TRUE(music.isPlaying());

    // In the background every channel pauses; a paused sound still counts as playing.
    h.pause();
    // Passing -1 asks about all channels and returns how many are paused. Music and one-shots fill
    // every channel here, so the count equals the channel total.
    EXPECT_EQ(Mix_Paused(-1), host::MixerAudioBackend::kMixingChannels);
    EXPECT_TRUE(music.isPlaying());
    h.resume();
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_EQ(h.log().count(LogLevel::Warning), 0);

    // Once the service is reset, the engine's old pause hook must not open a device again.
    Audio::reset();
    EXPECT_FALSE(music.isPlaying());
    h.pause();
    h.resume();
    music.stop();
    EXPECT_FALSE(Audio::isMixerOpen());
}

// A device opening in the background: voices started meanwhile are timed, and once it is open
// the loop among them moves to the mixer while a one-shot ends silently on its clock. The
// opening is held back until the voices have started, so the test does not race it.
TEST_F(AudioTest, AMixerOpeningInTheBackgroundTakesTheLoopsOverOnceOpen) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::promise<void> go;
    // A shared future can be copied, so the opener holds its own handle to the gate.
    std::shared_future<void> gate = go.get_future().share();
    int settled = 0;
    host::OpeningMixerBackend backend(
        [&](bool opened, const std::string& error) {
            ++settled;
            EXPECT_TRUE(opened) << error;
        },
        [gate](std::string& error, std::string* notice) {
            gate.wait();
            return host::MixerAudioBackend::open(error, notice);
        });
    const auto music = clip("music", 10.0);
    const auto click = clip("click", 0.5);
    const host::AudioTime start{0.0, 0.0};
    // The request gives the player's name, then the one-shot and loop flags, the volume and the
    // start time.
    const host::VoiceId loop = backend.start(*music, {"Music", false, true, 1.0f, start});
    const host::VoiceId once = backend.start(*click, {"Sfx", true, false, 1.0f, start});
    EXPECT_EQ(backend.name(), "opening");
    // Without an argument settle only looks and returns at once; with true it waits for the
    // opening to finish.
    EXPECT_FALSE(backend.settle());
    EXPECT_TRUE(backend.isPlaying(loop, start));
    EXPECT_TRUE(backend.isPlaying(once, start));

    // The checks before this line are EXPECTs, which do not leave the test. An early return would
    // leave the opener waiting at the gate.
    go.set_value();
    ASSERT_TRUE(backend.settle(true));
    EXPECT_EQ(settled, 1);
    EXPECT_EQ(backend.name(), "mixer");
    EXPECT_EQ(Mix_Playing(-1), 1) << "the loop, and only the loop, plays on the device";
    const host::AudioTime later{0.25, 0.25};
    EXPECT_TRUE(backend.isPlaying(loop, later));
    EXPECT_TRUE(backend.isPlaying(once, later)) << "the one-shot still counts its time";
    // The click started at 0 and lasts 0.5 s, so at 0.6 it is over although it never reached a
    // channel.
    EXPECT_FALSE(backend.isPlaying(once, {0.6, 0.6}));
    const host::VoiceId next = backend.start(*click, {"Sfx", true, false, 1.0f, later});
    EXPECT_EQ(Mix_Playing(-1), 2) << "later voices go to the mixer";
    backend.stop(loop, later);
    EXPECT_FALSE(backend.isPlaying(loop, later));
    EXPECT_TRUE(backend.isPlaying(next, later));
    // The callback reports the outcome once, however many calls follow.
    EXPECT_EQ(settled, 1);
}

// What was asked of a loop before the device opened holds once it is open: the app sent to the
// background (the loop carried over does not play), its volume changed, the loop stopped.
TEST_F(AudioTest, WhatALoopWasToldBeforeTheDeviceOpenedHoldsOnceOpen) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*before)(host::OpeningMixerBackend&, host::VoiceId);
        int playing; // channels playing once open, not paused
        // A quarter of 128 is 32; -1 marks the case that leaves no channel to ask.
        int volume;  // of the loop's channel, 0..128
    };
    const Case cases[] = {
        {"left alone", [](host::OpeningMixerBackend&, host::VoiceId) {}, 1, 128},
        {"paused", [](host::OpeningMixerBackend& b, host::VoiceId) { b.setPaused(true); }, 0, 128},
        {"quieter", [](host::OpeningMixerBackend& b, host::VoiceId v) { b.setVolume(v, 0.25f); }, 1,
         32},
        {"stopped",
         [](host::OpeningMixerBackend& b, host::VoiceId v) {
             b.stop(v, {0.1, 0.1});
         },
         0, -1},
    };
    const auto music = clip("music", 10.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built held, so the opening cannot start before begin() and the change surely comes
        // first.
        host::OpeningMixerBackend backend(host::OpeningMixerBackend::Held{}, nullptr);
        const host::VoiceId loop = backend.start(*music, {"Music", false, true, 1.0f, {}});
        c.before(backend, loop);
        backend.begin();
        ASSERT_TRUE(backend.settle(true));
        ASSERT_EQ(backend.name(), "mixer");
        // SDL_mixer counts a paused channel as playing too, so the paused case works out as 1 - 1
        // = 0.
        EXPECT_EQ(Mix_Playing(-1) - Mix_Paused(-1), c.playing);
        if (c.volume >= 0) {
            // Passing -1 reads the volume without changing it. The loop is the sole voice and sits
            // on channel 0.
            EXPECT_EQ(Mix_Volume(0, -1), c.volume);
        }
    }
}

// Through the players, as a program starts: the music started in the first frame plays on the
// mixer once the device is open, or keeps its time when there is none, said once.
TEST_F(AudioTest, APlayersMusicOutlivesTheBackgroundOpeningOfTheDevice) {
    for (const char* driver : {"dummy", "nonexistent"}) {
        SCOPED_TRACE(driver);
        setenv("SDL_AUDIODRIVER", driver, 1);
        // The backend chosen in the previous round must go, or the new driver name would have no
        // effect.
        Audio::reset();
        host::testing::Harness h;
        Audio::openMixerInBackground();
        auto& music =
            h.engine().createObject("Music").addComponent<AudioPlayer>(clip("m", 10.0), true);
        music.play();
        h.step();
        auto* opening = dynamic_cast<host::OpeningMixerBackend*>(&Audio::backend());
        ASSERT_NE(opening, nullptr);
        // True means that the outcome is known, not that a device opened: it holds for the
        // nonexistent driver as well.
        ASSERT_TRUE(opening->settle(true));
        // One more frame lets the service act on the outcome. The opening pointer is not used
        // after it, since the backend may have been replaced.
        h.step();
        const bool device = std::string(driver) == "dummy";
        EXPECT_EQ(Audio::isMixerOpen(), device);
        EXPECT_EQ(Audio::backend().name(), device ? "mixer" : "silent");
        EXPECT_TRUE(music.isPlaying());
        if (device) {
            EXPECT_EQ(Mix_Playing(-1), 1);
        }
        EXPECT_EQ(h.log().count(LogLevel::Warning, "no audio device"), device ? 0 : 1);
        music.stop();
        EXPECT_FALSE(music.isPlaying());
    }
}

// As the game starts: the device begins opening with the second frame, once the first has been
// drawn, the music the first started is timed until then and carried over, and a program that
// ends before opens no device at all.
TEST_F(AudioTest, TheDeviceOpensAfterTheFirstFrameAndNotAtAllWithoutOne) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio::reset();
    {
        host::testing::Harness h;
        Audio::openMixerAfterFirstFrame();
        Audio::backendFor(h.engine());
        auto* opening = dynamic_cast<host::OpeningMixerBackend*>(&Audio::backend());
        ASSERT_NE(opening, nullptr);
        auto& music =
            h.engine().createObject("Music").addComponent<AudioPlayer>(clip("m", 10.0), true);
        music.play();
        EXPECT_FALSE(opening->begun());
        // Returns false instead of blocking, since an opening that has not begun could not finish.
        EXPECT_FALSE(opening->settle(true)); // waiting does not begin it
        EXPECT_EQ(Audio::backend().name(), "opening");
        EXPECT_TRUE(music.isPlaying());
        h.step();
        EXPECT_FALSE(opening->begun()); // a program quitting now waits for no device
        h.step();
        EXPECT_TRUE(opening->begun());
        ASSERT_TRUE(opening->settle(true));
        EXPECT_TRUE(Audio::isMixerOpen());
        EXPECT_TRUE(music.isPlaying());
        EXPECT_EQ(Mix_Playing(-1), 1);
    }
    // Closes the first run's device, so the checks at the end speak for the second run alone.
    Audio::reset();
    {
        host::testing::Harness h;
        Audio::openMixerAfterFirstFrame();
        Audio::backendFor(h.engine());
        h.engine().createObject("Music").addComponent<AudioPlayer>(clip("m", 10.0), true).play();
        // No frame was stepped, so there is nothing to wait for and no device may open here.
        Audio::finishOpening();
    }
    EXPECT_FALSE(Audio::isMixerOpen());
    // Stronger than the check above: SDL's audio subsystem itself is not initialised.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// A sound started while the app is in the background waits with the rest, and plays on its return.
TEST_F(AudioTest, ASoundStartedWhileInTheBackgroundWaitsWithTheRest) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto mixer = host::MixerAudioBackend::open(error);
    ASSERT_TRUE(mixer) << error;
    const auto music = clip("music", 10.0);
    const auto click = clip("click", 0.5);
    // An id of 0 means that no voice was started.
    ASSERT_NE(mixer->start(*music, {"Music", false, true, 1.0f, {}}), 0u);
    mixer->setPaused(true);
    ASSERT_NE(mixer->start(*click, {"Sfx", true, false, 1.0f, {}}), 0u);
    EXPECT_EQ(Mix_Playing(-1), 2);
    // The click was started after the pause and must be held like the music, although it was not
    // there when the pause was set.
    EXPECT_EQ(Mix_Paused(-1), 2);
    mixer->setPaused(false);
    EXPECT_EQ(Mix_Paused(-1), 0);
}

// The device opens but the clip's bytes are no sound. Three attempts must give one warning and
// leave the player not playing.
TEST_F(AudioTest, MixerReportsAClipItCannotDecodeOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    host::testing::Harness h;
    auto bad = SoundClip::fromBytes("broken", std::vector<std::uint8_t>(64, 7));
    auto& player = h.engine().createObject("Sfx").addComponent<AudioPlayer>(bad);
    player.play();
    player.play();
    player.playOneShot(bad);
    ASSERT_TRUE(Audio::isMixerOpen());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(h.log().count(LogLevel::Warning, "cannot decode sound 'broken'"), 1);
}

// The committed sounds: named resources that the mixer decodes, of the lengths they were made.
TEST_F(AudioTest, ShippedSoundsLoadAndDecode) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    host::testing::Harness h;
    struct Case {
        const char* name;
        double minSeconds;
        double maxSeconds;
    };
    const Case cases[] = {{"sounds/click", 0.02, 0.1},     {"sounds/hit", 0.3, 1.0},
                          {"sounds/miss", 0.2, 0.6},       {"sounds/coins", 0.3, 1.0},
                          {"sounds/countdown", 0.05, 0.3}, {"sounds/go", 0.3, 1.0},
                          {"sounds/finished", 0.5, 2.0},   {"sounds/over", 0.5, 1.5},
                          {"sounds/music", 16.0, 20.0}};
    auto& player = h.engine().createObject("Sfx").addComponent<AudioPlayer>();
    for (const Case& c : cases) {
        auto sound = SoundClip::load(c.name);
        EXPECT_GE(sound->duration(), c.minSeconds) << c.name;
        EXPECT_LE(sound->duration(), c.maxSeconds) << c.name;
        player.playOneShot(sound);
    }
    ASSERT_TRUE(Audio::isMixerOpen());
    player.setClip(SoundClip::load("sounds/music"));
    player.setLoop(true);
    player.play();
    EXPECT_TRUE(player.isPlaying());
    // This is the proof of decoding: a clip the mixer cannot decode logs a warning, as the test
    // before shows.
    EXPECT_EQ(h.log().count(LogLevel::Warning), 0);
}

// The disk driver writes the mixed stream to a file: the clip's samples reach it at the
// player's volume. The test waits for the device thread (not for a time) before closing it.
TEST_F(AudioTest, MixerWritesTheClipToTheDiskDevice) {
    host::testing::TempFolder folder;
    const std::string out = folder.file("mix.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    // SDL's disk driver reads the output path from this variable, so it must be set before the
    // first sound opens the device.
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    host::testing::Harness h;
    WavSpec format;
    format.seconds = 2.0;
    format.amplitude = 0.8;
    auto& player = h.engine().createObject("Sfx").addComponent<AudioPlayer>(
        SoundClip::fromBytes("tone", makeWav(format)));
    player.setVolume(0.5f);
    player.play();
    ASSERT_TRUE(Audio::isMixerOpen());

    // Shared by the mixer's callback and the test; loudBuffers is read and written under the
    // mutex.
    struct Tap {
        std::mutex mutex;
        std::condition_variable changed;
        int loudBuffers = 0;
    } tap;
    // SDL_mixer takes a C function pointer, so the lambda captures nothing and gets the tap
    // through its data argument.
    Mix_SetPostMix(
        [](void* data, Uint8* stream, int len) {
            auto* t = static_cast<Tap*>(data);
            const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
            // len counts bytes, and a 16-bit sample takes two. Buffers that hold nothing but zeros
            // are not counted.
            const bool loud =
                std::any_of(samples, samples + len / 2, [](std::int16_t s) { return s != 0; });
            std::lock_guard<std::mutex> lock(t->mutex);
            t->loudBuffers += loud ? 1 : 0;
            t->changed.notify_all();
        },
        &tap);
    {
        // Two loud buffers: the first has been written to the file once the second is mixed.
        std::unique_lock<std::mutex> lock(tap.mutex);
        // The predicate covers buffers counted before the wait began as well as spurious wake-ups.
        // The 20 seconds only bound a failing run.
        ASSERT_TRUE(tap.changed.wait_for(lock, std::chrono::seconds(20),
                                         [&] { return tap.loudBuffers >= 2; }));
    }
    // Unhooks the callback before tap goes out of scope, so the mixer holds no pointer to it.
    Mix_SetPostMix(nullptr, nullptr);
    Audio::reset(); // closes the device, which ends the file
    unsetenv("SDL_DISKAUDIOFILE");

    const std::string bytes = host::testing::readBytes(out);
    ASSERT_GE(bytes.size(), 4096u);
    int peak = 0;
    // Steps through whole 16-bit samples; a last odd byte is ignored.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(bytes[i]);
        const auto hi = static_cast<unsigned char>(bytes[i + 1]);
        // Joins the two bytes low first and reads them as signed: ff ff gives -1.
        const auto s = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | hi << 8));
        // Widened to int first, so the magnitude of -32768 can be represented.
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    // 0.8 of full scale at half volume.
    EXPECT_NEAR(peak / 32767.0, 0.4, 0.03);
}

} // namespace
