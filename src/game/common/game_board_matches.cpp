// Resolving the board's matches: the detectors' results merged into one ordered list, each match
// exploded, the special piece a large match leaves, the cascade count and its praise, and the
// start of gravity.
#include "game/common/game_board.h"

#include <algorithm>

namespace Tessel::Game::Common {

namespace {

bool SharesPiece(const Match& match, const MatchList& others) {
    for (const Match& other : others) {
        for (const Tile* tile : match.tiles) {
            if (std::find(other.tiles.begin(), other.tiles.end(), tile) != other.tiles.end()) {
                return true;
            }
        }
    }
    return false;
}

bool Contains(const Match& match, const Tile* tile) {
    return tile && std::find(match.tiles.begin(), match.tiles.end(), tile) != match.tiles.end();
}

} // namespace

bool GameBoard::HandleMatches(bool isPlayerMatch) {
    FindMatches();
    MergeMatches();
    if (mergedMatches_.empty()) {
        return false;
    }
    const bool didAnySpecialCandyExplode = ExplodeMatches(isPlayerMatch);
    CountCascade(isPlayerMatch);
    sequences_.Start(ApplyGravityAsync(didAnySpecialCandyExplode ? SPECIAL_DELAY : 0.0));
    return true;
}

void GameBoard::FindMatches() {
    // The detectors only read the board, so one reading of its colours serves all four, and
    // the order they run in changes nothing. Every T or L shape holds a line of three across
    // and one down, so the shapes are looked for only when both kinds of line are there.
    // The board has mostly not changed since the rules last took its possible swaps, which
    // then read the same colours.
    const CellColors& colors =
        possibleSwaps_.ColorsOf(tiles, level.width, level.height, cellColors_);
    horizontalMatchDetector.DetectMatches(*this, colors, horizontalMatches_);
    verticalMatchDetector.DetectMatches(*this, colors, verticalMatches_);
    if (horizontalMatches_.Empty() || verticalMatches_.Empty()) {
        tShapedMatches_.Clear();
        lShapedMatches_.Clear();
    } else {
        tShapedMatchDetector.DetectMatches(*this, colors, tShapedMatches_);
        lShapedMatchDetector.DetectMatches(*this, colors, lShapedMatches_);
    }
}

void GameBoard::MergeMatches() {
    // A shape takes the place of the lines it is made of; of T and L shapes found together, the
    // T shapes stand and the L shapes are dropped.
    mergedMatches_.clear();
    const MatchList* shapes = !tShapedMatches_.Empty()   ? &tShapedMatches_
                              : !lShapedMatches_.Empty() ? &lShapedMatches_
                                                         : nullptr;
    if (shapes) {
        for (const Match& match : *shapes) {
            mergedMatches_.push_back(&match);
        }
        for (const MatchList* lines : {&horizontalMatches_, &verticalMatches_}) {
            for (const Match& match : *lines) {
                if (!SharesPiece(match, *shapes)) {
                    mergedMatches_.push_back(&match);
                }
            }
        }
    } else {
        for (const Match& match : horizontalMatches_) {
            mergedMatches_.push_back(&match);
        }
        for (const Match& match : verticalMatches_) {
            if (horizontalMatches_.Empty() || !SharesPiece(match, horizontalMatches_)) {
                mergedMatches_.push_back(&match);
            }
        }
    }
}

bool GameBoard::ExplodeMatches(bool isPlayerMatch) {
    bool didAnySpecialCandyExplode = false;
    bool mayCreate = true;
    for (const Match* match : mergedMatches_) {
        // Every match draws, whether or not it makes a piece, so every client draws alike.
        const auto drawn = static_cast<std::size_t>(
            randomNumberGenerator.Range(0, static_cast<int>(match->tiles.size())));
        Tile* randomTile = match->tiles[drawn];
        const int randomIndex = CellOf(randomTile);
        const Candy* randomCandy = AsCandy(randomTile);
        const CandyColor randomColor = randomCandy ? randomCandy->color : CandyColor::Blue;

        didAnySpecialCandyExplode =
            didAnySpecialCandyExplode ||
            std::any_of(match->tiles.begin(), match->tiles.end(), [](const Tile* tile) {
                return IsKind(tile, TileKind::StripedCandy) || IsKind(tile, TileKind::WrappedCandy);
            });
        for (Tile* tile : match->tiles) {
            ExplodeTile(tile, didAnySpecialCandyExplode);
        }
        if (mayCreate && !didAnySpecialCandyExplode) {
            mayCreate = !CreateSpecialFromMatch(*match, isPlayerMatch, randomIndex, randomColor);
        }
    }
    return didAnySpecialCandyExplode;
}

void GameBoard::CountCascade(bool isPlayerMatch) {
    if (isPlayerMatch) {
        consecutiveCascades = 0;
        return;
    }
    const int cascades = consecutiveCascades++;
    if (cascades == 1) {
        gameScene->ShowComplimentText(ComplimentType::Good);
    } else if (cascades == 3) {
        gameScene->ShowComplimentText(ComplimentType::Super);
    } else if (cascades == 5) {
        gameScene->ShowComplimentText(ComplimentType::Yummy);
    }
}

bool GameBoard::CreateSpecialFromMatch(const Match& match, bool isPlayerMatch, int randomIndex,
                                       CandyColor randomColor) {
    enum class Made { None, ColorBomb, Wrapped, Striped };
    const std::size_t size = match.tiles.size();
    const bool line = match.type == MatchType::Horizontal || match.type == MatchType::Vertical;
    const Made made = size >= 5   ? (line ? Made::ColorBomb : Made::Wrapped)
                      : size == 4 ? Made::Striped
                                  : Made::None;
    if (made == Made::None) {
        return false;
    }

    int x = -1;
    int y = -1;
    CandyColor color = randomColor;
    if (isPlayerMatch) {
        if (Contains(match, lastSelectedTile)) {
            x = lastSelectedTileX;
            y = lastSelectedTileY;
            color = lastSelectedCandyColor;
        } else if (Contains(match, lastOtherSelectedTile)) {
            x = lastOtherSelectedTileX;
            y = lastOtherSelectedTileY;
            color = lastOtherSelectedCandyColor;
        }
    } else if (randomIndex >= 0) {
        x = randomIndex % level.width;
        y = randomIndex / level.width;
    }
    if (IndexOf(x, y) < 0) {
        return true; // the match used up the allowance without a cell to put its piece in
    }
    switch (made) {
    case Made::ColorBomb:
        CreateColorBomb(x, y);
        break;
    case Made::Wrapped:
        CreateWrappedTile(x, y, color);
        break;
    case Made::Striped:
        if (swapDirection == SwapDirection::Horizontal) {
            CreateHorizontalStripedTile(x, y, color);
        } else {
            CreateVerticalStripedTile(x, y, color);
        }
        break;
    case Made::None:
        break;
    }
    return true;
}

Tile* GameBoard::CreateHorizontalStripedTile(int x, int y, CandyColor color) {
    return PlaceInCell(
        *Prepare(tilePool->GetStripedCandyPool(StripeDirection::Horizontal, color), x, y));
}

Tile* GameBoard::CreateVerticalStripedTile(int x, int y, CandyColor color) {
    return PlaceInCell(
        *Prepare(tilePool->GetStripedCandyPool(StripeDirection::Vertical, color), x, y));
}

Tile* GameBoard::CreateWrappedTile(int x, int y, CandyColor color) {
    return PlaceInCell(*Prepare(tilePool->GetWrappedCandyPool(color), x, y));
}

Tile* GameBoard::CreateColorBomb(int x, int y) {
    return PlaceInCell(*Prepare(*tilePool->colorBombCandyPool, x, y));
}

} // namespace Tessel::Game::Common
