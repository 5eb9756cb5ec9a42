// Audio players ("audio sources"): a component that plays its clip, and any clip once over it.
//
// play() starts the player's own clip from its beginning (restarting it if it plays), looping
// when loop is set; isPlaying() tells whether that sound is still heard. playOneShot() plays a
// clip once without touching the player's own sound or other one-shots: they overlap. stop()
// ends the player's own sound and its one-shots. A player that is disabled or whose object
// becomes inactive falls silent; one that is not active and enabled refuses to play (with a
// warning, as that is a caller's mistake).
//
// The volume (0..1) applies to everything the player plays, at once to the sounds already
// playing; a one-shot's scale multiplies it. The loop flag takes effect at the next play().
// Clips are kept alive while they play, so a temporary clip plays to its end.
#pragma once

#include "host/audio/AudioBackend.h"
#include "host/core/Component.h"

#include <memory>
#include <vector>

namespace host {

class SoundClip;

class AudioPlayer : public Component {
public:
    AudioPlayer() = default;
    explicit AudioPlayer(std::shared_ptr<SoundClip> clip, bool loop = false, float volume = 1.0f);

    const std::shared_ptr<SoundClip>& clip() const { return clip_; }
    void setClip(std::shared_ptr<SoundClip> clip) { clip_ = std::move(clip); }
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    float volume() const { return volume_; }
    void setVolume(float volume);

    void play();
    void stop();
    bool isPlaying() const;
    void playOneShot(const std::shared_ptr<SoundClip>& clip, float volumeScale = 1.0f);
    // One-shots of this player still heard.
    int oneShotsPlaying() const;

protected:
    void onDisable() override;

private:
    struct Voice {
        VoiceId id = 0;
        unsigned long long generation = 0;
        float scale = 1.0f;
        std::shared_ptr<SoundClip> clip;
    };
    static bool live(const Voice& voice);
    bool canPlay(const char* what) const;
    AudioTime now() const;
    bool heard(const Voice& voice) const;
    VoiceId startVoice(const SoundClip& clip, bool oneShot, bool loop, float volume);

    std::shared_ptr<SoundClip> clip_;
    bool loop_ = false;
    float volume_ = 1.0f;
    Voice own_;
    std::vector<Voice> oneShots_;
};

} // namespace host
