// The game's sound service: sound effects on request, one music track, and the two player
// switches (sound effects, music), stored as the integers 1 (on) and 0 (off) under
// "SoundsOpenOrClose" and "MusicOpenOrClose" (default on; any stored value but 0 reads as on).
// Writing a switch does not flush the store.
//
// A component on a global object; the static operations act on the registered instance: the
// first one created while none is registered (a later one is neither registered nor removed).
// They throw std::logic_error when none is registered. The music rule: music on and the track
// not playing, start it; music off and playing, stop it; a playing track is never restarted.
// Main thread only.
#pragma once

#include "host/audio/AudioPlayer.h"
#include "host/audio/SoundClip.h"
#include "host/base/Texture.h"
#include "host/core/Component.h"
#include "host/core/Handle.h"
#include "host/ui/Button.h"

#include <memory>

namespace velmora {

class AudioManager : public host::Component {
public:
    static constexpr const char* SoundsOpenOrClose = "SoundsOpenOrClose";
    static constexpr const char* MusicOpenOrClose = "MusicOpenOrClose";

    // Set by the scene.
    host::Handle<host::AudioPlayer> soundSource;
    host::Handle<host::AudioPlayer> musicSource; // the track, its volume and looping set there
    std::shared_ptr<host::SoundClip> clickSound;
    std::shared_ptr<host::Sprite> soundNormalImage;
    std::shared_ptr<host::Sprite> soundDisableImage;
    std::shared_ptr<host::Sprite> musicNormalImage;
    std::shared_ptr<host::Sprite> musicDisableImage;

    // The registered instance, or nullptr.
    static AudioManager* Instance();

    // Plays the clip once over whatever already plays, when sound effects are on.
    static void PlaySound(const std::shared_ptr<host::SoundClip>& clip);
    static void PlayClickSound();
    // Flip a switch, store it, and show it on the button's image.
    static void SetSound(host::Button& button);
    static void SetMusic(host::Button& button);
    static void UpdateSoundButton(host::Button& button);
    static void UpdateMusicButton(host::Button& button);

    // The music track, when it comes after the service was made: it starts at once if music is
    // on and the service has started (before that, start() starts it).
    void setMusic(std::shared_ptr<host::SoundClip> track);

    bool IsSoundOpened() const { return isSoundOpened; }
    bool IsMusicOpened() const { return isMusicOpened; }

protected:
    void awake() override;
    void start() override;

private:
    static AudioManager& Require();
    void checkAndPlayOrStopMusic();
    static void setButtonImage(host::Button& button, const std::shared_ptr<host::Sprite>& sprite);

    static host::Handle<AudioManager> instance;
    bool isSoundOpened = true;
    bool isMusicOpened = true;
};

} // namespace velmora
