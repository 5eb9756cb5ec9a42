// The rows of a panel (its buttons) stacked from the panel's top down, each shown row a gap below
// the one before and a hidden one taking no room, with the panel's height following what is
// shown: a button left out leaves no hole, and the panel closes up around the rest.
//
// It looks again before every frame's layout, so a row shown or hidden at any moment of a frame
// (the panel opening, a platform's answer, a tween's callback) is closed up in that frame's
// picture. Rows are children of the panel, placed by their height from its top edge; the footer
// (a tip that comes and goes) sits a gap below the last shown row, in the room kept for it (see
// footerBottom). Everything else of the panel keeps its place from the top only if it is
// anchored there. Main thread only.
#pragma once

#include "host/core/Component.h"
#include "host/core/Handle.h"
#include "host/core/SceneObject.h"

#include <vector>

namespace velmora {

class PanelColumn : public host::Component {
public:
    // In the panel's units.
    float top = 0;    // from the panel's top edge to the first row's top
    float gap = 0;    // between one row's bottom and the next one's top
    float bottom = 0; // below the last shown row
    std::vector<host::Handle<host::SceneObject>> rows; // top first
    // The footer has room below the last shown row, `footerBottom` instead of `bottom`, while it
    // shows or while `footerWith` does (the row whose use brings it): no room is kept for a tip
    // that cannot come, and none comes and goes with a tip that shows for a moment.
    host::Handle<host::SceneObject> footer;
    host::Handle<host::SceneObject> footerWith;
    float footerBottom = 0;

    // Places the rows and sizes the panel now (the frame does it before its layout).
    void restack();

protected:
    void awake() override;
    // Shown, it closes up at once around the rows shown (what asks where a row is before the
    // frame's layout finds it in its place).
    void onEnable() override { restack(); }
};

} // namespace velmora
