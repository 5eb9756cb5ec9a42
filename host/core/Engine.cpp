/*
 * Runs the object tree: it creates and destroys objects, wakes and updates their components,
 * builds scenes and template copies, and drives the frame. Destruction is requested first and
 * carried out later: destroy() marks and queues, and flushDestroyed() makes the calls and frees
 * the memory. Objects built inside a scope stay asleep until endScope() wakes them together. The
 * awake_ list, in waking order, feeds starts, updates and app events. Scene changes asked for
 * during a frame or while callbacks run wait in pendingScene_ for finishDelivery(). Callbacks may
 * change the tree at any point, so the walks go over copies or handles and check again after each
 * call.
 */
#include "host/core/Engine.h"

#include "host/base/Guard.h"
#include "host/base/Log.h"
#include "host/services/PreferenceStore.h"
#include "host/services/Services.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_set>

namespace host {

namespace {
// Destruction calls that keep creating objects get this many rounds at shutdown.
constexpr int kShutdownRounds = 100;

// Counts rather than flags, because these calls nest: a flush can disable a component, which holds
// a Busy of its own. loadScene() and deliverAppEvent() act at once only when the count is back at
// zero.
struct Busy {
    explicit Busy(int& depth) : depth_(depth) { ++depth_; }
    ~Busy() { --depth_; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    int& depth_;
};
} // namespace

Engine::Engine() = default;

Engine::~Engine() {
    inFrame_ = true; // destruction callbacks must not delete anything under our feet
    // Destruction calls may create objects: those are destroyed (and called) in turn.
    for (int round = 0; !roots_.empty(); ++round) {
        // Rounds 0 to 99 each destroy and flush. If roots still remain after that, the loop gives
        // up so that shutdown ends.
        if (round == kShutdownRounds) {
            log::error("engine shutdown: destruction calls keep creating objects; ", roots_.size(),
                       " root objects freed without their calls");
            break;
        }
        // Kept-alive roots go as well, unlike at a scene change.
        for (SceneObject* root : roots()) {
            destroy(root);
        }
        flushDestroyed();
    }
    // Freed while the rest of the engine still exists: component destructors may reach it.
    roots_.clear();
    routines_.clear();
    // Newest first: a subsystem may use the ones made before it, never the ones made after.
    while (!subsystems_.empty()) {
        std::unique_ptr<Subsystem> last = std::move(subsystems_.back().second);
        // The entry leaves the list before the subsystem is destroyed, so findSubsystem() called
        // from its destructor does not return the one being torn down.
        subsystems_.pop_back();
        last.reset();
    }
    markDead();
}

// Compares the exact type given to adoptSubsystem(), so asking for a base class of it finds
// nothing. If a type was adopted twice, the earlier one is returned.
Subsystem* Engine::findSubsystem(std::type_index type) const {
    for (const auto& [key, subsystem] : subsystems_) {
        if (key == type) {
            return subsystem.get();
        }
    }
    return nullptr;
}

// The order of adoption matters: the destructor takes subsystems down from the back, so one that
// relies on another must be adopted after it.
void Engine::adoptSubsystem(std::type_index type, std::unique_ptr<Subsystem> subsystem) {
    subsystems_.emplace_back(type, std::move(subsystem));
}

// ---- objects ---------------------------------------------------------------------------------

SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
    std::unique_ptr<SceneObject> object(new SceneObject(*this, std::move(name)));
    SceneObject& ref = *object;
    if (parent) {
        object->parent_ = parent;
        parent->children_.push_back(std::move(object));
    } else {
        roots_.push_back(std::move(object));
    }
    // Inside a scope the object is marked as under construction, which keeps attachComponent()
    // from waking its components; endScope() clears the mark. The object belongs to the innermost
    // open scope.
    if (!scopes_.empty()) {
        ref.constructing_ = true;
        scopes_.back().emplace_back(ref);
    }
    return ref;
}

// Only marks and queues, so the pointer stays good until the next flush. A null or an object
// already marked is ignored, which keeps it from being queued twice.
void Engine::destroy(SceneObject* object) {
    if (!object || object->destroying_) {
        return;
    }
    object->destroying_ = true;
    // Nothing of a doomed object runs again: its routines stop now.
    std::vector<Component*> all = object->getComponentsInChildren<Component>(true);
    for (Component* c : all) {
        stopRoutinesOf(*c);
    }
    pendingObjects_.emplace_back(*object);
}

void Engine::destroy(Component* component) {
    if (!component || !component->transition(ComponentStep::Doom)) {
        return;
    }
    stopRoutinesOf(*component);
    pendingComponents_.emplace_back(*component);
}

// doLoadScene() looks at the mark on roots alone, so a child has to become a root first or it
// would go with its parent.
void Engine::keepAlive(SceneObject& object) {
    if (object.parent_) {
        object.setParent(nullptr, true);
    }
    object.keptAlive_ = true;
}

namespace {
// Searches depth first, an object before its children. An inactive or dying object hides
// everything below it, even children that are active themselves.
SceneObject* findIn(SceneObject& object, const std::string& name) {
    if (!object.activeSelf() || object.isDestroying()) {
        return nullptr;
    }
    if (object.name() == name) {
        return &object;
    }
    for (int i = 0; i < object.childCount(); ++i) {
        if (SceneObject* found = findIn(object.child(i), name)) {
            return found;
        }
    }
    return nullptr;
}
} // namespace

// Two passes over the roots: those of the scene first, then the kept-alive ones. When both hold an
// object of the same name, the scene's is returned.
SceneObject* Engine::find(const std::string& name) const {
    for (bool kept : {false, true}) {
        for (const auto& root : roots_) {
            if (root->keptAlive_ == kept) {
                if (SceneObject* found = findIn(*root, name)) {
                    return found;
                }
            }
        }
    }
    return nullptr;
}

std::vector<SceneObject*> Engine::roots() const {
    std::vector<SceneObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_) {
        out.push_back(r.get());
    }
    return out;
}

