// Scene objects: a name, a tag, an active flag, a transform in a hierarchy, and components.
//
// Children and components are owned by their object; root objects by the engine. Code keeps
// Handle<SceneObject> / Handle<Component> to refer to objects it does not own.
#pragma once

#include "host/base/Affine.h"
#include "host/base/Math.h"
#include "host/core/Component.h"
#include "host/core/Handle.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace host {

class Engine;

class SceneObject : public Tracked {
public:
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    Engine& engine() const { return *engine_; }

    // Activation: the object's own flag, and whether it and all its ancestors are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);
    // Destroyed during this frame (itself or an ancestor): it goes at the end of the frame.
    bool isDestroying() const;
    bool keptAlive() const { return keptAlive_; }

    // Transform. Rotation is about z in degrees, counter-clockwise.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    float localRotation() const { return localRotation_; }
    void setLocalRotation(float degrees) { localRotation_ = degrees; }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 position() const;
    void setPosition(Vec3 world);
    float rotation() const;
    void setRotation(float worldDegrees);
    Vec3 lossyScale() const;
    Affine localToWorld() const;
    Affine worldToLocal() const { return localToWorld().inverse(); }
    Vec3 transformPoint(Vec3 local) const { return localToWorld().apply(local); }
    Vec3 inverseTransformPoint(Vec3 world) const { return worldToLocal().apply(world); }

    // Hierarchy.
    SceneObject* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    SceneObject& child(int index) const { return *children_.at(static_cast<std::size_t>(index)); }
    std::vector<SceneObject*> children() const;
    // Moves the object under a new parent (nullptr: a root of the current scene). With
    // keepWorld the world placement stays; otherwise the local placement stays. Throws
    // std::logic_error while the destruction calls of the object or of the new parent run.
    void setParent(SceneObject* parent, bool keepWorld = true);
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    // A descendant by a "/"-separated path of names, active or not.
    SceneObject* findChild(const std::string& path) const;
    bool isDescendantOf(const SceneObject& ancestor) const;

    // Components.
    template <class T, class... Args> T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from host::Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }
    template <class T> T* getComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->doomed_) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->doomed_) {
                out.push_back(t);
            }
        }
        return out;
    }
    // Depth first, this object first.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) {
            return nullptr;
        }
        if (T* t = getComponent<T>()) {
            return t;
        }
        for (const auto& child : children_) {
            if (T* t = child->getComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class Component;
    SceneObject(Engine& engine, std::string name);

    void attach(std::unique_ptr<Component> component);
    bool inTeardown() const;
    bool lifeEnding() const override { return isDestroying(); }
    template <class T> void collect(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) {
            return;
        }
        for (T* t : getComponents<T>()) {
            out.push_back(t);
        }
        for (const auto& child : children_) {
            child->collect<T>(out, includeInactive);
        }
    }

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool destroying_ = false;
    bool keptAlive_ = false;
    bool constructing_ = false; // built by a scene or template builder that has not finished
    bool tearingDown_ = false;  // its destruction calls are running now
    Vec3 localPosition_{};
    float localRotation_ = 0.0f;
    Vec3 localScale_{1, 1, 1};
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T> T* Component::getComponent() const {
    return owner_->getComponent<T>();
}

} // namespace host
