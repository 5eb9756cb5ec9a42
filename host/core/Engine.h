// The engine: the owner of scenes, scene objects, templates, time, routines and subsystems.
//
// One frame, step(dt), runs in this order:
//   1. time      deltaTime = dt × timeScale; time and frame count advance
//   2. Input     systems of that phase (the touch layer reads its events, then the UI's pointers)
//   3. Messages  systems of that phase (native answers are delivered)
//   4. start()   of every component awake since the last frame, in the order they woke
//   5. update()  of every active, enabled component, in the order they woke
//   6. routines  waiting for seconds, a frame or a condition
//   7. Tweens    systems of that phase
//   8. Draw      systems of that phase (the UI's layout, then the displays)
//   9. routines  waiting for the end of the frame
//  10. destruction of the objects and components destroyed during the frame
//  11. a requested scene change
// Objects created during a frame wake at once (their start and updates begin next frame).
//
// Subsystems. The engine owns every subsystem it runs (tweens, the touch layer, the UI, audio,
// cameras, the routine scheduler, the displays' drawing): subsystem<T>() makes one the first time
// it is asked for and it lives as long as the engine, destroyed after every scene object, newest
// first. Nothing of an engine lives outside it, so engines are independent: a second one made
// and destroyed in the same process leaves the first as it was. There is no process-wide engine:
// the engine is the context, and every part of host/ reaches its engine through what it was
// given (a component's or a scene object's engine(), a subsystem's, a parameter). What the
// process has once (files, clock, screen ...) is not an engine's: see host/services/Services.h.
//
// Systems and app hooks are bound to an owner (a subsystem, a display, a component, a Life): they
// are skipped once it is being destroyed and dropped once it is gone. Within a phase, systems
// run by increasing priority (SystemOrder below), and in the order they were added when equal.
#pragma once

#include "host/core/Component.h"
#include "host/core/Life.h"
#include "host/core/Routine.h"
#include "host/core/RoutineScheduler.h"
#include "host/core/SceneObject.h"
#include "host/core/Time.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace host {

enum class FramePhase { Input, Messages, Tweens, Draw };

// The declared order of the engine's own systems within their phases (lower runs first).
struct SystemOrder {
    static constexpr int kTouchLayer = 100; // Input: applies the frame's finger and key events
    static constexpr int kUiPointers = 200; // Input: presses buttons from the fingers just applied
    static constexpr int kMessages = 100;   // Messages: delivers the platform's answers
    static constexpr int kTweens = 100;     // Tweens: moves every sequence on
    static constexpr int kUiLayout = 100;   // Draw: lays out the canvases, once per frame
    static constexpr int kDisplay = 200;    // Draw: draws and presents each display
    static constexpr int kDefault = 500;
};

// A part of one engine that lives as long as it (see subsystem<T>()). Made with the engine it
// belongs to: a subsystem type has a constructor taking Engine&.
class Subsystem : public Tracked {
public:
    explicit Subsystem(Engine& engine) : engine_(engine) {}
    Engine& engine() const { return engine_; }

private:
    Engine& engine_;
};

using SceneBuilder = std::function<void(Engine&)>;
using TemplateBuilder = std::function<void(SceneObject& root)>;

class Engine : public Tracked {
public:
    // An engine and everything of it belong to whoever made it (a program, a tool, a test's
    // harness); there is no engine of the process to fall back on.
    Engine();
    // Destroys every object (calling their destruction), then the subsystems, newest first.
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The copy suffix of template copies.
    static constexpr const char* kCopySuffix = "(Clone)";

    // Objects.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // Takes effect at the end of the frame. Requested between frames, it takes effect at the end of
    // the next frame, or at the end of the app pause/quit delivery that requested it.
    void destroy(SceneObject* object);
    void destroy(Component* component);
    // A root object that survives scene changes (a child is moved to the root first).
    void keepAlive(SceneObject& object);
    // The first active object with exactly this name: the current scene's, then the kept ones.
    SceneObject* find(const std::string& name) const;
    std::vector<SceneObject*> roots() const;
    template <class T> T* findComponent() const {
        for (SceneObject* root : roots()) {
            if (T* t = root->getComponentInChildren<T>()) {
                return t;
            }
        }
        return nullptr;
    }

    // Templates: named builders of object trees.
    void registerTemplate(const std::string& name, TemplateBuilder builder);
    bool hasTemplate(const std::string& name) const;
    // A copy of the template under parent (nullptr: a root), its local placement as built. Its
    // awake and onEnable calls have run when this returns. Named name + kCopySuffix.
    SceneObject& instantiate(const std::string& templateName, SceneObject* parent = nullptr);

