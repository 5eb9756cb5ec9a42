// The mixer while its device opens on a thread of its own, so that a program's first frame waits
// neither for SDL2_mixer's start nor for the audio device (4 ms to a tenth of a second on the
// machines measured, and on a phone whenever the audio service answers).
//
// Until the device is open, voices are timed as the silent backend times them (a loop plays, a
// sound lasts its clip's duration). The first call after the device opened takes the mixer
// over, and so does settle(), which the engine's audio sessions call every frame: a loop still
// held starts on the mixer from its beginning (the music that a first scene starts), while a
// one-shot is left to end silently on its clock rather than be heard late. Later voices go to
// the mixer. When the device cannot be opened, every voice stays timed and the given callback
// hears why, once. A pause asked for while the device opens holds once it is open.
//
// The opening may be held back until begin() (a program's loop begins it once its first frame
// has been presented, so that neither SDL2_mixer's libraries nor the device's threads compete
// with that frame); voices are timed meanwhile, and a backend never begun opens nothing.
//
// Main thread only, but for the opening itself, which touches nothing of this object's state
// but the result it hands over. Where no thread can be started (a browser without threads),
// the device is opened at once when the opening begins.
#pragma once

#include "host/audio/AudioBackend.h"
#include "host/audio/MixerAudioBackend.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>

struct SDL_Thread;

namespace host {

class OpeningMixerBackend final : public AudioBackend {
public:
    using Settled = std::function<void(bool opened, const std::string& error)>;
    using Opener =
        std::function<std::unique_ptr<MixerAudioBackend>(std::string& error, std::string* notice)>;
    // `settled(opened, error)`: called once, on the main thread, when the opening has ended.
    // `opener` opens the device (on the thread); tests hold it back to start voices before.
    // The opening begins at once, or with `held`, at begin().
    struct Held {};
    explicit OpeningMixerBackend(Settled settled, Opener opener = &MixerAudioBackend::open);
    OpeningMixerBackend(Held, Settled settled, Opener opener = &MixerAudioBackend::open);
    // Waits for the opening to end before the mixer closes.
    ~OpeningMixerBackend() override;
    OpeningMixerBackend(const OpeningMixerBackend&) = delete;
    OpeningMixerBackend& operator=(const OpeningMixerBackend&) = delete;

    // "mixer" once open, "silent" when it could not be, "opening" before.
    std::string_view name() const override;
    VoiceId start(const SoundClip& clip, const VoiceRequest& request) override;
    void stop(VoiceId voice, AudioTime at) override;
    bool isPlaying(VoiceId voice, AudioTime at) const override;
    void setVolume(VoiceId voice, float volume) override;
    void stopAll() override;
    void setPaused(bool paused) override;

    // Begins a held opening (nothing when it has begun).
    void begin();
    bool begun() const { return begun_; }
    // Takes the mixer over if the device has opened since; true once the opening has ended.
    // With `wait`, waits for an opening under way to end first (one not begun stays so).
    bool settle(bool wait = false);
    bool opened() const { return mixer_ != nullptr; }

private:
    static int openOnThread(void* self);

    // A voice answered by its clock: before the device opened, or a one-shot of that time.
    struct Timed {
        std::shared_ptr<SoundClip> clip; // a loop's, to start it on the mixer
        VoiceRequest request;
        double duration = 0.0;
    };
    static bool audible(const Timed& voice, AudioTime at);

    Settled settled_;
    Opener opener_;
    SDL_Thread* thread_ = nullptr;
    bool begun_ = false;
    std::atomic<bool> done_{false};
    // Written by the opening thread before done_, read on the main thread after it.
    std::unique_ptr<MixerAudioBackend> opening_;
    std::string error_;
    std::string notice_;

    bool over_ = false; // the opening has ended and been taken over
    bool paused_ = false;
    std::unique_ptr<MixerAudioBackend> mixer_;
    VoiceId next_ = 1;
    std::map<VoiceId, Timed> timed_;
    std::map<VoiceId, VoiceId> onMixer_; // our voice, the mixer's
    // The clips of the loops carried over, held while they play.
    std::map<VoiceId, std::shared_ptr<SoundClip>> carried_;
};

} // namespace host
