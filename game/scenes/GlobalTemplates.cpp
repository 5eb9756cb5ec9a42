#include "game/scenes/GlobalTemplates.h"

#include "game/platform/CrossPlatform.h"
#include "game/platform/PlatformConstants.h"
#include "game/scenes/SceneKit.h"
#include "game/shell/AudioManager.h"
#include "host/audio/AudioPlayer.h"
#include "host/audio/SoundClip.h"
#include "host/base/Guard.h"
#include "host/ui/Canvas.h"

namespace velmora {

namespace {
namespace kit = scene_kit;
constexpr const char* kAudioManagerName = "AudioManager";
constexpr int kDialogCanvasOrder = 100; // over every screen's own UI
constexpr float kMusicVolume = 0.6f;

std::shared_ptr<host::SoundClip> sound(const char* name) {
    std::shared_ptr<host::SoundClip> clip;
    host::guarded([name] { return std::string("loading the sound ") + name; },
                  [&] { clip = host::SoundClip::load(name); });
    return clip;
}
} // namespace

std::vector<std::string> globalTemplateNames() {
    return {PlatformConstants::dispatcher_object_name, kAudioManagerName};
}

void registerGlobalTemplates(host::Engine& engine) {
    if (!engine.hasTemplate(PlatformConstants::dispatcher_object_name)) {
        engine.registerTemplate(
            PlatformConstants::dispatcher_object_name, [](host::SceneObject& root) {
                // The dialog comes active with the template; the dispatcher hides it at creation.
                host::SceneObject& dialog = kit::child(root, CrossPlatform::kLoaddingDialogName);
                dialog.addComponent<host::CanvasScaler>(host::Vec2{750, 1334}, 0.5f);
                dialog.addComponent<host::Canvas>().setSortingOrder(kDialogCanvasOrder);
                kit::backdrop(dialog, "Backdrop");
                kit::label(dialog, "Text", "...", 60, {0.5f, 0.5f}, {600, 120});
                root.addComponent<CrossPlatform>();
            });
    }
    if (!engine.hasTemplate(kAudioManagerName)) {
        engine.registerTemplate(kAudioManagerName, [](host::SceneObject& root) {
            auto& audio = root.addComponent<AudioManager>();
            audio.soundSource = root.addComponent<host::AudioPlayer>();
            host::SceneObject& music = kit::child(root, "Music");
            auto& player = music.addComponent<host::AudioPlayer>();
            player.setClip(sound("sounds/music"));
            player.setLoop(true);
            player.setVolume(kMusicVolume);
            audio.musicSource = player;
            audio.clickSound = sound("sounds/click");
        });
    }
}

} // namespace velmora
