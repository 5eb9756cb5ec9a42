#include "host/audio/Audio.h"

#include <memory>

#include "host/audio/MixerAudioBackend.h"
#include "host/audio/RecordingAudioBackend.h"
#include "host/audio/TimedAudioBackend.h"
#include "host/core/Engine.h"
#include "host/core/Log.h"

namespace host {

namespace {

struct State {
    std::unique_ptr<AudioBackend> backend;
    bool mixer = false;
    RecordingAudioBackend* recorder = nullptr;
    bool reportedNoDevice = false;
    unsigned long long generation = 1;
    // The engine whose sounds play now, and a token that lives exactly as long as it does (held
    // by the app hook we give it), so a later engine at the same address is still seen as new.
    Engine* engine = nullptr;
    std::weak_ptr<const int> engineAlive;
};

// Never destroyed: players of an engine torn down at exit still reach it.
State& state() {
    static State* s = new State();
    return *s;
}

void replace(std::unique_ptr<AudioBackend> backend, bool mixer, RecordingAudioBackend* recorder) {
    State& s = state();
    s.backend.reset(); // a mixer closes before another opens
    s.backend = std::move(backend);
    s.mixer = mixer;
    s.recorder = recorder;
    ++s.generation;
}

bool openMixer() {
    State& s = state();
    replace(nullptr, false, nullptr);
    std::string error;
    if (auto mixer = MixerAudioBackend::open(error)) {
        replace(std::move(mixer), true, nullptr);
        return true;
    }
    if (!s.reportedNoDevice) {
        s.reportedNoDevice = true;
        log::warning("audio: no audio device (", error, "): the game runs without sound");
    }
    replace(std::make_unique<TimedAudioBackend>(), false, nullptr);
    return false;
}

} // namespace

AudioBackend& Audio::backend() {
    if (!state().backend) {
        openMixer();
    }
    return *state().backend;
}

AudioBackend& Audio::backendFor(Engine& engine) {
    State& s = state();
    AudioBackend& current = backend();
    if (s.engine == &engine && !s.engineAlive.expired()) {
        return current;
    }
    current.stopAll();
    if (s.recorder) {
        s.recorder->clear();
    }
    ++s.generation;
    auto alive = std::make_shared<const int>(0);
    s.engine = &engine;
    s.engineAlive = alive;
    engine.addAppHook("host.audio", [alive](bool quitting, bool paused) {
        if (!quitting) {
            Audio::backend().setPaused(paused);
        }
    });
    return current;
}

bool Audio::useMixerBackend() { return openMixer(); }

RecordingAudioBackend& Audio::useRecordingBackend() {
    auto recorder = std::make_unique<RecordingAudioBackend>();
    RecordingAudioBackend& ref = *recorder;
    replace(std::move(recorder), false, &ref);
    return ref;
}

void Audio::useSilentBackend() { replace(std::make_unique<TimedAudioBackend>(), false, nullptr); }

RecordingAudioBackend* Audio::recording() { return state().recorder; }

bool Audio::isMixerOpen() { return state().mixer; }

unsigned long long Audio::generation() { return state().generation; }

void Audio::reset() {
    State& s = state();
    replace(nullptr, false, nullptr);
    s.reportedNoDevice = false;
    s.engine = nullptr;
    s.engineAlive.reset();
}

} // namespace host
