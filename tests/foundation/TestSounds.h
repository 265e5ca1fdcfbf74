#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMonitor.h"
#include "engine/core/SceneObject.h"
#include "foundation/AudioManager.h"

#include <memory>
#include <string>
#include <vector>

namespace TestSounds {

inline std::shared_ptr<const Engine::Audio::AudioClip> Clip(const std::string& name) {
    return std::make_shared<const Engine::Audio::AudioClip>(Engine::Audio::AudioClip{name, 0.2});
}

// A sound manager whose click and close-panel entries have the clips "click" and "close".
inline AudioManager& AddAudioManager() {
    auto& audio = Engine::SceneObject::Create("Audio").AddComponent<AudioManager>();
    audio.clickSFX = {Clip("click"), 1};
    audio.closePanelSFX = {Clip("close"), 1};
    return audio;
}

// The names of the clips played so far, in order.
inline std::vector<std::string> PlayedClips() {
    std::vector<std::string> names;
    for (const auto& e : Engine::Audio::AudioMonitor::Played())
        names.push_back(e.Clip);
    return names;
}

} // namespace TestSounds
