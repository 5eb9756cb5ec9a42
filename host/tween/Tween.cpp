/*
 * Builds tweens and writes their values to a scene object or a coloured component. The factories
 * store only the target, the end value and the duration; capture() later reads the start value
 * once, and apply() blends from it by the eased time. Targets are held through handles that are
 * checked before each read or write, so a tween whose target is gone does nothing. Single-number
 * kinds keep their values in the x members of from_ and to_, whichever axis they drive.
 */
#include "host/tween/Tween.h"

#include "host/base/Graphic.h"
#include "host/core/Component.h"
#include "host/core/SceneObject.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace host {

namespace {

// e is not limited to [0, 1], as Back and Elastic leave that range: from 2 to 4 at e = 1.1 gives
// 4.2.
float lerp(float a, float b, float e) {
    return a + (b - a) * e;
}
Vec3 lerp(Vec3 a, Vec3 b, float e) {
    return {lerp(a.x, b.x, e), lerp(a.y, b.y, e), lerp(a.z, b.z, e)};
}

// The signed angle in [-180, 180) that turns `from` onto `to` the short way.
float shortestDelta(float from, float to) {
    // fmod keeps the sign of the difference and leaves it within a full turn, so one correction is
    // enough. From 350 to 10 the difference is -340, which becomes 20. Exact opposites give -180.
    float d = std::fmod(to - from, 360.0f);
    if (d >= 180.0f) {
        d -= 360.0f;
    } else if (d < -180.0f) {
        d += 360.0f;
    }
    return d;
}

} // namespace

Tween Tween::scale(SceneObject& target, float uniform, float duration) {
    return scale(target, Vec3{uniform, uniform, uniform}, duration);
}

Tween Tween::scale(SceneObject& target, Vec3 scale, float duration) {
    Tween t(Kind::Scale, duration);
    t.object_ = target;
    t.to_ = scale;
    return t;
}

Tween Tween::move(SceneObject& target, Vec3 localPosition, float duration) {
    Tween t(Kind::Move, duration);
    t.object_ = target;
    t.to_ = localPosition;
    return t;
}

Tween Tween::ofOneValue(Kind kind, SceneObject& target, float value, float duration) {
    Tween t(kind, duration);
    t.object_ = target;
    // capture() and apply() expect the value in x for the Y and Z kinds too.
    t.to_.x = value;
    return t;
}

Tween Tween::moveX(SceneObject& target, float x, float duration) {
    return ofOneValue(Kind::MoveX, target, x, duration);
}

Tween Tween::moveY(SceneObject& target, float y, float duration) {
    return ofOneValue(Kind::MoveY, target, y, duration);
}

Tween Tween::moveZ(SceneObject& target, float z, float duration) {
    return ofOneValue(Kind::MoveZ, target, z, duration);
}

Tween Tween::rotate(SceneObject& target, float degrees, float duration, RotateMode mode) {
    Tween t = ofOneValue(Kind::Rotate, target, degrees, duration);
    t.mode_ = mode;
    return t;
}

Tween Tween::fade(Component& target, float alpha, float duration) {
    // Whether the component has a colour is known only at run time. The check happens while
    // building, so a wrong target throws here and not in the middle of a sequence.
    auto* color = dynamic_cast<HasColor*>(&target);
    if (!color) {
        throw std::invalid_argument("fade tween: " + target.describe() + " has no colour");
    }
    Tween t(Kind::Fade, duration);
    // The handle and the raw pointer refer to the same component. The pointer can't tell when the
    // component is gone, so every use of color_ must first ask colorOwner_.live().
    t.colorOwner_ = target;
    t.color_ = color;
    t.to_.x = alpha;
    return t;
}

Tween Tween::fade(SceneObject& target, float alpha, float duration) {
    for (const auto& c : target.components()) {
        // Components already being destroyed are passed over, so a living one further on can be
        // chosen.
        if (dynamic_cast<HasColor*>(c.get()) && !c->isDestroying()) {
            return fade(*c, alpha, duration);
        }
    }
    throw std::invalid_argument("fade tween: " + target.name() + " has nothing with a colour");
}

void Tween::capture() {
    // Keeps the first start value, so calls in later loops don't replace it with wherever the
    // target is by then.
    if (captured_) {
        return;
    }
    if (kind_ == Kind::Fade) {
        // Returning with captured_ still false tells apply() that there is no start value to work
        // from.
        if (!colorOwner_.live()) {
            return;
        }
        from_.x = color_->alpha();
        captured_ = true;
        return;
    }
    SceneObject* o = object_.live() ? object_.get() : nullptr;
    if (!o) {
        return;
    }
    switch (kind_) {
    case Kind::Scale:
        from_ = o->localScale();
        break;
    case Kind::Move:
        from_ = o->localPosition();
        break;
    case Kind::MoveX:
        from_.x = o->localPosition().x;
        break;
    case Kind::MoveY:
        from_.x = o->localPosition().y;
        break;
    case Kind::MoveZ:
        from_.x = o->localPosition().z;
        break;
    case Kind::Rotate:
        from_.x = o->localRotation();
        // From 350 with an end value of 10, Normal travels 20, Beyond360 travels -340 and Additive
        // travels 10.
        switch (mode_) {
        case RotateMode::Normal:
            delta_ = shortestDelta(from_.x, to_.x);
            break;
        case RotateMode::Beyond360:
            delta_ = to_.x - from_.x;
            break;
        case RotateMode::Additive:
            delta_ = to_.x;
            break;
        }
        break;
    // Fade has returned above; the case only keeps the switch complete.
    case Kind::Fade:
        break;
    }
    captured_ = true;
}

void Tween::apply(float t) {
    // A caller need not call capture() first, but the start value is then the one the target has
    // at this first apply().
    if (!captured_) {
        capture();
        if (!captured_) {
            return; // the target was gone before the tween began
        }
    }
    const float e = evaluateEase(ease_, t);
    if (kind_ == Kind::Fade) {
        if (colorOwner_.live()) {
            color_->setAlpha(lerp(from_.x, to_.x, e));
        }
        return;
    }
    SceneObject* o = object_.live() ? object_.get() : nullptr;
    if (!o) {
        return;
    }
    switch (kind_) {
    case Kind::Scale:
        o->setLocalScale(lerp(from_, to_, e));
        break;
    case Kind::Move:
        o->setLocalPosition(lerp(from_, to_, e));
        break;
    case Kind::MoveX: {
        // The position is read afresh on each call and only one coordinate replaced, so changes
        // made to the other axes in between survive. MoveY and MoveZ work the same way.
        Vec3 p = o->localPosition();
        p.x = lerp(from_.x, to_.x, e);
        o->setLocalPosition(p);
        break;
    }
    case Kind::MoveY: {
        Vec3 p = o->localPosition();
        p.y = lerp(from_.x, to_.x, e);
        o->setLocalPosition(p);
        break;
    }
    case Kind::MoveZ: {
        Vec3 p = o->localPosition();
        p.z = lerp(from_.x, to_.x, e);
        o->setLocalPosition(p);
        break;
    }
    case Kind::Rotate:
        // The short way lands on the end value as written rather than on an equal angle.
        if (mode_ == RotateMode::Normal && e == 1.0f) {
            // Going from 350 to 10 with a delta of 20, the sum would end at 370; this writes 10.
            o->setLocalRotation(to_.x);
        } else {
            // Intermediate angles are not wrapped, so that same turn passes 360 at half progress.
            // Beyond360 and Additive also write their final angle here.
            o->setLocalRotation(from_.x + delta_ * e);
        }
        break;
    case Kind::Fade:
        break;
    }
}

} // namespace host
