#include "sim_bots.h"

#include "board_copy.h"
#include "game/common/match_detector.h"
#include "goal_progress.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace Tessel::Lab {

using namespace Game::Common;

std::optional<BotKind> BotFromName(std::string_view name) {
    for (const BotKind kind : {BotKind::Random, BotKind::Greedy, BotKind::Lookahead}) {
        if (BotName(kind) == name) {
            return kind;
        }
    }
    return std::nullopt;
}

std::string_view BotName(BotKind kind) {
    switch (kind) {
    case BotKind::Random:
        return "random";
    case BotKind::Greedy:
        return "greedy";
    case BotKind::Lookahead:
        return "lookahead";
    }
    return "random";
}

namespace {

// Whether a bot weighs a colour bomb's swap beside the lines it can make, or plays it only when
// there is no line to make.
enum class BombSwap {
    Considered, // among the others
    LastResort, // only without a line
};

// The swaps the input accepts, as cells, and a colour bomb's swap with its first candy.
std::vector<BotSwap> Candidates(GameBoard& board, BombSwap bombSwap) {
    std::vector<BotSwap> swaps;
    for (const Swap& swap : board.UsableSwaps()) {
        swaps.push_back({board.CellOf(swap.tileA), board.CellOf(swap.tileB)});
    }
    if (swaps.empty() || bombSwap == BombSwap::Considered) {
        if (const std::optional<Swap> bomb = board.FindColorBombMove()) {
            swaps.push_back({board.CellOf(bomb->tileA), board.CellOf(bomb->tileB)});
        }
    }
    return swaps;
}

// What a swap is worth to a bot: goal progress first, then score, then the bot's draw.
struct Valued {
    BotSwap swap;
    double progress = 0.0;
    double score = 0.0;
    std::uint32_t draw = 0;
};

std::vector<BotSwap> BestFirst(std::vector<Valued>& valued) {
    std::sort(valued.begin(), valued.end(), [](const Valued& a, const Valued& b) {
        return std::tie(b.progress, b.score, b.draw) < std::tie(a.progress, a.score, a.draw);
    });
    std::vector<BotSwap> ranked;
    ranked.reserve(valued.size());
    for (const Valued& entry : valued) {
        ranked.push_back(entry.swap);
    }
    return ranked;
}

class RandomBot final : public Bot {
public:
    explicit RandomBot(std::uint32_t seed) : random_(seed) {}

    std::vector<BotSwap> Rank(GameBoard& board) override {
        std::vector<BotSwap> swaps = Candidates(board, BombSwap::LastResort);
        // Fisher and Yates with the board's reduction, the same on every standard library.
        for (std::size_t i = swaps.size(); i > 1; --i) {
            std::swap(swaps[i - 1], swaps[random_() % static_cast<std::uint32_t>(i)]);
        }
        return swaps;
    }

private:
    std::mt19937 random_;
};

// The cells a swap's own lines clear, read from the cells' colours: the runs of three or more
// through either swapped cell, along its row and its column.
void ClearedBySwap(CellColors& colors, int width, const BotSwap& swap, std::vector<int>& cleared,
                   int& specialsMade) {
    cleared.clear();
    specialsMade = 0;
    const int ax = swap.from % width, ay = swap.from / width;
    const int bx = swap.to % width, by = swap.to / width;
    colors.Exchange(ax, ay, bx, by);
    for (const auto& [x, y] : {std::pair{ax, ay}, std::pair{bx, by}}) {
        const std::int8_t color = colors.At(x, y);
        if (color == CellColors::NO_COLOR) {
            continue;
        }
        int lines = 0;
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
            int low = 0;
            while (colors.At(x - (low + 1) * dx, y - (low + 1) * dy) == color) {
                ++low;
            }
            int high = 0;
            while (colors.At(x + (high + 1) * dx, y + (high + 1) * dy) == color) {
                ++high;
            }
            if (low + high + 1 < 3) {
                continue;
            }
            ++lines;
            specialsMade += low + high + 1 >= 4 ? 1 : 0;
            for (int step = -low; step <= high; ++step) {
                cleared.push_back(x + step * dx + (y + step * dy) * width);
            }
        }
        specialsMade += lines == 2 ? 1 : 0;
    }
    colors.Exchange(ax, ay, bx, by);
    std::sort(cleared.begin(), cleared.end());
    cleared.erase(std::unique(cleared.begin(), cleared.end()), cleared.end());
}

class GreedyBot final : public Bot {
public:
    explicit GreedyBot(std::uint32_t seed) : random_(seed) {}

