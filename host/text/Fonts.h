// The fonts text is set in: one open font per face, weight, size and outline, from the font
// folder, opened on first use. Each font file is read once, in one piece, and every size of it is
// opened from those bytes (FreeType would otherwise read the file again, in small pieces, for each
// size). Main-thread state guarded by a mutex, since tools may set text from another thread.
//
// At most kMostOpen fonts stay open. Every size a screen sets text at is a font of its own, so a
// window resized live (each step a new size for every label) or a tour of the languages would
// otherwise open fonts without end, each holding its face's tables (a CJK face several hundred
// kilobytes). Each use of the cache (one layout or rendering, under the mutex) begins with
// beginUse(); opening a font beyond the bound closes the least recently used ones, never one
// handed out during the use under way, whose pointers the caller may still hold. The files' bytes
// stay read until the folder changes.
#pragma once

#include "host/base/Log.h"
#include "host/text/TextRenderer.h"

#include <SDL_ttf.h>
#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace host::textinternal {

struct FontKey {
    FontFace face;
    bool bold;
    int pixelSize;
    int outline;
    auto operator<=>(const FontKey&) const = default;
};

class FontCache {
public:
    static FontCache& instance() {
        static FontCache cache;
        return cache;
    }

    ~FontCache() {
        closeAll();
        if (initialised_) {
            TTF_Quit();
        }
    }

    static constexpr std::size_t kMostOpen = 48;

    std::mutex& mutex() { return mutex_; }

    // Under the mutex, before the fonts of one layout or rendering are asked for.
    void beginUse() { ++use_; }

    TTF_Font* font(FontFace face, bool bold, int pixelSize, int outline = 0) {
        const FontKey key{face, bold, std::clamp(pixelSize, 1, 2048), std::max(outline, 0)};
        if (auto it = fonts_.find(key); it != fonts_.end()) {
            it->second.lastUse = use_;
            return it->second.font;
        }
        TTF_Font* font = open(key);
        // A failure is remembered too: no retry on every call (while it stays among the open).
        fonts_.emplace(key, Open{font, use_});
        closeLeastUsed();
        return font;
    }

    void closeAll() {
        for (auto& [key, open] : fonts_) {
            if (open.font != nullptr) {
                TTF_CloseFont(open.font);
            }
        }
        fonts_.clear();
        files_.clear(); // after the fonts that read from them
    }

    void setDirectory(std::string directory) {
        if (!directory.empty() && directory.back() != '/') {
            directory.push_back('/');
        }
        closeAll();
        reported_.clear();
        directory_ = std::move(directory);
    }
    const std::string& directory() const { return directory_; }
    std::size_t openCount() const { return fonts_.size(); }

private:
    FontCache(); // in the folder the program's build names (HOST_FONT_FOLDER), if any

    bool ready() {
        if (!initialised_ && !initFailed_) {
            if (TTF_Init() == 0) {
                initialised_ = true;
            } else {
                initFailed_ = true;
                log::error("text: TTF_Init failed: ", TTF_GetError());
            }
        }
        return initialised_;
    }

    // The file's bytes, read on first use; nullptr (with the reason in SDL's error) when it
    // cannot be read.
    const std::vector<std::uint8_t>* fileBytes(const std::string& path);

    TTF_Font* openFile(const std::string& name, int pixelSize) {
        const std::string path = directory_ + name;
        const std::vector<std::uint8_t>* bytes = fileBytes(path);
        TTF_Font* font = nullptr;
        if (bytes != nullptr) {
            SDL_RWops* in = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
            font = in != nullptr ? TTF_OpenFontRW(in, 1, pixelSize) : nullptr;
        }
        if (font == nullptr && reported_.insert(path).second) {
            log::error("text: cannot open font ", path, ": ", TTF_GetError());
        }
        return font;
    }

    TTF_Font* open(const FontKey& key) {
        if (!ready()) {
            return nullptr;
        }
        TTF_Font* font = openFile(TextRenderer::fontFileName(key.face, key.bold), key.pixelSize);
        if (font == nullptr && key.bold) {
            // Without the bold file, embolden the regular one.
            font = openFile(TextRenderer::fontFileName(key.face, false), key.pixelSize);
            if (font != nullptr) {
                TTF_SetFontStyle(font, TTF_STYLE_BOLD);
            }
        }
        if (font != nullptr && key.outline > 0) {
            TTF_SetFontOutline(font, key.outline);
        }
        return font;
    }

    void closeLeastUsed() {
        while (fonts_.size() > kMostOpen) {
            auto oldest = fonts_.end();
            for (auto it = fonts_.begin(); it != fonts_.end(); ++it) {
                if (it->second.lastUse != use_ &&
                    (oldest == fonts_.end() || it->second.lastUse < oldest->second.lastUse)) {
                    oldest = it;
                }
            }
            if (oldest == fonts_.end()) {
                return; // every one is in use now: the bound waits for the next use
            }
            if (oldest->second.font != nullptr) {
                TTF_CloseFont(oldest->second.font);
            }
            fonts_.erase(oldest);
        }
    }

    struct Open {
        TTF_Font* font;
        std::uint64_t lastUse; // the use that last asked for it
    };
    std::mutex mutex_;
    std::map<FontKey, Open> fonts_;
    std::uint64_t use_ = 0;
    // Every font file read, by path; one that could not be read keeps why (not tried again).
    struct FontFile {
        std::vector<std::uint8_t> bytes;
        std::string error;
    };
    std::map<std::string, FontFile> files_;
    std::set<std::string> reported_;
    std::string directory_;
    bool initialised_ = false;
    bool initFailed_ = false;
};

// Sets the shaping state of a shared font for one run: HarfBuzz joins Arabic only when it is
// told the script and direction, and sets any run right to left when its bidi level is odd.
void prepareShaping(TTF_Font* font, FontFace face, bool rightToLeft);
// The CJK face of a text: its language's, else the one its kana or Hangul point to.
FontFace cjkFaceFor(const std::string& language, const std::u32string& text);

} // namespace host::textinternal