std::vector<std::unique_ptr<SceneObject>>& Engine::siblingsOf(SceneObject& object) {
    return object.parent_ ? object.parent_->children_ : roots_;
}

// Passes ownership to the caller, who frees the object by dropping the result. Throws if the
// parent's list does not hold it, as the tree's links then contradict each other.
std::unique_ptr<SceneObject> Engine::detach(SceneObject& object) {
    auto& siblings = siblingsOf(object);
    auto it =
        std::find_if(siblings.begin(), siblings.end(),
                     [&](const std::unique_ptr<SceneObject>& o) { return o.get() == &object; });
    if (it == siblings.end()) {
        throw std::logic_error("scene object '" + object.name() + "' is not in its parent's list");
    }
    std::unique_ptr<SceneObject> owned = std::move(*it);
    siblings.erase(it);
    object.parent_ = nullptr;
    return owned;
}

// ---- lifecycle -------------------------------------------------------------------------------

void Engine::attachComponent(SceneObject& object, std::unique_ptr<Component> component) {
    component->owner_ = &object;
    Component& ref = *component;
    object.components_.push_back(std::move(component));
    if (object.constructing_ || object.isDestroying() || !object.activeInHierarchy()) {
        return; // woken when the object is activated
    }
    // awake() may disable the component, deactivate its object or have it enabled already, so
    // everything is tested again before onEnable.
    Handle<Component> alive(ref);
    wake(ref);
    if (alive && ref.enabled_ && ref.stage_ == ComponentStage::Awake &&
        object.activeInHierarchy()) {
        enableComponent(ref);
    }
}

// The entry goes into awake_ before the call, so components woken from inside this awake() come
// after it in the list, and start and update after it too.
void Engine::wake(Component& c) {
    Busy busy(busy_);
    if (!c.transition(ComponentStep::Wake)) {
        return;
    }
    awake_.emplace_back(c);
    guarded([&] { return c.describe() + " awake"; }, [&] { c.awake(); });
}

// The stage moves before the call, so an onEnable that disables its own component already finds it
// Enabled and gets its onDisable.
void Engine::enableComponent(Component& c) {
    Busy busy(busy_);
    if (!c.transition(ComponentStep::Enable)) {
        return;
    }
    guarded([&] { return c.describe() + " onEnable"; }, [&] { c.onEnable(); });
}

void Engine::disableComponent(Component& c) {
    Busy busy(busy_);
    if (!c.transition(ComponentStep::Disable)) {
        return;
    }
    guarded([&] { return c.describe() + " onDisable"; }, [&] { c.onDisable(); });
}

