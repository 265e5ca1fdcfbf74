/*
 * Callers start a load and return at once; the private routine carries it through over later
 * frames.
 */
#pragma once
#include "engine/core/Routine.h"
#include "foundation/Singleton.h"

#include <optional>
#include <string>

namespace Engine::Ui {
class Image;
}

// Changes scenes behind a full-screen fade: cover, load in place of the current scene, uncover.
class SceneLoader : public Singleton<SceneLoader> {
public:
    Engine::Ref<Engine::Ui::Image> screenFade;
    // Seconds for covering, and for uncovering when LoadScene gets no duration of its own:
    // LoadMenu passes nullopt, so by default it takes 0.5 each way.
    float fadeDuration = 0.5f;

    void LoadScene(const std::string& sceneName, bool useFade, std::optional<float> fadeOutDuration,
                   bool useFadeout);
    void LoadMenu() { LoadScene("Menu", true, std::nullopt, false); }
    void RestartGame() { LoadScene("Init", true, std::nullopt, false); }
    bool IsInScene(const std::string& sceneName) const;

private:
    Engine::Routine LoadRoutine(std::string sceneName, bool useFade, float fadeOutDuration);
    void FadeIn();
    void FadeOut(float duration);
};
