/*
 * Plays sound clips through SDL2_mixer, one mixer channel per voice. open() loads the library,
 * starts SDL's audio and opens the device before it constructs the backend, so the methods can
 * rely on a complete function table. start() decodes the clip, picks a channel and records the
 * voice in channels_ under that channel's index; stop(), isPlaying() and setVolume() find the
 * channel again through this record. Decoded samples are cached on the clip itself, stamped with
 * the opening they were converted for.
 */
#include "host/audio/MixerAudioBackend.h"

#include "host/audio/SoundClip.h"
#include "host/base/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>

namespace host {

namespace {

// SDL2_mixer's functions. Where the build names its library (HOST_MIXER_LIBRARY), it is loaded
// when the device first opens rather than with the program: it brings a score of libraries of
// its own (MIDI, MOD, MP3, FLAC and Opus decoders, and theirs) that the loader would otherwise
// map and relocate before the first frame, while the game plays WAV files only. Elsewhere (a
// browser, a phone) it is linked.
struct MixerApi {
    // decltype takes only the type from the header and does not refer to the function itself, so
    // these members alone do not make the program link the library.
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_Init) Init = nullptr;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_Pause) Pause = nullptr;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
    decltype(&Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&Mix_Quit) Quit = nullptr;
    decltype(&Mix_Resume) Resume = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
};

// Outcome of the one load attempt: the table may be used only when loaded is true; otherwise error
// holds the reason.
struct LoadedApi {
    MixerApi table;
    bool loaded = false;
    std::string error;
};

// Loaded once, on whichever thread asks first (the device's opening thread, as a rule).
const LoadedApi& loadedApi() {
    // A failure is kept as well: later openings get the same error without another attempt.
    static const LoadedApi api = [] {
        LoadedApi made;
        MixerApi& table = made.table;
#ifdef HOST_MIXER_LIBRARY
        void* library = SDL_LoadObject(HOST_MIXER_LIBRARY);
#ifdef HOST_MIXER_LIBRARY_PATH
        // The second path is tried only after the first lookup failed, and an empty one counts as
        // none given.
        if (library == nullptr && *HOST_MIXER_LIBRARY_PATH != '\0') {
            library = SDL_LoadObject(HOST_MIXER_LIBRARY_PATH);
        }
#endif
        if (library == nullptr) {
            made.error = SDL_GetError();
            return made;
        }
        const auto load = [&](auto& function, const char* name) {
            // The parameter is a reference to the table's member, so the reference is stripped to
            // get the pointer type to cast to.
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                SDL_LoadFunction(library, name));
            return function != nullptr;
        };
        // The chain stops at the first name not found, so the error read below belongs to that
        // name. The table is then only partly filled, and loaded stays false.
        made.loaded = load(table.AllocateChannels, "Mix_AllocateChannels") &&
                      load(table.CloseAudio, "Mix_CloseAudio") &&
                      load(table.FreeChunk, "Mix_FreeChunk") &&
                      load(table.HaltChannel, "Mix_HaltChannel") && load(table.Init, "Mix_Init") &&
                      load(table.LoadWAV_RW, "Mix_LoadWAV_RW") &&
                      load(table.OpenAudio, "Mix_OpenAudio") && load(table.Pause, "Mix_Pause") &&
                      load(table.PlayChannelTimed, "Mix_PlayChannelTimed") &&
                      load(table.Playing, "Mix_Playing") &&
                      load(table.QuerySpec, "Mix_QuerySpec") && load(table.Quit, "Mix_Quit") &&
                      load(table.Resume, "Mix_Resume") && load(table.Volume, "Mix_Volume");
        if (!made.loaded) {
            made.error = SDL_GetError();
        }
#else
        table.AllocateChannels = &Mix_AllocateChannels;
        table.CloseAudio = &Mix_CloseAudio;
        table.FreeChunk = &Mix_FreeChunk;
        table.HaltChannel = &Mix_HaltChannel;
        table.Init = &Mix_Init;
        table.LoadWAV_RW = &Mix_LoadWAV_RW;
        table.OpenAudio = &Mix_OpenAudio;
        table.Pause = &Mix_Pause;
        table.PlayChannelTimed = &Mix_PlayChannelTimed;
        table.Playing = &Mix_Playing;
        table.QuerySpec = &Mix_QuerySpec;
        table.Quit = &Mix_Quit;
        table.Resume = &Mix_Resume;
        table.Volume = &Mix_Volume;
        made.loaded = true;
#endif
        return made;
    }();
    return api;
}

// Only reached once a device is open, so once the library is loaded.
const MixerApi& api() {
    return loadedApi().table;
}

// Counts the mixer's openings: a clip decoded for an earlier one is decoded again, since the
// samples were converted to that opening's output format.
unsigned long long openings = 0;

int mixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

} // namespace

// Each step needs the one before it, and a failing step undoes what was already started. On
// failure the result is null and error says why; a missing Ogg decoder is no failure.
std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open(std::string& error,
                                                           std::string* notice) {
    if (const LoadedApi& loaded = loadedApi(); !loaded.loaded) {
        error = "cannot load SDL2_mixer: " + loaded.error;
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (api().OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkFrames) != 0) {
        error = SDL_GetError();
        // Balances the SDL_InitSubSystem above, since no backend will exist whose destructor could
        // do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    if ((api().Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        const std::string text =
            std::string("audio: no Ogg Vorbis decoder (") + SDL_GetError() + "): WAV clips only";
        // A caller that passes notice gets the text to report itself, and nothing is logged here.
        if (notice) {
            *notice = text;
        } else {
            log::info(text);
        }
    }
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend());
}

