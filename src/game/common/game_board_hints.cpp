// The hint that shows one possible swap a while after the board became quiet, and the reshuffle
// of a board that has no move left.
#include "game/common/game_board.h"

#include <algorithm>

namespace Tessel::Game::Common {

namespace {

bool IsCandyOf(const Tile* tile, CandyColor color) {
    const Candy* candy = AsCandy(tile);
    return candy && candy->color == color;
}

} // namespace

void GameBoard::CollectUsableSwaps() {
    usableSwaps_.clear();
    for (const Swap& swap : PossibleSwaps()) {
        const bool blocked = IsKind(swap.tileA, TileKind::SpecialBlock) ||
                             IsKind(swap.tileB, TileKind::SpecialBlock) ||
                             CellHasIce(CellOf(swap.tileA)) || CellHasIce(CellOf(swap.tileB));
        if (!blocked) {
            usableSwaps_.push_back(swap);
        }
    }
}

std::optional<Swap> GameBoard::FindColorBombMove() const {
    // Columns from the left, each from the top; neighbours left, right, above, below.
    for (int x = 0; x < level.width; ++x) {
        for (int y = 0; y < level.height; ++y) {
            Tile* bomb = GetTile(x, y);
            const auto* levelTile = level.tiles[static_cast<std::size_t>(IndexOf(x, y))].get();
            if (!IsKind(bomb, TileKind::ColorBomb) ||
                (levelTile && levelTile->elementType != ElementType::None)) {
                continue;
            }
            for (Tile* neighbour :
                 {GetTile(x - 1, y), GetTile(x + 1, y), GetTile(x, y - 1), GetTile(x, y + 1)}) {
                if (IsCandy(neighbour)) {
                    return Swap{bomb, neighbour};
                }
            }
        }
    }
    return std::nullopt;
}

bool GameBoard::HasUsableMove() {
    CollectUsableSwaps();
    return !usableSwaps_.empty() || FindColorBombMove().has_value();
}

void GameBoard::StartHintSequence() {
    suggestedMatchSequence.Stop();
    suggestedMatchSequence = sequences_.Start(HighlightRandomMatchAsync());
}

Core::Sequence GameBoard::HighlightRandomMatchAsync() {
    co_await Core::Wait(TimeBetweenRandomMatchSuggestions);
    HighlightRandomMatch();
}

void GameBoard::HighlightRandomMatch() {
    if (currentlyAwarding) {
        return;
    }
    ClearSuggestedMatch();

    CollectUsableSwaps();
    if (!usableSwaps_.empty()) {
        // The pick is this client's own; it never changes the board.
        std::uniform_int_distribution<std::size_t> pick(0, usableSwaps_.size() - 1);
        const Swap swap = usableSwaps_[pick(engine_.PlatformRandom())];
        const int indexA = CellOf(swap.tileA);
        const int indexB = CellOf(swap.tileB);
        if (indexA < 0 || indexB < 0) {
            return;
        }
        std::swap(tiles[static_cast<std::size_t>(indexA)], tiles[static_cast<std::size_t>(indexB)]);
        const int xA = indexA % level.width;
        const int yA = indexA / level.width;
        const int xB = indexB % level.width;
        const int yB = indexB / level.width;
        std::vector<Tile*> hinted;
        if (HasMatch(xB, yB)) {
            hinted = GetTilesToHighlight(swap.tileA, xB, yB);
        } else if (HasMatch(xA, yA)) {
            hinted = GetTilesToHighlight(swap.tileB, xA, yA);
        }
        std::swap(tiles[static_cast<std::size_t>(indexA)], tiles[static_cast<std::size_t>(indexB)]);
        for (Tile* tile : hinted) {
            if (auto* animator = tile->GetNode().Find<Core::Animator>();
                animator && animator->IsAnimated()) {
                animator->SetTrigger("SuggestedMatch");
            }
        }
        suggestedMatch = std::move(hinted);
        return;
    }

    if (const std::optional<Swap> bombMove = FindColorBombMove()) {
        FireTrigger(bombMove->tileA, "SuggestedMatch");
        FireTrigger(bombMove->tileB, "SuggestedMatch");
        suggestedMatch = {bombMove->tileA, bombMove->tileB};
        return;
    }

    // In a duel each client's hint runs on its own timer, and the owner's stops in booster
    // mode; the reshuffle draws the new candies from the shared generator, so the owner asks
    // every client to make it, at the same point of the game. A client that finds no move out
    // of turn waits for the board to come to it.
    if (!room_.IsOfflineMode()) {
        awaitingReshuffle_ = !IsBoardMine() || !IsReadyForInput();
        if (!awaitingReshuffle_ &&
            !RefusalOf({BoardAction::Kind::Reshuffle, 0, 0, room_.LocalPlayer()})) {
            room_.SendRoomMessage(objectId_, "RegenerateLevel", {});
            room_.SendOutgoingCommands();
        }
        return;
    }
    StartRegeneration();
}

void GameBoard::StartRegeneration() {
    awaitingReshuffle_ = false;
    gameScene->OpenRegenLevelPopup();
    sequences_.Start(RegenerateLevel());
}

std::vector<Tile*> GameBoard::GetTilesToHighlight(Tile* tile, int x, int y) {
    std::vector<Tile*> result{tile};
    const Candy* candy = AsCandy(tile);
    if (!candy) {
        return result;
    }
    auto walk = [&](int dx, int dy) {
        for (int cx = x + dx, cy = y + dy; IsCandyOf(GetTile(cx, cy), candy->color);
             cx += dx, cy += dy) {
            result.push_back(GetTile(cx, cy));
        }
    };
    if (HasHorizontalMatch(x, y)) {
        walk(-1, 0);
        walk(1, 0);
    } else if (HasVerticalMatch(x, y)) {
        walk(0, -1);
        walk(0, 1);
    }
    return result;
}

Core::Sequence GameBoard::RegenerateLevel() {
    const ResolvingScope resolving(*this);
    co_await Core::Wait(REGENERATION_DELAY);
    for (int x = 0; x < level.width; ++x) {
        for (int y = 0; y < level.height; ++y) {
            Tile* old = GetTile(x, y);
            if (!IsNormalCandy(old)) {
                continue;
            }
            Tile* fresh = CreateTile(x, y, false);
            fresh->GetNode().SetPosition(old->GetNode().Position());
            ReturnToPool(old);
            SetTile(fresh, x, y);
        }
    }
    TakePossibleSwaps();
    StartHintSequence();
}

} // namespace Tessel::Game::Common