// Wakes an object's components before its children, so a parent is ready when a child's awake()
// looks at it. Components that have been awake before only get onEnable again.
void Engine::activateTree(SceneObject& object) {
    Handle<SceneObject> self(object);
    if (object.constructing_ || object.isDestroying() || !object.activeInHierarchy()) {
        return;
    }
    // Handles are copied because a callback may add or remove components. One added on the way is
    // not missed: attachComponent() wakes it itself on an active object.
    std::vector<Handle<Component>> components(object.components_.begin(), object.components_.end());
    for (auto& handle : components) {
        if (!self || !object.activeInHierarchy()) {
            return;
        }
        Component* c = handle.get();
        if (!c || c->doomed_) {
            continue;
        }
        if (c->stage_ == ComponentStage::Created) {
            wake(*c);
        }
        if (handle && c->enabled_ && c->stage_ == ComponentStage::Awake &&
            object.activeInHierarchy()) {
            enableComponent(*c);
        }
    }
    // Copied after the components have run, so children created by their awake() are included.
    // Those already awake and enabled are passed over by the stage tests.
    std::vector<Handle<SceneObject>> children(object.children_.begin(), object.children_.end());
    for (auto& child : children) {
        if (!self || !object.activeInHierarchy()) {
            return;
        }
        if (child && child->activeSelf_) {
            activateTree(*child);
        }
    }
}

// The mirror of activateTree(), in the same order, components first. The destroying test in
// goingAway keeps the walk going during destroyNow(), when the object can still count as active.
void Engine::deactivateTree(SceneObject& object) {
    Handle<SceneObject> self(object);
    // An onDisable that brings the object back into the active hierarchy ends the deactivation.
    auto goingAway = [&] { return self && (!object.activeInHierarchy() || object.isDestroying()); };
    std::vector<Handle<Component>> components(object.components_.begin(), object.components_.end());
    for (auto& handle : components) {
        if (!goingAway()) {
            return;
        }
        if (Component* c = handle.get()) {
            // Done for disabled components too, as a routine may still be running on one that is
            // not Enabled.
            stopRoutinesOf(*c);
            if (c->stage_ == ComponentStage::Enabled) {
                disableComponent(*c);
            }
        }
    }
    std::vector<Handle<SceneObject>> children(object.children_.begin(), object.children_.end());
    for (auto& child : children) {
        if (!goingAway()) {
            return;
        }
        // A child switched off by itself was not active before, so there is nothing to take down
        // below it.
        if (child && child->activeSelf_) {
            deactivateTree(*child);
        }
    }
}

// Makes the final calls for a whole tree, parents before children, and frees nothing. It does not
// call onDisable: destroyNow() has already done that through deactivateTree().
void Engine::callDestroy(SceneObject& object) {
    std::vector<Handle<Component>> components(object.components_.begin(), object.components_.end());
    for (auto& handle : components) {
        Component* c = handle.get();
        if (!c) {
            continue;
        }
        c->transition(ComponentStep::Doom);
        stopRoutinesOf(*c);
        if (c->transition(ComponentStep::Finish)) {
            guarded([&] { return c->describe() + " onDestroy"; }, [&] { c->onDestroy(); });
        }
    }
    std::vector<Handle<SceneObject>> children(object.children_.begin(), object.children_.end());
    for (auto& child : children) {
        if (child) {
            // Marks the child before its calls, so a destroy() of it from one of them returns at
            // once instead of queuing it.
            child->destroying_ = true;
            callDestroy(*child);
        }
    }
}

// The order is onDisable through the tree, onDestroy through the tree, then memory. An object
// still under construction was never activated, so it skips the first part. The handle is tested
// between the steps because the calls run foreign code that could have freed the object.
void Engine::destroyNow(SceneObject& object) {
    Handle<SceneObject> self(object);
    object.destroying_ = true;
    object.tearingDown_ = true;
    if (object.activeInHierarchy() && !object.constructing_) {
        deactivateTree(object);
    }
    if (self) {
        callDestroy(object);
    }
    if (!self) {
        return;
    }
    std::unique_ptr<SceneObject> owned = detach(object);
    owned.reset(); // ~SceneObject marks itself and everything below dead before freeing
}

