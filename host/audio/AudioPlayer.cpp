/*
 * Turns play, stop and volume calls on a component into voices of the audio backend. The player
 * keeps the ids that the backend hands out, each with the audio generation it was given in, and
 * checks that pair before it passes an id back. Its own sound has a single slot; one-shots share a
 * list, which playOneShot() prunes before adding to it.
 */
#include "host/audio/AudioPlayer.h"

#include "host/audio/Audio.h"
#include "host/audio/SoundClip.h"
#include "host/base/Log.h"
#include "host/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {
// A volume between 0 and 1; NaN (which clamp lets through) is silence.
float unitVolume(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
} // namespace

AudioPlayer::AudioPlayer(std::shared_ptr<SoundClip> clip, bool loop, float volume)
    : clip_(std::move(clip)), loop_(loop), volume_(unitVolume(volume)) {}

AudioTime AudioPlayer::now() const {
    const Time& t = engine().time();
    return AudioTime{t.time, t.unscaledTime};
}

// A voice of an earlier generation went with its backend or its engine. A current one implies a
// backend, so asking about it never opens a device.
bool AudioPlayer::live(const Voice& voice) {
    return voice.id != 0 && voice.generation == Audio::generation();
}

bool AudioPlayer::heard(const Voice& voice) const {
    return live(voice) && Audio::backend().isPlaying(voice.id, now());
}

bool AudioPlayer::canPlay(const char* what) const {
    if (isActiveAndEnabled()) {
        return true;
    }
    log::warning("audio: ", describe(), " cannot ", what, " while it is inactive or disabled");
    return false;
}

VoiceId AudioPlayer::startVoice(const SoundClip& clip, bool oneShot, bool loop, float volume) {
    AudioBackend& backend = Audio::backendFor(engine());
    VoiceRequest request;
    request.playerName = sceneObject().name();
    request.oneShot = oneShot;
    request.loop = loop;
    request.volume = unitVolume(volume);
    request.at = now();
    return backend.start(clip, request);
}

void AudioPlayer::play() {
    if (!clip_ || !canPlay("play")) {
        return;
    }
    if (live(own_)) {
        Audio::backend().stop(own_.id, now());
    }
    // Emptied before the new start, so that a start that fails (id 0) does not leave the stopped
    // voice standing as the player's own.
    own_ = Voice{};
    const VoiceId id = startVoice(*clip_, false, loop_, volume_);
    if (id != 0) {
        // The voice holds the clip too, so setClip() during play does not release the one being
        // heard.
        own_ = Voice{id, Audio::generation(), 1.0f, clip_};
    }
}

void AudioPlayer::playOneShot(const std::shared_ptr<SoundClip>& clip, float volumeScale) {
    if (!clip || !canPlay("play a one-shot")) {
        return;
    }
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [this](const Voice& v) { return !heard(v); }),
                    oneShots_.end());
    const float scale = unitVolume(volumeScale);
    // A volume of 0.5 and a scale of 0.5 start the voice at 0.25. The scale is stored apart, so a
    // later setVolume(1.0) brings it to 0.5.
    const VoiceId id = startVoice(*clip, true, false, volume_ * scale);
    if (id != 0) {
        oneShots_.push_back(Voice{id, Audio::generation(), scale, clip});
    }
}

void AudioPlayer::stop() {
    // Read once, so that all the voices stopped here share one stop time.
    const AudioTime at = now();
    if (live(own_)) {
        Audio::backend().stop(own_.id, at);
    }
    for (const Voice& v : oneShots_) {
        if (live(v)) {
            Audio::backend().stop(v.id, at);
        }
    }
    own_ = Voice{};
    oneShots_.clear();
}

bool AudioPlayer::isPlaying() const {
    return heard(own_);
}

int AudioPlayer::oneShotsPlaying() const {
    return static_cast<int>(std::count_if(oneShots_.begin(), oneShots_.end(),
                                          [this](const Voice& v) { return heard(v); }));
}

void AudioPlayer::setVolume(float volume) {
    volume_ = unitVolume(volume);
    if (live(own_)) {
        Audio::backend().setVolume(own_.id, volume_);
    }
    for (const Voice& v : oneShots_) {
        if (live(v)) {
            Audio::backend().setVolume(v.id, volume_ * v.scale);
        }
    }
}

// stop() forgets the voices as well, so enabling the component again resumes nothing: play() has
// to be called anew.
void AudioPlayer::onDisable() {
    stop();
}

} // namespace host
