// The process-wide audio service: which backend the players' sounds go to.
//
// Unless a backend was chosen, the first sound opens the mixer; when there is no audio device
// the game goes on silently on a timed backend (sounds last their duration on the engine's clock
// but nothing is heard), and says so once as a warning.
//
// Sounds belong to an engine. The first sound of a new engine (a test's fresh one, the program
// after Engine::shutdown) ends every voice of the one before, and the recording backend forgets
// what it recorded; the choice of backend stays until reset(). The backend also follows the
// engine's app pause: the mixer pauses every channel while the app is in the background.
#pragma once

#include "host/audio/AudioBackend.h"

#include <string>

namespace host {

class Engine;
class RecordingAudioBackend;

class Audio {
public:
    Audio() = delete;

    // The current backend, opening the default one on first use.
    static AudioBackend& backend();
    // The backend for a sound of this engine: as backend(), after forgetting the voices of an
    // engine that has gone. Players call this.
    static AudioBackend& backendFor(Engine& engine);

    // Opens the mixer (closing whatever backend was in use); false, with the one warning, when
    // there is no device, in which case the silent backend is used.
    static bool useMixerBackend();
    // A new, empty recorder; it stays the backend until another is chosen or reset().
    static RecordingAudioBackend& useRecordingBackend();
    static void useSilentBackend();

    // The current backend when it is the recorder; otherwise nothing.
    static RecordingAudioBackend* recording();
    static bool isMixerOpen();
    // Changes when the backend is replaced or its voices are forgotten: voices that players
    // hold from an earlier generation are gone.
    static unsigned long long generation();

    // Closes the mixer, forgets the choice of backend and whether the missing device was
    // reported: the next sound starts over as at process start.
    static void reset();
};

} // namespace host
