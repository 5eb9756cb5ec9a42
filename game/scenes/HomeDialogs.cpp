/*
 * Builds the roulette and the language dialog from code. The two functions at the end register a
 * builder per template, and a builder later receives a root object to fill. It adds the controller
 * to the root first, has dialogFrame lay down the dimmed layer and the titled panel, and then adds
 * the controls. Controllers reach the objects they need through handles stored in their fields,
 * and presses come back to them through the buttons' click events. What is created later shows
 * over what came before, so the order of the calls matters.
 */
#include "game/scenes/HomeDialogs.h"

#include "game/coins/LuckyRouletter.h"
#include "game/home/LanguageButton.h"
#include "game/home/LanguageDialog.h"
#include "game/scenes/UiKit.h"
#include "game/shell/SceneHelpers.h"
#include "host/l10n/LocalizedText.h"

namespace velmora {

namespace {

using host::Color;
using host::SceneObject;
using host::Vec2;
using namespace ui_kit;

// ---- shared, in canvas units of the 750 × 1334 reference screen --------------------------------
constexpr Vec2 kPanelSize{660, 1000}; // the store's panel picture
constexpr Vec2 kPanelAt{0, 20};       // from the screen's centre
constexpr Vec2 kTitleSize{540, 90};
constexpr Vec2 kTitleAt{0, -74};   // on the panel's header band
constexpr float kCloseRoom = 48;   // the close button stands out of the corner
constexpr Vec2 kCloseAt{-12, -12}; // from the panel's top-right corner

// ---- the roulette; positions of centres from the top of the panel ------------------------------
constexpr float kWheelY = -480;
// The rim is 80 units wider than the wheel, which leaves a ring of 40 visible all round.
constexpr Vec2 kRimSize{620, 620};
constexpr Vec2 kWheelSize{540, 540};
constexpr Vec2 kHubSize{120, 120};
constexpr Vec2 kPointerSize{84, 110};
// The pointer's centre is at -480 + 295 = -185 and its lower end at -185 - 55 = -240, while the
// wheel's upper edge is at -480 + 270 = -210. A change to the height of either picture has to be
// carried into the 295.
constexpr Vec2 kPointerAt{0, kWheelY + 295}; // its tip 30 units into the wheel
constexpr Vec2 kSpinSize{360, 110};
constexpr Vec2 kAgainSize{560, 112};
// Shared by the free-spin and the video button: they stand in the same place, so just one of them
// should be active at a time.
constexpr Vec2 kSpinAt{0, -880};
constexpr Vec2 kAgainPlaySize{76, 76};
constexpr Vec2 kAgainPlayAt{64, 0}; // from the button's left edge
constexpr Vec2 kTipSize{300, 120};

// ---- the language dialog -----------------------------------------------------------------------
constexpr Vec2 kLanguageSize{290, 88};
constexpr float kLanguageColumn = 152;
constexpr float kLanguagesTop = -215;
// Twelve languages in two columns make six rows, the last centred at -215 - 5 * 138 = -905. Its
// buttons end at -949, inside the panel's 1000; a seventh row would not fit.
constexpr float kLanguageRowStep = 138;

// The game's languages in the dialog's order, each named in its own language.
struct LanguageEntry {
    const char* name; // the localization table's
    const char* endonym;
};
// The order decides the place in the grid. The name serves three times: as the button object's
// name, as the language of its label and as the value the LanguageButton carries.
constexpr LanguageEntry kLanguages[] = {
    {"English", "English"},
    {"Spanish", "Español"},
    {"French", "Français"},
    {"German", "Deutsch"},
    {"Italian", "Italiano"},
    {"Portuguese", "Português"},
    {"Russian", "Русский"},
    {"Arabic", "العربية"},
    {"Japanese", "日本語"},
    {"Korean", "한국어"},
    {"ChineseSimplified", "简体中文"},
    {"ChineseTraditional", "繁體中文"},
};

// A button with the shell's press feedback.

// The dimmed layer and the panel with its title and close control; returns the panel.
SceneObject& dialogFrame(SceneObject& root, const char* titlePhrase) {
    dimmed(root);
    SceneObject& panel =
        ui_kit::panel(root, "Panel", "ui/store_panel", kPanelSize, kPanelAt, kCloseRoom);
    SceneObject& title = rectObject(panel, "Title", {0.5f, 1}, kTitleSize, kTitleAt);
    localizedLabel(title, titlePhrase, {46, Color::white(), true, 3, colors::titleEdge});
    return panel;
}

void buildRoulette(SceneObject& root) {
    // The controller comes first because the fields filled and the click handlers bound below
    // refer to it.
    auto& roulette = root.addComponent<LuckyRouletter>();
    SceneObject& panel = dialogFrame(root, "roulette_title");
    roulette.rewardCoinSound = sound("sounds/coins");

    // Rim, wheel, hub and pointer are decoration and are kept out of press handling; only the
    // buttons take presses.
    image(rectObject(panel, "Rim", {0.5f, 1}, kRimSize, {0, kWheelY}), "ui/roulette_rim")
        .setRaycastTarget(false);
    SceneObject& wheel = rectObject(panel, "Wheel", {0.5f, 1}, kWheelSize, {0, kWheelY});
    image(wheel, "ui/roulette_wheel").setRaycastTarget(false);
    roulette.luckyRouletter = *wheel.getComponent<host::RectTransform>();
    image(rectObject(panel, "Hub", {0.5f, 1}, kHubSize, {0, kWheelY}), "ui/roulette_hub")
        .setRaycastTarget(false);
    image(rectObject(panel, "Pointer", {0.5f, 1}, kPointerSize, kPointerAt), "ui/roulette_pointer")
        .setRaycastTarget(false);

    SceneObject& spin = rectObject(panel, "StartBt", {0.5f, 1}, kSpinSize, kSpinAt);
    image(spin, "ui/green_button");
    SceneObject& spinText = stretched(spin, "Label");
    // Raising just the lower edge by 6 puts the label's middle 3 units above the button's middle.
    spinText.getComponent<host::RectTransform>()->setOffsets({0, 6}, {0, 0});
    localizedLabel(spinText, "roulette_spin", {46, Color::white(), true, 3, colors::greenEdge});
    host::Button& spinButton = pressableButton(spin);
    spinButton.onClick().add(&roulette, &LuckyRouletter::RunFree);
    roulette.startBt = spinButton;

    SceneObject& again = rectObject(panel, "AginBt", {0.5f, 1}, kAgainSize, kSpinAt);
    image(again, "ui/video_button");
    image(rectObject(again, "Play", {0, 0.5f}, kAgainPlaySize, kAgainPlayAt), "ui/play_icon");
    SceneObject& againText = stretched(again, "Label");
    // The label runs from 90 units after the left edge to 20 before the right one, so its middle
    // lies 35 units right of the button's, making room for the play icon.
    againText.getComponent<host::RectTransform>()->setOffsets({90, 6}, {-20, 0});
    localizedLabel(againText, "roulette_spin_again",
                   {44, Color::white(), true, 3, colors::orangeEdge});
    pressableButton(again).onClick().add(&roulette, &LuckyRouletter::WatchVideoAgain);
    again.setActive(false); // offered once a spin has ended
    roulette.aginBt = again;

    closeButton(panel, kCloseAt).onClick().add(&roulette, &LuckyRouletter::CloseDialog);

    // Last, so that it shows over the wheel.
    SceneObject& tip = rectObject(panel, "SuccessTip", {0.5f, 1}, kTipSize, {0, kWheelY});
    image(tip, "ui/tip_bubble").setRaycastTarget(false);
    SceneObject& count = stretched(tip, "Count");
    count.getComponent<host::RectTransform>()->setOffsets({0, 8}, {0, 0});
    roulette.successTipText = label(count, "+0", {60, Color::white(), true, 3, colors::goldEdge});
    // The "+0" is a placeholder that stays unseen while the tip is inactive.
    tip.setActive(false);
    roulette.successTip = tip;
}

void buildLanguageDialog(SceneObject& root) {
    auto& dialog = root.addComponent<LanguageDialog>();
    SceneObject& panel = dialogFrame(root, "language_title");
    dialog.selectedImage = picture("ui/language_selected");
    dialog.normalImage = picture("ui/language_normal");

    // The click callbacks below capture handles by value and test both before use, so a press does
    // nothing when either is empty.
    host::Handle<LanguageDialog> owner(&dialog);
    int i = 0;
    for (const LanguageEntry& entry : kLanguages) {
        // Even entries go left, odd ones right, and i / 2 is the row. German has i = 3, so it
        // stands at x = 152 and y = -215 - 138 = -353.
        const float x = i % 2 == 0 ? -kLanguageColumn : kLanguageColumn;
        const float y = kLanguagesTop - kLanguageRowStep * static_cast<float>(i / 2);
        SceneObject& object = rectObject(panel, entry.name, {0.5f, 1}, kLanguageSize, {x, y});
        // All buttons start with the normal picture; marking the chosen one is left to the
        // controller, which has both pictures.
        image(object, "ui/language_normal");
        SceneObject& text = stretched(object, "Label");
        text.getComponent<host::RectTransform>()->setOffsets({0, 6}, {0, 0});
        host::UIText& name =
            label(text, entry.endonym, {36, Color::white(), true, 3, colors::brownEdge});
        name.setLanguage(entry.name); // the face of its own script, whatever the UI's language
        auto& language = object.addComponent<LanguageButton>();
        language.languageName = entry.name;
        host::Handle<LanguageButton> pressed(&language);
        pressableButton(object).onClick().add(
            host::VoidEvent::CallbackType::of(dialog, [owner, pressed] {
                if (owner && pressed) {
                    owner->ChangeLanguage(*pressed);
                }
            }));
        dialog.buttons.push_back(pressed);
        ++i;
    }
    closeButton(panel, kCloseAt).onClick().add(&dialog, &LanguageDialog::CloseDialog);
}

} // namespace

void registerLuckyRouletteTemplate(host::Engine& engine) {
    engine.registerTemplate(LuckyRouletter::kTemplateName, buildRoulette);
}

void registerLanguageDialogTemplate(host::Engine& engine) {
    engine.registerTemplate(LanguageDialog::kTemplateName, buildLanguageDialog);
}

} // namespace velmora
