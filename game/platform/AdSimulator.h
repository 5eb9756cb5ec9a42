// What the development fallbacks hand their advertisement operations to: the on-screen ad
// simulator, when one is present. The simulator's component implements this and registers
// itself before its first frame; it counts as present while that component lives and is not
// being destroyed.
#pragma once

#include "host/base/Math.h"
#include "host/core/Component.h"

#include <optional>

namespace velmora {

// Where banners show now, in screen pixels from the bottom-left corner; none where none shows.
struct BannerAreas {
    std::optional<host::Rect> top;
    std::optional<host::Rect> bottom;
};

class AdSimulator {
public:
    virtual void showBanner(bool isBottom) = 0;
    virtual void hideBannerAD() = 0;
    virtual void ShowScreenAD() = 0;
    virtual void showRewardAD() = 0;
    // The imitation banners shown now, where they are drawn this frame.
    virtual BannerAreas shownBanners() const { return {}; }

    // The present simulator, or nullptr.
    static AdSimulator* Instance();
    // owner is the component whose life the registration follows (usually the simulator itself).
    static void SetInstance(host::Component& owner, AdSimulator& simulator);

protected:
    AdSimulator() = default;
    ~AdSimulator() = default;
    AdSimulator(const AdSimulator&) = default;
    AdSimulator& operator=(const AdSimulator&) = default;
};

} // namespace velmora
