// Where audio players send their sounds: the SDL2_mixer device, a recorder for tests, or nothing.
//
// A backend plays voices: one sound of one clip, started once and identified by a number that
// is never reused. Players keep the numbers of their voices and ask about them; a backend
// forgets a voice once it has ended.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

class SoundClip;

using VoiceId = std::uint64_t; // 0: no voice

// The engine's clock when a call is made: sounds last in unscaled time (a slowed game does not
// slow its sounds), records note the scaled time the game's logic sees.
struct AudioTime {
    double time = 0.0;
    double unscaledTime = 0.0;
};

struct VoiceRequest {
    std::string playerName; // the scene object of the player
    bool oneShot = false;   // played with playOneShot, overlapping the player's other sounds
    bool loop = false;
    float volume = 1.0f; // 0..1, the player's volume times the one-shot's scale
    AudioTime at;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual std::string_view name() const = 0;
    // Starts the clip from its beginning; 0 when nothing could be started.
    virtual VoiceId start(const SoundClip& clip, const VoiceRequest& request) = 0;
    virtual void stop(VoiceId voice, AudioTime at) = 0;
    virtual bool isPlaying(VoiceId voice, AudioTime at) const = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    // Ends every voice (a new engine, a change of backend).
    virtual void stopAll() = 0;
    // The app went to the background (true) or came back (false).
    virtual void setPaused(bool paused) { (void)paused; }
};

} // namespace host
