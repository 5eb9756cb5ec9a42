// A frame animation on a sprite in the world (see FrameSequenceAnimation): the sprite renderer
// on the same scene object, taken before the first frame, shows the frames.
#pragma once

#include "game/shell/FrameSequenceAnimation.h"
#include "host/core/Handle.h"
#include "host/render/SpriteRenderer.h"

namespace velmora {

class SpriteSequenceAnimation : public FrameSequenceAnimation {
public:
    host::Handle<host::SpriteRenderer> spRenderer;

protected:
    bool takeTarget() override {
        spRenderer = getComponent<host::SpriteRenderer>();
        return static_cast<bool>(spRenderer);
    }
    void setPicture(const std::shared_ptr<host::Sprite>& sprite) override {
        if (host::SpriteRenderer* target = spRenderer.get()) {
            target->setSprite(sprite);
        }
    }
};

} // namespace velmora
