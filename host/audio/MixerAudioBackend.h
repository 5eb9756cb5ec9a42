// The real device: SDL2_mixer, every voice on a mixing channel of its own.
//
// Music is a looping voice like any other rather than Mix_Music: the game's track is short, and
// one kind of voice keeps stop, volume and is-playing the same for every player. A channel is
// chosen by us (the first idle one) so that its volume is set before the sound starts. When all
// are busy the oldest one-shot is cut; when every channel holds a player's own sound, more
// channels are allocated.
#pragma once

#include "host/audio/AudioBackend.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace host {

class MixerAudioBackend final : public AudioBackend {
public:
    static constexpr int kFrequency = 44100;
    static constexpr int kOutputChannels = 2;
    static constexpr int kChunkFrames = 1024;
    static constexpr int kMixingChannels = 16;
    static constexpr int kMaxMixingChannels = 64;

    // Opens SDL's audio subsystem and the mixer on the default device of the driver that
    // SDL_AUDIODRIVER names (SDL's choice when unset). Nothing, with the reason, when it fails.
    // What is worth a line in the log (no Ogg Vorbis decoder) is logged, or left in `notice`
    // when one is given (an opening on another thread logs it later, on the main thread).
    static std::unique_ptr<MixerAudioBackend> open(std::string& error,
                                                   std::string* notice = nullptr);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    std::string_view name() const override { return "mixer"; }
    VoiceId start(const SoundClip& clip, const VoiceRequest& request) override;
    void stop(VoiceId voice, AudioTime at) override;
    bool isPlaying(VoiceId voice, AudioTime at) const override;
    void setVolume(VoiceId voice, float volume) override;
    void stopAll() override;
    void setPaused(bool paused) override;

    int mixingChannels() const { return static_cast<int>(channels_.size()); }
    // Frees a clip's decoded samples (safe after the mixer has closed: it only frees memory).
    static void freeChunk(Mix_Chunk* chunk);

private:
    MixerAudioBackend();
    Mix_Chunk* decoded(const SoundClip& clip) const;
    int channelFor(bool oneShot);
    int channelOf(VoiceId voice) const;

    struct Channel {
        VoiceId voice = 0;
        bool oneShot = false;
        std::uint64_t startOrder = 0;
    };
    std::vector<Channel> channels_;
    VoiceId nextVoice_ = 1;
    std::uint64_t nextOrder_ = 1;
    unsigned long long generation_;
    bool paused_ = false; // the app is in the background: what starts now waits too
    int frequency_ = kFrequency;
    int frameBytes_ = 4;
};

} // namespace host
