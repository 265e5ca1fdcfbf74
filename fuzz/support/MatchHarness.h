#pragma once
// A signed-in app on the test engine (virtual clock, fake HTTP, fake socket) with one game's scene open, fed
// by a fuzz input: what the server sends during a match, as lines.
//
//   http METHOD PATH STATUS BODY   the answer the fake server gives to that request from now on
//   wait SECONDS                   the virtual clock runs (at most 30 s a line, 60 s an input)
//   tap NAME                       the player taps a visible object, when there is one
//   EVENT JSON                     the socket delivers the event with that payload
//
// Each input starts afresh: the engine is restarted and the game's scene is loaded again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Fuzz {

struct GameUnderTest {
    std::string serverId; // in the games catalogue ("MENCH", ...)
    std::string word;     // in the game's paths ("ludo", ...)
    // The game's own POSTs in match "m1" ("/m1/roll-dice"); these, matchmaking, leaving and the end report
    // are answered OK unless the input says otherwise.
    std::vector<std::string> posts;
    std::vector<void (*)(std::string_view)> decoders; // each event payload also goes straight to these
};

// Runs one input against the game; aborts on a broken promise of the engine (an unhandled error other than
// a packet that did not read).
void RunMatch(const GameUnderTest& game, const std::uint8_t* data, std::size_t size);

// A decoder that reads a payload into packet P and writes it back, a read error being no finding.
template <class P>
void Decode(std::string_view text);

} // namespace Fuzz

#include "engine/json/Json.h"
#include "engine/json/JsonReadError.h"

namespace Fuzz {

template <class P>
void Decode(std::string_view text) {
    auto value = Engine::Json::TryParse(text);
    if (!value) return;
    try {
        const P packet = Engine::Json::FromJson<P>(*value);
        (void)Engine::Json::ToText(packet);
    } catch (const Engine::Json::JsonReadError&) {
    }
}

} // namespace Fuzz
