#include "games/dots_and_boxes/DotsAndBoxesSocket.h"
#include "network/socket/SocketChannelBinding.h"

namespace Game::Network::Socket::Games::DotsAndBoxes {

DotsAndBoxesSocket::DotsAndBoxesSocket(Engine::Net::ISocketIoClient& connection)
    : OnAddLine(connection, "dot-and-box:add-line", "DotsAndBoxesSocket:: dot-and-box:add-line:: Data: ") {}

} // namespace Game::Network::Socket::Games::DotsAndBoxes
