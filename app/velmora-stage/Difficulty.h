// How hard a stage's differences are to see, measured from its picture and cover as the game
// shows them. content/stages/stagegen/measure.py computes the same figure when the generator
// orders the stages; `velmora-stage validate` prints it and checks the order.
#pragma once

#include "app/velmora-stage/StageMaker.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora::stage {

// One difference's figure: 1 plus its terms, each larger when the difference is harder to see.
//   size:    0 from 16384 changed pixels (128 x 128) up, 0.5 more for each halving, at most 4;
//   light:   0 from a mean lightness step of 40 L* up, 1 more for each 10 below, at most 3;
//   colour:  0 from a mean step in a*b* of 40 up, 1 more for each 20 below, at most 2;
//   clutter: 1 for each 0.06 of edge pixels around it (its box grown by 48), at most 4;
//   kind:    what was done: added or removed 0, recoloured 0.5, a detail 0.75, resized or
//            moved 1, mirrored 1.25 (0 when not known).
struct DifferenceFigure {
    double figure = 0;
    double size = 0;
    double light = 0;
    double colour = 0;
    double clutter = 0;
    double kind = 0;
    int changedPixels = 0;   // pixels differing by more than 16 in a channel
    double lightStep = 0;    // mean |delta L*| over them
    double colourStep = 0;   // mean distance in a*b* over them
    double clutterShare = 0; // edge pixels around the region, 0..1
};

// The weight of a kind of change ("add", "remove", "recolor", "part", "resize", "move",
// "mirror"), or a negative number for a name it does not know.
double kindWeight(std::string_view what);

// The figures of the regions of a cover over its origin (same sizes), each with the kind of
// change that made it ("" when not known).
std::vector<DifferenceFigure> differenceFigures(const Picture& origin, const Picture& cover,
                                                const std::vector<DiffArea>& regions,
                                                const std::vector<std::string>& whats);

} // namespace velmora::stage
