/*
 * Ties the three Ludo event names to typed channels and gives them the text that opens their log
 * lines. Moves and rolls get a second text for emitting; the knock-off channel is built without
 * one.
 */
#include "games/ludo/LudoSocket.h"
#include "network/socket/SocketChannelBinding.h"

namespace Game::Network::Socket::Games::Ludo {

LudoSocket::LudoSocket(Engine::Net::ISocketIoClient& connection)
    : OnMoveToken(connection, "ludo:move-token", "LudoSocket:: OnTokenMoved:: Token moved. Data: ",
                  "LudoSocket:: EmitOnTokenMoved:: Token move emitted. Data: "),
      OnRollDice(connection, "ludo:roll-dice", "LudoSocket:: OnDiceRolled:: Dice rolled. Data: ",
                 "LudoSocket:: EmitOnDiceRolled:: Dice roll emitted. Data: "),
      OnKnockOffToken(connection, "ludo:knock-off-token",
                      "LudoSocket:: OnTokenKnockedOff:: Token knocked off. Data: ") {}

} // namespace Game::Network::Socket::Games::Ludo
