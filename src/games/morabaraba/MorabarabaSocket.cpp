/*
 * Ties the three packet types to their event names on one shared socket connection.
 */
#include "games/morabaraba/MorabarabaSocket.h"
#include "network/socket/SocketChannelBinding.h"

namespace Game::Network::Socket::Games::Morabaraba {

// The event names are part of the wire protocol and must match the other end exactly: the
// placement event is plural, while the move and shot events are singular.
MorabarabaSocket::MorabarabaSocket(Engine::Net::ISocketIoClient& connection)
    : OnAddCow(connection, "morabaraba:add-cows", "MorabarabaSocket:: OnCowAdded:: Cow added. Data: ",
               "MorabarabaSocket:: EmitOnCowAdded:: Cow add emitted. Data: "),
      OnMoveCow(connection, "morabaraba:move-cow", "MorabarabaSocket:: OnCowMoved:: Cow moved. Data: ",
                "MorabarabaSocket:: EmitOnCowMoved:: Cow move emitted. Data: "),
      OnDropCow(connection, "morabaraba:drop-cow", "MorabarabaSocket:: OnCowDropped:: Cow dropped. Data: ",
                "MorabarabaSocket:: EmitOnCowDropped:: Cow drop emitted. Data: ") {}

} // namespace Game::Network::Socket::Games::Morabaraba
