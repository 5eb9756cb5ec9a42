/*
 * Finds objects and picture points in the running scenes and turns them into injected touches.
 * Paths, regions and free points are resolved to world or screen positions, and taps and presses
 * all end in tapScreen, which steps a frame after the finger goes down and another after it lifts.
 * Time advances only through the step function given by the caller. A failed search gives nullptr
 * from findPath, while shownAt, missOnPicture and openContainer throw.
 */
#include "game/driver/SceneDriver.h"

#include "game/puzzle/GameLogic.h"
#include "host/input/Input.h"
#include "host/render/Camera.h"
#include "host/render/SpriteRenderer.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"

#include <stdexcept>

namespace velmora::driver {
namespace {

// Searches depth first: a child's whole subtree is tried before its next sibling, so a match deep
// under the first child wins over a direct second child of the same name. The starting object
// itself is not tested; lookUp does that for roots.
host::SceneObject* findDeep(host::SceneObject& object, const std::string& name) {
    for (host::SceneObject* child : object.children()) {
        if (child->name() == name) {
            return child;
        }
        if (host::SceneObject* found = findDeep(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The first object at the path under a root that holds its first name; with shownOnly, the first
// one that is shown, looking on under the other roots.
host::SceneObject* lookUp(const host::Engine& engine, const std::string& path, bool shownOnly) {
    const auto slash = path.find('/');
    // Without a slash, substr takes the whole path as the first name. "CoinBt/ChangeTip" splits
    // into "CoinBt", searched at any depth, and "ChangeTip", looked up from there.
    const std::string first = path.substr(0, slash);
    for (host::SceneObject* root : engine.roots()) {
        host::SceneObject* start = root->name() == first ? root : findDeep(*root, first);
        if (!start) {
            continue;
        }
        host::SceneObject* found =
            slash == std::string::npos ? start : start->findChild(path.substr(slash + 1));
        // Without shownOnly, the first root that holds the first name settles the answer, even if
        // the rest of the path is missing and found is nullptr. With shownOnly, a missing or
        // hidden object sends the search on to the next root.
        if (!shownOnly || (found && found->activeInHierarchy())) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

host::SceneObject* findPath(const host::Engine& engine, const std::string& path) {
    return lookUp(engine, path, false);
}

host::Vec3 regionOnPicture(const GameContainer& container, int regionIndex, bool right) {
    const host::Vec3 left = container.regionCentre(regionIndex);
    if (!right) {
        return left;
    }
    // The right picture stands in its window as the left one in its own.
    const host::SceneObject& from = container.srcLeft->sceneObject();
    const host::SceneObject& to = container.srcRight->sceneObject();
    // Goes through the left picture's local space. With unscaled pictures at x = -3 and x = 3, a
    // point at -2 is 1 in local space and lands at 4.
    return to.transformPoint(from.inverseTransformPoint(left));
}

host::Vec3 missOnPicture(const GameContainer& container, const MissGrid& grid) {
    const float width = static_cast<float>(container.pictureWidth);
    const float height = static_cast<float>(container.pictureHeight);
    auto clear = [&](float px, float py) {
        for (const DiffArea& a : container.diffAreas) {
            // The bounds are inclusive: with a left edge at 100 and a margin of 8, a point at 92
            // is still rejected.
            if (px >= static_cast<float>(a.left) - grid.margin &&
                px <= static_cast<float>(a.right) + grid.margin &&
                py >= static_cast<float>(a.bottom) - grid.margin &&
                py <= static_cast<float>(a.top) + grid.margin) {
                return false;
            }
        }
        return true;
    };
    // byColumns changes the order in which points are tried, and so which free one is returned,
    // but not the set of points. With 20 steps across and an inset of 1, gx runs from 1 to 18; on
    // a picture 800 pixels wide that is 40 to 720.
    const int outer = grid.byColumns ? grid.across : grid.down;
    const int inner = grid.byColumns ? grid.down : grid.across;
    for (int o = grid.inset; o < outer - grid.inset; ++o) {
        for (int i = grid.inset; i < inner - grid.inset; ++i) {
            const int gx = grid.byColumns ? o : i;
            const int gy = grid.byColumns ? i : o;
            const float px = width * static_cast<float>(gx) / static_cast<float>(grid.across);
            const float py = height * static_cast<float>(gy) / static_cast<float>(grid.down);
            if (clear(px, py)) {
                const host::SpriteRenderer& side = *container.srcLeft;
                // Pixels count from the picture's corner but local units from its pivot, so the
                // pivot is subtracted before scaling. With the pivot at 400, pixel 500 lies 100 /
                // kPixelsPerUnit units to its right.
                const host::Vec2 pivot = side.sprite()->pivot;
                return side.sceneObject().transformPoint(
                    {(px - pivot.x) / GameContainer::kPixelsPerUnit,
                     (py - pivot.y) / GameContainer::kPixelsPerUnit, 0.0f});
            }
        }
    }
    throw std::runtime_error("no free point on the picture");
}

void SceneDriver::runFor(float seconds) const {
    // The slack absorbs rounding in summed frame times, which could otherwise cost one frame too
    // many. Zero seconds steps no frame. The step function must advance unscaled time, or the loop
    // does not end.
    const double end = engine_.time().unscaledTime + static_cast<double>(seconds) - 1e-6;
    while (engine_.time().unscaledTime < end) {
        step();
    }
}

void SceneDriver::tapScreen(host::Vec2 at) const {
    host::Input::of(engine_).injectFingerDown(0, at);
    // The press gets a frame of its own, so the scene can see the finger down before it is lifted.
    step();
    host::Input::of(engine_).injectFingerUp(0);
    step();
}

void SceneDriver::tapWorld(host::Vec3 world) const {
    tapScreen(onScreen(engine_, world));
}

host::SceneObject& SceneDriver::shownAt(const std::string& path) const {
    host::SceneObject* found = lookUp(engine_, path, true);
    if (!found) {
        throw std::runtime_error("no shown object at " + path);
    }
    return *found;
}

void SceneDriver::press(const std::string& path) const {
    // Layout is brought up to date first, so the rectangle read below reflects changes made since
    // the last frame. The path must lead to an object with a RectTransform.
    host::ui::layoutOnce(engine_);
    tapScreen(shownAt(path).getComponent<host::RectTransform>()->screenRect().center());
}

host::Vec2 SceneDriver::onScreen(host::Engine& engine, host::Vec3 world) {
    // Needs a main camera in the scene, and the answer holds only for the camera's present
    // position and zoom.
    return host::Camera::main(engine)->worldToScreenPoint(world).xy();
}

GameContainer& openContainer(const host::Engine& engine) {
    GameLogic* logic = engine.findComponent<GameLogic>();
    // Both are required: GameLogic can be present while its container is not set.
    if (!logic || !logic->container) {
        throw std::runtime_error("the game scene is not open");
    }
    return *logic->container;
}

std::vector<host::Vec2> regionsOnScreen(const GameContainer& container) {
    std::vector<host::Vec2> points;
    // Points are added in index order, so points[i] belongs to region i; a container without
    // regions gives an empty vector.
    for (int i = 0; i < container.getTotalDiffCount(); ++i) {
        points.push_back(SceneDriver::onScreen(container.engine(), container.regionCentre(i)));
    }
    return points;
}

} // namespace velmora::driver
