// The room service as one instance of several: what it asks of the room directory before the
// rules see a matchmaking request, and the redirect of a player to the instance that hosts the
// room it asked for. A redirect rather than a relay: each room's messages are put in their one
// order by the one instance that hosts the room, with no extra hop for a move, and an instance
// that dies takes only its own rooms with it.
#include "room_service.h"

#include <utility>

namespace Tessel::Server {

using namespace Platform::Rooms;

namespace {

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

} // namespace

void RoomService::UseDirectory(std::unique_ptr<RoomDirectory> directory) {
    directory_ = std::move(directory);
    host_.SetListingSink(
        [this](const std::string& name, RoomListing listing) { directory_->List(name, listing); });
}

void RoomService::HandleRequest(ConnectionId id, Peer& peer, RoomRequest request) {
    // Only a connected player's matchmaking may concern another instance; the rules answer the
    // rest, refusals included.
    std::optional<std::string> elsewhere;
    std::optional<RedirectedRequest> redirected;
    if (!peer.userId.empty()) {
        if (auto* create = std::get_if<CreateRoomRequest>(&request)) {
            Create(id, peer, std::move(*create));
            return;
        }
        if (std::holds_alternative<JoinRandomRoomRequest>(request)) {
            if (!host_.HasRandomRoomFor(peer.userId)) {
                elsewhere = directory_->LocateRandomRoom();
                redirected = JoinRandomRoomRequest{};
            }
        } else if (const auto* join = std::get_if<JoinRoomRequest>(&request)) {
            if (host_.ListingOf(join->name) == RoomListing::None) {
                elsewhere = directory_->Locate(join->name);
                redirected = *join;
            }
        } else if (const auto* rejoin = std::get_if<RejoinRoomRequest>(&request)) {
            if (!host_.HasRoom(rejoin->name)) {
                elsewhere = directory_->Locate(rejoin->name);
                redirected = *rejoin;
            }
        }
    }
    if (elsewhere && redirected) {
        SendTo(id, peer, RedirectFrame{std::move(*elsewhere), std::move(*redirected)});
        return;
    }
    host_.Handle(id, std::move(request));
}

void RoomService::Create(ConnectionId id, Peer& peer, CreateRoomRequest request) {
    const std::string name = request.name;
    // A name held here is the rules' to refuse; one that is not is claimed among the instances
    // first, so that two instances never make rooms of one name.
    const bool heldHere = host_.ListingOf(name) != RoomListing::None;
    if (!heldHere) {
        switch (directory_->ClaimName(name)) {
        case NameClaim::Claimed:
            break;
        case NameClaim::Taken:
            SendTo(id, peer,
                   RoomDelivery(OperationFailedDelivery{
                       RoomOperation::Create, Platform::RoomErrorCode::GameIdAlreadyExists,
                       "A room named " + Quoted(name) + " exists"}));
            return;
        case NameClaim::Unreachable:
            SendTo(id, peer,
                   RoomDelivery(OperationFailedDelivery{
                       RoomOperation::Create, Platform::RoomErrorCode::ServiceFull,
                       "The room service cannot make rooms now; try again later"}));
            return;
        }
    }
    host_.Handle(id, std::move(request));
    // A claim that made no room is given up at once.
    if (!heldHere && host_.ListingOf(name) == RoomListing::None) {
        directory_->List(name, RoomListing::None);
    }
}

} // namespace Tessel::Server
