/*
 * Offers a press of back to the UI parts that asked for it, topmost first, until one action
 * returns true. takeBack() stores a taker in the engine's UiBackTakers, a subsystem that puts a
 * single handler on the input's back action when it is made. Each press drops dead takers, numbers
 * the objects on screen, sorts the takers found among them and calls their actions. Actions may
 * take or release back during a press, so the press walks copies and looks into takers_ again
 * before each call.
 */
#include "host/ui/UiBack.h"

#include "host/base/Guard.h"
#include "host/core/Engine.h"
#include "host/core/SceneObject.h"
#include "host/input/Input.h"
#include "host/ui/Canvas.h"
#include "host/ui/UiSystem.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace host {

namespace {

// The parts of the engine's UI that take back, and the one handler of the back action that asks
// them. Made at the first take; lives as long as the engine.
class UiBackTakers : public Subsystem {
public:
    explicit UiBackTakers(Engine& engine) : Subsystem(engine) {
        Input::of(engine).back().take(*this, [this] { return press(); });
    }

    int take(SceneObject& shown, const Tracked& owner, ui::BackActionHandler action) {
        // Ids start at 1, which leaves 0 free to mean "no taker" in releaseBack().
        const int id = ++nextId_;
        takers_.push_back({id, Handle<SceneObject>(shown), owner.life(),
                           std::make_shared<ui::BackActionHandler>(std::move(action))});
        return id;
    }

    void release(int id) {
        takers_.erase(std::remove_if(takers_.begin(), takers_.end(),
                                     [id](const Taker& t) { return t.id == id; }),
                      takers_.end());
    }

private:
    struct Taker {
        int id;
        Handle<SceneObject> shown;
        LifeRef owner;
        std::shared_ptr<ui::BackActionHandler> action;
    };

    // Every object on screen, numbered in drawing order (a later number is drawn over).
    std::unordered_map<const SceneObject*, int> drawingOrder() {
        std::unordered_map<const SceneObject*, int> order;
        int next = 0;
        // Used as a stack, so children are pushed in reverse to be popped first to last. A root
        // holding A (with child A1) and B gives root 0, A 1, A1 2, B 3. An inactive object is
        // dropped with its whole subtree.
        std::vector<const SceneObject*> pending;
        for (const Canvas* canvas : ui::canvases(engine())) {
            pending.push_back(&canvas->sceneObject());
            while (!pending.empty()) {
                const SceneObject* object = pending.back();
                pending.pop_back();
                if (!object->activeSelf()) {
                    continue;
                }
                order[object] = next++;
                const std::vector<SceneObject*> children = object->children();
                for (auto it = children.rbegin(); it != children.rend(); ++it) {
                    pending.push_back(*it);
                }
            }
        }
        return order;
    }

    bool press() {
        takers_.erase(std::remove_if(
                          takers_.begin(), takers_.end(),
                          [](const Taker& t) { return !t.shown || !t.owner || !t.owner->alive(); }),
                      takers_.end());
        const std::unordered_map<const SceneObject*, int> order = drawingOrder();
        struct Asked {
            int rank;
            Taker taker;
        };
        // Copies, because an action may change takers_ while it runs. A copy shares the action's
        // function object, so an action that releases itself is not destroyed in the middle of its
        // own call.
        std::vector<Asked> asked;
        for (const Taker& t : takers_) {
            const auto found = order.find(t.shown.get());
            if (found != order.end()) {
                asked.push_back({found->second, t});
            }
        }
        // Topmost first; on one object, the newest taker first.
        std::sort(asked.begin(), asked.end(), [](const Asked& a, const Asked& b) {
            // Takers (rank 5, id 1), (rank 5, id 4) and (rank 9, id 2) are asked in the order 2,
            // 4, 1.
            return a.rank != b.rank ? a.rank > b.rank : a.taker.id > b.taker.id;
        });
        for (const Asked& a : asked) {
            const int id = a.taker.id;
            const bool released = std::none_of(takers_.begin(), takers_.end(),
                                               [id](const Taker& t) { return t.id == id; });
            // An action before this one may have released it, or destroyed its owner or part.
            if (released || !a.taker.owner->live() || !a.taker.shown.live() || !*a.taker.action) {
                continue;
            }
            // Starts as true because an action that throws never reaches the assignment, and its
            // press must still count as taken.
            bool taken = true;
            guarded([] { return std::string("UI back action"); },
                    [&] { taken = (*a.taker.action)(); });
            if (taken) {
                return true;
            }
        }
        return false;
    }

    std::vector<Taker> takers_;
    int nextId_ = 0;
};

} // namespace

namespace ui {

int takeBack(SceneObject& shown, const Tracked& owner, BackActionHandler action) {
    return shown.engine().subsystem<UiBackTakers>().take(shown, owner, std::move(action));
}

void releaseBack(Engine& engine, int id) {
    if (id == 0) {
        return;
    }
    // Only looks the subsystem up: releasing must not create it and register a back handler.
    if (UiBackTakers* takers = engine.findSubsystem<UiBackTakers>()) {
        takers->release(id);
    }
}

} // namespace ui
} // namespace host
