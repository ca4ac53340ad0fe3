// Where the rooms of a room service of several instances are. Each room lives on the one instance
// that made it; the directory tells every instance which one holds a room's name, and which
// listed rooms wait for a random joiner, so that the instances keep names unique among them, make
// one random-room queue, and send a player to the instance that hosts the room it asks for. An
// instance's entries live only while it does. One instance alone needs none of this: its own room
// rules are the whole directory.
#pragma once

#include "backends/rooms/room_host.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Tessel::Server {

enum class NameClaim {
    Claimed,     // the name is this instance's now (or was already)
    Taken,       // a live instance holds it
    Unreachable, // the directory did not answer: no room may be made that others would not know
};

class RoomDirectory {
public:
    virtual ~RoomDirectory() = default;

    // Claims the name for a room about to be made on this instance.
    virtual NameClaim ClaimName(const std::string& name) = 0;
    // How the name stands on this instance now: Held and OpenForRandom keep it this instance's
    // (claiming it when it is free), None gives it up.
    virtual void List(const std::string& name, Platform::Rooms::RoomListing listing) = 0;
    // The public address of the live instance, other than this one, whose room holds the name.
    virtual std::optional<std::string> Locate(const std::string& name) = 0;
    // The public address of a live instance, other than this one, with a room open for random
    // joiners.
    virtual std::optional<std::string> LocateRandomRoom() = 0;
    // The service's time, often: keeps this instance and its entries alive.
    virtual void Tick(std::int64_t nowMs) = 0;
};

// The directory of a service that is one instance: every name is here, nothing is elsewhere.
class LocalRoomDirectory final : public RoomDirectory {
public:
    NameClaim ClaimName(const std::string&) override { return NameClaim::Claimed; }
    void List(const std::string&, Platform::Rooms::RoomListing) override {}
    std::optional<std::string> Locate(const std::string&) override { return std::nullopt; }
    std::optional<std::string> LocateRandomRoom() override { return std::nullopt; }
    void Tick(std::int64_t) override {}
};

} // namespace Tessel::Server