MixerAudioBackend::MixerAudioBackend() : generation_(++openings) {
    api().AllocateChannels(kMixingChannels);
    // channels_ is indexed by mixer channel number, so it has to grow together with the mixer's
    // own channels.
    channels_.resize(kMixingChannels);
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    if (api().QuerySpec(&frequency, &format, &channels) != 0 && frequency > 0 && channels > 0) {
        frequency_ = frequency;
        // Bytes of one sample across all output channels: 16-bit stereo gives 2 * 16 / 8 = 4.
        frameBytes_ = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    }
}

MixerAudioBackend::~MixerAudioBackend() {
    // Playback ends first, then the device closes, then the decoders and SDL's audio go: the
    // reverse of open().
    api().HaltChannel(-1);
    api().CloseAudio();
    api().Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioBackend::freeChunk(Mix_Chunk* chunk) {
    // Tested before api() is called, so a null chunk does not cause the library to be loaded.
    if (chunk != nullptr) {
        api().FreeChunk(chunk);
    }
}

// Returns the clip's samples in this opening's output format, decoding them at most once per
// opening. A failure is stamped on the clip too, so a broken clip costs one warning and not one
// per play.
Mix_Chunk* MixerAudioBackend::decoded(const SoundClip& clip) const {
    if (clip.chunk_ && clip.chunkGeneration_ == generation_) {
        return clip.chunk_;
    }
    if (clip.failedGeneration_ == generation_) {
        return nullptr; // reported once already
    }
    if (clip.chunk_) {
        api().FreeChunk(clip.chunk_);
        clip.chunk_ = nullptr;
    }
    const auto& bytes = clip.bytes();
    // Reads the clip's bytes in place without a copy; the 1 passed to LoadWAV_RW makes it close
    // rw, also when decoding fails.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw ? api().LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        clip.failedGeneration_ = generation_;
        log::warning("audio: cannot decode sound '", clip.name(), "': ", SDL_GetError());
        return nullptr;
    }
    clip.chunk_ = chunk;
    clip.chunkGeneration_ = generation_;
    // Fills in the length only where the clip has none yet. With 4-byte frames at 44100 Hz, 176400
    // bytes are 44100 frames, or 1 second.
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
    // The record of a voice that ended by itself stays until its channel is reused, so a match
    // does not mean that it is still heard.
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].voice == voice) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Prefers an idle channel; paused ones count as playing. With none idle, a one-shot replaces the
// oldest one-shot, while a player's own sound first tries to add channels and cuts a one-shot only
// when that fails. Gives -1 when nothing may be cut and the mix cannot grow.
int MixerAudioBackend::channelFor(bool oneShot) {
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        if (api().Playing(static_cast<int>(i)) == 0) {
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
        // Adds up to 8 channels. Growing from 16 to 24 makes channel 16 the first new one, which
        // is why first is returned.
        const int count = api().AllocateChannels(std::min(first + 8, kMaxMixingChannels));
        channels_.resize(static_cast<std::size_t>(count));
        if (count > first) {
            return first;
        }
    }
    if (oldestOneShot >= 0) {
        api().HaltChannel(oldestOneShot);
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
    // A channel keeps the volume of its previous voice, so it is set before the sound begins.
    api().Volume(channel, mixVolume(request.volume));
    // Loop count -1 repeats without end and 0 plays once; the last -1 sets no time limit.
    if (api().PlayChannelTimed(channel, chunk, request.loop ? -1 : 0, -1) < 0) {
        log::warning("audio: cannot play sound '", clip.name(), "': ", SDL_GetError());
        return 0;
    }
    if (paused_) {
        api().Pause(channel); // a pause holds the channels playing when it came, not later ones
    }
    const VoiceId voice = nextVoice_++;
    // Overwrites the channel's former voice, so a late stop() or setVolume() with the old number
    // no longer finds this channel.
    channels_[static_cast<std::size_t>(channel)] = Channel{voice, request.oneShot, nextOrder_++};
    return voice;
}

void MixerAudioBackend::stop(VoiceId voice, AudioTime) {
    const int channel = channelOf(voice);
    if (channel >= 0) {
        api().HaltChannel(channel);
        channels_[static_cast<std::size_t>(channel)] = Channel{};
    }
}

bool MixerAudioBackend::isPlaying(VoiceId voice, AudioTime) const {
    const int channel = channelOf(voice);
    // The record alone is not enough: the mixer is asked whether the sound has run out.
    return channel >= 0 && api().Playing(channel) != 0;
}

void MixerAudioBackend::setVolume(VoiceId voice, float volume) {
    const int channel = channelOf(voice);
    if (channel >= 0) {
        api().Volume(channel, mixVolume(volume));
    }
}

void MixerAudioBackend::stopAll() {
    api().HaltChannel(-1);
    // Clears the records but keeps their number, so channels added earlier remain available.
    std::fill(channels_.begin(), channels_.end(), Channel{});
}

void MixerAudioBackend::setPaused(bool paused) {
    // Remembered for start(), which pauses voices begun while the app is in the background.
    paused_ = paused;
    if (paused) {
        api().Pause(-1);
    } else {
        api().Resume(-1);
    }
}

} // namespace host
