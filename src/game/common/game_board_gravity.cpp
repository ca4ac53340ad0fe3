// Gravity and cascades: pieces fall into the cells explosions emptied, new ones drop in from
// above the top row, and the board looks for new lines until a check finds none.
#include "game/common/game_board.h"

#include <array>
#include <cassert>

namespace Tessel::Game::Common {

namespace {

bool IsBlocker(const Tile* tile) {
    return IsKind(tile, TileKind::SpecialBlock);
}

} // namespace

void GameBoard::FireTrigger(Tile* tile, std::string_view trigger) {
    if (!tile || !tile->GetNode().IsLive()) {
        return;
    }
    if (auto* animator = tile->GetNode().Find<Core::Animator>(); animator) {
        animator->SetTrigger(trigger);
    }
}

void GameBoard::ApplyGravity() {
    sequences_.Start(ApplyGravityAsync(0.0));
}

Core::Sequence GameBoard::ApplyGravityAsync(double delay) {
    const ResolvingScope resolving(*this);
    ClearSuggestedMatch();
    suggestedMatchSequence.Stop();
    inputLocked = true;
    co_await Core::Wait(delay);

    ApplyGravityInternal();
    TakePossibleSwaps();
    co_await Core::Wait(FALL_TIME + CHECK_DELAY);

    if (currentlyAwarding) {
        gameScene->CheckEndGame();
    } else if (!HandleMatches(false)) {
        suggestedMatchSequence.Stop();
        ExpandChocolate();
        explodedChocolate = false;
        inputLocked = false;
        StartHintSequence();
    }
    if (CheckCollectables()) {
        ApplyGravity();
    }
    gameScene->CheckEndGame();
}

void GameBoard::ApplyGravityInternal() {
    const std::uint64_t pass = ++gravityPass_;
    assert(level.height <= MAX_BOARD_SIDE && "a board taller than a level may be");
    for (int x = 0; x < level.width; ++x) {
        LetColumnFall(x, pass);
    }
    for (int x = 0; x < level.width; ++x) {
        RefillColumn(x);
    }
}

void GameBoard::LetColumnFall(int x, std::uint64_t pass) {
    // From the bottom row up, so that the pieces below a piece have already fallen when it looks
    // for its target: the lowest empty cell below it that no blocker separates from it. The empty
    // cells met on the way up wait in `emptyBelow`, lowest first; a piece takes the lowest and
    // leaves its own cell, the highest yet, at the end. Each cell enters the list once at most.
    const int width = level.width;
    Tile** cells = tiles.data();
    const std::uint8_t* holes = holes_.data();
    std::array<int, MAX_BOARD_SIDE> emptyBelow{};
    std::size_t count = 0;
    std::size_t lowest = 0;
    for (int y = level.height - 1; y >= 0; --y) {
        const auto index = static_cast<std::size_t>(x + y * width);
        Tile* tile = cells[index];
        if (!tile) {
            if (!holes[index]) {
                emptyBelow[count++] = y;
            }
            continue;
        }
        if (IsBlocker(tile)) {
            count = 0;
            lowest = 0;
            continue;
        }
        if (lowest == count) {
            continue;
        }
        const int target = emptyBelow[lowest++];
        emptyBelow[count++] = y;
        cells[static_cast<std::size_t>(x + target * width)] = tile;
        cells[index] = nullptr;
        StartFall(*tile, x, target, pass);
    }
}

void GameBoard::StartFall(Tile& tile, int x, int target, std::uint64_t pass) {
    // The piece names its old cell until it lands.
    Tile* falling = &tile;
    engine_.GetTweens().Move(
        tile.GetNode(), tilePositions[static_cast<std::size_t>(x + target * level.width)],
        FALL_TIME, Core::Easing::EaseInQuadratic, [this, falling, x, target, pass] {
            // The piece names its new cell once it lands there; one that a swap took elsewhere
            // meanwhile already names the cell it is in.
            if (GetTile(x, target) == falling) {
                falling->y = target;
            }
            if (auto* animator = falling->GetNode().Find<Core::Animator>();
                animator && animator->IsAnimated()) {
                animator->SetTrigger("Falling");
            }
            if (fallSoundPass_ != pass) {
                fallSoundPass_ = pass;
                PlaySound("CandyFalling");
            }
        });
}

void GameBoard::RefillColumn(int x) {
    // New pieces from the top row down to the first blocker, each starting as many cells above
    // the top row as there are empty cells left to fill below it, itself included.
    const int width = level.width;
    Tile** cells = tiles.data();
    const std::uint8_t* holes = holes_.data();
    int empty = 0;
    int end = 0; // the first blocker's row, or the height
    for (; end < level.height; ++end) {
        const auto index = static_cast<std::size_t>(x + end * width);
        const Tile* occupant = cells[index];
        if (IsBlocker(occupant)) {
            break;
        }
        if (!occupant && !holes[index]) {
            ++empty;
        }
    }
    if (empty == 0) {
        return;
    }
    const Core::Vector3 top = tilePositions[static_cast<std::size_t>(x)];
    for (int y = 0; y < end; ++y) {
        const auto index = static_cast<std::size_t>(x + y * width);
        if (cells[index] || holes[index]) {
            continue;
        }
        Tile* tile = CreateTile(x, y, true);
        StartDropIn(*tile, {top.x, top.y + tileH * static_cast<float>(empty), top.z}, index);
        cells[index] = tile;
        --empty;
    }
}

void GameBoard::StartDropIn(Tile& tile, Core::Vector3 start, std::size_t index) {
    // Seen only inside the board's mask until it lands.
    Core::Node& node = tile.GetNode();
    node.maskInteraction = Core::MaskInteraction::VisibleInside;
    node.SetPosition(start);
    Tile* dropped = &tile;
    engine_.GetTweens().Move(node, tilePositions[index], FALL_TIME, Core::Easing::EaseInQuadratic,
                             [dropped] {
                                 Core::Node& landed = dropped->GetNode();
                                 auto* animator = landed.Find<Core::Animator>();
                                 if (animator && animator->IsAnimated()) {
                                     animator->SetTrigger("Falling");
                                     landed.maskInteraction = Core::MaskInteraction::None;
                                 }
                             });
}

Core::Sequence GameBoard::ExplodeGeneratedTilesAsync(std::vector<Tile*> genTiles) {
    const ResolvingScope resolving(*this);
    co_await Core::Wait(GENERATED_TILES_DELAY);
    for (Tile* tile : genTiles) {
        ExplodeTile(tile, false);
    }
    sequences_.Start(ApplyGravityAsync(SPECIAL_DELAY));
}

} // namespace Tessel::Game::Common
