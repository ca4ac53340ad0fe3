// One client of an in-process room service, with its own listeners, object factory and scene
// loader. Online, its requests queue until it flushes or the service pumps, and its view of the
// room changes as the service dispatches; in offline mode it is an offline room layer.
#pragma once

#include "backends/inprocess/in_process_session.h"
#include "backends/offline/switchable_room_layer.h"

#include <string>

namespace Tessel::Platform::InProcess {

class InProcessRoomService;

class InProcessRoomClient final : public Offline::SwitchableRoomLayer {
public:
    // The client takes its place in the service's order of clients for as long as it lives; the
    // service must outlive it.
    InProcessRoomClient(InProcessRoomService& service, std::string userId, std::string nickName);

private:
    friend class InProcessRoomService;

    void EndSessionNow() override { session_.DisconnectNow(); }

    InProcessSession session_;
};

} // namespace Tessel::Platform::InProcess
