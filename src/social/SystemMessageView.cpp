#include "social/SystemMessageView.h"

void SystemMessageView::Setup(const Game::Network::Rest::Services::Chat::Models::ChatMessagePacket& packet) {
    _id = packet.Id;
    Game::Network::Rest::Models::RolePacket type;
    std::string userName;
    if (packet.SystemMessage) {
        type = packet.SystemMessage->MessageType;
        userName = packet.SystemMessage->User.Username;
    }
    // the line carries a player's name, so none of it is read as markup
    if (auto* line = text.Get()) line->SetPlainText(type.GetSystemMessageLocalizedText(userName));
}
