/*
 * Plays one-shot effects, emoji sounds and separately stoppable sounds, and eases the shared
 * sources towards their volume targets. AfterAwake puts three sources on the manager's own object
 * and loads the two targets, which Update then approaches frame by frame. A stoppable sound
 * instead gets a scene object of its own, tracked in _sfxSources until it ends or is stopped.
 * WantsFrames reports whether Update still has a volume to move or a tracked sound to clean up.
 */
#include "foundation/AudioManager.h"
#include "engine/core/Time.h"
#include "foundation/SaveManager.h"

#include <algorithm>
#include <cmath>

using Engine::Audio::AudioSource;

namespace {
// Closer than this, a gliding volume is where it goes (the glide only ever nears its target).
constexpr float kSettledGlide = 1e-4f;
} // namespace

void AudioManager::AfterAwake() {
    Singleton::AfterAwake();
    auto& sfx = GameObject().AddComponent<AudioSource>();
    sfx.SetLoop(false);
    sfx.SetPlayOnAwake(false);
    sfxSource = sfx;
    auto& music = GameObject().AddComponent<AudioSource>();
    music.SetLoop(true);
    music.SetPlayOnAwake(true); // no clip is ever given, so nothing sounds
    musicSource = music;
    auto& emoji = GameObject().AddComponent<AudioSource>();
    emoji.SetLoop(false);
    emoji.SetPlayOnAwake(false);
    emojiSfxSource = emoji;
    if (SaveManager::HasKey("music_volume")) {
        currentMusicVolume = SaveManager::Get<float>("music_volume");
        currentSFXVolume = SaveManager::Get<float>("sfx_volume");
    } else {
        currentMusicVolume = 1;
        currentSFXVolume = 1;
    }
}

bool AudioManager::WantsFrames() const {
    if (!_sfxSources.empty()) return true;
    auto gliding = [](const Engine::Ref<AudioSource>& source, float target) {
        const AudioSource* s = source.Get();
        return s && std::abs(s->Volume() - target) > kSettledGlide;
    };
    return gliding(sfxSource, currentSFXVolume) || gliding(emojiSfxSource, currentSFXVolume) ||
           gliding(musicSource, currentMusicVolume);
}

void AudioManager::Update() {
    // The step is a share of the remaining gap: with a 0.1 s frame k is 0.3, so a volume going
    // from 1 to 0 passes 0.7, then 0.49. The clamp makes a frame longer than a third of a second
    // land on the target instead of overshooting it.
    const float k = std::clamp(static_cast<float>(Engine::Time::DeltaTime()) * 3.0f, 0.0f, 1.0f);
    auto glide = [k](AudioSource* s, float target) {
        if (s) s->SetVolume(s->Volume() + (target - s->Volume()) * k);
    };
    glide(sfxSource.Get(), currentSFXVolume);
    glide(emojiSfxSource.Get(), currentSFXVolume);
    glide(musicSource.Get(), currentMusicVolume);
    // destroy the finished stoppable sounds in one pass, forget them in a second
    for (auto& s : _sfxSources)
        if (AudioSource* src = s.Get(); src && !src->IsPlaying()) Engine::Destroy(src->GameObject());
    std::erase_if(_sfxSources, [](const auto& s) {
        AudioSource* src = s.Get();
        return !src || src->GameObject().IsDestroying() || !src->IsPlaying();
    });
}

void AudioManager::PlayCustomSFX(const SFX& sfx, std::optional<float> overrideVolume) {
    if (!sfx.Clip) return;
    // An override replaces the effect's own volume rather than scaling it, and an override of 0
    // counts as given.
    if (AudioSource* s = sfxSource.Get()) s->PlayOneShot(sfx.Clip, overrideVolume.value_or(sfx.Volume));
}

void AudioManager::PlayStoppableSFX(const SFX& sfx) {
    if (!sfx.Clip) return;
    auto& source = Engine::SceneObject::Create("StoppableSFX").AddComponent<AudioSource>();
    source.SetClip(sfx.Clip);
    source.SetVolume(sfx.Volume);
    source.Play();
    // Its volume was set directly and stays there, since Update glides just the three shared
    // sources.
    _sfxSources.emplace_back(source);
}

void AudioManager::StopStoppableSFX(const SFX& sfx) {
    if (!sfx.Clip) return;
    // Sounds are matched by clip, so every running copy stops, including one started from another
    // SFX that shares the clip.
    for (auto& s : _sfxSources)
        if (AudioSource* src = s.Get(); src && src->Clip() == sfx.Clip) {
            src->Stop();
            Engine::Destroy(src->GameObject());
        }
    std::erase_if(_sfxSources, [&](const auto& s) {
        AudioSource* src = s.Get();
        return !src || src->Clip() == sfx.Clip;
    });
}

void AudioManager::PlayEmojisSFX(const std::shared_ptr<const Engine::Audio::AudioClip>& clip) {
    if (!clip) return;
    if (AudioSource* s = emojiSfxSource.Get()) {
        // One source serves all emojis, so a new one cuts off the one before.
        s->Stop();
        s->SetClip(clip);
        s->Play();
    }
}

void AudioManager::Click() {
    if (HasInstance()) Instance().PlayClickSFX();
}

void MenuIntroSFX::Start() {
    if (AudioManager::HasInstance()) AudioManager::Instance().PlayMenuIntroSFX();
}
