/*
 * Percent-encodes a path segment through the engine's Url helper.
 */
#include "network/rest/Repository.h"
#include "engine/text/Url.h"

namespace Game::Network::Rest {

std::string Repository::Segment(std::string_view text) {
    return Engine::Text::Url::EncodePathSegment(text);
}

} // namespace Game::Network::Rest
