// "Back" on a UI: the back action (Escape, Android's Back; see host::BackAction) goes to the part
// of the screen drawn on top.
//
// A screen takes back for a part of its UI, `shown` (a panel, a dialog, the screen's own root),
// with an action bound to an owner. A press asks the parts that are on screen now, from the one
// drawn last down (the canvases' drawing order, see Canvas: a dialog made over a panel, or an
// overlay canvas of a higher sorting order, comes first, whichever took back first); among
// takers of one object the newest is asked first. The first action that returns true takes the
// press and no other is asked; one that returns false passes it on down. A part is on screen
// while its object is active in the hierarchy of an active canvas; a part off screen, an action
// whose owner is being destroyed or one released is not asked. A taker added during a press is
// first asked at the next one. An exception thrown by an action is logged and counts as taken.
//
// A modal layer takes back even where it has nothing to do (its action returns true): what lies
// beneath it must not react to a press the player meant for it.
//
// The parts are asked through one handler of the engine's back action, taken at the first take;
// when no part takes a press, the handlers taken before that one and the fallback are asked
// (see BackAction).
// Main thread only.
#pragma once

#include "host/core/Handle.h"

#include <functional>

namespace host {

class Engine;
class SceneObject;

namespace ui {

using BackActionHandler = std::function<bool()>; // true: taken

// Returns the id that releases it; makes the engine's UI layer when it has none yet.
int takeBack(SceneObject& shown, const Tracked& owner, BackActionHandler action);
// Nothing for an id already released, for 0, or when the engine has no UI layer.
void releaseBack(Engine& engine, int id);

} // namespace ui
} // namespace host
