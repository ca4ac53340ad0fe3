// Gravity and cascades: pieces fall into the cells explosions emptied, new ones drop in from
// above the top row, and the board looks for new lines until a check finds none.
#include "game/common/game_board.h"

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

    // Falling: columns from the left, each from the bottom row up, so that the pieces below a
    // piece have already fallen when it looks for its target: the lowest empty cell below it
    // that no blocker separates from it. The empty cells met on the way up wait in
    // `emptyBelow`, lowest first; a piece takes the lowest and leaves its own cell, the
    // highest yet, at the end.
    std::vector<int>& emptyBelow = emptyRows_;
    for (int x = 0; x < width; ++x) {
        emptyBelow.clear();
        std::size_t lowest = 0;
        for (int y = height - 1; y >= 0; --y) {
            const int index = IndexOf(x, y);
            Tile* tile = tiles[static_cast<std::size_t>(index)];
            if (!tile) {
                if (!IsHole(index)) {
                    emptyBelow.push_back(y);
                }
                continue;
            }
            if (IsBlocker(tile)) {
                emptyBelow.clear();
                lowest = 0;
                continue;
            }
            if (lowest == emptyBelow.size()) {
                continue;
            }
            const int target = emptyBelow[lowest++];
            emptyBelow.push_back(y);
            SetTile(tile, x, target);
            SetTile(nullptr, x, y);
            // The piece names its old cell until it lands.
            tweens.Move(tile->GetNode(),
                        tilePositions[static_cast<std::size_t>(IndexOf(x, target))], FALL_TIME,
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
        for (int y = 0; y < height; ++y) {
            const int index = IndexOf(x, y);
            Tile* occupant = tiles[static_cast<std::size_t>(index)];
            if (IsBlocker(occupant)) {
                break;
            }
            if (!occupant && !IsHole(index)) {
                ++empty;
            }
        }
        if (empty == 0) {
            continue;
        }
        const Core::Vector3 top = tilePositions[static_cast<std::size_t>(x)];
        for (int y = 0; y < height; ++y) {
            const int index = IndexOf(x, y);
            Tile* occupant = tiles[static_cast<std::size_t>(index)];
            if (IsBlocker(occupant)) {
                break;
            }
            if (occupant || IsHole(index)) {
                continue;
            }
            Tile* tile = CreateTile(x, y, true);
            Core::Node& node = tile->GetNode();
            node.maskInteraction = Core::MaskInteraction::VisibleInside;
            node.SetPosition({top.x, top.y + lift.y * static_cast<float>(empty), top.z});
            tweens.Move(node, tilePositions[static_cast<std::size_t>(index)], FALL_TIME,
                        Core::Easing::EaseInQuadratic, [tile] {
                            Core::Node& landed = tile->GetNode();
                            auto* animator = landed.Find<Core::Animator>();
                            if (animator && animator->IsAnimated()) {
                                animator->SetTrigger("Falling");
                                landed.maskInteraction = Core::MaskInteraction::None;
                            }
                        });
            SetTile(tile, x, y);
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
