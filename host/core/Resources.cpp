/*
 * Turns relative names into files found in an ordered list of folders, and keeps what it loads in
 * one map shared by the whole program. Each loader looks in the map first under a key of kind and
 * name, then searches the folders, builds the object and stores it as its last step, so a failed
 * load leaves no entry under its own key. A sprite is built on a texture taken through the same
 * map. Picture textures keep the file's compressed bytes and decode them later through callbacks.
 * The map has no lock, so calls on different threads must not overlap.
 */
#include "host/core/Resources.h"

#include "host/base/PictureDecoder.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <new>
#include <nlohmann/json.hpp>

namespace host {

namespace {

// Entries are held without their type: the kind at the front of the key is the only record of what
// an entry is. The shared_ptr still destroys the object as the type it was made with.
struct Cache {
    // The program's folders, as its build names them (none when it names none).
    std::vector<std::filesystem::path> folders {
#if defined(HOST_RESOURCE_FOLDER) && defined(HOST_GENERATED_RESOURCE_FOLDER)
        HOST_RESOURCE_FOLDER, HOST_GENERATED_RESOURCE_FOLDER
#endif
    };
    // Keyed by kind and name, so a sprite and its texture are cached apart.
    std::map<std::string, std::shared_ptr<const void>> entries;
};

// Built on the first call, so code that runs during static initialization can already use it.
Cache& cache() {
    static Cache c;
    return c;
}

// The kind must not contain a colon: isLoaded and release take everything after the first one as
// the name. The name itself may contain one.
std::string key(const char* kind, const std::string& name) {
    return std::string(kind) + ":" + name;
}

bool safeName(const std::string& name) {
    // A file call that takes a C string would stop at an embedded NUL and open another path than
    // the one checked here.
    if (name.empty() || name.find('\0') != std::string::npos) {
        return false;
    }
    const std::filesystem::path p(name);
    // Appending an absolute path to a folder replaces the folder. On Windows "C:x" is not absolute
    // but has a root name, and can replace it too.
    if (p.is_absolute() || p.has_root_name()) {
        return false;
    }
    // Compares whole path parts: "a..b" passes, while "a/../b" is refused although it would stay
    // inside the folder.
    for (const auto& part : p) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

// The cast is unchecked, so T must be the type stored under the kind in k. The pointer returned
// shares ownership, which keeps the entry from releaseUnused while the caller holds it.
template <class T> std::shared_ptr<T> cached(const std::string& k) {
    auto it = cache().entries.find(k);
    return it == cache().entries.end()
               ? nullptr
               : std::static_pointer_cast<T>(std::const_pointer_cast<void>(it->second));
}

} // namespace

// Cached entries stay as they are: a name loaded before the change still gives the old resource
// until it is released.
void Resources::setFolders(std::vector<std::filesystem::path> folders) {
    cache().folders = std::move(folders);
}

const std::vector<std::filesystem::path>& Resources::folders() {
    return cache().folders;
}

std::optional<std::filesystem::path> Resources::locate(const std::string& name,
                                                       const std::string& extension) {
    if (!safeName(name)) {
        return std::nullopt;
    }
    for (const auto& folder : cache().folders) {
        // The ending is added as text, so a dot in the name survives: "a.b" with ".png" looks for
        // "a.b.png".
        std::filesystem::path candidate = folder / (name + extension);
        // With an error code, a path that cannot be examined counts as not found instead of
        // throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::set<std::string> Resources::pictureNamesIn(const std::string& folder) {
    std::set<std::string> names;
    if (!safeName(folder)) {
        return names;
    }
    const auto& extensions = pictureExtensions();
    std::set<std::string> seen; // found in an earlier resource folder, or ambiguous there
    for (const auto& root : cache().folders) {
        std::map<std::string, int> files; // stem: how many picture files it has here
        std::error_code ec;
        // Lists this one folder without its subfolders. If it is missing in this root, ec is set
        // and the loop is skipped.
        for (std::filesystem::directory_iterator it(root / folder, ec), end; !ec && it != end;
             it.increment(ec)) {
            const std::filesystem::path& file = it->path();
            std::error_code fileError;
            if (std::find(extensions.begin(), extensions.end(), file.extension().string()) ==
                    extensions.end() ||
                !it->is_regular_file(fileError)) {
                continue;
            }
            // "7.png" and "7.jpg" in Pictures/origin both count towards "Pictures/origin/7", which
            // then has 2 and is ambiguous.
            ++files[folder + "/" + file.stem().string()];
        }
        for (const auto& [name, count] : files) {
            // The name is marked as seen before its count is tested, so an ambiguous name also
            // hides a single file in a later folder. locatePicture agrees: it throws at the first
            // folder and does not reach the later one.
            if (seen.insert(name).second && count == 1) {
                names.insert(name);
            }
        }
    }
    return names;
}

std::optional<std::filesystem::path> Resources::locatePicture(const std::string& name) {
    if (!safeName(name)) {
        return std::nullopt;
    }
    for (const auto& folder : cache().folders) {
        std::optional<std::filesystem::path> found;
        for (const std::string& extension : pictureExtensions()) {
            std::filesystem::path candidate = folder / (name + extension);
            std::error_code ec;
            if (!std::filesystem::is_regular_file(candidate, ec)) {
                continue;
            }
            // The remaining endings are tried even after a hit, as only that reveals a second
            // file. The same name in two different folders is no conflict: the earlier folder
            // wins.
            if (found) {
                throw ResourceError("two pictures named '" + name + "': " + found->string() +
                                    " and " + candidate.string());
            }
            found = std::move(candidate);
        }
        if (found) {
            return found;
        }
    }
    return std::nullopt;
}

// Decodes at once and bypasses the cache, so each call makes a new texture.
std::shared_ptr<Texture> Resources::decodePicture(const std::filesystem::path& file) {
    try {
        Picture picture = host::decodePicture(readPictureFile(file));
        auto texture = std::make_shared<Texture>(picture.width(), picture.height(),
                                                 std::move(picture.rgba), picture.opaque);
        texture->setName(file.stem().string());
        return texture;
    } catch (const PictureError& e) {
        throw ResourceError("cannot read picture " + file.string() + ": " + e.what());
    } catch (const std::bad_alloc&) {
        throw ResourceError("cannot read picture " + file.string() + ": out of memory");
    }
}

std::shared_ptr<Texture> Resources::openPicture(const std::filesystem::path& file) {
    const auto cannotRead = [&file](const std::string& why) {
        return ResourceError("cannot read picture " + file.string() + ": " + why);
    };
    try {
        // Shared by the callbacks below, so the compressed bytes live as long as one of them does.
        auto bytes = std::make_shared<const std::vector<std::uint8_t>>(readPictureFile(file));
        const PictureHeader header = readPictureHeader(*bytes, PictureLimits{});
        // The callbacks outlive this call, so they hold the path by value. cannotRead may refer to
        // file because it is used only before returning.
        const std::string path = file.string();
        Texture::PixelSource source = [bytes, path]() -> Texture::MadePixels {
            try {
                Picture picture = host::decodePicture(*bytes);
                return {std::move(picture.rgba), picture.opaque};
            } catch (const PictureError& e) {
                throw ResourceError("cannot read picture " + path + ": " + e.what());
            }
        };
        std::shared_ptr<Texture> texture;
        if (header.format == PictureFormat::Jpeg) {
            // Opaque: a renderer may have it decoded straight into its own memory.
            const int width = header.width;
            const int height = header.height;
            texture = std::make_shared<Texture>(
                Texture::OnDemand{}, width, height, std::move(source),
                [bytes, path, width, height](PixelOrder order, std::uint8_t* target,
                                             std::size_t pitch) {
                    try {
                        decodeJpegInto(*bytes, order, target, pitch, width, height);
                    } catch (const PictureError& e) {
                        throw ResourceError("cannot read picture " + path + ": " + e.what());
                    }
                });
        } else {
            texture = std::make_shared<Texture>(Texture::OnDemand{}, header.width, header.height,
                                                std::move(source));
        }
        texture->setName(file.stem().string());
        return texture;
    } catch (const PictureError& e) {
        throw cannotRead(e.what());
    } catch (const std::bad_alloc&) {
        throw cannotRead("out of memory");
    }
}

std::shared_ptr<Texture> Resources::loadTexture(const std::string& name) {
    const std::string k = key("texture", name);
    if (auto hit = cached<Texture>(k)) {
        return hit;
    }
    const auto file = locatePicture(name);
    if (!file) {
        throw ResourceError("no picture named '" + name + "'");
    }
    auto texture = openPicture(*file);
    // Replaces the bare stem set by openPicture with the full name: "7" becomes
    // "Pictures/origin/7".
    texture->setName(name);
    cache().entries[k] = texture;
    return texture;
}

namespace {

// A setting read as a double first: a float cast of a number beyond its range is undefined.
std::optional<float> floatSetting(const nlohmann::json& value) {
    if (!value.is_number()) {
        return std::nullopt;
    }
    // 1e300 is finite as a double but above the largest float, about 3.4e38, so it is refused.
    const double v = value.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
        return std::nullopt;
    }
    return static_cast<float>(v);
}

bool finite(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
           std::isfinite(r.height);
}

} // namespace

std::shared_ptr<Sprite> Resources::loadSprite(const std::string& name) {
    const std::string k = key("sprite", name);
    if (auto hit = cached<Sprite>(k)) {
        return hit;
    }
    Vec2 pivot{0.5f, 0.5f};
    float ppu = 100.0f;
    const auto meta = locate(name, ".sprite.json");
    const auto bad = [&](const char* what) {
        return ResourceError("sprite settings " + (meta ? meta->string() : name) + ": " + what);
    };
    if (meta) {
        std::ifstream in(*meta);
        // Parsing without exceptions gives a discarded value on bad input, so an unreadable or
        // malformed file ends in the ResourceError below.
        const auto json = nlohmann::json::parse(in, nullptr, false);
        if (json.is_discarded() || !json.is_object()) {
            throw ResourceError("sprite settings " + meta->string() + " are not valid JSON");
        }
        if (json.contains("pivot")) {
            const auto& p = json["pivot"];
            // The size is checked before indexing; an array of one or three numbers leaves both
            // values empty and is refused.
            const auto x = p.is_array() && p.size() == 2 ? floatSetting(p[0]) : std::nullopt;
            const auto y = p.is_array() && p.size() == 2 ? floatSetting(p[1]) : std::nullopt;
            if (!x || !y) {
                throw bad("\"pivot\" must be two numbers");
            }
            pivot = {*x, *y};
        }
        if (json.contains("pixelsPerUnit")) {
            const auto value = floatSetting(json["pixelsPerUnit"]);
            // Tested after the conversion to float: 1e-60 is positive as a double but becomes 0 as
            // a float, and is refused here.
            if (!value || !(*value > 0.0f)) {
                throw bad("\"pixelsPerUnit\" must be a positive number");
            }
            ppu = *value;
        }
    }
    auto sprite = Sprite::ofTexture(loadTexture(name), pivot, ppu);
    // Settings that each fit a float can still overflow together: 1000 pixels at 1e-37 pixels per
    // unit would span 1e40 units. The texture is already cached by now and stays so when this
    // throws.
    if (!std::isfinite(sprite->pivot.x) || !std::isfinite(sprite->pivot.y) ||
        !finite(sprite->localBounds())) {
        throw bad("\"pivot\" and \"pixelsPerUnit\" give the sprite an infinite size");
    }
    sprite->name = name;
    cache().entries[k] = sprite;
    return sprite;
}

std::shared_ptr<const std::vector<std::uint8_t>>
Resources::loadBytes(const std::string& name, const std::string& extension) {
    // The extension is part of the kind, so files that share a name but differ in ending get
    // separate entries.
    const std::string k = key(("bytes" + extension).c_str(), name);
    if (auto hit = cached<const std::vector<std::uint8_t>>(k)) {
        return hit;
    }
    const auto file = locate(name, extension);
    if (!file) {
        throw ResourceError("no file named '" + name + extension + "'");
    }
    // In one read: a sound of a megabyte taken a character at a time costs milliseconds.
    std::ifstream in(*file, std::ios::binary | std::ios::ate);
    // The file was opened at its end, so the position is its size; -1 stands for a failed open or
    // a failed query.
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0) {
        throw ResourceError("cannot read " + file->string());
    }
    std::vector<std::uint8_t> read(static_cast<std::size_t>(size));
    in.seekg(0);
    // Fails if fewer bytes arrive than were measured. An empty file reads zero bytes and gives an
    // empty vector.
    if (!in.read(reinterpret_cast<char*>(read.data()), size)) {
        throw ResourceError("cannot read " + file->string());
    }
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(read));
    cache().entries[k] = bytes;
    return bytes;
}

