#include "game/puzzle/GameContainer.h"

#include "game/puzzle/DiffRegions.h"
#include "game/puzzle/RegionSearch.h"
#include "host/core/Resources.h"
#include "host/core/SceneObject.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace velmora {

namespace {
const std::string kOriginFolder = "Pictures/origin/";
const std::string kCoverFolder = "Pictures/diff/";
const std::string kCoverSuffix = "_cover";

// The file behind a resource name, for messages; the name itself when it cannot be told.
std::string fileNameOf(const std::string& resource) {
    try {
        if (const auto path = host::Resources::locatePicture(resource)) {
            return path->string();
        }
    } catch (const host::ResourceError&) {
    }
    return resource;
}

std::string sizeText(const host::Texture& texture) {
    return std::to_string(texture.width()) + " x " + std::to_string(texture.height());
}
} // namespace

void GameContainer::LoadPicturesAndInitDataFromAssetBundle(const std::string& picName) {
    // Both pictures are loaded before anything changes: a stage with a missing picture must not
    // leave the windows showing one stage while the regions belong to another. The cover comes
    // first so that its regions are found while the origin decodes.
    const std::string coverName = kCoverFolder + picName + kCoverSuffix;
    auto coverSprite = host::Resources::loadSprite(coverName);
    RegionSearch regions(coverSprite->texture);
    auto origin = host::Resources::loadSprite(kOriginFolder + picName);
    // A picture is decoded when its pixels are first needed; the origin's are needed for the
    // stage's first frame, so they are decoded now, while the search reads the cover's.
    (void)origin->texture->pixels();
    std::vector<DiffArea> areas = regions.get();
    // A picture damaged past its header could not be decoded (and is transparent): the stage
    // would show nothing there, or find nothing.
    for (const host::Sprite* sprite : {origin.get(), coverSprite.get()}) {
        if (std::string why = sprite->texture->failure(); !why.empty()) {
            throw host::ResourceError(std::move(why));
        }
    }
    // A cover that does not lie pixel for pixel over its picture, or that marks nothing to find,
    // makes a stage that shows wrong places or can never end: such a stage is damaged.
    const host::Texture& coverPixels = *coverSprite->texture;
    const host::Texture& originPixels = *origin->texture;
    if (coverPixels.width() != originPixels.width() ||
        coverPixels.height() != originPixels.height()) {
        throw host::ResourceError(fileNameOf(coverName) + " is " + sizeText(coverPixels) +
                                  " pixels but its picture " + fileNameOf(kOriginFolder + picName) +
                                  " is " + sizeText(originPixels));
    }
    if (areas.empty()) {
        throw host::ResourceError(fileNameOf(coverName) + " marks no difference to find");
    }

    if (srcLeft->sprite()) {
        if (!loadedPicName_.empty()) {
            host::Resources::release(kOriginFolder + loadedPicName_);
            host::Resources::release(kCoverFolder + loadedPicName_ + kCoverSuffix);
        }
        srcLeft->setSprite(nullptr);
        srcRight->setSprite(nullptr);
        cover->setSprite(nullptr);
    }
    srcLeft->setSprite(origin);
    srcRight->setSprite(origin);
    cover->setSprite(coverSprite);
    loadedPicName_ = picName;
    pictureWidth = coverSprite->texture->width();
    pictureHeight = coverSprite->texture->height();
    diffAreas = std::move(areas);
}

// Fills the size and regions from a cover alone, leaving the sprites and loadedPicName_ as they
// are. The new regions all start as not found.
void GameContainer::initData(const host::Texture& coverTexture) {
    pictureWidth = coverTexture.width();
    pictureHeight = coverTexture.height();
    diffAreas = extractDiffAreas(coverTexture.pixels().data(), pictureWidth, pictureHeight);
}

host::Vec2 GameContainer::pivotOf(const host::SpriteRenderer& side) {
    if (!side.sprite()) {
        throw std::logic_error("the stage's pictures are not loaded");
    }
    return side.sprite()->pivot;
}

