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
    const int width = level.width;
    const int height = level.height;
    const std::uint64_t pass = ++gravityPass_;
    Core::Tweens& tweens = engine_.GetTweens();
    Tile** cells = tiles.data();
    const std::uint8_t* holes = holes_.data();
    const auto at = [width](int x, int y) { return static_cast<std::size_t>(x + y * width); };

    // Falling: columns from the left, each from the bottom row up, so that the pieces below a
    // piece have already fallen when it looks for its target: the lowest empty cell below it
    // that no blocker separates from it. The empty cells met on the way up wait in
    // `emptyBelow`, lowest first; a piece takes the lowest and leaves its own cell, the
    // highest yet, at the end. Each cell enters the list once at most.
    std::array<int, MAX_BOARD_SIDE> emptyBelow{};
    assert(height <= MAX_BOARD_SIDE && "a board taller than a level may be");
    for (int x = 0; x < width; ++x) {
        std::size_t count = 0;
        std::size_t lowest = 0;
        for (int y = height - 1; y >= 0; --y) {
            const std::size_t index = at(x, y);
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
            cells[at(x, target)] = tile;
            cells[index] = nullptr;
            // The piece names its old cell until it lands.
            tweens.Move(tile->GetNode(), tilePositions[at(x, target)], FALL_TIME,
                        Core::Easing::EaseInQuadratic, [this, tile, x, target, pass] {
                            // The piece names its new cell once it lands there; one that a
                            // swap took elsewhere meanwhile already names the cell it is in.
                            if (GetTile(x, target) == tile) {
                                tile->y = target;
                            }
                            if (auto* animator = tile->GetNode().Find<Core::Animator>();
                                animator && animator->IsAnimated()) {
                                animator->SetTrigger("Falling");
                            }
                            if (fallSoundPass_ != pass) {
                                fallSoundPass_ = pass;
                                PlaySound("CandyFalling");
                            }
                        });
        }
    }

    // Refilling: columns from the left, rows from the top, down to the first blocker.
    const Core::Vector3 lift{0.0f, tileH, 0.0f};
    for (int x = 0; x < width; ++x) {
        int empty = 0;
        int end = 0; // the first blocker's row, or the height
        for (; end < height; ++end) {
            const std::size_t index = at(x, end);
            const Tile* occupant = cells[index];
            if (IsBlocker(occupant)) {
                break;
            }
            if (!occupant && !holes[index]) {
                ++empty;
            }
        }
        if (empty == 0) {
            continue;
        }
        const Core::Vector3 top = tilePositions[static_cast<std::size_t>(x)];
        for (int y = 0; y < end; ++y) {
            const std::size_t index = at(x, y);
            if (cells[index] || holes[index]) {
                continue;
            }
            Tile* tile = CreateTile(x, y, true);
            Core::Node& node = tile->GetNode();
            node.maskInteraction = Core::MaskInteraction::VisibleInside;
            node.SetPosition({top.x, top.y + lift.y * static_cast<float>(empty), top.z});
            tweens.Move(node, tilePositions[index], FALL_TIME, Core::Easing::EaseInQuadratic,
                        [tile] {
                            Core::Node& landed = tile->GetNode();
                            auto* animator = landed.Find<Core::Animator>();
                            if (animator && animator->IsAnimated()) {
                                animator->SetTrigger("Falling");
                                landed.maskInteraction = Core::MaskInteraction::None;
                            }
                        });
            cells[index] = tile;
            --empty;
        }
    }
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
