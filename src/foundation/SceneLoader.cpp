/*
 * Runs a scene change as a routine: cover the screen, wait, load, poll until the load is done,
 * uncover. Both fades work on the same image and first cancel any tween still running on it.
 */
#include "foundation/SceneLoader.h"
#include "engine/core/Scenes.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Image.h"

namespace Tw = Engine::Tweening;

void SceneLoader::LoadScene(const std::string& sceneName, bool useFade, std::optional<float> fadeOutDuration,
                            bool /*useFadeout*/) {
    // the cover is lifted after every faded load, whatever useFadeout says
    const float outDuration = fadeOutDuration.value_or(fadeDuration);
    StartRoutine(LoadRoutine(sceneName, useFade, outDuration));
}

bool SceneLoader::IsInScene(const std::string& sceneName) const {
    return Engine::Scenes::Active().Name() == sceneName;
}

// The name is taken by value because the routine outlives the caller's string once it suspends.
Engine::Routine SceneLoader::LoadRoutine(std::string sceneName, bool useFade, float fadeOutDuration) {
    if (useFade) FadeIn();
    // This wait lasts as long as the fade-in, so loading starts behind a full cover; it also runs
    // when useFade is false.
    co_await Engine::WaitSeconds{fadeDuration};
    auto op = Engine::Scenes::LoadAsync(sceneName);
    while (!op.IsDone())
        co_await Engine::NextFrame{};
    if (useFade) FadeOut(fadeOutDuration);
}

void SceneLoader::FadeIn() {
    Engine::Ui::Image* image = screenFade.Get();
    if (!image) return;
    Tw::KillTarget(*image);
    // The image may be destroyed before the callback runs, so it is looked up again there.
    Engine::Ref<Engine::Ui::Image> ref(*image);
    const float d = fadeDuration;
    Tw::Fade(*image, 0.0f, 0.0f).OnComplete([ref, d] {
        if (auto* img = ref.Get()) Tw::Fade(*img, 1.0f, d);
    });
}

void SceneLoader::FadeOut(float duration) {
    Engine::Ui::Image* image = screenFade.Get();
    if (!image) return;
    Tw::KillTarget(*image);
    Engine::Ref<Engine::Ui::Image> ref(*image);
    Tw::Fade(*image, 1.0f, 0.0f).OnComplete([ref, duration] {
        if (auto* img = ref.Get()) Tw::Fade(*img, 0.0f, duration);
    });
}
