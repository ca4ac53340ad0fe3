// What the rules allow on the board: the one check that the player's input makes before it sends
// an action and that every client, the sender's own copy included, makes again before it executes
// an action from the room. It reads only what both copies of a duel hold alike, so a message the
// rules refuse is refused on every copy and the boards never part.
#include "game/common/boosters.h"
#include "game/common/game_board.h"

#include <algorithm>

namespace Tessel::Game::Common {

// Answers whether an action may run on the board as it stands, giving an empty optional for yes
// and a readable reason for no. RefusalOf asks IsLevelOver first and then branches on the action's
// kind. Both kinds of swap go through JudgeSwap, whose verdict has to equal the kind that was
// claimed. A limit of zero ends the level only when the limit counts moves; with another limit
// type the end has to come from levelEnded_ or from the goal.
bool GameBoard::IsLevelOver() const {
    return levelEnded_ || (level.limitType == LimitType::Moves && currentLimit <= 0) ||
           IsGoalCompleted();
}

// The tests run from cheap to specific, and the combination is tried before the line. A pair that
// would do both is therefore a ComboMove, and sending it as a NormalMove is refused.
GameBoard::SwapVerdict GameBoard::JudgeSwap(int idxSelectedTile, int idxOtherTile) const {
    const int cells = level.width * level.height;
    // The range test has to come first, because the index may come from a message and is used on
    // tiles right after.
    auto movable = [&](int index) {
        if (index < 0 || index >= cells) {
            return false;
        }
        const Tile* tile = tiles[static_cast<std::size_t>(index)];
        return tile && !IsKind(tile, TileKind::SpecialBlock) && !CellHasIce(index);
    };
    if (idxSelectedTile == idxOtherTile || !movable(idxSelectedTile) || !movable(idxOtherTile) ||
        !AreNeighbours(idxSelectedTile, idxOtherTile)) {
        return SwapVerdict::NotAPair;
    }
    const Tile* selected = tiles[static_cast<std::size_t>(idxSelectedTile)];
    const Tile* other = tiles[static_cast<std::size_t>(idxOtherTile)];
    if (comboDetector.IsCombo(other, selected)) {
        return SwapVerdict::ComboMove;
    }
    const std::vector<Swap>& possibleSwaps = PossibleSwaps();
    // Tiles are compared by pointer, so the list must refer to the objects now on the board. Both
    // orders count, since the player may start from either end.
    const bool makesLine =
        std::any_of(possibleSwaps.begin(), possibleSwaps.end(), [&](const Swap& swap) {
            return (swap.tileA == selected && swap.tileB == other) ||
                   (swap.tileA == other && swap.tileB == selected);
        });
    return makesLine ? SwapVerdict::NormalMove : SwapVerdict::NoLine;
}

std::optional<std::string> GameBoard::RefusalOf(const BoardAction& action) {
    // Stands before the switch so that it covers every kind, Thief and Reshuffle included.
    if (IsLevelOver()) {
        return "the level has ended";
    }
    const auto cells =
        "cells " + std::to_string(action.first) + " and " + std::to_string(action.second);
    switch (action.kind) {
    case BoardAction::Kind::NormalMove:
        if (JudgeSwap(action.first, action.second) != SwapVerdict::NormalMove) {
            return cells + " are no swap that makes a line";
        }
        return std::nullopt;
    case BoardAction::Kind::ComboMove:
        if (JudgeSwap(action.first, action.second) != SwapVerdict::ComboMove) {
            return cells + " are no two pieces that set off a combination";
        }
        return std::nullopt;
    case BoardAction::Kind::Booster: {
        const int count = level.width * level.height;
        // Here first is a booster type and only second is a cell. A cell out of range becomes null
        // and is refused below together with empty cells.
        const Tile* tile = action.second >= 0 && action.second < count
                               ? tiles[static_cast<std::size_t>(action.second)]
                               : nullptr;
        // The number is checked against the enum's range before it is cast and looked up.
        const bool known = action.first >= 0 &&
                           action.first <= static_cast<int>(BoosterType::LollipopTemporary) &&
                           BoosterUtils::GetBooster(static_cast<BoosterType>(action.first));
        // Unbreakable blocks and collectables take no booster.
        if (!known || !tile || IsBlockOf(tile, SpecialBlockType::Unbreakable) ||
            IsKind(tile, TileKind::Collectable)) {
            return "booster " + std::to_string(action.first) + " on cell " +
                   std::to_string(action.second) + " is no booster on a piece it can take";
        }
        return std::nullopt;
    }
    case BoardAction::Kind::Switch: {
        const int count = level.width * level.height;
        // Looser than JudgeSwap: blocks and iced cells pass, and no line is needed.
        auto holdsPiece = [&](int index) {
            return index >= 0 && index < count && tiles[static_cast<std::size_t>(index)];
        };
        if (!holdsPiece(action.first) || !holdsPiece(action.second) ||
            !AreNeighbours(action.first, action.second)) {
            return cells + " are no two neighbouring pieces";
        }
        return std::nullopt;
    }
    case BoardAction::Kind::Thief:
        return std::nullopt;
    case BoardAction::Kind::Reshuffle:
        if (HasUsableMove()) {
            return std::string("the board still has a move");
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace Tessel::Game::Common
