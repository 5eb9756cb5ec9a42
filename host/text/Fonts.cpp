/*
 * Supplies what the font cache and text layout need around an open font: the file's bytes, the
 * shaping state for a run, the face for CJK text and the file name for a face. A file name is
 * joined to the cache's folder, read once through fileBytes() and shared by the sizes opened from
 * it. The static TextRenderer functions take the cache's mutex themselves, so they must not be
 * called while it is held.
 */
#include "host/text/Fonts.h"

#include "host/text/Scripts.h"

namespace host {

namespace textinternal {

#ifdef HOST_FONT_FOLDER
// openFile() joins folder and name as they stand, and only setDirectory() adds a slash, so the
// build's value has to end in one.
FontCache::FontCache() : directory_(HOST_FONT_FOLDER) {}
#else
FontCache::FontCache() = default;
#endif

const std::vector<std::uint8_t>* FontCache::fileBytes(const std::string& path) {
    auto found = files_.find(path);
    if (found == files_.end()) {
        FontFile file;
        // SDL's reader: the same files open on Android (inside the app's package) and in a
        // browser as on the desktop.
        std::size_t size = 0;
        if (void* data = SDL_LoadFile(path.c_str(), &size)) {
            const auto* first = static_cast<const std::uint8_t*>(data);
            file.bytes.assign(first, first + size);
            SDL_free(data);
            // An int is what SDL's readers take: a font beyond 2 GiB is no font of ours.
            if (file.bytes.empty() || file.bytes.size() > 0x7fffffffu) {
                file.bytes.clear();
                file.error = "an empty or oversized file";
            }
        } else {
            file.error = SDL_GetError();
        }
        // Failures are stored as well. Map nodes do not move, so the returned pointer survives
        // later insertions, until closeAll() clears the files.
        found = files_.emplace(path, std::move(file)).first;
    }
    if (!found->second.error.empty()) {
        // Set again on each call, since openFile() logs SDL's current error, which other calls may
        // have replaced since the read failed.
        SDL_SetError("%s", found->second.error.c_str());
        return nullptr;
    }
    return &found->second.bytes;
}

void prepareShaping(TTF_Font* font, FontFace face, bool rightToLeft) {
    // The font is shared between runs and keeps these settings, so both are set each time, also
    // for plain left-to-right text.
    TTF_SetFontDirection(font, rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, face == FontFace::Arabic && rightToLeft ? "Arab" : "Zzzz");
}

FontFace cjkFaceFor(const std::string& language, const std::u32string& text) {
    if (language == "ChineseSimplified") {
        return FontFace::ChineseSimplified;
    }
    if (language == "ChineseTraditional") {
        return FontFace::ChineseTraditional;
    }
    if (language == "Japanese") {
        return FontFace::Japanese;
    }
    if (language == "Korean") {
        return FontFace::Korean;
    }
    // Kana is tested before Hangul, so a text with both gets the Japanese face; Han characters
    // alone fall through to Simplified Chinese.
    if (std::any_of(text.begin(), text.end(), isKana)) {
        return FontFace::Japanese;
    }
    if (std::any_of(text.begin(), text.end(), isHangul)) {
        return FontFace::Korean;
    }
    return FontFace::ChineseSimplified;
}

} // namespace textinternal

using textinternal::FontCache;

const char* toString(FontFace face) {
    switch (face) {
    case FontFace::Latin:
        return "Latin";
    case FontFace::Arabic:
        return "Arabic";
    case FontFace::ChineseSimplified:
        return "ChineseSimplified";
    case FontFace::ChineseTraditional:
        return "ChineseTraditional";
    case FontFace::Japanese:
        return "Japanese";
    case FontFace::Korean:
        return "Korean";
    }
    return "?";
}

std::string TextRenderer::fontFileName(FontFace face, bool bold) {
    const std::string weight = bold ? "Bold" : "Regular";
    switch (face) {
    case FontFace::Latin:
        return "NotoSans-" + weight + ".ttf";
    case FontFace::Arabic:
        return "NotoSansArabic-" + weight + ".ttf";
    case FontFace::ChineseSimplified:
        return "NotoSansCJKsc-" + weight + ".otf";
    case FontFace::ChineseTraditional:
        return "NotoSansCJKtc-" + weight + ".otf";
    case FontFace::Japanese:
        return "NotoSansCJKjp-" + weight + ".otf";
    case FontFace::Korean:
        return "NotoSansCJKkr-" + weight + ".otf";
    }
    return {};
}

void TextRenderer::setFontDirectory(const std::string& directory) {
    FontCache& fonts = FontCache::instance();
    std::lock_guard lock(fonts.mutex());
    // This closes the open fonts, so font pointers obtained earlier must not be used afterwards.
    fonts.setDirectory(directory);
}

std::string TextRenderer::fontDirectory() {
    FontCache& fonts = FontCache::instance();
    std::lock_guard lock(fonts.mutex());
    // The copy is made before the lock is released. A folder set as "fonts" reads back as
    // "fonts/".
    return fonts.directory();
}

void TextRenderer::closeFonts() {
    FontCache& fonts = FontCache::instance();
    std::lock_guard lock(fonts.mutex());
    fonts.closeAll();
}

} // namespace host