    std::vector<BotSwap> Rank(GameBoard& board) override {
        colors_.Read(board);
        std::vector<Valued> valued;
        for (const BotSwap& swap : Candidates(board, BombSwap::Considered)) {
            valued.push_back(Value(board, swap));
        }
        return BestFirst(valued);
    }

private:
    // The share of the goals still open that the cleared cells and the blocks beside them
    // would bring, averaged over the mandatory goals like GoalProgress.
    Valued Value(const GameBoard& board, const BotSwap& swap) {
        int specialsMade = 0;
        if (IsKind(board.GetTiles()[static_cast<std::size_t>(swap.from)], TileKind::ColorBomb)) {
            ClearedByBomb(board, swap);
        } else {
            ClearedBySwap(colors_, board.GetLevel().width, swap, cleared_, specialsMade);
        }
        AddBlasts(board);
        const int width = board.GetLevel().width;
        std::array<int, CANDY_COLOR_COUNT> candies{};
        std::array<int, 5> elements{};
        std::array<int, 3> blocks{};
        blocksHit_.clear();
        for (const int cell : cleared_) {
            const Tile* piece = board.GetTiles()[static_cast<std::size_t>(cell)];
            if (const Candy* candy = AsCandy(piece)) {
                ++candies[static_cast<std::size_t>(candy->color)];
            } else if (IsKind(piece, TileKind::SpecialBlock)) {
                blocksHit_.push_back(cell); // reached by a blast
            }
            if (const LevelTile* tile =
                    board.GetLevel().tiles[static_cast<std::size_t>(cell)].get()) {
                ++elements[static_cast<std::size_t>(tile->elementType)];
            }
            const int x = cell % width, y = cell / width;
            for (const auto& [nx, ny] : {std::pair{x - 1, y}, std::pair{x + 1, y},
                                         std::pair{x, y - 1}, std::pair{x, y + 1}}) {
                if (const int index = board.IndexOf(nx, ny);
                    index >= 0 && IsKind(board.GetTiles()[static_cast<std::size_t>(index)],
                                         TileKind::SpecialBlock)) {
                    blocksHit_.push_back(index);
                }
            }
        }
        std::sort(blocksHit_.begin(), blocksHit_.end());
        blocksHit_.erase(std::unique(blocksHit_.begin(), blocksHit_.end()), blocksHit_.end());
        for (const int cell : blocksHit_) {
            ++blocks[static_cast<std::size_t>(
                static_cast<const SpecialBlock*>(board.GetTiles()[static_cast<std::size_t>(cell)])
                    ->type)];
        }
        // The points of the pieces and element layers cleared; a special piece made only
        // breaks ties between swaps worth the same points.
        int points = 0;
        for (const int cell : cleared_) {
            if (const Tile* piece = board.GetTiles()[static_cast<std::size_t>(cell)]) {
                points += board.GetGameConfig().GetTileScore(*piece);
            }
            if (const LevelTile* tile =
                    board.GetLevel().tiles[static_cast<std::size_t>(cell)].get();
                tile && tile->elementType != ElementType::None) {
                points += board.GetGameConfig().GetElementScore(tile->elementType);
            }
        }
        const double score = points + 0.5 * specialsMade;

        const GameState& state = board.GetLocalGameState();
        auto gain = [](int have, int amount, int added) {
            const int open = std::max(amount - have, 0);
            return amount <= 0 ? 0.0 : static_cast<double>(std::min(open, added)) / amount;
        };
        double progress = 0.0;
        int mandatory = 0;
        for (const auto& goal : board.GetLevel().goals) {
            if (!goal || !goal->IsMandatory()) {
                continue;
            }
            ++mandatory;
            if (const auto* candy = dynamic_cast<const CollectCandyGoal*>(goal.get())) {
                progress += gain(CountOf(state.collectedCandies, candy->candyType), candy->amount,
                                 candies[static_cast<std::size_t>(candy->candyType)]);
            } else if (const auto* element = dynamic_cast<const CollectElementGoal*>(goal.get())) {
                progress +=
                    gain(CountOf(state.collectedElements, element->elementType), element->amount,
                         elements[static_cast<std::size_t>(element->elementType)]);
            } else if (const auto* block =
                           dynamic_cast<const CollectSpecialBlockGoal*>(goal.get())) {
                progress +=
                    gain(CountOf(state.collectedSpecialBlocks, block->specialBlockType),
                         block->amount, blocks[static_cast<std::size_t>(block->specialBlockType)]);
            } else if (dynamic_cast<const DestroyAllChocolateGoal*>(goal.get())) {
                progress += 0.1 * blocks[static_cast<std::size_t>(SpecialBlockType::Chocolate)];
            } else if (const auto* reach = dynamic_cast<const ReachScoreGoal*>(goal.get())) {
                progress += gain(state.score, reach->score, points);
            } else if (dynamic_cast<const CollectCollectableGoal*>(goal.get())) {
                // A fruit comes down when cells below it clear.
                for (const int cell : cleared_) {
                    for (int above = cell - width; above >= 0; above -= width) {
                        if (IsKind(board.GetTiles()[static_cast<std::size_t>(above)],
                                   TileKind::Collectable)) {
                            progress += 0.05;
                            break;
                        }
                    }
                }
            }
        }
        return {swap, mandatory == 0 ? 0.0 : progress / mandatory, score,
                static_cast<std::uint32_t>(random_())};
    }

