/*
 * Binds the move channel to the shared connection under its event name and gives it the log
 * prefixes for received and emitted lines.
 */
#include "games/dots_and_boxes/DotsAndBoxesSocket.h"
#include "network/socket/SocketChannelBinding.h"

namespace Game::Network::Socket::Games::DotsAndBoxes {

DotsAndBoxesSocket::DotsAndBoxesSocket(Engine::Net::ISocketIoClient& connection)
    : OnLineAdded(connection, "dot-and-box:add-line", "DotsAndBoxesSocket:: OnAddLine:: Line added. Data: ",
                  "DotsAndBoxesSocket:: EmitOnAddLine:: Line add emitted. Data: ") {}

} // namespace Game::Network::Socket::Games::DotsAndBoxes
