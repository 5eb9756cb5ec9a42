/*
 * Keeps two records of a rectangle's place in step: the anchored position, and the object's local
 * position, which other code may also write. Each placement stores the local position it wrote and
 * the anchor point it used, and a later difference is read as an outside move and folded into the
 * anchored position. Sizes and anchor points are worked out on demand by climbing the parent
 * rectangles to the root. Queries in screen space place the ancestors first, because they read the
 * object's world transform.
 */
#include "host/ui/RectTransform.h"

#include "host/base/Geometry.h"
#include "host/base/Guard.h"
#include "host/core/SceneObject.h"
#include "host/services/Services.h"
#include "host/ui/Canvas.h"

#include <algorithm>

namespace host {

namespace {
Vec2 lerp(Vec2 a, Vec2 b, Vec2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}
} // namespace

void RectTransform::setAnchorMin(Vec2 anchor) {
    // Read before the anchor changes, since a pending outside move is folded in here and would
    // otherwise be lost when the position is set again.
    const Vec2 kept = anchoredPosition();
    anchorMin_ = anchor;
    setAnchoredPosition(kept);
}

void RectTransform::setAnchorMax(Vec2 anchor) {
    const Vec2 kept = anchoredPosition();
    anchorMax_ = anchor;
    setAnchoredPosition(kept);
}

void RectTransform::setAnchors(Vec2 min, Vec2 max) {
    const Vec2 kept = anchoredPosition();
    anchorMin_ = min;
    anchorMax_ = max;
    setAnchoredPosition(kept);
}

void RectTransform::setPivot(Vec2 pivot) {
    const Vec2 kept = anchoredPosition();
    pivot_ = pivot;
    setAnchoredPosition(kept);
}

bool RectTransform::movedFromOutside(Vec2& anchored) const {
    const Vec3 local = sceneObject().localPosition();
    // Before the first placement a local position counts for nothing and is overwritten. The
    // comparison is exact because written_ holds the very value stored.
    if (!placed_ || (local.x == written_.x && local.y == written_.y)) {
        return false;
    }
    // The move was made in the parent's rectangle as it was when last placed; after a change of
    // parent (keeping the world place) only the new parent's rectangle means anything.
    const Vec2 reference =
        writtenParent_ == sceneObject().parent() ? writtenReference_ : anchorReference();
    // For example, written at 50 from an anchor point at 40 and since moved to 65, the anchored
    // position becomes 25.
    anchored = local.xy() - reference;
    return true;
}

Vec2 RectTransform::anchoredPosition() const {
    Vec2 moved;
    return movedFromOutside(moved) ? moved : anchored_;
}

void RectTransform::setAnchoredPosition(Vec2 position) {
    placeChain();
    anchored_ = position;
    placed_ = false; // place() must not take the present local position for a move
    place();
}

Vec2 RectTransform::offsetMin() const {
    const Vec2 p = anchoredPosition();
    return {p.x - sizeDelta_.x * pivot_.x, p.y - sizeDelta_.y * pivot_.y};
}

Vec2 RectTransform::offsetMax() const {
    const Vec2 p = anchoredPosition();
    return {p.x + sizeDelta_.x * (1 - pivot_.x), p.y + sizeDelta_.y * (1 - pivot_.y)};
}

void RectTransform::setOffsets(Vec2 offsetMin, Vec2 offsetMax) {
    // The inverse of offsetMin and offsetMax: offsets 10 and -10 give a sizeDelta of -20 and, with
    // pivot 0.5, an anchored position of 10 - 10 = 0.
    sizeDelta_ = offsetMax - offsetMin;
    setAnchoredPosition(
        {offsetMin.x + sizeDelta_.x * pivot_.x, offsetMin.y + sizeDelta_.y * pivot_.y});
}

RectTransform* RectTransform::parentRect() const {
    SceneObject* parent = sceneObject().parent();
    if (!parent) {
        return nullptr;
    }
    // The lookup is cached per parent object. A parent without a rectangle is searched again on
    // each call, so one added later is found.
    if (parentObject_ == parent && parentRect_) {
        return parentRect_.get();
    }
    parentObject_ = parent;
    parentRect_ = parent->getComponent<RectTransform>();
    return parentRect_.get();
}

Canvas* RectTransform::canvasHere() const {
    return sceneObject().getComponent<Canvas>();
}

Canvas* RectTransform::canvas() const {
    const RectTransform* top = this;
    // The climb stops at the first parent without a RectTransform, so a canvas above such a gap is
    // not found.
    while (const RectTransform* up = top->parentRect()) {
        top = up;
    }
    return top->canvasHere();
}

Vec2 RectTransform::size() const {
    const RectTransform* parent = parentRect();
    if (!parent) {
        if (const Canvas* c = canvasHere()) {
            return c->size();
        }
        return sizeDelta_;
    }
    const Vec2 parentSize = parent->size();
    // With anchors at 0 and 1 in a parent 800 wide, a sizeDelta of -20 gives 780; with equal
    // anchors the size is sizeDelta itself.
    return {(anchorMax_.x - anchorMin_.x) * parentSize.x + sizeDelta_.x,
            (anchorMax_.y - anchorMin_.y) * parentSize.y + sizeDelta_.y};
}

Rect RectTransform::rect() const {
    const Vec2 s = size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Rect RectTransform::parentRectOrEmpty() const {
    const RectTransform* parent = parentRect();
    return parent ? parent->rect() : Rect{};
}

Vec2 RectTransform::anchorReference() const {
    const Rect p = parentRectOrEmpty();
    const Vec2 origin{p.x, p.y};
    const Vec2 size{p.width, p.height};
    // In a parent 800 wide with pivot 0.5, whose left edge is at -400, anchors 0 and 1 with an own
    // pivot of 0.25 give -400 + 200 = -200.
    const Vec2 anchorPoint = lerp(anchorMin_, anchorMax_, pivot_);
    return {origin.x + anchorPoint.x * size.x, origin.y + anchorPoint.y * size.y};
}

void RectTransform::place() const {
    SceneObject& object = sceneObject();
    if (!parentRect()) {
        if (const Canvas* c = canvasHere()) {
            // A canvas covers the screen: its pivot at the pivot's place on the screen, its
            // units grown to pixels by the scale factor.
            const ScreenInfo& screen = Services::screen();
            const float k = c->scaleFactor();
            // A root canvas is rewritten on every placement, so outside moves of its x and y do
            // not last; only z is kept.
            object.setLocalPosition({pivot_.x * static_cast<float>(screen.width()),
                                     pivot_.y * static_cast<float>(screen.height()),
                                     object.localPosition().z});
            object.setLocalScale({k, k, object.localScale().z});
            written_ = object.localPosition().xy();
            placed_ = true;
            return;
        }
    }
    // Changes anchored_ only when there was a move. It must run before the written values below
    // are replaced, as it measures the move against the old ones.
    movedFromOutside(anchored_);
    const Vec3 local = object.localPosition();
    const Vec2 reference = anchorReference();
    const Vec2 target = reference + anchored_;
    if (target.x != local.x || target.y != local.y) {
        object.setLocalPosition({target.x, target.y, local.z});
    }
    written_ = target;
    writtenReference_ = reference;
    writtenParent_ = object.parent();
    placed_ = true;
}

void RectTransform::placeChain() const {
    // Ancestors first; as deep as the UI's hierarchy, with nothing allocated (layouts that follow
    // the screen and the banners ask for screen rectangles every frame).
    if (const RectTransform* parent = parentRect()) {
        parent->placeChain();
    }
    place();
}

std::array<Vec2, 4> RectTransform::worldCorners() const {
    placeChain();
    const Affine m = sceneObject().localToWorld();
    const Rect r = rect();
    return {m.apply({r.x, r.y}).xy(), m.apply({r.x, r.yMax()}).xy(),
            m.apply({r.xMax(), r.yMax()}).xy(), m.apply({r.xMax(), r.y}).xy()};
}

Rect RectTransform::screenRect() const {
    return boundingBox(worldCorners());
}

bool RectTransform::containsScreenPoint(Vec2 screenPoint) const {
    placeChain();
    const Affine m = sceneObject().localToWorld();
    // A zero determinant has no inverse, as when an element is scaled to 0.
    if (m.a * m.d - m.b * m.c == 0.0f) {
        return false; // scaled to nothing
    }
    // Testing in the object's own units respects its rotation, unlike the box from screenRect.
    const Vec3 local = m.inverse().apply(Vec3(screenPoint));
    return rect().contains(local.xy());
}

void RectTransform::layout() {
    place();
    const Vec2 s = size();
    if (hasSize_ && (s.x != lastSize_.x || s.y != lastSize_.y)) {
        // Stored before the listeners run, so a listener that lays out this rectangle again at the
        // same size does not raise the event a second time.
        lastSize_ = s;
        notifyDimensionsChanged();
        return;
    }
    lastSize_ = s;
    hasSize_ = true;
}

void RectTransform::notifyDimensionsChanged() {
    dimensionsChanged_.raise();
}

} // namespace host
