/*
 * Holds the sound and music flags and lets them decide what plays and which picture a switch
 * shows. awake registers the instance that the static operations reach through Require, and start
 * then loads the flags from the stored preferences. A flip changes its flag first, because the
 * music player, the stored value and the picture are all derived from it.
 */
#include "game/shell/AudioManager.h"

#include "game/saved_state/MyPlayerPrefs.h"
#include "host/core/SceneObject.h"
#include "host/ui/UIImage.h"

#include <stdexcept>

namespace velmora {

host::Handle<AudioManager> AudioManager::instance;

AudioManager* AudioManager::Instance() {
    return instance.get();
}

AudioManager& AudioManager::Require() {
    if (AudioManager* registered = Instance()) {
        return *registered;
    }
    throw std::logic_error("there is no sound service (AudioManager)");
}

void AudioManager::awake() {
    if (!instance) {
        instance = host::Handle<AudioManager>(this);
    }
}

void AudioManager::start() {
    isSoundOpened = MyPlayerPrefs::GetInt(SoundsOpenOrClose, 1) != 0;
    isMusicOpened = MyPlayerPrefs::GetInt(MusicOpenOrClose, 1) != 0;
    checkAndPlayOrStopMusic();
}

void AudioManager::checkAndPlayOrStopMusic() {
    if (!musicSource) {
        return;
    }
    if (isMusicOpened && !musicSource->isPlaying()) {
        musicSource->play();
    } else if (!isMusicOpened && musicSource->isPlaying()) {
        musicSource->stop();
    }
}

void AudioManager::setMusic(std::shared_ptr<host::SoundClip> track) {
    if (!musicSource) {
        return;
    }
    musicSource->setClip(std::move(track));
    // Before start the flags still hold their defaults, so playing here could start music for a
    // player who has switched it off.
    if (started()) {
        checkAndPlayOrStopMusic();
    }
}

void AudioManager::PlaySound(const std::shared_ptr<host::SoundClip>& clip) {
    AudioManager& self = Require();
    // A null clip, such as UiKit's sound gives for a file that failed to load, is skipped quietly.
    if (self.isSoundOpened && clip && self.soundSource) {
        self.soundSource->playOneShot(clip);
    }
}

void AudioManager::PlayClickSound() {
    // Require runs even when sound effects are off, so a missing service throws in either case.
    PlaySound(Require().clickSound);
}

void AudioManager::SetSound(host::Button& button) {
    AudioManager& self = Require();
    self.isSoundOpened = !self.isSoundOpened;
    MyPlayerPrefs::SetInt(SoundsOpenOrClose, self.isSoundOpened ? 1 : 0);
    UpdateSoundButton(button);
}

void AudioManager::SetMusic(host::Button& button) {
    AudioManager& self = Require();
    self.isMusicOpened = !self.isMusicOpened;
    // Must follow the flip, since the check reads the new flag to choose between play and stop.
    self.checkAndPlayOrStopMusic();
    MyPlayerPrefs::SetInt(MusicOpenOrClose, self.isMusicOpened ? 1 : 0);
    UpdateMusicButton(button);
}

void AudioManager::UpdateSoundButton(host::Button& button) {
    AudioManager& self = Require();
    setButtonImage(button, self.isSoundOpened ? self.soundNormalImage : self.soundDisableImage);
}

void AudioManager::UpdateMusicButton(host::Button& button) {
    AudioManager& self = Require();
    setButtonImage(button, self.isMusicOpened ? self.musicNormalImage : self.musicDisableImage);
}

void AudioManager::setButtonImage(host::Button& button,
                                  const std::shared_ptr<host::Sprite>& sprite) {
    // A button without an image on its own object is left as it is; the flag has been changed and
    // stored all the same.
    if (host::UIImage* image = button.getComponent<host::UIImage>()) {
        image->setSprite(sprite);
    }
}

} // namespace velmora
