#include "host/audio/Audio.h"

#include "host/audio/MixerAudioBackend.h"
#include "host/audio/OpeningMixerBackend.h"
#include "host/audio/RecordingAudioBackend.h"
#include "host/audio/TimedAudioBackend.h"
#include "host/base/Log.h"
#include "host/core/Engine.h"

#include <algorithm>
#include <memory>

namespace host {

struct AudioSession::Shared {
    std::unique_ptr<AudioBackend> backend;
    bool mixer = false;
    // Points into backend without owning it, and is null unless that backend is the recorder.
    // replace() sets both together so that it cannot dangle.
    RecordingAudioBackend* recorder = nullptr;
    bool reportedNoDevice = false;
    unsigned long long generation = 1;
    int sessions = 0; // engines with sounds now
};

namespace {

using State = AudioSession::Shared;

// Held by every session too, so that an engine destroyed late (at the program's exit) still
// finds it; freed with the last holder.
const std::shared_ptr<State>& shared() {
    static const std::shared_ptr<State> s = std::make_shared<State>();
    return s;
}

State& state() {
    return *shared();
}

void replace(std::unique_ptr<AudioBackend> backend, bool mixer, RecordingAudioBackend* recorder) {
    State& s = state();
    s.backend.reset(); // a mixer closes before another opens
    s.backend = std::move(backend);
    s.mixer = mixer;
    s.recorder = recorder;
    ++s.generation;
}

void reportNoDevice(const std::string& error) {
    State& s = state();
    if (!s.reportedNoDevice) {
        s.reportedNoDevice = true;
        log::warning("audio: no audio device (", error, "): the game runs without sound");
    }
}

bool openMixer() {
    replace(nullptr, false, nullptr);
    std::string error;
    if (auto mixer = MixerAudioBackend::open(error)) {
        replace(std::move(mixer), true, nullptr);
        return true;
    }
    reportNoDevice(error);
    replace(std::make_unique<TimedAudioBackend>(), false, nullptr);
    return false;
}

// The process's backend when it is a mixer still opening (or just opened).
OpeningMixerBackend* opening() {
    return dynamic_cast<OpeningMixerBackend*>(state().backend.get());
}

// Voices kept beyond this many are checked for having ended.
constexpr std::size_t kVoicesBeforePruning = 64;

} // namespace

AudioBackend& Audio::backend() {
    if (!state().backend) {
        openMixer();
    }
    return *state().backend;
}

AudioBackend& Audio::backendFor(Engine& engine) {
    return engine.subsystem<AudioSession>();
}

bool Audio::useMixerBackend() {
    return openMixer();
}

void Audio::finishOpening() {
    if (OpeningMixerBackend* backend = opening()) {
        backend->settle(true);
    }
}

namespace {

void installOpeningMixer(bool beginNow) {
    replace(nullptr, false, nullptr); // a mixer closes before another opens
    auto settled = [](bool opened, const std::string& error) {
        if (opened) {
            state().mixer = true;
        } else {
            reportNoDevice(error);
        }
    };
    replace(std::make_unique<OpeningMixerBackend>(OpeningMixerBackend::Held{}, settled), false,
            nullptr);
    if (OpeningMixerBackend* backend = opening(); backend && beginNow) {
        backend->begin();
        backend->settle(); // opened at once where no thread could be started
    }
}

} // namespace

void Audio::openMixerInBackground() {
    installOpeningMixer(true);
}

void Audio::openMixerAfterFirstFrame() {
    installOpeningMixer(false);
}

RecordingAudioBackend& Audio::useRecordingBackend() {
    auto recorder = std::make_unique<RecordingAudioBackend>();
    // Taken before the move below, which leaves the unique_ptr empty; the recorder itself stays at
    // the same address.
    RecordingAudioBackend& ref = *recorder;
    replace(std::move(recorder), false, &ref);
    return ref;
}

void Audio::useSilentBackend() {
    replace(std::make_unique<TimedAudioBackend>(), false, nullptr);
}

RecordingAudioBackend* Audio::recording() {
    return state().recorder;
}

bool Audio::isMixerOpen() {
    return state().mixer;
}

unsigned long long Audio::generation() {
    return state().generation;
}

void Audio::reset() {
    State& s = state();
    replace(nullptr, false, nullptr);
    s.reportedNoDevice = false;
}

// ---- AudioSession ----------------------------------------------------------------------------

AudioSession::AudioSession(Engine& engine) : Subsystem(engine), shared_(shared()) {
    ++shared_->sessions;
    // A held opening begins with the frame after one was drawn and presented (not at the end of
    // that one: a program that quits after its first frame has no device to wait for). A device
    // opening in the background is taken over in the first frame after it opened.
    auto drawn = std::make_shared<bool>(false);
    engine.addSystem(FramePhase::Messages, SystemOrder::kDefault, *this, "audio device", [drawn] {
        if (OpeningMixerBackend* backend = opening()) {
            if (!backend->begun() && *drawn) {
                backend->begin();
            }
            backend->settle();
        }
    });
    engine.addSystem(FramePhase::Draw, SystemOrder::kDefault, *this, "audio device opening",
                     [drawn] { *drawn = true; });
    engine.addAppHook(*this, "audio", [this](bool quitting, bool paused) {
        if (!quitting) {
            setPaused(paused);
        }
    });
}

AudioSession::~AudioSession() {
    if (--shared_->sessions > 0) {
        stopAll();
        return;
    }
    // The last engine with sounds: what is left is nobody's. A device still opening is waited
    // for: the program quits SDL after its engine, and SDL must not be quit under the opening.
    if (OpeningMixerBackend* backend = opening()) {
        backend->settle(true);
    }
    if (shared_->backend) {
        shared_->backend->stopAll();
    }
    if (shared_->recorder) {
        shared_->recorder->clear();
    }
    ++shared_->generation;
}

std::string_view AudioSession::name() const {
    return Audio::backend().name();
}

VoiceId AudioSession::start(const SoundClip& clip, const VoiceRequest& request) {
    // Fetched before the generation is read, because the first use may open a backend and advance
    // it.
    AudioBackend& backend = Audio::backend();
    // Keeps the list from growing with every sound played. Voices of an older generation are
    // dropped without asking the backend, which does not know them; those still playing stay, so
    // the list can exceed 64.
    if (voices_.size() >= kVoicesBeforePruning) {
        const unsigned long long generation = shared_->generation;
        voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                     [&](const std::pair<VoiceId, unsigned long long>& v) {
                                         return v.second != generation ||
                                                !backend.isPlaying(v.first, request.at);
                                     }),
                      voices_.end());
    }
    const VoiceId voice = backend.start(clip, request);
    if (voice != 0) {
        voices_.emplace_back(voice, shared_->generation);
    }
    return voice;
}

void AudioSession::stop(VoiceId voice, AudioTime at) {
    Audio::backend().stop(voice, at);
}

bool AudioSession::isPlaying(VoiceId voice, AudioTime at) const {
    return Audio::backend().isPlaying(voice, at);
}

void AudioSession::setVolume(VoiceId voice, float volume) {
    Audio::backend().setVolume(voice, volume);
}

void AudioSession::stopAll() {
    std::vector<std::pair<VoiceId, unsigned long long>> voices;
    voices.swap(voices_);
    // Tests the pointer rather than calling Audio::backend(), which would open a device just to
    // stop nothing.
    if (!shared_->backend) {
        return;
    }
    const AudioTime at{engine().time().time, engine().time().unscaledTime};
    for (const auto& [voice, generation] : voices) {
        // The generation is compared first, so a voice number from a replaced backend is never
        // passed to the current one.
        if (generation == shared_->generation && shared_->backend->isPlaying(voice, at)) {
            shared_->backend->stop(voice, at);
        }
    }
}

void AudioSession::setPaused(bool paused) {
    // With no backend yet there is nothing to pause, and a pause must not open one.
    if (shared_->backend) {
        shared_->backend->setPaused(paused);
    }
}

} // namespace host
