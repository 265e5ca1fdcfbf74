/*
 * Works out what is sounding from clock readings alone: starting a sound stores its end time in
 * unscaled seconds, and the queries compare that with the present, so nothing needs a per-frame
 * update. Play, PlayOneShot and SetLoop first call Settle to drop what has run out. Play,
 * PlayOneShot and Stop then report to the AudioMonitor.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioMonitor.h"
#include "engine/core/Console.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio {
namespace {
double Now() {
    return Engine::Time::UnscaledTime();
}
} // namespace

void AudioSource::SetLoop(bool loop) {
    Settle();
    if (_playing && _loop && !loop) {
        // finish the round that is sounding
        const double rounds = _length > 0 ? std::floor((Now() - _start) / _length) + 1 : 0;
        // With a start at 10 and a length of 4, turning looping off at 17 gives floor(7 / 4) + 1 =
        // 2 rounds and an end at 18. The end set by Play, 14, would cut the sound at once.
        _end = _start + rounds * _length;
    }
    _loop = loop;
}

void AudioSource::SetVolume(float volume) {
    // NaN needs its own case because clamp would let it through.
    _volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

bool AudioSource::CanPlay(const char* what, const AudioClip* clip) const {
    if (!clip) {
        Console::Warning(std::string("AudioSource:: ") + what + ":: no clip", this);
        return false;
    }
    if (!IsActiveAndEnabled()) {
        Console::Warning(std::string("AudioSource:: ") + what + ":: the source is disabled or inactive",
                         this);
        return false;
    }
    return true;
}

void AudioSource::Record(AudioEvent::Kind kind, const std::string& clip, float scale) const {
    AudioMonitor::Record(AudioEvent{kind, Now(), GameObject().Path(), clip, _volume, scale});
}

void AudioSource::Play() {
    if (!CanPlay("Play", _clip.get())) return;
    Settle();
    _playing = true;
    _start = Now();
    // The length is copied, so a SetClip during playback does not disturb the round arithmetic in
    // SetLoop. One-shots already sounding are left alone.
    _length = _clip->Length;
    _end = _start + _length;
    Record(AudioEvent::Kind::Play, _clip->Name, 1);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!CanPlay("PlayOneShot", clip.get())) return;
    Settle();
    _oneShotEnds.push_back(Now() + clip->Length);
    Record(AudioEvent::Kind::OneShot, clip->Name, volumeScale);
}

void AudioSource::Stop() {
    // Stop needs no clip and no enabled source, so OnDisable can call it.
    _playing = false;
    _oneShotEnds.clear();
    Record(AudioEvent::Kind::Stop, _clip ? _clip->Name : std::string(), 1);
}

bool AudioSource::IsPlaying() const {
    return _playing && (_loop || Now() < _end);
}

int AudioSource::ActiveVoices() const {
    const double now = Now();
    // A one-shot whose end equals now no longer counts, which matches the test in Settle.
    auto shots =
        std::count_if(_oneShotEnds.begin(), _oneShotEnds.end(), [now](double end) { return now < end; });
    return static_cast<int>(shots) + (IsPlaying() ? 1 : 0);
}

void AudioSource::OnEnable() {
    // The clip is checked here so that enabling a source without one gives no warning.
    if (_playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() {
    // A source that is already silent records no stop.
    if (ActiveVoices() > 0) Stop();
}

// Forgets what has ended, so that a later change of Loop cannot bring it back.
void AudioSource::Settle() {
    if (_playing && !IsPlaying()) _playing = false;
    const double now = Now();
    std::erase_if(_oneShotEnds, [now](double end) { return now >= end; });
}

} // namespace Engine::Audio
