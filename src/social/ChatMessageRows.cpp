/*
 * Holds chat rows as engine references and casts them to IChatMessage at each use, so a row whose
 * object is gone is passed over, though its entry stays until Clear.
 */
#include "social/ChatMessageRows.h"

bool ChatMessageRows::Add(Engine::Component& row) {
    auto* message = dynamic_cast<IChatMessage*>(&row);
    if (!message) return false;
    // A row without an id skips the duplicate check, so several of them can be listed.
    if (const auto id = message->Id(); id && Contains(*id)) return false;
    _rows.emplace_back(row);
    return true;
}

bool ChatMessageRows::Contains(const std::string& messageId) const {
    for (IChatMessage* row : Rows())
        if (row->Id() == messageId) return true;
    return false;
}

bool ChatMessageRows::Delete(const Game::Network::Socket::Match::Models::DeleteMessageResponse& packet) {
    for (size_t i = 0; i < _rows.size(); ++i) {
        auto* row = dynamic_cast<IChatMessage*>(_rows[i].Get());
        if (!row || row->Id() != packet.MessageId) continue;
        auto view = row->ViewObject();
        // The entry is erased before the object is destroyed, so the list no longer refers to it
        // by then.
        _rows.erase(_rows.begin() + static_cast<std::ptrdiff_t>(i));
        Engine::Destroy(view);
        return true;
    }
    return false;
}

std::vector<IChatMessage*> ChatMessageRows::Rows() const {
    std::vector<IChatMessage*> out;
    for (const auto& ref : _rows)
        if (auto* row = dynamic_cast<IChatMessage*>(ref.Get())) out.push_back(row);
    return out;
}
