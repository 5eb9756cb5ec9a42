// A backend that plays nothing and keeps each voice for its clip's duration on the engine's
// clock: what the game runs on without an audio device, so that its logic (a music player that
// reads as playing, a sound that ends) behaves as it would with one.
#pragma once

#include "host/audio/AudioBackend.h"

#include <map>
#include <string>

namespace host {

class TimedAudioBackend : public AudioBackend {
public:
    std::string_view name() const override { return "silent"; }
    VoiceId start(const SoundClip& clip, const VoiceRequest& request) override;
    void stop(VoiceId voice, AudioTime at) override;
    bool isPlaying(VoiceId voice, AudioTime at) const override;
    void setVolume(VoiceId voice, float volume) override;
    void stopAll() override;

    // Voices audible at that time.
    int playingCount(AudioTime at) const;

protected:
    struct Voice {
        std::string clip;
        std::string player;
        bool loop = false;
        float volume = 1.0f;
        double startedAt = 0.0; // unscaled
        double duration = 0.0;
    };
    static bool audible(const Voice& voice, AudioTime at);
    // Called when a voice that was still audible is stopped.
    virtual void onStopped(const Voice& voice, AudioTime at) { (void)voice, (void)at; }

private:
    void forgetEnded(AudioTime at);

    std::map<VoiceId, Voice> voices_;
    VoiceId nextVoice_ = 1;
};

} // namespace host
