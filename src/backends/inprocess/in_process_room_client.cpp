/*
 * Joins a switchable room layer to the session it owns, through which the client reaches the
 * service.
 */
#include "backends/inprocess/in_process_room_client.h"

#include "backends/inprocess/in_process_room_service.h"

namespace Tessel::Platform::InProcess {

// The base is built before session_, so the names are passed to it while still whole and moved
// into the session afterwards.
InProcessRoomClient::InProcessRoomClient(InProcessRoomService& service, std::string userId,
                                         std::string nickName)
    : SwitchableRoomLayer(session_, userId, nickName, service.Log()),
      session_(service, std::move(userId), std::move(nickName)) {}

} // namespace Tessel::Platform::InProcess
