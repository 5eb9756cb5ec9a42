#include "host/audio/MixerAudioBackend.h"

#include "host/audio/SoundClip.h"
#include "host/base/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>

namespace host {

namespace {

// Counts the mixer's openings: a clip decoded for an earlier one is decoded again, since the
// samples were converted to that opening's output format.
unsigned long long openings = 0;

int mixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

} // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open(std::string& error,
                                                           std::string* notice) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkFrames) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        const std::string text =
            std::string("audio: no Ogg Vorbis decoder (") + Mix_GetError() + "): WAV clips only";
        if (notice) {
            *notice = text;
        } else {
            log::info(text);
        }
    }
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend());
}

MixerAudioBackend::MixerAudioBackend() : generation_(++openings) {
    Mix_AllocateChannels(kMixingChannels);
    channels_.resize(kMixingChannels);
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0 && frequency > 0 && channels > 0) {
        frequency_ = frequency;
        frameBytes_ = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    }
}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::decoded(const SoundClip& clip) const {
    if (clip.chunk_ && clip.chunkGeneration_ == generation_) {
        return clip.chunk_;
    }
    if (clip.failedGeneration_ == generation_) {
        return nullptr; // reported once already
    }
    if (clip.chunk_) {
        Mix_FreeChunk(clip.chunk_);
        clip.chunk_ = nullptr;
    }
    const auto& bytes = clip.bytes();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        clip.failedGeneration_ = generation_;
        log::warning("audio: cannot decode sound '", clip.name(), "': ", Mix_GetError());
        return nullptr;
    }
    clip.chunk_ = chunk;
    clip.chunkGeneration_ = generation_;
    if (clip.duration_ <= 0.0 && frameBytes_ > 0) {
        clip.duration_ =
            static_cast<double>(chunk->alen / static_cast<Uint32>(frameBytes_)) / frequency_;
    }
    return chunk;
}

int MixerAudioBackend::channelOf(VoiceId voice) const {
    if (voice == 0) {
        return -1;
    }
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].voice == voice) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int MixerAudioBackend::channelFor(bool oneShot) {
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        if (Mix_Playing(static_cast<int>(i)) == 0) {
            return static_cast<int>(i);
        }
    }
    int oldestOneShot = -1;
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].oneShot &&
            (oldestOneShot < 0 ||
             channels_[i].startOrder <
                 channels_[static_cast<std::size_t>(oldestOneShot)].startOrder)) {
            oldestOneShot = static_cast<int>(i);
        }
    }
    // A player's own sound (music, a loop) is never cut for another: the mix grows instead.
    if ((oldestOneShot < 0 || !oneShot) && mixingChannels() < kMaxMixingChannels) {
        const int first = mixingChannels();
        const int count = Mix_AllocateChannels(std::min(first + 8, kMaxMixingChannels));
        channels_.resize(static_cast<std::size_t>(count));
        if (count > first) {
            return first;
        }
    }
    if (oldestOneShot >= 0) {
        Mix_HaltChannel(oldestOneShot);
    }
    return oldestOneShot;
}

VoiceId MixerAudioBackend::start(const SoundClip& clip, const VoiceRequest& request) {
    Mix_Chunk* chunk = decoded(clip);
    if (!chunk) {
        return 0;
    }
    const int channel = channelFor(request.oneShot);
    if (channel < 0) {
        return 0;
    }
    Mix_Volume(channel, mixVolume(request.volume));
    if (Mix_PlayChannel(channel, chunk, request.loop ? -1 : 0) < 0) {
        log::warning("audio: cannot play sound '", clip.name(), "': ", Mix_GetError());
        return 0;
    }
    const VoiceId voice = nextVoice_++;
    channels_[static_cast<std::size_t>(channel)] = Channel{voice, request.oneShot, nextOrder_++};
    return voice;
}

void MixerAudioBackend::stop(VoiceId voice, AudioTime) {
    const int channel = channelOf(voice);
    if (channel >= 0) {
        Mix_HaltChannel(channel);
        channels_[static_cast<std::size_t>(channel)] = Channel{};
    }
}

bool MixerAudioBackend::isPlaying(VoiceId voice, AudioTime) const {
    const int channel = channelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void MixerAudioBackend::setVolume(VoiceId voice, float volume) {
    const int channel = channelOf(voice);
    if (channel >= 0) {
        Mix_Volume(channel, mixVolume(volume));
    }
}

void MixerAudioBackend::stopAll() {
    Mix_HaltChannel(-1);
    std::fill(channels_.begin(), channels_.end(), Channel{});
}

void MixerAudioBackend::setPaused(bool paused) {
    if (paused) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

} // namespace host
