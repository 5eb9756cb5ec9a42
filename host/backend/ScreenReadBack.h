// The screen as drawn, for code that is not handed a display (a developer's screenshot key):
// every display registers itself with its engine's read-back when it attaches, and the one
// attached last is the one read. Read at the end of a frame, it gives what that frame showed.
#pragma once

#include "host/base/Texture.h"
#include "host/core/Engine.h"
#include "host/core/Handle.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace host {

class Display;

class ScreenReadBack : public Subsystem {
public:
    using Subsystem::Subsystem;

    static ScreenReadBack& of(Engine& engine) { return engine.subsystem<ScreenReadBack>(); }

    void setSource(Display& display);
    bool hasSource() const { return static_cast<bool>(source_); }
    // The screen's pixels (bottom row first), or nothing when no display is attached any more.
    std::optional<Texture> read();

private:
    Handle<Display> source_;
};

// A PNG file's bytes for the texture; without alpha, an RGB picture (the screen is opaque,
// whatever the drawing target keeps in its fourth channel). Throws std::runtime_error when the
// encoder fails.
std::vector<std::uint8_t> encodePng(const Texture& texture, bool keepAlpha = true);

} // namespace host
