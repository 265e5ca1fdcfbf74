/*
 * Scatters icons around their origin, then sends each to the destination and hides it there.
 * PlayTween starts a coroutine that releases the icons one by one; after that each icon moves on
 * through tween callbacks, from the burst to Fly to Arrive, so several can be under way at once.
 * The callbacks of one run share a Run object, which limits its action to a single call.
 */
#include "foundation/TweenItems.h"
#include "engine/core/Random.h"
#include "engine/core/RectTransform.h"
#include "engine/tween/Tweening.h"

namespace Tw = Engine::Tweening;
using Engine::RectTransform;
using Engine::Ref;

void TweenItems::InitTween() {
    for (auto& item : items)
        if (auto* rt = item.Get()) rt->GameObject().SetActive(false);
}

void TweenItems::PlayTween(float delay, std::function<void()> onPlay) {
    auto run = std::make_shared<Run>();
    run->onPlay = std::move(onPlay);
    StartRoutine(PlayRoutine(delay, std::move(run)));
}

Engine::Routine TweenItems::PlayRoutine(float delay, std::shared_ptr<Run> run) {
    co_await Engine::WaitSeconds{delay};
    run->isActionPlayed = false;
    // An index and a fresh size check stay valid if the list changes during a wait.
    for (size_t i = 0; i < items.size(); ++i) {
        Ref<RectTransform> item = items[i];
        if (auto* rt = item.Get()) {
            rt->SetAnchoredPosition({0, 0});
            rt->GameObject().SetActive(true);
            const float rx = Engine::Random::Range(-randomationRadius, randomationRadius);
            const float ry = Engine::Random::Range(-randomationRadius, randomationRadius);
            Ref<TweenItems> self(*this);
            Tw::AnchorPos(*rt, {rx, ry}, creationEaseDuration)
                .SetEase(creationEase)
                .SetLink(*this)
                .OnComplete([self, item, run] {
                    if (TweenItems* t = self.Get()) t->Fly(item, run);
                });
        }
        // A missing icon still costs its delay. With the default times the first icon arrives
        // after 0.2 + 0.5 = 0.7 seconds, when those due at 0.2, 0.4 and 0.6 are already out.
        co_await Engine::WaitSeconds{delayBetweenItems};
    }
}

void TweenItems::Fly(const Ref<RectTransform>& item, const std::shared_ptr<Run>& run) {
    auto* rt = item.Get();
    if (!rt) return;
    // A destination that is gone leaves the icon where the burst put it.
    Engine::Vector2 target = rt->AnchoredPosition();
    if (auto* dest = destination.Get()) target = dest->LocalXY();
    Ref<TweenItems> self(*this);
    Tw::AnchorPos(*rt, target, moveEaseDuration)
        .SetEase(moveEase)
        .SetLink(*this)
        .OnComplete([self, item, run] {
            if (TweenItems* t = self.Get()) t->Arrive(item, run);
        });
}

void TweenItems::Arrive(const Ref<RectTransform>& item, const std::shared_ptr<Run>& run) {
    if (auto* rt = item.Get()) rt->GameObject().SetActive(false);
    const float volume = sfxOnEnd.Volume + Engine::Random::Range(-0.2f, 0.2f);
    if (AudioManager::HasInstance()) AudioManager::Instance().PlayCustomSFX(sfxOnEnd, volume);
    if (!run->isActionPlayed) {
        // Set before the call, so an arrival caused by the action itself cannot run it again.
        run->isActionPlayed = true;
        if (run->onPlay) run->onPlay();
    }
}