    // Scenes: builders registered by name. Loading destroys the current scene's objects (not the
    // kept ones) and builds the new scene. Requested inside a frame, it happens at the frame's end;
    // requested from a call the engine is making between frames (a component call, a routine step,
    // a scene builder), at the end of the app pause/quit delivery that made the call, else at the
    // end of the next frame, so that no caller is destroyed under its own feet.
    void registerScene(const std::string& name, SceneBuilder builder);
    bool hasScene(const std::string& name) const;
    void loadScene(const std::string& name);
    const std::string& currentSceneName() const { return currentScene_; }

    // Time.
    const Time& time() const { return time_; }
    void setTimeScale(float scale) { time_.timeScale = scale; }
    void step(float dt);
    bool inFrame() const { return inFrame_; }

    // The engine's subsystem of type T, made now if it has none yet.
    template <class T> T& subsystem() {
        static_assert(std::is_base_of_v<Subsystem, T>, "subsystems derive from host::Subsystem");
        if (Subsystem* found = findSubsystem(typeid(T))) {
            return static_cast<T&>(*found);
        }
        auto made = std::make_unique<T>(*this);
        T& ref = *made;
        adoptSubsystem(typeid(T), std::move(made));
        return ref;
    }
    // The subsystem of type T if the engine has one.
    template <class T> T* findSubsystem() const {
        return static_cast<T*>(findSubsystem(typeid(T)));
    }

    // A system joins the frame at its phase and priority for as long as its owner lives; `name`
    // says where an error came from in the log.
    void addSystem(FramePhase phase, int priority, const Tracked& owner, std::string name,
                   std::function<void()> fn);

    // App lifecycle, delivered to every active and enabled component, then to the hooks in the
    // order they were added; then the preference store saves itself (at pause and quit, not at
    // resume).
    void sendAppPause(bool paused);
    void sendAppQuit();
    void addAppHook(const Tracked& owner, std::string name,
                    std::function<void(bool quitting, bool paused)> hook);

    // Routines (normally through Component::startRoutine).
    RoutineHandle startRoutine(Component& owner, Routine routine);
    void stopRoutine(RoutineHandle routine);
    void stopRoutinesOf(const Component& owner);
    int runningRoutineCount() const;

private:
    friend class SceneObject;
    friend class Component;

    Subsystem* findSubsystem(std::type_index type) const;
    void adoptSubsystem(std::type_index type, std::unique_ptr<Subsystem> subsystem);
    void deliverAppEvent(bool quitting, bool paused);

    void attachComponent(SceneObject& object, std::unique_ptr<Component> component);
    void activateTree(SceneObject& object);
    void deactivateTree(SceneObject& object);
    void wake(Component& component);
    void enableComponent(Component& component);
    void disableComponent(Component& component);
    void destroyNow(SceneObject& object);
    void destroyComponentNow(Component& component);
    void callDestroy(SceneObject& object);
    void flushDestroyed();
    void runStarts();
    void runUpdates();
    void runSystems(FramePhase phase);
    void doLoadScene(const std::string& name);
    void finishDelivery();
    void beginScope();
    void endScope();
    std::unique_ptr<SceneObject> detach(SceneObject& object);
    std::vector<std::unique_ptr<SceneObject>>& siblingsOf(SceneObject& object);

    Time time_;
    bool inFrame_ = false;
    int busy_ = 0; // depth of calls into components, builders and destruction between frames
    std::string currentScene_;
    std::string pendingScene_;
    std::map<std::string, SceneBuilder> scenes_;
    std::map<std::string, TemplateBuilder> templates_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Handle<Component>> awake_; // every woken component, in waking order
    std::vector<Handle<SceneObject>> pendingObjects_;
    std::vector<Handle<Component>> pendingComponents_;
    std::vector<std::vector<Handle<SceneObject>>> scopes_;
    struct System {
        FramePhase phase;
        int priority;
        LifeRef owner;
        std::string name;
        std::function<void()> fn;
    };
    std::vector<System> systems_; // by phase and priority, in the order added when equal
    struct AppHook {
        LifeRef owner;
        std::string name;
        std::function<void(bool, bool)> fn;
    };
    std::vector<AppHook> appHooks_;
    RoutineScheduler routines_{time_, busy_};
    // Declared last: destroyed first, while the rest of the engine still exists.
    std::vector<std::pair<std::type_index, std::unique_ptr<Subsystem>>> subsystems_;
};

} // namespace host
