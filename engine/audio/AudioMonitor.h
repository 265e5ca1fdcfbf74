#pragma once
#include <string>
#include <vector>

namespace Engine::Audio {

// One play or stop of an audio source.
struct AudioEvent {
    enum class Kind { Play, OneShot, Stop };
    Kind What = Kind::Play;
    double Time = 0;        // unscaled seconds
    std::string ObjectPath; // the source's object
    std::string Clip;       // the clip's name; for a stop, the source's clip (empty when none)
    float Volume = 1;       // the source's volume
    float Scale = 1;        // the one-shot's volume scale; 1 otherwise
};

// What the headless audio did, in order, for tests and logs.
class AudioMonitor {
public:
    static void Record(AudioEvent event);
    // Every play, one-shot and stop.
    static const std::vector<AudioEvent>& Events();
    // The plays and one-shots only.
    static std::vector<AudioEvent> Played();
    static void Clear();
    static void Reset() { Clear(); }
};

} // namespace Engine::Audio
