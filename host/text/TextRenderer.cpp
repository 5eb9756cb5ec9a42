// Rasterising: each run set by SDL_ttf in white, its coverage gathered into one picture, tinted
// and outlined; the layout (TextLayout), fonts (Fonts) and scripts (Scripts) live beside it.
#include "host/text/TextRenderer.h"

#include "host/base/Log.h"
#include "host/text/Fonts.h"
#include "host/text/Scripts.h"
#include "host/text/TextLayout.h"

#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>

namespace host {

using namespace textinternal;

namespace {

// --- Drawing -------------------------------------------------------------------------------------

// Coverage of a white rendering, accumulated into a top-down float buffer.
void accumulate(std::vector<float>& buffer, int width, int height, SDL_Surface* surface, int left,
                int top) {
    // The surface itself serves when it is already ARGB8888. Otherwise argb is a converted copy
    // that belongs to this function, while the caller keeps and frees the one passed in.
    SDL_Surface* argb = surface;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        if (argb == nullptr) {
            return;
        }
    }
    if (SDL_MUSTLOCK(argb)) {
        SDL_LockSurface(argb);
    }
    const auto* base = static_cast<const std::uint8_t*>(argb->pixels);
    for (int sy = 0; sy < argb->h; ++sy) {
        const int y = top + sy;
        // Rows and columns outside the buffer are dropped, so a run placed partly beyond the
        // picture, even at a negative left or top, is clipped and never writes out of bounds.
        if (y < 0 || y >= height) {
            continue;
        }
        // The pitch counts bytes and may include padding, so the row is found on the byte pointer
        // before the cast to 32-bit pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(base + sy * argb->pitch);
        for (int sx = 0; sx < argb->w; ++sx) {
            const int x = left + sx;
            const std::uint32_t alpha = row[sx] >> 24;
            if (x < 0 || x >= width || alpha == 0) {
                continue;
            }
            float& cell = buffer[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                 static_cast<std::size_t>(x)];
            // Overlapping coverage combines as 1 - (1 - a)(1 - b), which stays within 1 and does
            // not depend on drawing order. A cell at 0.5 that receives alpha 51 (0.2) becomes 1 -
            // 0.5 × 0.8 = 0.6.
            cell = 1.0f - (1.0f - cell) * (1.0f - static_cast<float>(alpha) / 255.0f);
        }
    }
    if (SDL_MUSTLOCK(argb)) {
        SDL_UnlockSurface(argb);
    }
    if (argb != surface) {
        SDL_FreeSurface(argb);
    }
}

// How far the glyphs of a run reach above the font's ascent: SDL_ttf then grows its surface
// upwards and the baseline moves down by that much.
int overshootAbove(TTF_Font* font, const std::string& text, int surfaceHeight) {
    // A surface no taller than the font has not grown, so the glyph metrics need not be read.
    if (surfaceHeight <= TTF_FontHeight(font)) {
        return 0;
    }
    int top = 0;
    for (char32_t c : decodeUtf8(text)) {
        int minx = 0;
        int maxx = 0;
        int miny = 0;
        int maxy = 0;
        int advance = 0;
        if (TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance) == 0) {
            // maxy is measured upwards from the baseline, so the largest one is the highest ink of
            // the run. Glyphs without metrics are passed over.
            top = std::max(top, maxy);
        }
    }
    // With ascent 30, font height 40, a surface 46 high and ink up to 35, the result is 5. Ink up
    // to 38 would give 8, but the surface grew by only 6, so 6 is returned.
    return std::clamp(top - TTF_FontAscent(font), 0, surfaceHeight - TTF_FontHeight(font));
}

std::uint8_t toByte(float v) {
    // Adding 0.5 rounds to the nearest byte, as the cast alone would cut off: 0.5 gives 127.5 +
    // 0.5 = 128.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

std::shared_ptr<Texture> emptyTexture() {
    return std::make_shared<Texture>(1, 1);
}

} // namespace

std::vector<TextRun> TextRenderer::layoutRuns(const std::string& utf8, const TextStyle& style) {
    FontCache& fonts = FontCache::instance();
    // The font cache is shared, so its mutex is held for the whole layout and not just for the
    // lookup.
    std::lock_guard lock(fonts.mutex());
    fonts.beginUse();
    std::vector<TextRun> out;
    // The loop keeps the temporary Layout alive until it ends, so its runs can be moved out
    // instead of copied.
    for (auto& line : computeLayout(normalised(utf8), style, fonts).lines) {
        for (TextRun& run : line) {
            out.push_back(std::move(run));
        }
    }
    return out;
}

std::vector<char32_t> TextRenderer::missingGlyphs(const std::string& utf8, const TextStyle& style) {
    FontCache& fonts = FontCache::instance();
    std::lock_guard lock(fonts.mutex());
    fonts.beginUse();
    return missingGlyphsOf(normalised(utf8), style, fonts);
}

TextRenderer::Size TextRenderer::measure(const std::string& utf8, const TextStyle& style) {
    if (utf8.empty()) {
        return {};
    }
    FontCache& fonts = FontCache::instance();
    std::lock_guard lock(fonts.mutex());
    // This is the same layout that render() sizes its buffers from, so both arrive at the same
    // width and height.
    const Layout layout = computeLayout(normalised(utf8), style, fonts);
    if (layout.width <= 0 || layout.height <= 0) {
        return {};
    }
    return {layout.width, layout.height};
}

