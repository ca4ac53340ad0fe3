/*
 * Translates refusal codes to their wire names and back by searching one table in both directions,
 * so the two cannot disagree.
 */
#include "backends/rooms/room_refusal.h"

#include <array>
#include <utility>

namespace Tessel::Platform::Rooms {
namespace {

// The stated size must equal the number of rows: a spare row would pair NotAllowed with an empty
// name.
constexpr std::array<std::pair<RefusalCode, std::string_view>, 13> NAMES{{
    {RefusalCode::NotAllowed, "notAllowed"},
    {RefusalCode::NotOwner, "notOwner"},
    {RefusalCode::NotMaster, "notMaster"},
    {RefusalCode::Malformed, "malformed"},
    {RefusalCode::TooLarge, "tooLarge"},
    {RefusalCode::Flood, "flood"},
    {RefusalCode::ServiceFull, "serviceFull"},
    {RefusalCode::TicketRefused, "ticketRefused"},
    {RefusalCode::SecretUnknown, "secretUnknown"},
    {RefusalCode::Idle, "idle"},
    {RefusalCode::SlowReader, "slowReader"},
    {RefusalCode::Replaced, "replaced"},
    {RefusalCode::MissedTooMuch, "missedTooMuch"},
}};

} // namespace

std::string_view RefusalCodeName(RefusalCode code) {
    for (const auto& [value, name] : NAMES) {
        if (value == code) {
            return name;
        }
    }
    // A code without a row is written as the general refusal.
    return "notAllowed";
}

std::optional<RefusalCode> RefusalCodeFromName(std::string_view name) {
    for (const auto& [value, known] : NAMES) {
        if (known == name) {
            return value;
        }
    }
    // An unknown name is left to the caller, which ReadServerFrame treats as a bad frame.
    return std::nullopt;
}

} // namespace Tessel::Platform::Rooms
