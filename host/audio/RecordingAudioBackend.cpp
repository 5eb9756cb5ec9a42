/*
 * Writes down what is started and stopped, while the timed base class still hands out the ids and
 * decides what is audible.
 */
#include "host/audio/RecordingAudioBackend.h"

#include "host/audio/SoundClip.h"

namespace host {

VoiceId RecordingAudioBackend::start(const SoundClip& clip, const VoiceRequest& request) {
    played_.push_back(PlayedSound{clip.name(), request.playerName, request.oneShot, request.loop,
                                  request.volume, request.at.time});
    return TimedAudioBackend::start(clip, request);
}

// Reached from stop() for a voice still audible; one that ran out, or that stopAll() dropped,
// leaves no entry.
void RecordingAudioBackend::onStopped(const Voice& voice, AudioTime at) {
    stopped_.push_back(StoppedSound{voice.clip, voice.player, at.time});
}

std::vector<std::string> RecordingAudioBackend::clipsPlayed() const {
    std::vector<std::string> out;
    out.reserve(played_.size());
    for (const auto& p : played_) {
        out.push_back(p.clip);
    }
    return out;
}

int RecordingAudioBackend::countOf(const std::string& clip) const {
    int n = 0;
    for (const auto& p : played_) {
        n += p.clip == clip ? 1 : 0;
    }
    return n;
}

// Running voices go on, so a sound started earlier can still be logged as stopped.
void RecordingAudioBackend::clear() {
    played_.clear();
    stopped_.clear();
}

} // namespace host
