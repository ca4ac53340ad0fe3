/*
 * Carries out the combination of two swapped pieces on the board. Most combinations gather the
 * pieces they hit, extend them by chained blasts, remove them and then let gravity run. A colour
 * bomb with a striped or wrapped candy instead replaces the candies of one colour and starts a
 * sequence that explodes the replacements later, so it returns without applying gravity. Blasts
 * are centred on `tileB`, and scans and draws follow a fixed order.
 */
#include "game/common/combos.h"

#include "core/engine.h"
#include "core/object_pool.h"
#include "game/common/fx_pool.h"
#include "game/common/game_board.h"
#include "game/common/tile.h"

#include <algorithm>
#include <cassert>
#include <string_view>

namespace Tessel::Game::Common {

namespace {

constexpr bool COUNTED = true;      // the removal credits the acting player's tally
constexpr bool NOT_COUNTED = false; // the removal only scores

// The colour of the candy among the two pieces: `tileA` when it is a candy, else `tileB`.
CandyColor ColorOfCandy(const Combo& combo) {
    const Candy* candy = IsCandy(combo.tileA) ? AsCandy(combo.tileA) : AsCandy(combo.tileB);
    assert(candy && "a colour-bomb combination without a candy");
    return candy->color;
}

StripeDirection DirectionOf(const Tile* tile) {
    // Only this assert guards the cast below, so callers must pass a striped candy.
    assert(IsKind(tile, TileKind::StripedCandy));
    return static_cast<const StripedCandy*>(tile)->direction;
}

// Visits every cell from the last index down to the first, so that every client visits the
// cells, and draws for them, in the same order.
template <class Visit>
void ScanBoard(std::vector<Tile*>& tiles, Visit visit) {
    // The test comes before the decrement, so the unsigned index stops at 0 without wrapping: 81
    // cells are visited from 80 down to 0, and an empty list not at all. Each cell is read when
    // its turn comes, so a visitor sees what earlier visits changed.
    for (std::size_t index = tiles.size(); index-- > 0;) {
        visit(static_cast<int>(index), tiles[index]);
    }
}

// The area's pieces, and every piece their own blasts reach, leave the board credited to the
// acting player. A piece the removal refuses (an unbreakable block, a collectable) stays, and
// the blockers beside the area are left alone.
void ChainAndRemove(GameBoard& board, const std::vector<Tile*>& area) {
    // A separate list, so that pieces added to `exploded` during the chain do not disturb the loop
    // over `area`.
    std::vector<Tile*> exploded = area;
    for (Tile* tile : area) {
        board.ExplodeTileRecursive(tile, exploded);
    }
    // Removal waits until every chain has been followed, so the chains are worked out with the
    // area's pieces still on the board.
    for (Tile* tile : exploded) {
        board.ExplodeTileNonRecursive(tile, COUNTED);
    }
}

// Every candy of `color` is taken off, scoring without counting, and `make` puts a new piece of
// that colour in its cell; the new pieces explode together after a pause. Input stays locked
// meanwhile, so no move can take a new piece away before its explosion.
template <class MakePiece>
void ConvertColor(GameBoard& board, std::vector<Tile*>& tiles, CandyColor color, MakePiece make) {
    std::vector<Tile*> made;
    const int width = board.GetLevel().width;
    ScanBoard(tiles, [&](int index, Tile* tile) {
        const Candy* candy = AsCandy(tile);
        if (!candy || candy->color != color) {
            return;
        }
        // The old candy goes first, so that its cell is free for the new piece. The new piece has
        // the same colour but is not converted again, because the scan has already moved on to
        // lower indices.
        board.ExplodeTileNonRecursive(tile, NOT_COUNTED);
        // Cells are stored row by row: with a width of 9, index 31 is column 4, row 3.
        made.push_back(make(index % width, index / width));
    });
    board.PlaySound("ColorBomb");
    board.LockInput();
    // The sequence is handed the list itself, since `made` ends with this function while the
    // explosion is still to come.
    board.Sequences().Start(board.ExplodeGeneratedTilesAsync(std::move(made)));
}

} // namespace

void ColorBombCombo::Resolve(GameBoard& board, std::vector<Tile*>&, FxPool& fxPool,
                             Core::SeededRandom&) {
    Tile* bomb = IsKind(tileA, TileKind::ColorBomb) ? tileA : tileB;
    // Read before the removal, because the bomb may be `tileB` itself. The effect appears at
    // `tileB` even when the bomb is `tileA`.
    const Core::Vector3 position = tileB->GetNode().Position();
    board.ExplodeTileNonRecursive(bomb, COUNTED);
    FxPool::Show(*fxPool.colorBombExplosion, position);
    board.PlaySound("ColorBomb");
}

void ColorBombWithCandyCombo::Resolve(GameBoard& board, std::vector<Tile*>& tiles, FxPool& fxPool,
                                      Core::SeededRandom& random) {
    const CandyColor color = ColorOfCandy(*this);
    ColorBombCombo::Resolve(board, tiles, fxPool, random);
    std::vector<Tile*> area;
    // The scan only collects, and the candy swapped with the bomb is found here too, as it has the
    // colour. Nothing is removed until the whole board has been read.
    ScanBoard(tiles, [&](int, Tile* tile) {
        const Candy* candy = AsCandy(tile);
        if (candy && candy->color == color) {
            area.push_back(tile);
        }
    });
    ChainAndRemove(board, area);
    board.PlaySound("ColorBomb");
    board.ApplyGravity();
}

void ColorBombWithStripedCandyCombo::Resolve(GameBoard& board, std::vector<Tile*>& tiles,
                                             FxPool& fxPool, Core::SeededRandom& random) {
    const CandyColor color = ColorOfCandy(*this);
    ColorBombCombo::Resolve(board, tiles, fxPool, random);
    // The swapped striped candy is converted with the rest, so its old direction is lost to a new
    // draw. There is one draw per converted candy.
    ConvertColor(board, tiles, color, [&](int x, int y) {
        return random.Range(0, 2) == 1 ? board.CreateVerticalStripedTile(x, y, color)
                                       : board.CreateHorizontalStripedTile(x, y, color);
    });
}

void ColorBombWithWrappedCandyCombo::Resolve(GameBoard& board, std::vector<Tile*>& tiles,
                                             FxPool& fxPool, Core::SeededRandom& random) {
    const CandyColor color = ColorOfCandy(*this);
    ColorBombCombo::Resolve(board, tiles, fxPool, random);
    ConvertColor(board, tiles, color,
                 [&](int x, int y) { return board.CreateWrappedTile(x, y, color); });
}

void TwoColorBombCombo::Resolve(GameBoard& board, std::vector<Tile*>& tiles, FxPool&,
                                Core::SeededRandom&) {
    // Both swapped bombs are taken by this scan, so the single-bomb step of the other colour-bomb
    // combinations is not run. Blockers and collectables are neither candies nor bombs and are
    // skipped.
    ScanBoard(tiles, [&](int, Tile* tile) {
        if (IsCandy(tile) || IsKind(tile, TileKind::ColorBomb)) {
            board.ExplodeTileNonRecursive(tile, COUNTED);
        }
    });
    board.PlaySound("ColorBomb");
    board.ApplyGravity();
}

void TwoStripedCandyCombo::Resolve(GameBoard& board, std::vector<Tile*>&, FxPool& fxPool,
                                   Core::SeededRandom&) {
    const int x = tileB->x;
    const int y = tileB->y;
    const StripeDirection directionA = DirectionOf(tileA);
    const StripeDirection directionB = DirectionOf(tileB);
    std::vector<Tile*> area;
    // Crossed stripes clear one row and one column: on a full 9 × 9 board that is 9 + 9 - 1 = 17
    // pieces before chaining. Equal stripes clear three parallel lines, or two at an edge, since a
    // line outside the board is ignored.
    if (directionA != directionB) {
        ExplodeRow(board, fxPool, area, y);
        ExplodeColumn(board, fxPool, area, x);
    } else if (directionA == StripeDirection::Horizontal) {
        for (int row = y - 1; row <= y + 1; ++row) {
            ExplodeRow(board, fxPool, area, row);
        }
    } else {
        for (int column = x - 1; column <= x + 1; ++column) {
            ExplodeColumn(board, fxPool, area, column);
        }
    }
    ChainAndRemove(board, area);
    board.PlaySound("LineVerticalHorizontal");
    board.ApplyGravity();
}

void TwoStripedCandyCombo::ExplodeRow(GameBoard& board, FxPool& fxPool,
                                      std::vector<Tile*>& tilesToExplode, int y) {
    if (y < 0 || y >= board.GetLevel().height) {
        return;
    }
    Core::ObjectPool& effect = fxPool.GetStripedCandyExplosionPool(StripeDirection::Horizontal);
    for (int x = 0; x < board.GetLevel().width; ++x) {
        if (Tile* tile = board.GetTile(x, y)) {
            // Added without a duplicate check, which holds as long as rows are gathered before
            // columns and no row twice, as both combinations using this do.
            tilesToExplode.push_back(tile);
            FxPool::Show(effect, tile->GetNode());
        }
    }
}

void TwoStripedCandyCombo::ExplodeColumn(GameBoard& board, FxPool& fxPool,
                                         std::vector<Tile*>& tilesToExplode, int x) {
    if (x < 0 || x >= board.GetLevel().width) {
        return;
    }
    Core::ObjectPool& effect = fxPool.GetStripedCandyExplosionPool(StripeDirection::Vertical);
    for (int y = 0; y < board.GetLevel().height; ++y) {
        Tile* tile = board.GetTile(x, y);
        if (!tile) {
            continue;
        }
        // A piece already gathered by a row is not listed again, but it still gets the vertical
        // effect below, so a crossing cell shows both.
        if (std::find(tilesToExplode.begin(), tilesToExplode.end(), tile) == tilesToExplode.end()) {
            tilesToExplode.push_back(tile);
        }
        FxPool::Show(effect, tile->GetNode());
    }
}

void TwoWrappedCandyCombo::Resolve(GameBoard& board, std::vector<Tile*>&, FxPool& fxPool,
                                   Core::SeededRandom&) {
    // Kept from before the removal, because `tileB` lies in the area it centres and the effect is
    // shown only afterwards.
    const Core::Vector3 centre = tileB->GetNode().Position();
    std::vector<Tile*> area;
    // A 5 × 5 block, at most 25 pieces. Near an edge it asks for cells outside the board, such as
    // column -2, and relies on GetTile giving null there.
    for (int y = tileB->y - 2; y <= tileB->y + 2; ++y) {
        for (int x = tileB->x - 2; x <= tileB->x + 2; ++x) {
            if (Tile* tile = board.GetTile(x, y)) {
                area.push_back(tile);
            }
        }
    }
    ChainAndRemove(board, area);
    FxPool::Show(*fxPool.wrappedCandyExplosion, centre);
    board.PlaySound("CandyWrap");
    board.ApplyGravity();
}

void WrappedWithStripedCandyCombo::Resolve(GameBoard& board, std::vector<Tile*>&, FxPool& fxPool,
                                           Core::SeededRandom&) {
    const int x = tileB->x;
    const int y = tileB->y;
    std::vector<Tile*> area;
    // Three rows, then three columns: in the middle of a full 9 × 9 board, 27 + 27 - 9 = 45 pieces
    // before chaining. The rows must come first, as only the column step filters out duplicates.
    for (int row = y - 1; row <= y + 1; ++row) {
        ExplodeRow(board, fxPool, area, row);
    }
    for (int column = x - 1; column <= x + 1; ++column) {
        ExplodeColumn(board, fxPool, area, column);
    }
    ChainAndRemove(board, area);
    board.PlaySound("LineVerticalHorizontal");
    board.ApplyGravity();
}

void WrappedWithStripedCandyCombo::ExplodeRow(GameBoard& board, FxPool& fxPool,
                                              std::vector<Tile*>& tilesToExplode, int y) {
    // The class name is needed: a plain ExplodeRow would call this method again without end.
    TwoStripedCandyCombo::ExplodeRow(board, fxPool, tilesToExplode, y);
}

void WrappedWithStripedCandyCombo::ExplodeColumn(GameBoard& board, FxPool& fxPool,
                                                 std::vector<Tile*>& tilesToExplode, int x) {
    TwoStripedCandyCombo::ExplodeColumn(board, fxPool, tilesToExplode, x);
}

} // namespace Tessel::Game::Common
