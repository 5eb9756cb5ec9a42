// The engine: the process-wide owner of scenes, scene objects, templates, time and routines.
//
// One frame, step(dt), runs in this order:
//   1. time      deltaTime = dt × timeScale; time and frame count advance
//   2. Input     systems of that phase (the touch layer reads its events)
//   3. Messages  systems of that phase (native answers are delivered)
//   4. start()   of every component awake since the last frame, in the order they woke
//   5. update()  of every active, enabled component, in the order they woke
//   6. routines  waiting for seconds, a frame or a condition
//   7. Tweens    systems of that phase
//   8. Draw      systems of that phase
//   9. routines  waiting for the end of the frame
//  10. destruction of the objects and components destroyed during the frame
//  11. a requested scene change
// Objects created during a frame wake at once (their start and updates begin next frame).
#pragma once

#include "host/core/Component.h"
#include "host/core/Routine.h"
#include "host/core/SceneObject.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host {

struct Time {
    float deltaTime = 0.0f;         // scaled duration of the current frame
    float unscaledDeltaTime = 0.0f; // the frame's real duration
    float timeScale = 1.0f;
    double time = 0.0; // scaled time since start
    double unscaledTime = 0.0;
    long long frameCount = 0;
};

enum class FramePhase { Input, Messages, Tweens, Draw };

using SceneBuilder = std::function<void(Engine&)>;
using TemplateBuilder = std::function<void(SceneObject& root)>;

class Engine {
public:
    // The process-wide engine, made on first use.
    static Engine& instance();
    // Destroys every object (calling their destruction) and forgets scenes, templates, systems
    // and time: the next instance() is new. For tests and for the program's exit.
    static void shutdown();

    Engine();
    ~Engine();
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
    void loadScene(const std::string& name);
    const std::string& currentSceneName() const { return currentScene_; }

    // Time.
    const Time& time() const { return time_; }
    void setTimeScale(float scale) { time_.timeScale = scale; }
    void step(float dt);
    bool inFrame() const { return inFrame_; }

    // Systems that join the frame at a phase; key names them for removal.
    void addSystem(FramePhase phase, const std::string& key, std::function<void()> fn);
    void removeSystem(const std::string& key);

    // App lifecycle, delivered to every active and enabled component, then to the hooks.
    void sendAppPause(bool paused);
    void sendAppQuit();
    void addAppHook(const std::string& key, std::function<void(bool quitting, bool paused)> hook);

    // Routines (normally through Component::startRoutine).
    RoutineHandle startRoutine(Component& owner, Routine routine);
    void stopRoutine(RoutineHandle routine);
    void stopRoutinesOf(const Component& owner);
    int runningRoutineCount() const;

private:
    friend class SceneObject;
    friend class Component;
    struct RoutineEntry;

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
    void resumeRoutines(bool endOfFrame);
    bool resume(RoutineEntry& entry);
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
        std::string key;
        std::function<void()> fn;
    };
    std::vector<System> systems_;
    std::vector<std::pair<std::string, std::function<void(bool, bool)>>> appHooks_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    unsigned long long nextRoutineId_ = 1;
};

} // namespace host