host::Vec2 GameContainer::localCentre(const DiffArea& r, host::Vec2 pivot) {
    const auto left = static_cast<float>(r.left);
    const auto right = static_cast<float>(r.right);
    const auto top = static_cast<float>(r.top);
    const auto bottom = static_cast<float>(r.bottom);
    return {((right - left) * 0.5f + left - pivot.x) / kPixelsPerUnit,
            ((top - bottom) * 0.5f + bottom - pivot.y) / kPixelsPerUnit};
}

CheckResult GameContainer::regionResult(const DiffArea& r, host::Vec2 pivot) const {
    const host::Vec2 size{static_cast<float>(r.right - r.left) / kPixelsPerUnit,
                          static_cast<float>(r.top - r.bottom) / kPixelsPerUnit};
    return CheckResult(true, localCentre(r, pivot), size, true);
}

bool GameContainer::hasUnfoundDiff() const {
    return std::any_of(diffAreas.begin(), diffAreas.end(),
                       [](const DiffArea& area) { return !area.hasChecked; });
}

// Regions are handed out in list order. When all are found, or there are none, the default result
// comes back with isDiference false.
CheckResult GameContainer::spotOneDiff() {
    CheckResult result;
    for (DiffArea& area : diffAreas) {
        if (!area.hasChecked) {
            area.hasChecked = true;
            // The left pivot serves both windows, since loading gives them the same origin sprite.
            result = regionResult(area, pivotOf(*srcLeft));
            break;
        }
    }
    return result;
}

GameContainer::Spot GameContainer::locate(host::Vec3 worldPos) const {
    Spot spot;
    if (leftMask->worldBounds().contains(worldPos.xy())) {
        spot.side = &*srcLeft;
    } else if (rightMask->worldBounds().contains(worldPos.xy())) {
        spot.side = &*srcRight;
    } else {
        return spot;
    }
    // Through the picture's own transform, which carries the current zoom and pan.
    spot.local = spot.side->sceneObject().inverseTransformPoint(worldPos);
    const host::Vec2 pivot = pivotOf(*spot.side);
    const float pxX = pivot.x + spot.local.x * kPixelsPerUnit;
    const float pxY = pivot.y + spot.local.y * kPixelsPerUnit;
    for (std::size_t i = 0; i < diffAreas.size(); ++i) {
        const DiffArea& area = diffAreas[i];
        if (static_cast<float>(area.left) <= pxX && pxX <= static_cast<float>(area.right) &&
            static_cast<float>(area.bottom) <= pxY && pxY <= static_cast<float>(area.top)) {
            spot.region = static_cast<int>(i);
            break;
        }
    }
    return spot;
}

std::optional<CheckResult> GameContainer::checkIsTapDiffrenceArea(host::Vec3 worldPos) {
    const Spot spot = locate(worldPos);
    if (spot.side == nullptr) {
        return std::nullopt;
    }
    CheckResult result;
    result.diferencePos = spot.local;
    if (spot.region >= 0) {
        DiffArea& area = diffAreas[static_cast<std::size_t>(spot.region)];
        const bool first = !area.hasChecked;
        result = regionResult(area, pivotOf(*spot.side));
        result.isFirstCheck = first;
        area.hasChecked = true;
    }
    return result;
}

int GameContainer::regionAt(host::Vec3 worldPos) const {
    return locate(worldPos).region;
}

host::Vec3 GameContainer::regionCentre(int regionIndex) const {
    if (regionIndex < 0 || static_cast<std::size_t>(regionIndex) >= diffAreas.size()) {
        throw std::out_of_range("no region " + std::to_string(regionIndex) + " in a stage of " +
                                std::to_string(diffAreas.size()));
    }
    const CheckResult centre =
        regionResult(diffAreas[static_cast<std::size_t>(regionIndex)], pivotOf(*srcLeft));
    return srcLeft->sceneObject().transformPoint(centre.diferencePos);
}

void GameContainer::setPicturesActive(bool active) {
    for (auto* sprite : {srcLeft.get(), srcRight.get(), cover.get()}) {
        // A picture whose handle is empty is passed over, so the others still switch.
        if (sprite) {
            sprite->sceneObject().setActive(active);
        }
    }
}

void GameContainer::hidePicture() {
    setPicturesActive(false);
}

void GameContainer::revealPicture() {
    setPicturesActive(true);
}

} // namespace velmora
