// The backend of tests: plays nothing, times each voice by its clip's duration on the engine's
// clock, and records every sound started and every audible sound stopped.
#pragma once

#include "host/audio/TimedAudioBackend.h"

#include <string>
#include <vector>

namespace host {

struct PlayedSound {
    std::string clip;
    std::string player; // the player's scene object
    bool oneShot = false;
    bool loop = false;
    float volume = 1.0f; // as sent: the player's volume times the one-shot's scale
    double time = 0.0;   // the engine's (scaled) time of the call
};

struct StoppedSound {
    std::string clip;
    std::string player;
    double time = 0.0;
};

class RecordingAudioBackend final : public TimedAudioBackend {
public:
    std::string_view name() const override { return "recording"; }
    VoiceId start(const SoundClip& clip, const VoiceRequest& request) override;

    const std::vector<PlayedSound>& played() const { return played_; }
    const std::vector<StoppedSound>& stopped() const { return stopped_; }
    // The clip names of played(), in order.
    std::vector<std::string> clipsPlayed() const;
    int countOf(const std::string& clip) const;
    void clear();

private:
    void onStopped(const Voice& voice, AudioTime at) override;

    std::vector<PlayedSound> played_;
    std::vector<StoppedSound> stopped_;
};

} // namespace host
