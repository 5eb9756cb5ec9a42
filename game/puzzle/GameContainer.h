// The picture pair of the current stage and its difference regions.
//
// Both windows show the stage's origin picture; the cover, lying over one of them with the same
// placement, holds only the altered pixels on a transparent background. The regions come from the
// cover's transparency. Everything returned is in a picture's local coordinates (pixels − pivot,
// over 100 pixels per unit), so markers placed with it follow the picture when it is zoomed.
#pragma once

#include "game/puzzle/CheckResult.h"
#include "game/puzzle/DiffArea.h"
#include "host/base/Texture.h"
#include "host/core/Component.h"
#include "host/core/Handle.h"
#include "host/render/SpriteMask.h"
#include "host/render/SpriteRenderer.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora {

class GameContainer : public host::Component {
public:
    // Set by the scene.
    host::Handle<host::SpriteMask> leftMask;
    host::Handle<host::SpriteMask> rightMask;
    host::Handle<host::SpriteRenderer> srcLeft;
    host::Handle<host::SpriteRenderer> srcRight;
    host::Handle<host::SpriteRenderer> cover;

    std::vector<DiffArea> diffAreas;
    std::int32_t pictureWidth = 0;
    std::int32_t pictureHeight = 0;

    static constexpr float kPixelsPerUnit = 100.0f;

    // Loads "Pictures/origin/<picName>" into both windows and "Pictures/diff/<picName>_cover" as
    // the cover, and rebuilds the regions. Throws host::ResourceError, naming the file, when
    // either picture is missing or unreadable, when the cover's size is not its picture's, or when
    // the cover holds no region; the stage shown before stays as it was.
    void LoadPicturesAndInitDataFromAssetBundle(const std::string& picName);
    // Marks and returns the first region not yet found; isDiference false when all are found.
    CheckResult spotOneDiff();
    // Whether a region is not yet found: one that spotOneDiff would give.
    bool hasUnfoundDiff() const;
    // What lies under a world point; nothing when the point is outside both windows. Marks the
    // region it hits.
    std::optional<CheckResult> checkIsTapDiffrenceArea(host::Vec3 worldPos);
    // The index in diffAreas of the region under a world point, as the pictures lie now; -1 when
    // the point is in no region or outside both windows. Marks nothing.
    int regionAt(host::Vec3 worldPos) const;
    // The world point of a region's centre on the left picture, as it lies now (through the
    // picture's transform): with the zoom reset, where the scene lays the region out. Throws
    // std::out_of_range for no such region, and when no picture is loaded yet.
    host::Vec3 regionCentre(int regionIndex) const;
    std::int32_t getTotalDiffCount() const { return static_cast<std::int32_t>(diffAreas.size()); }
    void hidePicture();
    void revealPicture();

    // Rebuilds the regions from a cover texture.
    void initData(const host::Texture& coverTexture);

private:
    // Where a world point falls: the picture under it, the point in that picture's local
    // coordinates, and the region hit (-1 for none). No picture when outside both windows.
    struct Spot {
        const host::SpriteRenderer* side = nullptr;
        host::Vec3 local{};
        int region = -1;
    };
    Spot locate(host::Vec3 worldPos) const;
    void setPicturesActive(bool active);
    CheckResult regionResult(const DiffArea& area, host::Vec2 pivot) const;
    // A region's centre in a picture's local coordinates.
    static host::Vec2 localCentre(const DiffArea& area, host::Vec2 pivot);
    // The pivot of a picture; throws when no picture is loaded yet.
    static host::Vec2 pivotOf(const host::SpriteRenderer& side);

    std::string loadedPicName_;
};

} // namespace velmora