std::shared_ptr<Texture> TextRenderer::render(const std::string& utf8, const TextStyle& style) {
    if (utf8.empty()) {
        return emptyTexture();
    }
    FontCache& fonts = FontCache::instance();
    std::lock_guard lock(fonts.mutex());
    fonts.beginUse();
    const Layout layout = computeLayout(normalised(utf8), style, fonts);
    if (layout.width <= 0 || layout.height <= 0) {
        // Only a layout without height is reported as lacking a font. One with height but no width
        // simply has nothing to draw and gives the empty texture silently.
        if (layout.height <= 0) {
            log::error("text: no font to draw \"", utf8, "\" with (font folder ", fonts.directory(),
                       ")");
        }
        return emptyTexture();
    }
    const int width = layout.width;
    const int height = layout.height;
    const auto cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<float> fill(cells, 0.0f);
    // Without an outline this buffer stays empty, and the blending loop below tests for that
    // before it indexes it.
    std::vector<float> outline(layout.outline > 0 ? cells : 0, 0.0f);
    const SDL_Color white{255, 255, 255, 255};

    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        // Baselines are counted from the top of the picture. With outline 2, ascent 30 and step
        // 40, the second line (i = 1) sits at 2 + 30 + 40 = 72.
        const int baseline = layout.outline + layout.ascent + static_cast<int>(i) * layout.step;
        for (const TextRun& run : layout.lines[i]) {
            TTF_Font* font = fonts.font(run.face, style.bold, style.pixelSize);
            if (font == nullptr || run.text.empty()) {
                continue;
            }
            // Shaping is set again right before each rendering, because neighbouring runs may
            // share a font and yet differ in direction.
            prepareShaping(font, run.face, run.rightToLeft);
            SDL_Surface* body = TTF_RenderUTF8_Blended(font, run.text.c_str(), white);
            if (body == nullptr) {
                continue;
            }
            // The top row of the surface lies one ascent above the baseline, plus any overshoot:
            // baseline 72, ascent 30 and overshoot 5 put it at 37.
            const int top =
                baseline - TTF_FontAscent(font) - overshootAbove(font, run.text, body->h);
            if (layout.outline > 0) {
                // The stroke comes from a separate font opened with the outline width. If there is
                // none, the run is still filled, only without its edge.
                if (TTF_Font* stroked =
                        fonts.font(run.face, style.bold, style.pixelSize, layout.outline)) {
                    prepareShaping(stroked, run.face, run.rightToLeft);
                    // A body of 100 × 40 with an edge of 104 × 44 shifts the edge 2 pixels left
                    // and 2 up, which centres the one on the other.
                    if (SDL_Surface* edge =
                            TTF_RenderUTF8_Blended(stroked, run.text.c_str(), white)) {
                        // The stroke grows the run equally on every side.
                        accumulate(outline, width, height, edge, run.x - (edge->w - body->w) / 2,
                                   top - (edge->h - body->h) / 2);
                        SDL_FreeSurface(edge);
                    }
                }
            }
            // Fill and outline go to separate buffers and are blended only after the last run, so
            // the stroke of one run cannot cover the letters of its neighbour.
            accumulate(fill, width, height, body, run.x, top);
            SDL_FreeSurface(body);
        }
    }

    // Straight alpha: the fill over the outline. Transparent pixels keep the colour of the
    // nearest ink so that filtering does not darken the edges.
    const Color ink = style.color;
    const Color edge = layout.outline > 0 ? style.outlineColor : style.color;
    const std::uint8_t clearPixel[4] = {toByte(edge.r), toByte(edge.g), toByte(edge.b), 0};
    const std::uint8_t inkPixel[3] = {toByte(ink.r), toByte(ink.g), toByte(ink.b)};
    std::vector<std::uint8_t> pixels(cells * 4);
    for (int y = 0; y < height; ++y) {
        // The buffers run from the top down but the texture starts at the bottom: in a picture 40
        // high, y = 0 is written to row 39.
        const int row = height - 1 - y; // bottom row first
        std::uint8_t* out =
            &pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * 4];
        const std::size_t first = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (std::size_t i = first; i < first + static_cast<std::size_t>(width); ++i, out += 4) {
            const float af = fill[i] * ink.a;
            const float ao = outline.empty() ? 0.0f : outline[i] * edge.a;
            // Taking this case apart also protects the divisions below: with ao above 0 and af
            // within 0 to 1, the combined alpha a cannot be 0.
            if (ao <= 0.0f) {
                if (af <= 0.0f) {
                    std::copy(clearPixel, clearPixel + 4, out);
                } else {
                    std::copy(inkPixel, inkPixel + 3, out);
                    out[3] = toByte(af);
                }
                continue;
            }
            // The outline shows only through what the fill leaves open. With af = 0.5 and ao =
            // 0.5, wo is 0.25 and a is 0.75; dividing by a makes the colour straight again, so an
            // ink channel of 1 over an edge channel of 0 gives 0.5 / 0.75, byte 170.
            const float wo = ao * (1.0f - af);
            const float a = af + wo;
            out[0] = toByte((ink.r * af + edge.r * wo) / a);
            out[1] = toByte((ink.g * af + edge.g * wo) / a);
            out[2] = toByte((ink.b * af + edge.b * wo) / a);
            out[3] = toByte(a);
        }
    }
    return std::make_shared<Texture>(width, height, std::move(pixels));
}

} // namespace host
