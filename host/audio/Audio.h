// The process-wide audio service: which backend the players' sounds go to.
//
// Unless a backend was chosen, the first sound opens the mixer; when there is no audio device
// the game goes on silently on a timed backend (sounds last their duration on the engine's clock
// but nothing is heard), and says so once as a warning.
//
// The backend is the process's (there is one audio device); sounds belong to an engine. Each
// engine's players go through its AudioSession, a subsystem that remembers the voices it
// started: when the engine goes, its voices end with it, and when the last engine with sounds
// goes, the recording backend forgets what it recorded too, so the next engine (a test's fresh
// one, a program started again) starts from silence; the choice of backend stays until
// reset(). The session also follows its engine's app pause: the mixer pauses every channel while
// the app is in the background.
#pragma once

#include "host/audio/AudioBackend.h"
#include "host/core/Engine.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace host {

class RecordingAudioBackend;

class Audio {
public:
    Audio() = delete;

    // The current backend, opening the default one on first use.
    static AudioBackend& backend();
    // The backend for a sound of this engine: its session, which passes everything on to
    // backend(). Players call this.
    static AudioBackend& backendFor(Engine& engine);

    // Opens the mixer (closing whatever backend was in use); false, with the one warning, when
    // there is no device, in which case the silent backend is used.
    static bool useMixerBackend();
    // The same without waiting: the device opens on a thread of its own while the program goes
    // on (its first frame, above all), and voices started meanwhile are timed until it is open
    // (host/audio/OpeningMixerBackend.h); isMixerOpen() tells once it is. Without a device the
    // one warning comes when the opening ends. SDL must not be quit under the opening: the last
    // engine with sounds waits for it to end when it goes, and so do finishOpening() and reset().
    static void openMixerInBackground();
    // The same, but the opening begins with the frame after the first one an engine draws and
    // presents: that frame waits for nothing of the audio (SDL2_mixer's libraries are loaded on
    // the opening's thread, and the loader's lock would hold the frame up), and a program that
    // quits before it opens no device.
    static void openMixerAfterFirstFrame();
    // Waits for a device opening in the background to end (at once when there is none).
    static void finishOpening();
    // A new, empty recorder; it stays the backend until another is chosen or reset().
    static RecordingAudioBackend& useRecordingBackend();
    static void useSilentBackend();

    // The current backend when it is the recorder; otherwise nothing.
    static RecordingAudioBackend* recording();
    static bool isMixerOpen();
    // Changes when the backend is replaced or its voices are forgotten: voices that players
    // hold from an earlier generation are gone.
    static unsigned long long generation();

    // Closes the mixer, forgets the choice of backend and whether the missing device was
    // reported: the next sound starts over as at process start.
    static void reset();
};

// The sounds of one engine (see above): an AudioBackend that hands every call to the process's
// backend and keeps the voices it started, to end them with the engine.
class AudioSession final : public Subsystem, public AudioBackend {
public:
    explicit AudioSession(Engine& engine);
    ~AudioSession() override;

    std::string_view name() const override;
    VoiceId start(const SoundClip& clip, const VoiceRequest& request) override;
    void stop(VoiceId voice, AudioTime at) override;
    bool isPlaying(VoiceId voice, AudioTime at) const override;
    void setVolume(VoiceId voice, float volume) override;
    // Ends the voices of this engine only.
    void stopAll() override;
    void setPaused(bool paused) override;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_; // the process's audio state, kept while this session lives
    std::vector<std::pair<VoiceId, unsigned long long>> voices_; // voice and backend generation
};

} // namespace host
