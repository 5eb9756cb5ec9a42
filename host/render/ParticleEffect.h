// A burst of particles: play() throws count particles from the object's position at once; each
// flies with its own speed and direction, falls with gravity, grows or shrinks and fades from
// the start colour to the end colour over its lifetime, and is gone at its end.
//
// Particles live in world coordinates: moving the object afterwards does not drag the burst.
// They advance with the engine's scaled frame time in the component's update, so a paused game
// (time scale 0) freezes them. Directions and speeds come from the effect's own generator,
// seeded per effect, so a run is the same every time. Drawn with the world's sprites at the
// sorting order; a SpriteMask above the object clips them like sprites.
#pragma once

#include "host/base/Drawable.h"
#include "host/base/Math.h"
#include "host/base/Texture.h"
#include "host/core/Component.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace host {

struct ParticleSettings {
    int count = 20;
    float lifetime = 1.0f;       // seconds
    float lifetimeJitter = 0.0f; // each particle lives lifetime × (1 − jitter × u), u in [0, 1)
    float minSpeed = 1.0f;       // world units per second
    float maxSpeed = 2.0f;
    float direction = 90.0f;  // degrees counter-clockwise from +x: the middle of the spread
    float spread = 360.0f;    // degrees, the whole width of the cone of directions
    Vec2 gravity{0.0f, 0.0f}; // world units per second squared
    float startSize = 0.2f;   // world units, the particle's width and height
    float endSize = 0.0f;
    Color startColor = Color::white();
    Color endColor = {1, 1, 1, 0};
};

struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
};

class ParticleEffect : public Component, public Drawable {
public:
    static constexpr std::uint32_t kDefaultSeed = 1;

    ParticleEffect() = default;
    explicit ParticleEffect(ParticleSettings settings) : settings_(settings) {}

    const ParticleSettings& settings() const { return settings_; }
    void setSettings(const ParticleSettings& settings) { settings_ = settings; }
    // The picture of one particle; a soft round dot without one.
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    int sortingOrder() const override { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool play) { playOnAwake_ = play; }
    void setSeed(std::uint32_t seed) { random_.seed(seed); }

    // Replaces the particles alive with a new burst.
    void play();
    void clear() { particles_.clear(); }
    bool isAlive() const { return !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances every particle by dt seconds and removes the ones whose time is up.
    void simulate(float dt);
    // A particle's size and colour at its present age.
    float sizeOf(const Particle& p) const;
    Color colorOf(const Particle& p) const;

    // The dot drawn when there is no sprite.
    static const std::shared_ptr<Texture>& defaultTexture();

    // Particles live in world units: they are drawn with the world map, not the object's.
    void draw(Painter& painter, const DrawMaps& maps) override;

protected:
    void awake() override;
    void update() override;

private:
    float uniform(); // [0, 1), the same on every standard library

    ParticleSettings settings_;
    std::shared_ptr<Sprite> sprite_;
    int sortingOrder_ = 0;
    bool playOnAwake_ = false;
    std::mt19937 random_{kDefaultSeed};
    std::vector<Particle> particles_;
};

} // namespace host
