/*
 * Keeps one process-wide list of audio events in the order they are recorded. Events returns the
 * live list, so a later Record or Clear changes what its caller sees, while Played returns a
 * filtered copy.
 */
#include "engine/audio/AudioMonitor.h"

namespace Engine::Audio {
namespace {
std::vector<AudioEvent>& Log() {
    static std::vector<AudioEvent> events;
    return events;
}
} // namespace

void AudioMonitor::Record(AudioEvent event) {
    Log().push_back(std::move(event));
}
const std::vector<AudioEvent>& AudioMonitor::Events() {
    return Log();
}
std::vector<AudioEvent> AudioMonitor::Played() {
    std::vector<AudioEvent> played;
    for (const auto& e : Log())
        if (e.What != AudioEvent::Kind::Stop) played.push_back(e);
    return played;
}
void AudioMonitor::Clear() {
    Log().clear();
}

} // namespace Engine::Audio
