// The players of the simulation. Each looks at a board at rest and ranks the swaps the input
// would accept, best first; the run plays the first one the board takes. Ties are broken by
// the bot's own generator, seeded from the run, so a run plays the same way every time and the
// board's generator is never drawn from.
#pragma once

#include "board_rig.h"
#include "game/common/game_board.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

namespace Tessel::Lab {

enum class BotKind {
    Random,    // any swap that makes a line
    Greedy,    // the swap whose own lines do most for the goals, then for the score
    Lookahead, // the swap whose whole cascade, tried on a copy of the board, does most
};

std::optional<BotKind> BotFromName(std::string_view name);
std::string_view BotName(BotKind kind);

struct BotSwap {
    int from = 0; // cell dragged
    int to = 0;   // cell it is dragged onto
};

class Bot {
public:
    virtual ~Bot() = default;
    // The swaps the input would accept on `board`, best first; empty when it has none.
    virtual std::vector<BotSwap> Rank(Game::Common::GameBoard& board) = 0;
};

// `seed` seeds the bot's own generator; the lookahead bot's trial board reads its
// configuration from `assetsRoot`.
std::unique_ptr<Bot> MakeBot(BotKind kind, std::uint32_t seed,
                             const std::filesystem::path& assetsRoot);

} // namespace Tessel::Lab
