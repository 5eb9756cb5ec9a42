/*
 * Simulates playback with a map of voices, each holding its start time and duration, and compares
 * these with the time passed in by the caller. Nothing runs in the background: a voice that has
 * ended stays in the map until the next start() sweeps it out, so queries test audibility as well
 * as presence.
 */
#include "host/audio/TimedAudioBackend.h"

#include "host/audio/SoundClip.h"

namespace host {

// The end is exclusive: 1.5 seconds started at 12.0 are audible at 13.4 but not at 13.5. A clip of
// duration 0 is not audible unless it loops.
bool TimedAudioBackend::audible(const Voice& voice, AudioTime at) {
    return voice.loop || at.unscaledTime < voice.startedAt + voice.duration;
}

void TimedAudioBackend::forgetEnded(AudioTime at) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        it = audible(it->second, at) ? std::next(it) : voices_.erase(it);
    }
}

VoiceId TimedAudioBackend::start(const SoundClip& clip, const VoiceRequest& request) {
    forgetEnded(request.at);
    const VoiceId id = nextVoice_++;
    voices_[id] = Voice{clip.name(),    request.playerName,      request.loop,
                        request.volume, request.at.unscaledTime, clip.duration()};
    return id;
}

void TimedAudioBackend::stop(VoiceId voice, AudioTime at) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) {
        return;
    }
    // Copied, because the erase destroys the entry before onStopped() gets to see it.
    const Voice stopped = it->second;
    voices_.erase(it);
    if (audible(stopped, at)) {
        onStopped(stopped, at);
    }
}

bool TimedAudioBackend::isPlaying(VoiceId voice, AudioTime at) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && audible(it->second, at);
}

void TimedAudioBackend::setVolume(VoiceId voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) {
        it->second.volume = volume;
    }
}

void TimedAudioBackend::stopAll() {
    voices_.clear();
}

int TimedAudioBackend::playingCount(AudioTime at) const {
    int n = 0;
    for (const auto& [id, voice] : voices_) {
        n += audible(voice, at) ? 1 : 0;
    }
    return n;
}

} // namespace host
