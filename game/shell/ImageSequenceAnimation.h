// A frame animation on a UI image (see FrameSequenceAnimation): the image on the same scene
// object, taken before the first frame, shows the frames.
#pragma once

#include "game/shell/FrameSequenceAnimation.h"
#include "host/core/Handle.h"
#include "host/ui/UIImage.h"

namespace velmora {

class ImageSequenceAnimation : public FrameSequenceAnimation {
public:
    host::Handle<host::UIImage> image;

protected:
    bool takeTarget() override {
        image = getComponent<host::UIImage>();
        return static_cast<bool>(image);
    }
    void setPicture(const std::shared_ptr<host::Sprite>& sprite) override {
        if (host::UIImage* target = image.get()) {
            target->setSprite(sprite);
        }
    }
};

} // namespace velmora
