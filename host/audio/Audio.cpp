#include "host/audio/Audio.h"

#include "host/audio/MixerAudioBackend.h"
#include "host/audio/RecordingAudioBackend.h"
#include "host/audio/TimedAudioBackend.h"
#include "host/core/Engine.h"
#include "host/core/Log.h"

#include <memory>

namespace host {

namespace {

struct State {
    std::unique_ptr<AudioBackend> backend;
    bool mixer = false;
    RecordingAudioBackend* recorder = nullptr;
    bool reportedNoDevice = false;
    unsigned long long generation = 1;
    // The engine whose sounds play now. The app hook we give it holds a token whose deleter
    // runs when the engine is destroyed (after all its components), ending that engine's voices
    // at once; the binding number tells a stale token from the current one.
    Engine* engine = nullptr;
    unsigned long long binding = 0;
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

void forgetEngine() {
    State& s = state();
    if (s.backend) {
        s.backend->stopAll();
    }
    if (s.recorder) {
        s.recorder->clear();
    }
    s.engine = nullptr;
    ++s.generation;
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
    if (s.engine == &engine) {
        return current;
    }
    if (s.engine) {
        forgetEngine(); // not seen to die, but its voices are not this engine's
    }
    const unsigned long long binding = ++s.binding;
    std::shared_ptr<const int> alive(new int(0), [binding](const int* token) {
        delete token;
        if (state().binding == binding && state().engine) {
            forgetEngine();
        }
    });
    s.engine = &engine;
    engine.addAppHook("host.audio", [alive, binding](bool quitting, bool paused) {
        State& now = state();
        if (!quitting && now.binding == binding && now.backend) {
            now.backend->setPaused(paused);
        }
    });
    return current;
}

bool Audio::useMixerBackend() {
    return openMixer();
}

RecordingAudioBackend& Audio::useRecordingBackend() {
    auto recorder = std::make_unique<RecordingAudioBackend>();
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
    s.engine = nullptr;
    ++s.binding; // the hook an engine still holds no longer speaks for us
}

} // namespace host
