/*
 * Builds the game's two typed channels on one shared socket connection, each tied to its own event
 * name and its own pair of texts for a received and an emitted packet.
 */
#include "games/snakes_and_ladders/SnakeLadderSocket.h"
#include "network/socket/SocketChannelBinding.h"

namespace Game::Network::Socket::Games::SnakeLadder {

SnakeLadderSocket::SnakeLadderSocket(Engine::Net::ISocketIoClient& connection)
    : OnMoveToken(connection, "snake-ladder:move-token", "SnakeLadderSocket:: OnTokenMoved:: Token moved! Body: ",
                  "SnakeLadderSocket:: EmitOnTokenMoved:: Token move emitted! Body: "),
      OnRollDice(connection, "snake-ladder:roll-dice", "SnakeLadderSocket:: OnDiceRolled:: Dice rolled! Body: ",
                 "SnakeLadderSocket:: EmitOnDiceRolled:: Dice roll emitted! Body: ") {}

} // namespace Game::Network::Socket::Games::SnakeLadder
