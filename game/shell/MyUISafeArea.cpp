/*
 * Polls the safe area every frame and turns it from pixels into panel anchors when something has
 * changed. Refresh gets the rectangle from GetSafeArea, compares it and the screen with the last
 * values, and calls ApplySafeArea on a difference. Panels and the static currentSafeArea share
 * safeAreaFrom, which chooses between the screen's own area and a simulated phone's; they differ
 * only in the fractions they pass in. A table of phones serves the lookups by device and by name.
 */
#include "game/shell/MyUISafeArea.h"

#include "host/base/Log.h"
#include "host/core/Engine.h"
#include "host/core/SceneObject.h"

namespace velmora {

namespace {
struct DeviceEntry {
    MyUISafeArea::SimDevice device;
    const char* name;
    MyUISafeArea::ScreenSize screen;
};
// None has no entry, so each lookup falls through to its own answer for "no phone".
constexpr DeviceEntry kDevices[] = {
    {MyUISafeArea::SimDevice::iPhoneX, "iPhoneX", {1125, 2436}},
    {MyUISafeArea::SimDevice::iPhoneXsMax, "iPhoneXsMax", {1242, 2688}},
    {MyUISafeArea::SimDevice::Pixel3XL_LSL, "Pixel3XL_LSL", {2960, 1440}},
    {MyUISafeArea::SimDevice::Pixel3XL_LSR, "Pixel3XL_LSR", {2960, 1440}},
};
} // namespace

const char* MyUISafeArea::nameOf(SimDevice device) {
    for (const DeviceEntry& entry : kDevices) {
        if (entry.device == device) {
            return entry.name;
        }
    }
    return "None";
}

// The match is exact, including upper and lower case: "iphonex" finds nothing.
std::optional<MyUISafeArea::SimDevice> MyUISafeArea::simDeviceNamed(const std::string& name) {
    for (const DeviceEntry& entry : kDevices) {
        if (name == entry.name) {
            return entry.device;
        }
    }
    return std::nullopt;
}

MyUISafeArea::ScreenSize MyUISafeArea::simulatedScreenSize(SimDevice device) {
    for (const DeviceEntry& entry : kDevices) {
        if (entry.device == device) {
            return entry.screen;
        }
    }
    return {0, 0};
}

void MyUISafeArea::awake() {
    Panel = getComponent<host::RectTransform>();
    if (!Panel) {
        host::log::error("Cannot apply safe area - no RectTransform found on ",
                         sceneObject().name());
        engine().destroy(&sceneObject());
        return;
    }
    Refresh();
}

void MyUISafeArea::update() {
    // Panel is empty when awake found no rectangle, and ApplySafeArea uses it without a test of
    // its own.
    if (Panel) {
        Refresh();
    }
}

void MyUISafeArea::Refresh() {
    const host::Rect r = GetSafeArea();
    const host::ScreenInfo& screen = host::Services::screen();
    const host::ScreenOrientation orientation = screen.orientation();
    // LastSafeArea is recorded in ApplySafeArea, the other last values just below; all must be
    // updated on a change, or the anchors would be worked out again every frame.
    if (r == LastSafeArea && screen.width() == LastScreenSize[0] &&
        screen.height() == LastScreenSize[1] && orientation == LastOrientation) {
        return;
    }
    LastScreenSize[0] = screen.width();
    LastScreenSize[1] = screen.height();
    LastOrientation = orientation;
    ApplySafeArea(r);
}

host::Rect MyUISafeArea::currentSafeArea() {
    return safeAreaFrom(kStandard_iPhoneX, kStandard_iPhoneXsMax, kStandard_Pixel3XL_LSL,
                        kStandard_Pixel3XL_LSR);
}

host::Rect MyUISafeArea::GetSafeArea() const {
    // Uses this panel's own fractions, which may have been changed from the standard ones.
    return safeAreaFrom(NSA_iPhoneX, NSA_iPhoneXsMax, NSA_Pixel3XL_LSL, NSA_Pixel3XL_LSR);
}

host::Rect MyUISafeArea::safeAreaFrom(const SafeAreaPair& iPhoneX, const SafeAreaPair& iPhoneXsMax,
                                      const SafeAreaPair& pixelLeft,
                                      const SafeAreaPair& pixelRight) {
    const host::ScreenInfo& screen = host::Services::screen();
    const host::Rect safeArea = screen.safeArea();
    // Outside a development run Sim has no effect.
    if (!host::Services::isDevelopmentRun() || Sim == SimDevice::None) {
        return safeArea;
    }
    const SafeAreaPair* simulated = nullptr;
    switch (Sim) {
    case SimDevice::iPhoneX:
        simulated = &iPhoneX;
        break;
    case SimDevice::iPhoneXsMax:
        simulated = &iPhoneXsMax;
        break;
    case SimDevice::Pixel3XL_LSL:
        simulated = &pixelLeft;
        break;
    case SimDevice::Pixel3XL_LSR:
        simulated = &pixelRight;
        break;
    case SimDevice::None:
        return safeArea;
    }
    const auto w = static_cast<float>(screen.width());
    const auto h = static_cast<float>(screen.height());
    // A square screen counts as landscape. For iPhoneX on a 1125 by 2436 screen the portrait entry
    // gives y = 102 and height = 2202 pixels.
    const host::Rect& n = (*simulated)[screen.height() > screen.width() ? 0 : 1];
    return {n.x * w, n.y * h, n.width * w, n.height * h};
}

void MyUISafeArea::ApplySafeArea(host::Rect r) {
    // Stored before the spans below are widened, because Refresh compares the untrimmed rectangle;
    // storing the widened one could look like a change every frame.
    LastSafeArea = r;
    const host::ScreenInfo& screen = host::Services::screen();
    const auto w = static_cast<float>(screen.width());
    const auto h = static_cast<float>(screen.height());
    // An axis that does not conform takes the screen's full span, which gives anchors 0 and 1 on
    // it.
    if (!ConformX) {
        r.x = 0;
        r.width = w;
    }
    if (!ConformY) {
        r.y = 0;
        r.height = h;
    }
    // Guards the divisions by the screen's size.
    if (screen.width() > 0 && screen.height() > 0) {
        const host::Vec2 anchorMin{r.x / w, r.y / h};
        // With y = 102 and height = 2202 on a screen 2436 high, the vertical anchors are about
        // 0.042 and 0.946.
        const host::Vec2 anchorMax{(r.x + r.width) / w, (r.y + r.height) / h};
        // Written so that a NaN fails too.
        if (anchorMin.x >= 0 && anchorMin.y >= 0 && anchorMax.x >= 0 && anchorMax.y >= 0) {
            Panel->setAnchors(anchorMin, anchorMax);
        }
    }
    // Reports the rectangle after widening, also when the anchors were left unchanged.
    if (Logging) {
        host::log::info("New safe area applied to ", sceneObject().name(), ": x=", r.x, ", y=", r.y,
                        ", w=", r.width, ", h=", r.height, " on full extents w=", screen.width(),
                        ", h=", screen.height());
    }
}

} // namespace velmora
