// Keeps a UI panel inside the screen's safe area, the part of the screen that a notch or rounded
// corners leave fully visible.
//
// The panel's anchors are set so that it covers the safe area (or only its horizontal or its
// vertical span: ConformX, ConformY), at creation and again whenever the safe area, the screen's
// size or its orientation changes; the panel's offsets from its anchors are left as they are, so
// a panel stretched over its parent with zero offsets is exactly the safe area. The per-frame
// check compares the last values and allocates nothing; anchors are written only on a change.
//
// In a development run, Sim replaces the screen's safe area by that of a known phone, scaled to
// the present screen (portrait when the screen is taller than wide, else landscape).
//
// A panel without a UI rectangle is a mistake in the scene: logged as an error, and the panel's
// scene object is destroyed. A screen of no size, or anchors that would be negative or not a
// number, leave the anchors as they were.
#pragma once

#include "host/base/Math.h"
#include "host/core/Component.h"
#include "host/core/Handle.h"
#include "host/services/Services.h"
#include "host/ui/RectTransform.h"

#include <array>
#include <optional>
#include <string>

namespace velmora {

class MyUISafeArea : public host::Component {
public:
    enum class SimDevice {
        None = 0,
        iPhoneX = 1,
        iPhoneXsMax = 2,
        Pixel3XL_LSL = 3,
        Pixel3XL_LSR = 4
    };

    // The phone simulated in development runs; a developer's setting (the desktop program's
    // --sim-device).
    static inline SimDevice Sim = SimDevice::None;

    // The normalised safe areas of the simulated phones: element 0 portrait, element 1 landscape,
    // as fractions of the screen's width (x, width) and height (y, height).
    using SafeAreaPair = std::array<host::Rect, 2>;
    static constexpr SafeAreaPair kStandard_iPhoneX{
        host::Rect{0.0f, 0.04187192f, 1.0f, 0.9039409f},
        host::Rect{0.054187194f, 0.056f, 0.89162564f, 0.944f}};
    static constexpr SafeAreaPair kStandard_iPhoneXsMax{
        host::Rect{0.0f, 0.03794643f, 1.0f, 0.9129464f},
        host::Rect{0.04910714f, 0.050724637f, 0.90178573f, 0.9492754f}};
    static constexpr SafeAreaPair kStandard_Pixel3XL_LSL{host::Rect{0.0f, 0.0f, 1.0f, 0.94222975f},
                                                         host::Rect{0.0f, 0.0f, 0.94222975f, 1.0f}};
    static constexpr SafeAreaPair kStandard_Pixel3XL_LSR{
        host::Rect{0.0f, 0.0f, 1.0f, 0.94222975f},
        host::Rect{0.05777027f, 0.0f, 0.94222975f, 1.0f}};

    SafeAreaPair NSA_iPhoneX = kStandard_iPhoneX;
    SafeAreaPair NSA_iPhoneXsMax = kStandard_iPhoneXsMax;
    SafeAreaPair NSA_Pixel3XL_LSL = kStandard_Pixel3XL_LSL;
    SafeAreaPair NSA_Pixel3XL_LSR = kStandard_Pixel3XL_LSR;

    host::Handle<host::RectTransform> Panel;
    host::Rect LastSafeArea{0.0f, 0.0f, 0.0f, 0.0f};
    int LastScreenSize[2] = {0, 0};
    host::ScreenOrientation LastOrientation = host::ScreenOrientation::AutoRotation;

    bool ConformX = true;
    bool ConformY = true;
    bool Logging = false;

    // The device's name as the command line writes it ("iPhoneX"), and back.
    static const char* nameOf(SimDevice device);
    static std::optional<SimDevice> simDeviceNamed(const std::string& name);
    // The phone's screen in pixels, in the orientation it is simulated in: the iPhones upright,
    // the Pixel 3 XL lying on its left or right side (the only way its two simulations differ).
    // 0 × 0 for None.
    struct ScreenSize {
        int width;
        int height;
    };
    static ScreenSize simulatedScreenSize(SimDevice device);

    // The safe area as a panel with the standard values sees it now, in pixels: the screen's
    // own, or in a development run the simulated phone's. What the camera fits to.
    static host::Rect currentSafeArea();

protected:
    void awake() override;
    void update() override;

private:
    void Refresh();
    host::Rect GetSafeArea() const;
    static host::Rect safeAreaFrom(const SafeAreaPair& iPhoneX, const SafeAreaPair& iPhoneXsMax,
                                   const SafeAreaPair& pixelLeft, const SafeAreaPair& pixelRight);
    void ApplySafeArea(host::Rect r);
};

} // namespace velmora
