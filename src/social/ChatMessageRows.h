#pragma once
#include "engine/core/SceneObject.h"
#include "network/socket/MatchModels.h"
#include "social/IChatMessage.h"

#include <string>
#include <vector>

// The rows a chat panel lists, in the order they were added, each found by its message id. A message id is
// listed once: a message that the history and the hub both bring shows one row.
class ChatMessageRows {
public:
    // Lists a row (a component that is an IChatMessage); false, and the row not listed, when a listed row
    // already shows its message id or the component is not a chat row.
    bool Add(Engine::Component& row);
    // Whether a listed row shows that message id.
    bool Contains(const std::string& messageId) const;
    // The listed row of the deleted message: it is dropped from the list and its object destroyed; false when
    // no listed row shows that id.
    bool Delete(const Game::Network::Socket::Match::Models::DeleteMessageResponse& packet);
    // Forgets every row (the rows themselves are left to their holder).
    void Clear() { _rows.clear(); }
    // The rows still alive, in order.
    std::vector<IChatMessage*> Rows() const;
    size_t Count() const { return Rows().size(); }

private:
    std::vector<Engine::Ref<Engine::Component>> _rows;
};