void Engine::destroyComponentNow(Component& c) {
    Handle<Component> self(c);
    if (c.stage_ == ComponentStage::Enabled) {
        disableComponent(c);
    }
    stopRoutinesOf(c);
    if (self && c.transition(ComponentStep::Finish)) {
        guarded([&] { return c.describe() + " onDestroy"; }, [&] { c.onDestroy(); });
    }
    if (!self) {
        return;
    }
    auto& list = c.owner_->components_;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
    if (it != list.end()) {
        // Taken out of the list before it is freed at the end of this block, so its destructor
        // does not find itself among the owner's components.
        std::unique_ptr<Component> owned = std::move(*it);
        list.erase(it);
    }
}

void Engine::flushDestroyed() {
    Busy busy(busy_);
    // Destruction calls may destroy more: keep going until nothing is pending.
    while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
        // The batch is moved out first because the calls below may append to the pending lists;
        // what they add is handled by the next round of the outer loop.
        auto components = std::move(pendingComponents_);
        pendingComponents_.clear();
        for (auto& c : components) {
            if (c) {
                destroyComponentNow(*c);
            }
        }
        auto objects = std::move(pendingObjects_);
        pendingObjects_.clear();
        for (auto& o : objects) {
            if (o) {
                destroyNow(*o);
            }
        }
    }
    // Dead entries are dropped here and not in runStarts() or runUpdates(), which walk awake_ by
    // index. step() reaches this point after both loops are done.
    awake_.erase(
        std::remove_if(awake_.begin(), awake_.end(), [](const Handle<Component>& h) { return !h; }),
        awake_.end());
}

namespace {
bool runnable(const Component& c) {
    return c.isActiveAndEnabled();
}
} // namespace

void Engine::runStarts() {
    // The count is fixed before the loop. With 3 entries, a fourth woken by the first start() is
    // left for the next frame, and runUpdates() skips it until then because it has not started.
    const std::size_t n = awake_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Handle<Component> handle = awake_[i];
        Component* c = handle.get();
        if (!c || !runnable(*c) || !c->transition(ComponentStep::Start)) {
            continue;
        }
        guarded([&] { return c->describe() + " start"; }, [&] { c->start(); });
    }
}

void Engine::runUpdates() {
    const std::size_t n = awake_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Copied out of the list, since an update that wakes a component can make awake_ grow and
        // move its storage.
        Handle<Component> handle = awake_[i];
        Component* c = handle.get();
        if (!c || !c->started_ || !runnable(*c)) {
            continue;
        }
        guarded([&] { return c->describe() + " update"; }, [&] { c->update(); });
    }
}

// ---- templates and scenes --------------------------------------------------------------------

void Engine::registerTemplate(const std::string& name, TemplateBuilder builder) {
    // Registering a name again replaces the earlier builder.
    templates_[name] = std::move(builder);
}

bool Engine::hasTemplate(const std::string& name) const {
    return templates_.count(name) != 0;
}

void Engine::beginScope() {
    scopes_.emplace_back();
}

void Engine::endScope() {
    // The scope is closed before anything is woken, so objects created by an awake() below do not
    // join it: they go to the enclosing scope or, if there is none, wake at once.
    std::vector<Handle<SceneObject>> built = std::move(scopes_.back());
    scopes_.pop_back();
    std::unordered_set<const SceneObject*> members;
    for (auto& h : built) {
        if (h) {
            members.insert(h.get());
        }
    }
    // Tops are the objects whose parent was not built in this scope. For a new A with child B, and
    // a new C under an older object, they are A and C; B is reached through A, so activation
    // starts once per tree.
    std::vector<Handle<SceneObject>> tops;
    for (auto& h : built) {
        if (h && (!h->parent_ || !members.count(h->parent_))) {
            tops.push_back(h);
        }
    }
    // Every mark is cleared before the first wake, because activateTree() turns back at an object
    // still under construction.
    for (auto& h : built) {
        if (h) {
            h->constructing_ = false;
        }
    }
    for (auto& top : tops) {
        if (top && top->activeInHierarchy() && !top->isDestroying()) {
            activateTree(*top);
        }
    }
}

namespace {
// Runs its function on every way out of a block, exceptions included. A destructor is noexcept by
// default, so an exception leaving onExit would end the program.
struct ScopeGuard {
    std::function<void()> onExit;
    ~ScopeGuard() { onExit(); }
};
} // namespace

