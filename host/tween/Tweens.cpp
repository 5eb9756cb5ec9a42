/*
 * Runs the tween sequences of an engine and gives game code its access to them. TweenSystem holds
 * the owning pointers in a list, advances the sequences once per frame in the Tweens phase and
 * then drops those that are no longer active. Tweens creates sequences through that system and
 * hands out a TweenHandle, which holds only a weak pointer. Each handle call locks that pointer
 * for its own duration and forwards to the sequence, so a handle whose sequence is gone does
 * nothing or returns false or zero.
 */
#include "host/tween/Tweens.h"

#include "host/base/Guard.h"
#include "host/core/Engine.h"
#include "host/core/SceneObject.h"
#include "host/tween/TweenSequence.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace host {

namespace {
using detail::TweenSequence;
} // namespace

// The sequences of one engine, moved on in its Tweens phase; they go with the engine.
class TweenSystem : public Subsystem {
public:
    explicit TweenSystem(Engine& engine) : Subsystem(engine) {
        engine.addSystem(FramePhase::Tweens, SystemOrder::kTweens, *this, "tweens",
                         [this] { step(); });
    }

    std::shared_ptr<TweenSequence> create() {
        // The birth frame makes step() pass over the sequence until the frame count changes: one
        // created in frame 120 first advances in frame 121, however early or late in the frame it
        // was made.
        auto s = std::make_shared<TweenSequence>(nextId_++, engine().time().frameCount);
        sequences_.push_back(s);
        return s;
    }

    void step() {
        const auto dt = static_cast<double>(engine().time().deltaTime);
        const long long frame = engine().time().frameCount;
        // Callbacks run while advancing may create sequences or call killAll(), and either changes
        // sequences_. Looping over a copy keeps the iteration valid, and its shared pointers keep
        // each sequence alive until the loop is over.
        const std::vector<std::shared_ptr<TweenSequence>> snapshot = sequences_;
        for (const auto& s : snapshot) {
            if (s->bornFrame() != frame) {
                s->advance(dt);
            }
        }
        prune();
    }

    void killAll(bool complete) {
        // The copy also sets the limit of the call: a sequence that a completion callback starts
        // here is not in it and keeps running.
        const std::vector<std::shared_ptr<TweenSequence>> snapshot = sequences_;
        for (const auto& s : snapshot) {
            if (complete) {
                // Completion has to come first, because kill() sets the state to Killed whatever
                // it was before.
                s->complete();
            }
            s->kill();
        }
        prune();
    }

    int activeCount() const {
        // Paused sequences count as active. Those killed, finished or cut off by their link are
        // left out even before prune() removes them.
        return static_cast<int>(std::count_if(sequences_.begin(), sequences_.end(),
                                              [](const auto& s) { return s->active(); }));
    }

private:
    void prune() {
        // Erasing drops the owning pointer, after which handles to the sequence find nothing to
        // lock, unless a snapshot or a call in progress still holds it.
        sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                        [](const auto& s) { return !s->active(); }),
                         sequences_.end());
    }

    std::vector<std::shared_ptr<TweenSequence>> sequences_;
    unsigned long long nextId_ = 1;
};

namespace {
TweenSystem& managerOf(Engine& engine) {
    return engine.subsystem<TweenSystem>();
}
} // namespace

// ---- Tweens ----------------------------------------------------------------------------------

void Tweens::install(Engine& engine) {
    // The system's constructor registers the frame step, so looking the system up is all there is
    // to do.
    managerOf(engine);
}

TweenHandle Tweens::sequence(Engine& engine) {
    return TweenHandle(managerOf(engine).create());
}

TweenHandle Tweens::start(Engine& engine, Tween tween) {
    TweenHandle h = sequence(engine);
    h.append(std::move(tween));
    return h;
}

void Tweens::killAll(Engine& engine, bool complete) {
    managerOf(engine).killAll(complete);
}

int Tweens::activeCount(Engine& engine) {
    return managerOf(engine).activeCount();
}

// ---- TweenHandle -----------------------------------------------------------------------------

namespace {
// How log lines name the link: the object, or the object and component.
std::string linkName(const Tracked& owner) {
    // The casts are tried in turn, and an owner that is neither an object nor a component is named
    // by its type.
    if (const auto* object = dynamic_cast<const SceneObject*>(&owner)) {
        return object->name();
    }
    if (const auto* component = dynamic_cast<const Component*>(&owner)) {
        return component->describe();
    }
    return typeName(owner);
}
} // namespace

TweenHandle& TweenHandle::append(Tween tween) {
    // On an expired or inactive sequence the tween is discarded, and the handle is still returned
    // so that a chain of calls can go on.
    if (auto s = sequence_.lock(); s && s->active()) {
        s->append(std::move(tween));
    }
    return *this;
}

TweenHandle& TweenHandle::join(Tween tween) {
    if (auto s = sequence_.lock(); s && s->active()) {
        s->join(std::move(tween));
    }
    return *this;
}

TweenHandle& TweenHandle::appendInterval(float seconds) {
    if (auto s = sequence_.lock(); s && s->active()) {
        s->appendInterval(seconds);
    }
    return *this;
}

TweenHandle& TweenHandle::appendCallback(const Tracked& owner, std::function<void()> callback) {
    if (auto s = sequence_.lock(); s && s->active()) {
        // The sequence receives the owner's life reference, not the owner, and can later tell from
        // it whether the callback may still run.
        s->appendCallback(owner.life(), std::move(callback));
    }
    return *this;
}

TweenHandle& TweenHandle::setLoops(int loops) {
    if (auto s = sequence_.lock()) {
        // The sequence normalises the count: 0 becomes 1, and any negative number, such as -5,
        // becomes -1 for endless.
        s->setLoops(loops);
    }
    return *this;
}

TweenHandle& TweenHandle::setLink(const Tracked& owner) {
    if (auto s = sequence_.lock()) {
        // The name is worked out now and stored as text, so it can still be logged once the owner
        // is gone.
        s->setLink(owner, linkName(owner));
    }
    return *this;
}

TweenHandle& TweenHandle::onComplete(const Tracked& owner, std::function<void()> callback) {
    if (auto s = sequence_.lock(); s && s->active()) {
        s->setOnComplete(owner.life(), std::move(callback));
    }
    return *this;
}

void TweenHandle::kill(bool complete) {
    // Held for the call: killing from the sequence's own callback must not free it under us.
    if (auto s = sequence_.lock()) {
        if (complete) {
            s->complete();
        }
        s->kill();
    }
}

void TweenHandle::complete() {
    if (auto s = sequence_.lock()) {
        s->complete();
    }
}

void TweenHandle::pause() {
    if (auto s = sequence_.lock()) {
        s->pause();
    }
}

void TweenHandle::play() {
    if (auto s = sequence_.lock()) {
        s->play();
    }
}

bool TweenHandle::isActive() const {
    auto s = sequence_.lock();
    return s && s->active();
}

bool TweenHandle::isPlaying() const {
    auto s = sequence_.lock();
    return s && s->playing();
}

float TweenHandle::duration() const {
    auto s = sequence_.lock();
    // Sequences keep time in double; the handle narrows it to float.
    return s ? static_cast<float>(s->duration()) : 0.0f;
}

int TweenHandle::completedLoops() const {
    auto s = sequence_.lock();
    return s ? s->completedLoops() : 0;
}

} // namespace host