// Scans the whole map, since one name can be cached under several kinds; a hit under one of them
// is enough.
bool Resources::isLoaded(const std::string& name) {
    for (const auto& [k, v] : cache().entries) {
        const auto colon = k.find(':');
        if (k.compare(colon + 1, std::string::npos, name) == 0) {
            return true;
        }
    }
    return false;
}

// Drops the name under all its kinds, a sprite together with its texture. If someone still holds
// the old object, the next load makes a second, separate one.
void Resources::release(const std::string& name) {
    auto& entries = cache().entries;
    for (auto it = entries.begin(); it != entries.end();) {
        const auto colon = it->first.find(':');
        it = it->first.compare(colon + 1, std::string::npos, name) == 0 ? entries.erase(it)
                                                                        : std::next(it);
    }
}

int Resources::releaseUnused() {
    auto& entries = cache().entries;
    int released = 0;
    // A sprite holds its texture: release sprites first, then what they let go of.
    for (bool again = true; again;) {
        again = false;
        for (auto it = entries.begin(); it != entries.end();) {
            // A count of 1 means the map is the only holder.
            if (it->second.use_count() == 1) {
                it = entries.erase(it);
                ++released;
                // Erasing may free something an earlier entry held on to, so another pass follows.
                // "sprite:a" sorts before "texture:a", so an unused pair goes in one pass, and the
                // second pass finds nothing and ends the loop.
                again = true;
            } else {
                ++it;
            }
        }
    }
    return released;
}

// Only the entries go; the folder list stays set.
void Resources::clear() {
    cache().entries.clear();
}

} // namespace host
