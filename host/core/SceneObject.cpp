/*
 * World placement, activity and destruction state are worked out on demand by walking up parent_.
 * Nothing is cached, so a change to an ancestor shows at once in its descendants. Ownership
 * travels as a unique_ptr: setParent and setSiblingIndex take the object out of one place in a
 * sibling list and insert it in another. The engine supplies the sibling lists and holds the
 * roots; setActive and setParent ask it for activation or deactivation only when the effective
 * state has flipped.
 */
#include "host/core/SceneObject.h"

#include "host/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace host {

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)) {}

SceneObject::~SceneObject() {
    // Marked first, so that the destructors of the components and children below run with this
    // object already marked dead.
    markDead();
    components_.clear();
    children_.clear();
}

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_) {
        if (!o->activeSelf_) {
            return false;
        }
    }
    return true;
}

bool SceneObject::isDestroying() const {
    for (const SceneObject* o = this; o; o = o->parent_) {
        if (o->destroying_) {
            return true;
        }
    }
    return false;
}

// Narrower than isDestroying: it looks for the flag set while destruction calls run, not for a
// destruction that is still pending. setParent uses it to refuse moves.
bool SceneObject::inTeardown() const {
    for (const SceneObject* o = this; o; o = o->parent_) {
        if (o->tearingDown_) {
            return true;
        }
    }
    return false;
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    // The effective state is compared before and after the change. Under an inactive parent both
    // are false, so only the flag changes and the engine is not called.
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    const bool now = activeInHierarchy();
    // While the object is being built or destroyed the flag is stored but no activation calls are
    // made.
    if (constructing_ || destroying_) {
        return;
    }
    if (!was && now) {
        engine_->activateTree(*this);
    } else if (was && !now) {
        engine_->deactivateTree(*this);
    }
}

Affine SceneObject::localToWorld() const {
    const Affine local = Affine::trs(localPosition_, localRotation_, localScale_);
    // The local transform applies first, then the parent's, so the order of the product matters.
    // The recursion goes up to the root.
    return parent_ ? parent_->localToWorld() * local : local;
}

Vec3 SceneObject::position() const {
    const Affine m = localToWorld();
    return {m.tx, m.ty, m.tz};
}

void SceneObject::setPosition(Vec3 world) {
    // The local position is expressed in the parent's space, so the world point goes through the
    // parent's inverse, not this object's own.
    localPosition_ = parent_ ? parent_->worldToLocal().apply(world) : world;
}

float SceneObject::rotation() const {
    // A plain sum, not wrapped to a full turn: 350 under a parent at 20 gives 370.
    return parent_ ? parent_->rotation() + localRotation_ : localRotation_;
}

void SceneObject::setRotation(float worldDegrees) {
    localRotation_ = parent_ ? worldDegrees - parent_->rotation() : worldDegrees;
}

Vec3 SceneObject::lossyScale() const {
    if (!parent_) {
        return localScale_;
    }
    // Multiplied axis by axis without regard to rotation: a parent of (2, 1, 1) and a local scale
    // of (3, 1, 1) give (6, 1, 1).
    const Vec3 p = parent_->lossyScale();
    return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

// Returns a separate list of non-owning pointers, so the caller can reorder or move children while
// going through it.
std::vector<SceneObject*> SceneObject::children() const {
    std::vector<SceneObject*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) {
        out.push_back(c.get());
    }
    return out;
}

bool SceneObject::isDescendantOf(const SceneObject& ancestor) const {
    // Starts at the parent, so an object is not its own descendant; setParent tests that case
    // separately.
    for (const SceneObject* o = parent_; o; o = o->parent_) {
        if (o == &ancestor) {
            return true;
        }
    }
    return false;
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorld) {
    if (newParent == parent_) {
        return;
    }
    // Either case would close a loop in the parent chain, and the upward walks would never end.
    if (newParent == this || (newParent && newParent->isDescendantOf(*this))) {
        throw std::invalid_argument("cannot parent '" + name_ + "' under itself or a descendant");
    }
    // A tree whose destruction calls are running is freed as it stood when they began.
    if (inTeardown() || (newParent && newParent->inTeardown())) {
        throw std::logic_error("cannot move '" + name_ +
                               "' into or out of an object being destroyed");
    }
    // Read before detaching, while the old ancestors still determine the world values.
    const Vec3 worldPosition = position();
    const float worldRotation = rotation();
    const Vec3 worldScale = lossyScale();
    const bool wasActive = activeInHierarchy();

    std::unique_ptr<SceneObject> self = engine_->detach(*this);
    // A move drops the keptAlive flag, whatever the new parent is.
    keptAlive_ = false;
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(std::move(self));
    } else {
        engine_->roots_.push_back(std::move(self));
    }
    if (keepWorld) {
        setPosition(worldPosition);
        setRotation(worldRotation);
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        // A parent scale of zero cannot be divided out, so the world value is then kept as the
        // local one. Otherwise a world scale of 6 under a parent scale of 2 gives a local 3.
        auto divide = [](float v, float by) { return by == 0.0f ? v : v / by; };
        localScale_ = {divide(worldScale.x, ps.x), divide(worldScale.y, ps.y),
                       divide(worldScale.z, ps.z)};
    }
    const bool nowActive = activeInHierarchy();
    if (constructing_ || destroying_) {
        return;
    }
    // Comes after the placement is settled, so activation starts from the final transform.
    if (!wasActive && nowActive) {
        engine_->activateTree(*this);
    } else if (wasActive && !nowActive) {
        engine_->deactivateTree(*this);
    }
}

int SceneObject::siblingIndex() const {
    const auto& siblings = engine_->siblingsOf(const_cast<SceneObject&>(*this));
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void SceneObject::setSiblingIndex(int index) {
    auto& siblings = engine_->siblingsOf(*this);
    const int from = siblingIndex();
    if (from < 0) {
        return;
    }
    // The pointer is moved out before the erase, which would otherwise destroy this object.
    auto self = std::move(siblings[static_cast<std::size_t>(from)]);
    siblings.erase(siblings.begin() + from);
    // The index counts positions after the removal: in A, B, C, moving A to 1 gives B, A, C.
    // Negative values go to the front and large ones to the end.
    const auto to =
        std::clamp<std::ptrdiff_t>(index, 0, static_cast<std::ptrdiff_t>(siblings.size()));
    siblings.insert(siblings.begin() + to, std::move(self));
}

void SceneObject::setAsLastSibling() {
    // The full size is one past the last position once this object is removed, and the clamp
    // brings it back: with three siblings, 3 becomes 2.
    setSiblingIndex(static_cast<int>(engine_->siblingsOf(*this).size()));
}

SceneObject* SceneObject::findChild(const std::string& path) const {
    const SceneObject* current = this;
    std::size_t start = 0;
    while (current && start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const SceneObject* next = nullptr;
        for (const auto& c : current->children_) {
            // The first match not itself marked for destruction is taken, with no going back: if
            // two children are named "a" and only the second has a "b", "a/b" finds nothing.
            if (c->name_ == part && !c->destroying_) {
                next = c.get();
                break;
            }
        }
        current = next;
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return const_cast<SceneObject*>(current == this ? nullptr : current);
}

void SceneObject::attach(std::unique_ptr<Component> component) {
    engine_->attachComponent(*this, std::move(component));
}

} // namespace host
