#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "foundation/Singleton.h"

#include <memory>
#include <optional>
#include <vector>

// The persistent sound manager: the sounds screens and games play by name, on shared sources whose volumes
// glide towards the sound-effects and music volumes, plus stoppable sounds and an emoji source.
class AudioManager : public Singleton<AudioManager> {
public:
    struct SFX {
        std::shared_ptr<const Engine::Audio::AudioClip> Clip;
        float Volume = 1;
    };

    SFX clickSFX, closePanelSFX, bubbleSFX, winSFX, loseSFX, drawSFX, tokenTaghTaghSFX, menuIntroSFX,
        messageSentSFX, messageCameSFX, foundPlayerSFX, matchStartSFX, searchingOpponentSFX, timerAlertSFX;

    void PlayClickSFX() { PlayCustomSFX(clickSFX); }
    void PlayClosePanelSFX() { PlayCustomSFX(closePanelSFX); }
    void PlayBubbleSFX() { PlayCustomSFX(bubbleSFX); }
    void PlayTokenTaghTaghSFX() { PlayCustomSFX(tokenTaghTaghSFX); }
    void PlayMenuIntroSFX() { PlayCustomSFX(menuIntroSFX); }
    void PlayWinSFX() { PlayCustomSFX(winSFX); }
    void PlayLoseSFX() { PlayCustomSFX(loseSFX); }
    void PlayDrawSFX() { PlayCustomSFX(drawSFX); }
    void PlayStartMatchSFX() { PlayCustomSFX(matchStartSFX); }
    void PlayFoundPlayerSFX() { PlayCustomSFX(foundPlayerSFX); }
    void PlayMessageSentSFX() { PlayCustomSFX(messageSentSFX); }
    void PlayMessageCameSFX() { PlayCustomSFX(messageCameSFX); }
    void PlaySearchingOpponentsSFX() { PlayCustomSFX(searchingOpponentSFX); }
    void PlayTimerAlertSFX() { PlayStoppableSFX(timerAlertSFX); }
    void StopTimerAlertSFX() { StopStoppableSFX(timerAlertSFX); }
    void PlayEmojisSFX(const std::shared_ptr<const Engine::Audio::AudioClip>& clip);

    void PlayCustomSFX(const SFX& sfx, std::optional<float> overrideVolume = std::nullopt);
    void PlayStoppableSFX(const SFX& sfx);
    void StopStoppableSFX(const SFX& sfx);
    void SetSFXVolume(float value) { currentSFXVolume = value; }
    void SetMusicVolume(float value) { currentMusicVolume = value; }
    float GetSFXVolume() const { return currentSFXVolume; }

    Engine::Audio::AudioSource* SfxSource() const { return sfxSource.Get(); }
    Engine::Audio::AudioSource* MusicSource() const { return musicSource.Get(); }
    Engine::Audio::AudioSource* EmojiSource() const { return emojiSfxSource.Get(); }
    size_t StoppableCount() const { return _sfxSources.size(); }

    void Update() override;
    // While a volume glides or a stoppable sound plays.
    bool WantsFrames() const override;

    // Plays the click sound if the manager is there (buttons call this as their last handler).
    static void Click();

protected:
    void AfterAwake() override;

private:
    Engine::Ref<Engine::Audio::AudioSource> sfxSource, emojiSfxSource, musicSource;
    std::vector<Engine::Ref<Engine::Audio::AudioSource>> _sfxSources;
    float currentSFXVolume = 1;
    float currentMusicVolume = 1;
};

// Plays the menu intro when its scene starts.
class MenuIntroSFX : public Engine::Behaviour {
public:
    void Start() override;
};
