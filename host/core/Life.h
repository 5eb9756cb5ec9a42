// Lives: what every handle and every stored callback of the engine is tied to.
//
// Scene objects, components, the engine's subsystems and displays are Tracked: each owns one
// LifeToken, shared with every handle that refers to it and every callback bound to it. The token
// answers two questions:
//   alive()  the owner still exists; a Handle reads as absent once it does not;
//   live()   the owner exists and is not being destroyed (for a scene object or component: from
//            the moment destroy() names it or an ancestor). A bound callback runs only while this
//            holds, so a `[this]` lambda never runs on an owner that is going away.
// Code that is not an engine object (glue in a tool, a user of the message channel, a test) holds
// a Life of its own and binds its callbacks to that: they stop at end() or when the Life goes.
// Main thread only.
#pragma once

#include <memory>

namespace host {

class Tracked;

class LifeToken {
public:
    bool alive() const { return owner_ != nullptr; }
    bool live() const;

    LifeToken(const LifeToken&) = delete;
    LifeToken& operator=(const LifeToken&) = delete;

private:
    friend class Tracked;
    explicit LifeToken(const Tracked* owner) : owner_(owner) {}
    const Tracked* owner_;
};

using LifeRef = std::shared_ptr<const LifeToken>;

class Tracked {
public:
    Tracked() : life_(new LifeToken(this)) {}
    virtual ~Tracked() { markDead(); }
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;

    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }
    LifeRef life() const { return life_; }

protected:
    // Handles read as absent and bound callbacks stop from here on, even while the destructor is
    // still running.
    void markDead() { life_->owner_ = nullptr; }
    // True once the owner is on its way out (bound callbacks stop); it stays alive() until freed.
    virtual bool lifeEnding() const { return false; }

private:
    friend class LifeToken;
    std::shared_ptr<LifeToken> life_;
};

inline bool LifeToken::live() const {
    return owner_ != nullptr && !owner_->lifeEnding();
}

// A life of its own for code that is not an engine object: what it binds stops at end() or when
// the Life is destroyed, whichever comes first.
class Life final : public Tracked {
public:
    Life() = default;
    ~Life() override { markDead(); }
    void end() { ended_ = true; }
    bool ended() const { return ended_; }

private:
    bool lifeEnding() const override { return ended_; }
    bool ended_ = false;
};

} // namespace host