SceneObject& Engine::instantiate(const std::string& templateName, SceneObject* parent) {
    auto it = templates_.find(templateName);
    if (it == templates_.end()) {
        throw std::invalid_argument("no template named '" + templateName + "'");
    }
    TemplateBuilder builder = it->second; // the builder may register templates itself
    Handle<SceneObject> root;
    {
        beginScope();
        ScopeGuard scope{[this] { endScope(); }};
        root = Handle<SceneObject>(createObject(templateName + kCopySuffix, parent));
        try {
            builder(*root);
        } catch (...) {
            // A half-built copy is never woken: take it away without calls and report.
            root->constructing_ = true;
            destroyNow(*root);
            throw;
        }
    }
    // The scope has closed by now, so if the copy is active its awake and onEnable calls have
    // already run when the caller receives it.
    return root.require();
}

void Engine::registerScene(const std::string& name, SceneBuilder builder) {
    scenes_[name] = std::move(builder);
}

bool Engine::hasScene(const std::string& name) const {
    return scenes_.count(name) != 0;
}

// An unknown name throws at once, even when the load itself would wait. Only one request can wait:
// a second one made in the same frame replaces the first.
void Engine::loadScene(const std::string& name) {
    if (!scenes_.count(name)) {
        throw std::invalid_argument("no scene named '" + name + "'");
    }
    if (inFrame_ || busy_ > 0) {
        pendingScene_ = name;
        return;
    }
    pendingScene_.clear(); // this request is newer than any waiting one
    doLoadScene(name);
    flushDestroyed();
}

void Engine::finishDelivery() {
    flushDestroyed();
    if (!pendingScene_.empty()) {
        // Emptied before the load starts, so a request made by the new scene's own callbacks is
        // kept for a later delivery and not wiped out afterwards. One call therefore loads at most
        // one scene.
        const std::string scene = std::exchange(pendingScene_, {});
        doLoadScene(scene);
        flushDestroyed();
    }
}

void Engine::doLoadScene(const std::string& name) {
    Busy busy(busy_);
    for (SceneObject* root : roots()) {
        if (!root->keptAlive_) {
            destroy(root);
        }
    }
    // The old scene is gone, with all its calls made, before currentScene_ changes and the new one
    // is built, so the two do not exist side by side.
    flushDestroyed();
    currentScene_ = name;
    // A copy, because the builder may register a scene under its own name while it runs.
    SceneBuilder builder = scenes_.at(name);
    beginScope();
    // Declared after busy and so run before it is released: a loadScene() from an awake() in the
    // new scene waits. What a failing builder had made up to then is still woken, unlike in
    // instantiate().
    ScopeGuard scope{[this] { endScope(); }};
    guarded([&] { return "building scene " + name; }, [&] { builder(*this); });
}

// ---- frame -----------------------------------------------------------------------------------

void Engine::addSystem(FramePhase phase, int priority, const Tracked& owner, std::string name,
                       std::function<void()> fn) {
    // All phases share one list, and only the order within a phase counts. With priorities 0 and
    // 10 present, a new 5 goes between them, and another 0 goes after the first 0 and before the
    // 5.
    System system{phase, priority, owner.life(), std::move(name), std::move(fn)};
    // After every system of a lower or equal priority: equal ones run in the order added.
    auto at = std::find_if(systems_.begin(), systems_.end(), [&](const System& s) {
        return s.phase == phase && s.priority > priority;
    });
    systems_.insert(at, std::move(system));
}

void Engine::runSystems(FramePhase phase) {
    systems_.erase(std::remove_if(systems_.begin(), systems_.end(),
                                  [](const System& s) { return !s.owner->alive(); }),
                   systems_.end());
    // A copy: a system may add systems (they run from the next frame) or end owners.
    std::vector<System> snapshot;
    for (const System& s : systems_) {
        if (s.phase == phase) {
            snapshot.push_back(s);
        }
    }
    for (const System& s : snapshot) {
        // Asked right before each call, since an earlier system of the same snapshot may have
        // ended this owner.
        if (s.owner->live()) {
            guarded([&] { return "system " + s.name; }, [&] { s.fn(); });
        }
    }
}

