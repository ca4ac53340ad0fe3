// The pieces: everything that occupies a cell of the board. A piece is a node with one of these
// rules components; what a piece is (its colour, stripe direction, block or collectable type and
// whether blasts can destroy it) comes with its pool's template and never changes.
#pragma once

#include "core/node.h"
#include "game/common/enums.h"

#include <memory>
#include <vector>

namespace Tessel::Core {
class ObjectPool;
}

namespace Tessel::Game::Common {

class FxPool;
class GameBoard;
class GameState;

class Tile : public Core::Component {
public:
    GameBoard* board = nullptr;
    int x = 0;
    int y = 0;
    bool destructable = true; // false: blasts, boosters and neighbouring matches leave it alone

    // The cells the piece's own explosion reaches, the piece itself included where it takes
    // part; empty cells are empty entries. Fills `blast` from the start.
    virtual void Explode(std::vector<Tile*>& blast) = 0;
    // Places the piece's explosion effect and plays its sound.
    virtual void ShowExplosionFx(FxPool& pool) = 0;
    // Credits the destroyed piece to a player's tally.
    virtual void UpdateGameState(GameState& state) = 0;

    // Taking a piece from its pool, and returning it, restores its look: full opacity, unit scale
    // and no rotation, whatever an animation left.
    void OnEnable() final { RestoreLook(); }
    void OnDisable() final { RestoreLook(); }

protected:
    Tile() = default;
    Tile(const Tile&) = default;
    // Shows `pool`'s effect at this piece's position.
    void PlaceEffect(Core::ObjectPool& pool) const;

private:
    void RestoreLook();
};

// Gives a piece class its copy for the pool's copies of a template.
template <class Derived, class Base>
class PieceOf : public Base {
public:
    std::unique_ptr<Core::Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

class Candy : public PieceOf<Candy, Tile> {
public:
    CandyColor color = CandyColor::Blue;

    void Explode(std::vector<Tile*>& blast) override;
    void ShowExplosionFx(FxPool& pool) override;
    void UpdateGameState(GameState& state) override;
};

class StripedCandy final : public PieceOf<StripedCandy, Candy> {
public:
    StripeDirection direction = StripeDirection::Horizontal;
    std::vector<Tile*> cachedTiles; // the pieces the last blast reached

    void Explode(std::vector<Tile*>& blast) override;
    void ShowExplosionFx(FxPool& pool) override;
};

class WrappedCandy final : public PieceOf<WrappedCandy, Candy> {
public:
    void Explode(std::vector<Tile*>& blast) override;
    void ShowExplosionFx(FxPool& pool) override;
};

class ColorBomb final : public PieceOf<ColorBomb, Tile> {
public:
    void Explode(std::vector<Tile*>& blast) override;
    void ShowExplosionFx(FxPool& pool) override;
    void UpdateGameState(GameState& state) override;
};

class SpecialBlock : public Tile {
public:
    SpecialBlockType type = SpecialBlockType::Marshmallow;

    void Explode(std::vector<Tile*>& blast) override;
    void ShowExplosionFx(FxPool& pool) override;
    void UpdateGameState(GameState& state) override;
};

class Chocolate final : public PieceOf<Chocolate, SpecialBlock> {};
class Marshmallow final : public PieceOf<Marshmallow, SpecialBlock> {};
class Unbreakable final : public PieceOf<Unbreakable, SpecialBlock> {};

class Collectable final : public PieceOf<Collectable, Tile> {
public:
    CollectableType type = CollectableType::Cherry;

    void Explode(std::vector<Tile*>& blast) override;
    void ShowExplosionFx(FxPool& pool) override;
    void UpdateGameState(GameState& state) override;
};

// The piece component of a node, if it is a piece.
inline Tile* TileOf(const Core::Node* node) {
    return node ? node->GetComponent<Tile>() : nullptr;
}

} // namespace Tessel::Game::Common
