#include "host/audio/AudioPlayer.h"

#include <algorithm>

#include "host/audio/Audio.h"
#include "host/audio/SoundClip.h"
#include "host/core/Engine.h"
#include "host/core/Log.h"

namespace host {

AudioPlayer::AudioPlayer(std::shared_ptr<SoundClip> clip, bool loop, float volume)
    : clip_(std::move(clip)), loop_(loop), volume_(std::clamp(volume, 0.0f, 1.0f)) {}

AudioTime AudioPlayer::now() const {
    const Time& t = engine().time();
    return AudioTime{t.time, t.unscaledTime};
}

bool AudioPlayer::heard(const Voice& voice) const {
    if (voice.id == 0) {
        return false;
    }
    AudioBackend& backend = Audio::backendFor(engine()); // may end an earlier engine's voices
    return voice.generation == Audio::generation() && backend.isPlaying(voice.id, now());
}

bool AudioPlayer::canPlay(const char* what) const {
    if (isActiveAndEnabled() && !isDestroying()) {
        return true;
    }
    log::warning("audio: ", describe(), " cannot ", what, " while it is inactive or disabled");
    return false;
}

VoiceId AudioPlayer::startVoice(const SoundClip& clip, bool oneShot, bool loop, float volume) {
    VoiceRequest request;
    request.playerName = sceneObject().name();
    request.oneShot = oneShot;
    request.loop = loop;
    request.volume = std::clamp(volume, 0.0f, 1.0f);
    request.at = now();
    return Audio::backendFor(engine()).start(clip, request);
}

void AudioPlayer::play() {
    if (!clip_ || !canPlay("play")) {
        return;
    }
    AudioBackend& backend = Audio::backendFor(engine());
    if (own_.id != 0 && own_.generation == Audio::generation()) {
        backend.stop(own_.id, now());
    }
    own_ = Voice{};
    const VoiceId id = startVoice(*clip_, false, loop_, volume_);
    if (id != 0) {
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
    const float scale = std::clamp(volumeScale, 0.0f, 1.0f);
    const VoiceId id = startVoice(*clip, true, false, volume_ * scale);
    if (id != 0) {
        oneShots_.push_back(Voice{id, Audio::generation(), scale, clip});
    }
}

void AudioPlayer::stop() {
    const bool any = own_.id != 0 || !oneShots_.empty();
    if (any) {
        AudioBackend& backend = Audio::backendFor(engine());
        const unsigned long long generation = Audio::generation();
        const AudioTime at = now();
        if (own_.id != 0 && own_.generation == generation) {
            backend.stop(own_.id, at);
        }
        for (const Voice& v : oneShots_) {
            if (v.generation == generation) {
                backend.stop(v.id, at);
            }
        }
    }
    own_ = Voice{};
    oneShots_.clear();
}

bool AudioPlayer::isPlaying() const { return heard(own_); }

int AudioPlayer::oneShotsPlaying() const {
    return static_cast<int>(
        std::count_if(oneShots_.begin(), oneShots_.end(), [this](const Voice& v) { return heard(v); }));
}

void AudioPlayer::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (own_.id == 0 && oneShots_.empty()) {
        return;
    }
    AudioBackend& backend = Audio::backendFor(engine());
    const unsigned long long generation = Audio::generation();
    if (own_.id != 0 && own_.generation == generation) {
        backend.setVolume(own_.id, volume_);
    }
    for (const Voice& v : oneShots_) {
        if (v.generation == generation) {
            backend.setVolume(v.id, volume_ * v.scale);
        }
    }
}

void AudioPlayer::onDisable() { stop(); }

} // namespace host