// Advances the clocks, then runs the phases in a fixed order: input and messages come before
// starts and updates, so components see this frame's input, and drawing comes after tweens. It
// must not be called from inside itself.
void Engine::step(float dt) {
    if (inFrame_) {
        throw std::logic_error("Engine::step called inside a frame");
    }
    inFrame_ = true;
    // Clears the flag even when something below throws; otherwise every later step() would be
    // refused.
    ScopeGuard frame{[this] { inFrame_ = false; }};
    // One bad frame time must not stop the clocks for good (NaN) or run them backwards.
    if (!std::isfinite(dt) || dt < 0.0f) {
        log::warning("Engine::step: frame time ", dt, " taken as 0");
        dt = 0.0f;
    }
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    // Checked again after scaling, because a bad scale spoils a good frame time: 0 times infinity
    // is NaN. unscaledTime still advances by dt, also when the scale is 0.
    if (!std::isfinite(time_.deltaTime) || time_.deltaTime < 0.0f) {
        log::warning("Engine::step: time scale ", time_.timeScale, " taken as 0");
        time_.deltaTime = 0.0f;
    }
    time_.time += static_cast<double>(time_.deltaTime);
    time_.unscaledTime += static_cast<double>(dt);
    ++time_.frameCount;

    runSystems(FramePhase::Input);
    runSystems(FramePhase::Messages);
    runStarts();
    runUpdates();
    routines_.resumeWaiting(false);
    runSystems(FramePhase::Tweens);
    runSystems(FramePhase::Draw);
    routines_.resumeWaiting(true);
    // Last, so objects destroyed during the frame stay in memory until its phases are over.
    // inFrame_ is still set, so a scene asked for while another is being built here waits for a
    // later delivery.
    finishDelivery();
}

// ---- app lifecycle ---------------------------------------------------------------------------

void Engine::addAppHook(const Tracked& owner, std::string name,
                        std::function<void(bool, bool)> hook) {
    appHooks_.push_back({owner.life(), std::move(name), std::move(hook)});
}

// Order: components, then hooks, then saving. The inner block holds Busy, so destroy and scene
// requests made by the callbacks are collected and delivered below, or at the end of the frame
// when one is running.
void Engine::deliverAppEvent(bool quitting, bool paused) {
    {
        Busy busy(busy_);
        const char* call = quitting ? " onApplicationQuit" : " onApplicationPause";
        // A copy, so components woken by these calls do not get the event and a growing awake_
        // does not disturb the loop.
        std::vector<Handle<Component>> snapshot = awake_;
        for (auto& h : snapshot) {
            if (Component* c = h.get(); c && runnable(*c)) {
                guarded([&] { return c->describe() + call; },
                        [&] {
                            if (quitting) {
                                c->onApplicationQuit();
                            } else {
                                c->onApplicationPause(paused);
                            }
                        });
            }
        }
        appHooks_.erase(std::remove_if(appHooks_.begin(), appHooks_.end(),
                                       [](const AppHook& h) { return !h.owner->alive(); }),
                        appHooks_.end());
        const std::vector<AppHook> hooks = appHooks_;
        for (const AppHook& hook : hooks) {
            if (hook.owner->live()) {
                guarded([&] { return "app hook " + hook.name; },
                        [&] { hook.fn(quitting, paused); });
            }
        }
        // The app may be about to disappear: what the store holds goes to disk now.
        if (quitting || paused) {
            guarded([] { return std::string("saving the preferences"); },
                    [] { Services::prefs().save(); });
        }
    }
    if (!inFrame_ && busy_ == 0) {
        finishDelivery();
    }
}

void Engine::sendAppPause(bool paused) {
    deliverAppEvent(false, paused);
}

void Engine::sendAppQuit() {
    deliverAppEvent(true, false);
}

// ---- routines --------------------------------------------------------------------------------

RoutineHandle Engine::startRoutine(Component& owner, Routine routine) {
    return routines_.start(owner, std::move(routine));
}

void Engine::stopRoutine(RoutineHandle routine) {
    routines_.stop(routine);
}

// Used when an object is deactivated as well as when it is destroyed, so a routine does not resume
// when its object becomes active again; the component has to start it anew.
void Engine::stopRoutinesOf(const Component& owner) {
    routines_.stopAllOf(owner);
}

int Engine::runningRoutineCount() const {
    return routines_.runningCount();
}

} // namespace host
