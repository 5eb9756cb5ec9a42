// Screen layers: what the renderer draws over the world in screen space, such as the UI.
//
// A layer registers with its engine's ScreenLayers for as long as its owner lives. Before each
// drawing the renderer lets every layer bring itself up to date (the UI lays itself out, which may
// move the camera), leaves the subtrees a layer draws out of the world, and after the world asks
// each layer, in the order they registered, to draw itself with screen points mapped to pixels.
#pragma once

#include "host/base/Drawable.h"
#include "host/core/Engine.h"
#include "host/core/Life.h"

#include <utility>
#include <vector>

namespace host {

class SceneObject;

class ScreenLayer {
public:
    virtual ~ScreenLayer() = default;
    virtual void prepareFrame() {}
    // Whether this object and everything below it is this layer's to draw.
    virtual bool drawsSubtree(const SceneObject& object) const = 0;
    virtual void drawScreen(Painter& painter, const Affine& screenToPixels) = 0;
};

class ScreenLayers : public Subsystem {
public:
    using Subsystem::Subsystem;
    void add(const Tracked& owner, ScreenLayer& layer) {
        layers_.emplace_back(owner.life(), &layer);
    }
    // The layers whose owners live, in the order they registered.
    std::vector<ScreenLayer*> live() const {
        std::vector<ScreenLayer*> out;
        for (const auto& [owner, layer] : layers_) {
            if (owner->live()) {
                out.push_back(layer);
            }
        }
        return out;
    }

private:
    std::vector<std::pair<LifeRef, ScreenLayer*>> layers_;
};

} // namespace host
