/*
 * Names the HTTP verbs with which REST requests can be sent.
 */
#pragma once

namespace Game::Network::Rest {

enum class HttpMethod { Get, Post, Patch, Delete };

} // namespace Game::Network::Rest
