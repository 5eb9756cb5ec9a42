/*
 * Turns the bytes of a sound file into a clip, reading its format and length without decoding any
 * audio. load(), fromFile() and fromBytes() all end in the constructor, where the leading tags
 * choose the parser and an unreadable length becomes 0. load() also shares clips by name through a
 * table of weak references, which finds a living clip but does not keep it alive.
 */
#include "host/audio/SoundClip.h"

#include "host/audio/MixerAudioBackend.h"
#include "host/core/Resources.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace host {

namespace {

// Least significant byte first. Does no bounds check: the caller must know that at + 3 lies inside
// b.
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// False when the tag would run past the end, so callers may probe short or empty input.
bool startsWith(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    const std::size_t n = std::strlen(tag);
    return b.size() >= at + n && std::memcmp(b.data() + at, tag, n) == 0;
}

std::optional<double> wavDuration(std::span<const std::uint8_t> b) {
    std::uint32_t rate = 0;
    std::uint16_t blockAlign = 0;
    // The chunks begin after "RIFF", a four-byte size and "WAVE".
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = le32(b, at + 4);
        const std::size_t body = at + 8;
        if (startsWith(b, at, "fmt ") && size >= 16 && body + 16 <= b.size()) {
            rate = le32(b, body + 4);
            blockAlign = le16(b, body + 12);
        } else if (startsWith(b, at, "data")) {
            // The format chunk has to come before the data; without it there is no rate to divide
            // by.
            if (rate == 0 || blockAlign == 0) {
                return std::nullopt;
            }
            // A writer that streamed the file may leave the size unset: count what is there.
            const std::size_t available = b.size() - body;
            const std::size_t bytes = std::min<std::size_t>(size, available);
            // Whole frames only. With a rate of 44100 and 4 bytes a frame, 176400 bytes are 44100
            // frames, or 1 second.
            return static_cast<double>(bytes / blockAlign) / rate;
        }
        // A chunk of 5 bytes advances by 8 + 5 + 1 = 14.
        at = body + size + (size & 1u); // chunks are padded to an even size
    }
    return std::nullopt;
}

std::optional<double> oggVorbisDuration(std::span<const std::uint8_t> b) {
    // First page: its first packet is the Vorbis identification header.
    if (b.size() < 28) {
        return std::nullopt;
    }
    const std::size_t segments = b[26];
    // A page header is 27 bytes, the last of them the length of the segment table that follows.
    // With one segment the packet starts at 28 and its sample rate is at 40, after 7 bytes of tag,
    // 4 of version and 1 of channel count.
    const std::size_t packet = 27 + segments;
    if (!startsWith(b, packet, "\x01vorbis") || packet + 16 > b.size()) {
        return std::nullopt;
    }
    const std::uint32_t rate = le32(b, packet + 12);
    if (rate == 0) {
        return std::nullopt;
    }
    // The last page's granule position is the number of samples per channel.
    for (std::size_t at = b.size() - 27 + 1; at-- > 0;) {
        if (startsWith(b, at, "OggS") && b[at + 4] == 0) {
            std::uint64_t granule = 0;
            // The position is stored low byte first, so the bytes are taken from at + 13 down to
            // at + 6.
            for (int i = 7; i >= 0; --i) {
                granule = granule << 8 | b[at + 6 + static_cast<std::size_t>(i)];
            }
            if (granule == ~std::uint64_t{0}) {
                continue; // a page on which no packet ends
            }
            return static_cast<double>(granule) / rate;
        }
    }
    return std::nullopt;
}

std::map<std::string, std::weak_ptr<SoundClip>>& namedClips() {
    static std::map<std::string, std::weak_ptr<SoundClip>> clips;
    return clips;
}

} // namespace

SoundFormat detectSoundFormat(std::span<const std::uint8_t> bytes) {
    // RIFF also holds other kinds of file, so the form type at offset 8 must match too.
    if (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WAVE")) {
        return SoundFormat::Wav;
    }
    if (startsWith(bytes, 0, "OggS")) {
        return SoundFormat::OggVorbis;
    }
    return SoundFormat::Unknown;
}

std::optional<double> soundDuration(std::span<const std::uint8_t> bytes) {
    switch (detectSoundFormat(bytes)) {
    case SoundFormat::Wav:
        return wavDuration(bytes);
    case SoundFormat::OggVorbis:
        return oggVorbisDuration(bytes);
    case SoundFormat::Unknown:
        break;
    }
    return std::nullopt;
}

// Null bytes become an empty vector, so bytes_ is never null and bytes() can dereference it. The
// format and duration are computed from bytes_, which must therefore stay declared before them.
SoundClip::SoundClip(std::string name, Bytes bytes)
    : name_(std::move(name)),
      bytes_(bytes ? std::move(bytes) : std::make_shared<const std::vector<std::uint8_t>>()),
      format_(detectSoundFormat(*bytes_)), duration_(soundDuration(*bytes_).value_or(0.0)) {}

SoundClip::~SoundClip() {
    if (chunk_) {
        // Safe after the mixer has closed too: it then only frees the samples.
        MixerAudioBackend::freeChunk(chunk_);
    }
}

std::shared_ptr<SoundClip> SoundClip::load(const std::string& name) {
    auto& clips = namedClips();
    if (auto it = clips.find(name); it != clips.end()) {
        if (auto alive = it->second.lock()) {
            return alive;
        }
    }
    for (const char* extension : {".wav", ".ogg"}) {
        if (Resources::locate(name, extension)) {
            auto clip = std::make_shared<SoundClip>(name, Resources::loadBytes(name, extension));
            // Also replaces an entry whose clip has died, so the next load() finds this one.
            clips[name] = clip;
            return clip;
        }
    }
    throw ResourceError("no sound named '" + name + "' (.wav or .ogg)");
}

std::shared_ptr<SoundClip> SoundClip::fromFile(const std::filesystem::path& file,
                                               std::string name) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw ResourceError("cannot read sound " + file.string());
    }
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    if (in.bad()) {
        throw ResourceError("cannot read sound " + file.string());
    }
    return fromBytes(name.empty() ? file.stem().string() : std::move(name), std::move(bytes));
}

std::shared_ptr<SoundClip> SoundClip::fromBytes(std::string name, std::vector<std::uint8_t> bytes) {
    return std::make_shared<SoundClip>(
        std::move(name), std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)));
}

} // namespace host
