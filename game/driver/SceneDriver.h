// Plays the game's scenes from outside, as a finger would: the scenario tests, the gallery's
// pictures and the point finder of the end-to-end scripts drive the scenes through this, so a
// tap, a press and a region's place on screen mean the same in all of them.
//
// Screen points are pixels from the bottom-left corner, as host::Input takes them.
#pragma once

#include "game/puzzle/GameContainer.h"
#include "host/core/Engine.h"
#include "host/core/SceneObject.h"

#include <functional>
#include <string>
#include <vector>

namespace velmora::driver {

// An object by its path from a root; the first name is looked for under every root too
// ("CoinBt/ChangeTip" finds the counter wherever it is). nullptr when there is none.
host::SceneObject* findPath(const host::Engine& engine, const std::string& path);

// Where a miss is looked for: the points of a grid over the picture, `across` by `down` steps,
// leaving out `inset` lines at each edge, row by row (or column by column); the first one at
// least `margin` picture pixels clear of every region.
struct MissGrid {
    int across = 20;
    int down = 20;
    int inset = 1;
    float margin = 8.0f;
    bool byColumns = false;
};

// A region's centre and a free point on the stage's pictures, in world units, as the scene
// shows them now (through the pictures' transforms, so a zoom and a pan move them).
host::Vec3 regionOnPicture(const GameContainer& container, int regionIndex, bool right = false);
// Throws std::runtime_error when the grid has no free point.
host::Vec3 missOnPicture(const GameContainer& container, const MissGrid& grid);

// Frames stepped by the caller's own clock (a test harness's step, or a fixed frame time).
class SceneDriver {
public:
    SceneDriver(host::Engine& engine, std::function<void()> stepOneFrame)
        : engine_(engine), step_(std::move(stepOneFrame)) {}

    host::Engine& engine() const { return engine_; }
    void step() const { step_(); }
    // Steps frames until `seconds` of unscaled time have passed (a microsecond's slack).
    void runFor(float seconds) const;

    // A finger that presses and lifts at a screen point, a frame each.
    void tapScreen(host::Vec2 at) const;
    void tapWorld(host::Vec3 world) const;
    // A tap at the centre of the rectangle of the shown object at a path; throws
    // std::runtime_error when no shown object is there.
    void press(const std::string& path) const;
    // The shown object at a path; throws std::runtime_error when there is none.
    host::SceneObject& shownAt(const std::string& path) const;

    // The world point on screen as pixels.
    static host::Vec2 onScreen(host::Engine& engine, host::Vec3 world);

private:
    host::Engine& engine_;
    std::function<void()> step_;
};

// The game scene's container; throws std::runtime_error when the game scene is not open.
GameContainer& openContainer(const host::Engine& engine);
// Every region's centre on the left picture, on screen.
std::vector<host::Vec2> regionsOnScreen(const GameContainer& container);

} // namespace velmora::driver
