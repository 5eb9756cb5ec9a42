// One tween: a target, an end value, a duration and an ease.
//
// A Tween is a description; it does nothing until it is appended to a sequence (or started on
// its own with Tweens::start). Its start value is read from the target when the sequence
// reaches it for the first time, not when it is built, so earlier steps of the same sequence
// (a callback that resets a scale, say) decide where it starts. Later loops of a looping
// sequence start it again from that same captured value.
//
// A tween is bound to its target: once the target is being destroyed the tween stops writing to
// it and its sequence goes on (a sequence linked to the target dies with it instead).
#pragma once

#include "host/base/Math.h"
#include "host/core/Handle.h"
#include "host/tween/Ease.h"

#include <utility>

namespace host {

class Component;
class HasColor;
class SceneObject;

enum class RotateMode {
    Normal,    // the shortest way to the end angle; ends exactly on the end value
    Beyond360, // from the current angle to the end value as written, full turns included
    Additive,  // the end value is added to the current angle: every full turn is performed
};

class Tween {
public:
    // Local scale: uniform (all three axes) or per axis.
    static Tween scale(SceneObject& target, float uniform, float duration);
    static Tween scale(SceneObject& target, Vec3 scale, float duration);
    // Local position: whole, or one axis (the other axes are left to whoever else moves them).
    static Tween move(SceneObject& target, Vec3 localPosition, float duration);
    static Tween moveX(SceneObject& target, float x, float duration);
    static Tween moveY(SceneObject& target, float y, float duration);
    static Tween moveZ(SceneObject& target, float z, float duration);
    // Local rotation about z, degrees.
    static Tween rotate(SceneObject& target, float degrees, float duration,
                        RotateMode mode = RotateMode::Normal);
    // Alpha of a component that implements HasColor (std::invalid_argument otherwise), or of
    // the first such component of an object (std::invalid_argument when it has none).
    static Tween fade(Component& target, float alpha, float duration);
    static Tween fade(SceneObject& target, float alpha, float duration);

    Tween& setEase(Ease ease) & {
        ease_ = ease;
        return *this;
    }
    Tween&& setEase(Ease ease) && {
        ease_ = ease;
        return std::move(*this);
    }
    Ease ease() const { return ease_; }
    float duration() const { return duration_; }

    // Used by sequences: capture() reads the start value once; apply() writes the value at
    // normalized time t in [0, 1] (eased here). Both do nothing once the target is being
    // destroyed.
    void capture();
    bool captured() const { return captured_; }
    void apply(float t);

private:
    enum class Kind { Scale, Move, MoveX, MoveY, MoveZ, Rotate, Fade };

    // NaN counts as 0 too: a NaN step never ends, so an endless loop of it never left its frame.
    Tween(Kind kind, float duration) : kind_(kind), duration_(duration > 0 ? duration : 0) {}
    // A tween of one number of the object (an axis, the rotation), kept in to_.x.
    static Tween ofOneValue(Kind kind, SceneObject& target, float value, float duration);

    Kind kind_;
    float duration_;
    Ease ease_ = kDefaultEase;
    RotateMode mode_ = RotateMode::Normal;
    Handle<SceneObject> object_;
    Handle<Component> colorOwner_;
    HasColor* color_ = nullptr; // the colorOwner_ component itself, valid while it is alive
    Vec3 to_{};                 // end value (x only for one-axis values)
    Vec3 from_{};
    float delta_ = 0.0f; // rotation: the signed angle to travel
    bool captured_ = false;
};

} // namespace host
