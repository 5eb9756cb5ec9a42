/*
 * Gives each voice an id of its own and keeps it in one of two maps: timed_, answered by the
 * clock, or onMixer_, which leads to the mixer's id. The opening thread leaves its result in
 * opening_, error_ and notice_ and then raises done_. settle() reads them only after seeing that
 * flag, moves the mixer into mixer_ and restarts held loops under the ids already handed out.
 * Calls that start or change voices run settle() first, so a finished opening is taken over before
 * they act.
 */
#include "host/audio/OpeningMixerBackend.h"

#include "host/audio/SoundClip.h"
#include "host/base/Log.h"

#include <SDL.h>
#include <utility>

namespace host {

OpeningMixerBackend::OpeningMixerBackend(Settled settled, Opener opener)
    : OpeningMixerBackend(Held{}, std::move(settled), std::move(opener)) {
    begin();
}

OpeningMixerBackend::OpeningMixerBackend(Held, Settled settled, Opener opener)
    : settled_(std::move(settled)), opener_(std::move(opener)) {}

void OpeningMixerBackend::begin() {
    if (begun_) {
        return;
    }
    begun_ = true;
    thread_ = SDL_CreateThread(&OpeningMixerBackend::openOnThread, "audio device", this);
    // Even when the device opens inside this call, the result waits in opening_ until settle(), so
    // the callback does not run from begin().
    if (thread_ == nullptr) {
        openOnThread(this);
    }
}

OpeningMixerBackend::~OpeningMixerBackend() {
    // The thread writes into this object, so its members must outlive it. An opening that was
    // never settled ends here without the callback.
    if (thread_ != nullptr) {
        SDL_WaitThread(thread_, nullptr);
    }
    if (mixer_) {
        mixer_->stopAll();
    }
    carried_.clear(); // their samples go before the mixer closes
    mixer_.reset();
    opening_.reset();
}

int OpeningMixerBackend::openOnThread(void* self) {
    auto* backend = static_cast<OpeningMixerBackend*>(self);
    backend->opening_ = backend->opener_(backend->error_, &backend->notice_);
    // Pairs with the acquire in settle(): seeing true there guarantees that the results written
    // above are visible. They must not be written after this.
    backend->done_.store(true, std::memory_order_release);
    return 0;
}

bool OpeningMixerBackend::settle(bool wait) {
    if (over_) {
        return true;
    }
    if (wait && thread_ != nullptr) {
        SDL_WaitThread(thread_, nullptr);
        thread_ = nullptr;
    }
    if (!done_.load(std::memory_order_acquire)) {
        return false;
    }
    if (thread_ != nullptr) {
        SDL_WaitThread(thread_, nullptr);
        thread_ = nullptr;
    }
    // Set before the callback, so that a call back into this object from there does not take the
    // mixer over twice.
    over_ = true;
    if (!notice_.empty()) {
        log::info(notice_);
    }
    mixer_ = std::move(opening_);
    if (mixer_) {
        for (auto it = timed_.begin(); it != timed_.end();) {
            if (!it->second.request.loop || !it->second.clip) {
                ++it;
                continue;
            }
            // The stored request includes any volume set while the loop was held.
            const VoiceId onMixer = mixer_->start(*it->second.clip, it->second.request);
            if (onMixer != 0) {
                onMixer_[it->first] = onMixer;
                carried_[it->first] = it->second.clip; // its samples play while it lives
            }
            it = timed_.erase(it);
        }
        // After the loops carried over: the mixer pauses what plays, not what starts later.
        if (paused_) {
            mixer_->setPaused(true);
        }
    }
    if (settled_) {
        settled_(mixer_ != nullptr, error_);
    }
    return true;
}

std::string_view OpeningMixerBackend::name() const {
    return mixer_ ? mixer_->name() : over_ ? "silent" : "opening";
}

bool OpeningMixerBackend::audible(const Timed& voice, AudioTime at) {
    // A one-shot of 0.5 s started at 10.0 is audible up to, but not at, 10.5; one with a duration
    // of 0 never is.
    return voice.request.loop || at.unscaledTime < voice.request.at.unscaledTime + voice.duration;
}

VoiceId OpeningMixerBackend::start(const SoundClip& clip, const VoiceRequest& request) {
    settle();
    const VoiceId id = next_++;
    if (mixer_) {
        const VoiceId onMixer = mixer_->start(clip, request);
        if (onMixer == 0) {
            return 0;
        }
        onMixer_[id] = onMixer;
        return id;
    }
    // Drops ended one-shots, which otherwise stay in the map until someone stops them.
    for (auto it = timed_.begin(); it != timed_.end();) {
        it = audible(it->second, request.at) ? std::next(it) : timed_.erase(it);
    }
    Timed voice{nullptr, request, clip.duration()};
    if (request.loop && !over_) {
        // Its own clip over the same bytes, for the mixer: the player's may be gone by then.
        voice.clip = std::make_shared<SoundClip>(clip.name(), clip.sharedBytes());
    }
    timed_[id] = std::move(voice);
    return id;
}

void OpeningMixerBackend::stop(VoiceId voice, AudioTime at) {
    settle();
    if (auto it = onMixer_.find(voice); it != onMixer_.end()) {
        // Stopped before carried_ lets go of the clip, whose samples the channel may still be
        // playing.
        mixer_->stop(it->second, at);
        onMixer_.erase(it);
        carried_.erase(voice);
        return;
    }
    timed_.erase(voice);
}

bool OpeningMixerBackend::isPlaying(VoiceId voice, AudioTime at) const {
    if (auto it = onMixer_.find(voice); it != onMixer_.end()) {
        return mixer_->isPlaying(it->second, at);
    }
    auto it = timed_.find(voice);
    return it != timed_.end() && audible(it->second, at);
}

void OpeningMixerBackend::setVolume(VoiceId voice, float volume) {
    settle();
    if (auto it = onMixer_.find(voice); it != onMixer_.end()) {
        mixer_->setVolume(it->second, volume);
    } else if (auto timed = timed_.find(voice); timed != timed_.end()) {
        timed->second.request.volume = volume;
    }
}

void OpeningMixerBackend::stopAll() {
    settle();
    if (mixer_) {
        mixer_->stopAll();
    }
    // One-shots from before the handover can still be in timed_ beside the mixer's voices, so all
    // the maps are emptied.
    onMixer_.clear();
    carried_.clear();
    timed_.clear();
}

void OpeningMixerBackend::setPaused(bool paused) {
    settle();
    paused_ = paused;
    if (mixer_) {
        mixer_->setPaused(paused);
    }
}

} // namespace host
