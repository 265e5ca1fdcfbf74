#include "games/snakes_and_ladders/SnakeLadderSocket.h"
#include "network/socket/SocketChannelBinding.h"

namespace Game::Network::Socket::Games::SnakeLadder {

SnakeLadderSocket::SnakeLadderSocket(Engine::Net::ISocketIoClient& connection)
    : OnMoveToken(connection, "snake-ladder:move-token",
                  "SnakeLadderSocket:: snake-ladder:move-token:: Data: "),
      OnRollDice(connection, "snake-ladder:roll-dice",
                 "SnakeLadderSocket:: snake-ladder:roll-dice:: Data: ") {}

} // namespace Game::Network::Socket::Games::SnakeLadder