    // A colour bomb swapped with a candy takes itself and every candy of that candy's colour.
    void ClearedByBomb(const GameBoard& board, const BotSwap& swap) {
        cleared_.assign(1, swap.from);
        const Candy* partner = AsCandy(board.GetTiles()[static_cast<std::size_t>(swap.to)]);
        for (std::size_t cell = 0; partner && cell < board.GetTiles().size(); ++cell) {
            if (const Candy* candy = AsCandy(board.GetTiles()[cell]);
                candy && candy->color == partner->color) {
                cleared_.push_back(static_cast<int>(cell));
            }
        }
    }

    // Adds to the cleared cells what the striped and wrapped candies among them reach: their
    // row or column, or the block of nine around them. Their blasts' own chains are left out.
    void AddBlasts(const GameBoard& board) {
        const std::size_t lined = cleared_.size();
        for (std::size_t i = 0; i < lined; ++i) {
            const int cell = cleared_[i];
            const Tile* piece = board.GetTiles()[static_cast<std::size_t>(cell)];
            const int x = cell % board.GetLevel().width, y = cell / board.GetLevel().width;
            if (IsKind(piece, TileKind::StripedCandy)) {
                const bool row = static_cast<const StripedCandy*>(piece)->direction ==
                                 StripeDirection::Horizontal;
                const int length = row ? board.GetLevel().width : board.GetLevel().height;
                for (int step = 0; step < length; ++step) {
                    cleared_.push_back(row ? board.IndexOf(step, y) : board.IndexOf(x, step));
                }
            } else if (IsKind(piece, TileKind::WrappedCandy)) {
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (const int index = board.IndexOf(x + dx, y + dy); index >= 0) {
                            cleared_.push_back(index);
                        }
                    }
                }
            }
        }
        std::erase_if(cleared_, [&](int cell) {
            return board.IsHole(cell) || !board.GetTiles()[static_cast<std::size_t>(cell)];
        });
        std::sort(cleared_.begin(), cleared_.end());
        cleared_.erase(std::unique(cleared_.begin(), cleared_.end()), cleared_.end());
    }

    std::mt19937 random_;
    CellColors colors_;
    std::vector<int> cleared_;
    std::vector<int> blocksHit_; // the blocks beside the cleared cells or reached by a blast
};

// Tries each swap on a board of its own that holds a copy of the real board and of its
// generator, lets the cascade settle there, and ranks the swaps by the goal progress and score
// the copy reached. The real board, its generator and its sequences are only read.
class LookaheadBot final : public Bot {
public:
    LookaheadBot(std::uint32_t seed, const std::filesystem::path& assetsRoot)
        : random_(seed), trial_(assetsRoot) {}

    std::vector<BotSwap> Rank(GameBoard& board) override {
        const BoardCopy copy(board);
        std::vector<Valued> valued;
        for (const BotSwap& swap : Candidates(board, BombSwap::Considered)) {
            copy.SetUp(trial_);
            const GameBoard& trial = trial_.Board();
            trial_.Drag(swap.from, swap.to);
            trial_.Settle();
            valued.push_back({swap, GoalProgress(trial, trial.GetLocalGameState()),
                              static_cast<double>(trial.GetLocalGameState().score),
                              static_cast<std::uint32_t>(random_())});
        }
        return BestFirst(valued);
    }

private:
    std::mt19937 random_;
    BoardRig trial_;
};

} // namespace

std::unique_ptr<Bot> MakeBot(BotKind kind, std::uint32_t seed,
                             const std::filesystem::path& assetsRoot) {
    switch (kind) {
    case BotKind::Random:
        return std::make_unique<RandomBot>(seed);
    case BotKind::Greedy:
        return std::make_unique<GreedyBot>(seed);
    case BotKind::Lookahead:
        return std::make_unique<LookaheadBot>(seed, assetsRoot);
    }
    return nullptr;
}

} // namespace Tessel::Lab
