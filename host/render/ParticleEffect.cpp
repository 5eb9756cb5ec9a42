/*
 * Launches, ages and draws a burst of particles held in one vector. play() refills the vector from
 * the settings and the seeded generator, update() advances it by the frame time, and draw() paints
 * a quad per particle. Velocity and lifetime are set at launch, but gravity, sizes and colours are
 * read from the settings at each use, so changing those also affects particles already in flight.
 */
#include "host/render/ParticleEffect.h"

#include "host/core/Engine.h"
#include "host/core/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace host {

namespace {
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
} // namespace

// A float holds every 24-bit integer exactly, so the largest result, 16777215 / 16777216, stays
// below 1 instead of rounding up to it.
float ParticleEffect::uniform() {
    // The top 24 bits of the generator's output: std::mt19937's sequence is fixed by the
    // standard, the standard's distributions are not.
    return static_cast<float>(random_() >> 8) * (1.0f / 16777216.0f);
}

void ParticleEffect::play() {
    particles_.clear();
    const Vec2 origin = sceneObject().position().xy();
    // A negative count becomes zero before the cast to an unsigned size, which would otherwise ask
    // for a huge reservation.
    const int count = std::max(0, settings_.count);
    particles_.reserve(static_cast<std::size_t>(count));
    // Each particle takes three random numbers in a fixed order: direction, speed, lifetime.
    // Reordering or adding a draw changes every seeded burst. With direction 90 and spread 360 the
    // angles run from -90 up to, but not including, 270.
    for (int i = 0; i < count; ++i) {
        const float degrees = settings_.direction + (uniform() - 0.5f) * settings_.spread;
        const float speed = lerp(settings_.minSpeed, settings_.maxSpeed, uniform());
        const float lifetime = settings_.lifetime * (1.0f - settings_.lifetimeJitter * uniform());
        const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
        Particle p;
        p.position = origin;
        p.velocity = {static_cast<float>(std::cos(radians)) * speed,
                      static_cast<float>(std::sin(radians)) * speed};
        p.lifetime = lifetime;
        // Storing only positive lifetimes keeps the divisions by lifetime in sizeOf and colorOf
        // valid.
        if (p.lifetime > 0.0f) {
            particles_.push_back(p);
        }
    }
}

void ParticleEffect::simulate(float dt) {
    if (dt <= 0.0f || particles_.empty()) {
        return;
    }
    for (Particle& p : particles_) {
        // Velocity changes before position, so the new speed already counts in this step: from
        // rest, gravity -10 and dt 0.1 give velocity -1 and a move of -0.1. Paths therefore depend
        // slightly on the step length.
        p.velocity = p.velocity + settings_.gravity * dt;
        p.position = p.position + p.velocity * dt;
        p.age += dt;
    }
    // Removal follows ageing, so a particle that reaches its lifetime in this step is not drawn
    // again; the survivors keep their drawing order.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
}

float ParticleEffect::sizeOf(const Particle& p) const {
    return lerp(settings_.startSize, settings_.endSize, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

Color ParticleEffect::colorOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    const Color& a = settings_.startColor;
    const Color& b = settings_.endColor;
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

void ParticleEffect::awake() {
    if (playOnAwake_) {
        play();
    }
}

void ParticleEffect::update() {
    simulate(engine().time().deltaTime);
}

const std::shared_ptr<Texture>& ParticleEffect::defaultTexture() {
    // Built on the first call and then shared by all effects that lack a picture of their own.
    static const std::shared_ptr<Texture> dot = [] {
        constexpr int kSize = 16;
        auto texture = std::make_shared<Texture>(kSize, kSize);
        texture->setName("particle-dot");
        const float r = kSize * 0.5f;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // Adding half a pixel samples at pixel centres and keeps the dot symmetric:
                // columns 0 and 15 lie at -7.5 and 7.5.
                const float dx = static_cast<float>(x) + 0.5f - r;
                const float dy = static_cast<float>(y) + 0.5f - r;
                const float d = std::sqrt(dx * dx + dy * dy) / r;
                // Full inside 60 % of the radius, falling off linearly to the edge.
                const float alpha = std::clamp((1.0f - d) / 0.4f, 0.0f, 1.0f);
                texture->setPixel(x, y, {1, 1, 1, alpha});
            }
        }
        return texture;
    }();
    return dot;
}

void ParticleEffect::draw(Painter& painter, const DrawMaps& maps) {
    // A sprite without a texture also falls back to the dot.
    const bool own = sprite_ && sprite_->texture;
    const Texture& picture = own ? *sprite_->texture : *defaultTexture();
    const PixelRect src = own ? sourceOf(*sprite_) : wholeOf(picture);
    for (const Particle& p : particles_) {
        const float s = sizeOf(p);
        // Half the size is subtracted on both axes to centre the quad on the particle, so it grows
        // or shrinks evenly around its position.
        painter.drawQuad(picture, src, {p.position.x - s * 0.5f, p.position.y - s * 0.5f, s, s},
                         maps.worldToPixels, colorOf(p));
    }
}

} // namespace host
