// Sound clips: the bytes of a WAV or Ogg Vorbis file under a name, decoded by the mixer on first
// play.
//
// A clip keeps the file's bytes, so it can be decoded again whenever the mixer is reopened (the
// decoded samples depend on the output format the device was opened with). Its duration comes
// from the file's header, without decoding, so that backends without a device can still tell
// how long it plays.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace host {

enum class SoundFormat { Wav, OggVorbis, Unknown };

class SoundClip {
public:
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

    SoundClip(std::string name, Bytes bytes);
    ~SoundClip();
    SoundClip(const SoundClip&) = delete;
    SoundClip& operator=(const SoundClip&) = delete;

    // The named resource NAME.wav, else NAME.ogg, from the resource folders. While anyone holds
    // the clip the same one is returned. Throws ResourceError when there is no such file.
    static std::shared_ptr<SoundClip> load(const std::string& name);
    // A file anywhere; the name defaults to the file's stem. Throws ResourceError.
    static std::shared_ptr<SoundClip> fromFile(const std::filesystem::path& file,
                                               std::string name = {});
    static std::shared_ptr<SoundClip> fromBytes(std::string name, std::vector<std::uint8_t> bytes);

    const std::string& name() const { return name_; }
    SoundFormat format() const { return format_; }
    // Seconds, from the header; 0 when the header does not say (then the mixer's decoded length
    // is used once the clip has been decoded).
    double duration() const { return duration_; }
    const std::vector<std::uint8_t>& bytes() const { return *bytes_; }
    // The same bytes, shared: another clip of them needs no copy.
    const Bytes& sharedBytes() const { return bytes_; }

private:
    friend class MixerAudioBackend;

    std::string name_;
    Bytes bytes_;
    SoundFormat format_;
    // Decoded by the mixer that was open when generation_ was current.
    // Mutable: decoding is a cache, and playing a clip does not change it.
    mutable Mix_Chunk* chunk_ = nullptr;
    mutable unsigned long long chunkGeneration_ = 0;
    mutable unsigned long long failedGeneration_ = 0;
    mutable double duration_;
};

SoundFormat detectSoundFormat(std::span<const std::uint8_t> bytes);
// The playing time of a PCM WAV file (from its format and data chunks) or an Ogg Vorbis file
// (the last page's granule position over the sample rate); nothing when the bytes do not say.
std::optional<double> soundDuration(std::span<const std::uint8_t> bytes);

} // namespace host
