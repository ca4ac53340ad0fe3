// The combinations that two swapped special pieces, or a colour bomb and a candy, set off in
// place of the normal match resolution: each destroys its area, plays its sound and starts
// gravity.
#pragma once

#include "core/seeded_random.h"

#include <vector>

namespace Tessel::Game::Common {

class FxPool;
class GameBoard;
class Tile;

// One combination of two pieces, made when the move message arrives and resolved once the swap
// has been made: `tileB` then stands in the cell `tileA` left, and its `x`, `y` name that cell,
// the centre of every area below.
class Combo {
public:
    Combo(Tile* pieceA, Tile* pieceB) : tileA(pieceA), tileB(pieceB) {}
    virtual ~Combo() = default;
    Combo(const Combo&) = delete;
    Combo& operator=(const Combo&) = delete;

    // `tiles` is the board's cell list and `random` its seeded generator.
    virtual void Resolve(GameBoard& board, std::vector<Tile*>& tiles, FxPool& fxPool,
                         Core::SeededRandom& random) = 0;

    Tile* tileA = nullptr; // the piece the player dragged onto
    Tile* tileB = nullptr; // the piece the player touched first
};

// The colour bomb's own part: the bomb among the two pieces leaves the board with its effect and
// sound. The combinations of a colour bomb with a candy run it before their own work.
class ColorBombCombo : public Combo {
public:
    using Combo::Combo;
    void Resolve(GameBoard& board, std::vector<Tile*>& tiles, FxPool& fxPool,
                 Core::SeededRandom& random) override;
};

// Every candy of the plain candy's colour, striped and wrapped ones included, explodes with
// whatever it sets off.
class ColorBombWithCandyCombo final : public ColorBombCombo {
public:
    using ColorBombCombo::ColorBombCombo;
    void Resolve(GameBoard& board, std::vector<Tile*>& tiles, FxPool& fxPool,
                 Core::SeededRandom& random) override;
};

// Every candy of the striped candy's colour becomes a striped candy of a drawn direction; they go
// off together after a pause.
class ColorBombWithStripedCandyCombo final : public ColorBombCombo {
public:
    using ColorBombCombo::ColorBombCombo;
    void Resolve(GameBoard& board, std::vector<Tile*>& tiles, FxPool& fxPool,
                 Core::SeededRandom& random) override;
};

// Every candy of the wrapped candy's colour becomes a wrapped candy; they go off together after a
// pause.
class ColorBombWithWrappedCandyCombo final : public ColorBombCombo {
public:
    using ColorBombCombo::ColorBombCombo;
    void Resolve(GameBoard& board, std::vector<Tile*>& tiles, FxPool& fxPool,
                 Core::SeededRandom& random) override;
};

// Two colour bombs take every candy and every colour bomb off the board, firing none of them.
class TwoColorBombCombo final : public ColorBombCombo {
public:
    using ColorBombCombo::ColorBombCombo;
    void Resolve(GameBoard& board, std::vector<Tile*>& tiles, FxPool& fxPool,
                 Core::SeededRandom& random) override;
};

// Two striped candies clear three rows, three columns, or a row and a column through the centre,
// as their directions agree or differ.
class TwoStripedCandyCombo final : public Combo {
public:
    using Combo::Combo;
    void Resolve(GameBoard& board, std::vector<Tile*>& tiles, FxPool& fxPool,
                 Core::SeededRandom& random) override;

    // Appends the pieces of row `y`, left to right, each with a horizontal line effect; nothing
    // for a row off the board.
    static void ExplodeRow(GameBoard& board, FxPool& fxPool, std::vector<Tile*>& tilesToExplode,
                           int y);
    // Appends the pieces of column `x`, top to bottom, that the list does not hold yet; every
    // piece of the column shows a vertical line effect. Nothing for a column off the board.
    static void ExplodeColumn(GameBoard& board, FxPool& fxPool, std::vector<Tile*>& tilesToExplode,
                              int x);
};

// Two wrapped candies clear the 5 x 5 block around the centre.
class TwoWrappedCandyCombo final : public Combo {
public:
    using Combo::Combo;
    void Resolve(GameBoard& board, std::vector<Tile*>& tiles, FxPool& fxPool,
                 Core::SeededRandom& random) override;
};

// A wrapped and a striped candy clear a cross three rows and three columns wide.
class WrappedWithStripedCandyCombo final : public Combo {
public:
    using Combo::Combo;
    void Resolve(GameBoard& board, std::vector<Tile*>& tiles, FxPool& fxPool,
                 Core::SeededRandom& random) override;

    // As for two striped candies.
    static void ExplodeRow(GameBoard& board, FxPool& fxPool, std::vector<Tile*>& tilesToExplode,
                           int y);
    static void ExplodeColumn(GameBoard& board, FxPool& fxPool, std::vector<Tile*>& tilesToExplode,
                              int x);
};

} // namespace Tessel::Game::Common
