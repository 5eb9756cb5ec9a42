#include "host/core/Resources.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

namespace host {

namespace {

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

Cache& cache() {
    static Cache c;
    return c;
}

std::string key(const char* kind, const std::string& name) {
    return std::string(kind) + ":" + name;
}

bool safeName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) {
        return false;
    }
    const std::filesystem::path p(name);
    if (p.is_absolute() || p.has_root_name()) {
        return false;
    }
    for (const auto& part : p) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

template <class T> std::shared_ptr<T> cached(const std::string& k) {
    auto it = cache().entries.find(k);
    return it == cache().entries.end()
               ? nullptr
               : std::static_pointer_cast<T>(std::const_pointer_cast<void>(it->second));
}

} // namespace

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
        std::filesystem::path candidate = folder / (name + extension);
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::shared_ptr<Texture> Resources::decodePng(const std::filesystem::path& file) {
    static const bool imageReady = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    if (!imageReady) {
        throw ResourceError(std::string("PNG support unavailable: ") + IMG_GetError());
    }
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) {
        throw ResourceError("cannot read picture " + file.string() + ": " + IMG_GetError());
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        throw ResourceError("cannot convert picture " + file.string() + ": " + SDL_GetError());
    }
    const int w = rgba->w;
    const int h = rgba->h;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        // Surfaces are top row first; textures bottom row first.
        std::memcpy(&pixels[static_cast<std::size_t>(h - 1 - y) * rowBytes],
                    src + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch),
                    rowBytes);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    auto texture = std::make_shared<Texture>(w, h, std::move(pixels));
    texture->setName(file.stem().string());
    return texture;
}

std::shared_ptr<Texture> Resources::loadTexture(const std::string& name) {
    const std::string k = key("texture", name);
    if (auto hit = cached<Texture>(k)) {
        return hit;
    }
    const auto file = locate(name, ".png");
    if (!file) {
        throw ResourceError("no picture named '" + name + "'");
    }
    auto texture = decodePng(*file);
    texture->setName(name);
    cache().entries[k] = texture;
    return texture;
}

std::shared_ptr<Sprite> Resources::loadSprite(const std::string& name) {
    const std::string k = key("sprite", name);
    if (auto hit = cached<Sprite>(k)) {
        return hit;
    }
    Vec2 pivot{0.5f, 0.5f};
    float ppu = 100.0f;
    if (const auto meta = locate(name, ".sprite.json")) {
        std::ifstream in(*meta);
        const auto json = nlohmann::json::parse(in, nullptr, false);
        if (json.is_discarded() || !json.is_object()) {
            throw ResourceError("sprite settings " + meta->string() + " are not valid JSON");
        }
        const auto bad = [&](const char* what) {
            return ResourceError("sprite settings " + meta->string() + ": " + what);
        };
        if (json.contains("pivot")) {
            const auto& p = json["pivot"];
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
                throw bad("\"pivot\" must be two numbers");
            }
            pivot = {p[0].get<float>(), p[1].get<float>()};
        }
        if (json.contains("pixelsPerUnit")) {
            const auto& ppuValue = json["pixelsPerUnit"];
            if (!ppuValue.is_number() || !(ppuValue.get<float>() > 0.0f) ||
                !std::isfinite(ppuValue.get<float>())) {
                throw bad("\"pixelsPerUnit\" must be a positive number");
            }
            ppu = ppuValue.get<float>();
        }
    }
    auto sprite = Sprite::ofTexture(loadTexture(name), pivot, ppu);
    sprite->name = name;
    cache().entries[k] = sprite;
    return sprite;
}

std::shared_ptr<const std::vector<std::uint8_t>>
Resources::loadBytes(const std::string& name, const std::string& extension) {
    const std::string k = key(("bytes" + extension).c_str(), name);
    if (auto hit = cached<const std::vector<std::uint8_t>>(k)) {
        return hit;
    }
    const auto file = locate(name, extension);
    if (!file) {
        throw ResourceError("no file named '" + name + extension + "'");
    }
    std::ifstream in(*file, std::ios::binary);
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(
        std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        throw ResourceError("cannot read " + file->string());
    }
    cache().entries[k] = bytes;
    return bytes;
}

bool Resources::isLoaded(const std::string& name) {
    for (const auto& [k, v] : cache().entries) {
        const auto colon = k.find(':');
        if (k.compare(colon + 1, std::string::npos, name) == 0) {
            return true;
        }
    }
    return false;
}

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
            if (it->second.use_count() == 1) {
                it = entries.erase(it);
                ++released;
                again = true;
            } else {
                ++it;
            }
        }
    }
    return released;
}

void Resources::clear() {
    cache().entries.clear();
}

} // namespace host
