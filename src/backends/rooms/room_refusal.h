// Why the room service refused a request or a frame. The rules refuse play requests that their
// policy forbids; a transport adds the refusals of its own checks (frames, rates, identities).
// A refused request changes nothing in the room.
#pragma once

#include <optional>
#include <string_view>

namespace Tessel::Platform::Rooms {

enum class RefusalCode {
    NotAllowed,    // the connection is not in a state to ask this
    NotOwner,      // only the object's owner may ask this
    NotMaster,     // only the room's master may ask this
    Malformed,     // the frame is not one the service reads
    TooLarge,      // the frame is larger than the service takes
    Flood,         // more frames in a second than the service takes from one connection
    ServiceFull,   // the service holds as many connections as it may
    TicketRefused, // the session ticket is unknown or expired: the player joins as a guest
    SecretUnknown, // the rejoin secret is unknown or expired: the player gets a new identity
    Idle,          // nothing was heard from the connection for too long
    SlowReader,    // the connection did not take what the service sent it fast enough
    Replaced,      // a newer connection of the same player took its place
    // More of what the player's dropped connection missed than the service keeps: the player
    // cannot be brought up to date, and leaves its room for good
    MissedTooMuch,
};

// The code as the wire writes it, e.g. "notOwner".
std::string_view RefusalCodeName(RefusalCode code);
std::optional<RefusalCode> RefusalCodeFromName(std::string_view name);

} // namespace Tessel::Platform::Rooms
