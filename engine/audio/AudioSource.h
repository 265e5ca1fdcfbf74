#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMonitor.h"
#include "engine/core/SceneObject.h"

#include <memory>
#include <vector>

namespace Engine::Audio {

// A headless sound player. Play sounds the clip for its length in unscaled time (for ever when looping);
// one-shots sound alongside it, overlap each other and leave IsPlaying alone; Stop silences all of them.
// Every play and stop goes to the AudioMonitor.
class AudioSource : public Component {
public:
    const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }
    // Used by the next Play; what sounds now goes on.
    void SetClip(std::shared_ptr<const AudioClip> clip) { _clip = std::move(clip); }
    bool Loop() const { return _loop; }
    // Turning looping off lets the current round of the clip finish.
    void SetLoop(bool loop);
    float Volume() const { return _volume; }
    // Clamped to [0, 1].
    void SetVolume(float volume);
    // Plays the clip each time the source is enabled, the first time at wake-up.
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool on) { _playOnAwake = on; }

    // (Re)starts the clip from its beginning. Refused with a warning without a clip, or while the source is
    // disabled or its object inactive.
    void Play();
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
    void Stop();
    // The clip started by Play is sounding.
    bool IsPlaying() const;
    // Sounds now: the clip while it plays, plus the one-shots that have not ended.
    int ActiveVoices() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    bool CanPlay(const char* what, const AudioClip* clip) const;
    void Record(AudioEvent::Kind kind, const std::string& clip, float scale) const;
    void Settle();

    std::shared_ptr<const AudioClip> _clip;
    bool _loop = false;
    float _volume = 1;
    bool _playOnAwake = false;

    bool _playing = false;
    double _start = 0;
    double _length = 0; // of the clip that plays
    double _end = 0;    // when not looping
    std::vector<double> _oneShotEnds;
};

} // namespace Engine::Audio
