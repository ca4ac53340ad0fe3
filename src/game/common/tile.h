// The pieces: everything that occupies a cell of the board. A piece is a node with one of these
// rules attachments; what a piece is (its colour, stripe direction, block or collectable type and
// whether blasts can destroy it) comes with its pool's template and never changes.
#pragma once

#include "core/hit_test.h"
#include "core/node.h"
#include "core/object_pool.h"
#include "game/common/enums.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tessel::Core {
class ObjectPool;
}

namespace Tessel::Game::Common {

class FxPool;
class GameBoard;
class GameState;

// What a piece is, read without asking the type system: the board looks at pieces in every scan.
enum class TileKind : std::uint8_t {
    Candy,        // a plain candy
    StripedCandy, // a candy that clears its row or column
    WrappedCandy, // a candy that clears the block around it
    ColorBomb,    // the bomb that takes a colour
    SpecialBlock, // a blocker: chocolate, marshmallow or unbreakable
    Collectable,  // a piece to bring down to the bottom
};

class Tile : public Core::Attachment {
public:
    TileKind Kind() const { return kind_; }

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

    // The sorting order of pieces at rest; a piece being swapped is drawn above the others.
    static constexpr int PIECE_SORTING_ORDER = 0;

    // Taking a piece from its pool, and returning it, restores its look: full opacity, unit
    // scale, no rotation, drawn with the other pieces and only inside the board's mask, whatever
    // an animation or a drop-in left.
    void OnLive() final { RestoreLook(); }
    void OnDormant() final { RestoreLook(); }

protected:
    explicit Tile(TileKind kind) : kind_(kind) {}
    Tile(const Tile&) = default;
    // Shows `pool`'s effect at this piece's position.
    void PlaceEffect(Core::ObjectPool& pool) const;

private:
    void RestoreLook();

    TileKind kind_;
};

// Gives a piece class its copy for the pool's copies of a template.
template <class Derived, class Base>
class PieceOf : public Base {
public:
    using Base::Base;
    std::unique_ptr<Core::Attachment> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

class Candy : public PieceOf<Candy, Tile> {
public:
    Candy() : PieceOf(TileKind::Candy) {}

    CandyColor color = CandyColor::Blue;

    void Explode(std::vector<Tile*>& blast) override;
    void ShowExplosionFx(FxPool& pool) override;
    void UpdateGameState(GameState& state) override;

protected:
    explicit Candy(TileKind kind) : PieceOf(kind) {}
};

class StripedCandy final : public PieceOf<StripedCandy, Candy> {
public:
    // The list of the pieces a blast reaches holds a whole row or column of the largest board
    // from the start, so that no blast during play allocates.
    StripedCandy() : PieceOf(TileKind::StripedCandy) { cachedTiles.reserve(MAX_BLAST); }
    StripedCandy(const StripedCandy& other)
        : PieceOf(other), direction(other.direction), cachedTiles(other.cachedTiles) {
        cachedTiles.reserve(MAX_BLAST);
    }
    StripedCandy& operator=(const StripedCandy&) = delete;

    static constexpr std::size_t MAX_BLAST = 30; // cells of a row or column, at most

    StripeDirection direction = StripeDirection::Horizontal;
    std::vector<Tile*> cachedTiles; // the pieces the last blast reached

    void Explode(std::vector<Tile*>& blast) override;
    void ShowExplosionFx(FxPool& pool) override;
};

class WrappedCandy final : public PieceOf<WrappedCandy, Candy> {
public:
    WrappedCandy() : PieceOf(TileKind::WrappedCandy) {}

    void Explode(std::vector<Tile*>& blast) override;
    void ShowExplosionFx(FxPool& pool) override;
};

class ColorBomb final : public PieceOf<ColorBomb, Tile> {
public:
    ColorBomb() : PieceOf(TileKind::ColorBomb) {}

    void Explode(std::vector<Tile*>& blast) override;
    void ShowExplosionFx(FxPool& pool) override;
    void UpdateGameState(GameState& state) override;
};

class SpecialBlock : public Tile {
public:
    SpecialBlock() : Tile(TileKind::SpecialBlock) {}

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
    Collectable() : PieceOf(TileKind::Collectable) {}

    CollectableType type = CollectableType::Cherry;

    void Explode(std::vector<Tile*>& blast) override;
    void ShowExplosionFx(FxPool& pool) override;
    void UpdateGameState(GameState& state) override;
};

// Kind tests for the hot paths of the rules; each is true only for a piece that is there.
inline bool IsCandy(const Tile* tile) {
    return tile && tile->Kind() <= TileKind::WrappedCandy;
}
inline bool IsKind(const Tile* tile, TileKind kind) {
    return tile && tile->Kind() == kind;
}
inline const Candy* AsCandy(const Tile* tile) {
    return IsCandy(tile) ? static_cast<const Candy*>(tile) : nullptr;
}
inline bool IsBlockOf(const Tile* tile, SpecialBlockType type) {
    return IsKind(tile, TileKind::SpecialBlock) &&
           static_cast<const SpecialBlock*>(tile)->type == type;
}

// The piece attachment of a node, if it is a piece. A piece's node holds its piece, its collider
// and animator and its pool's marker, each found by class.
inline Tile* TileOf(const Core::Node* node) {
    return node ? node->FindAmong<Tile, Candy, StripedCandy, WrappedCandy, ColorBomb, Chocolate,
                                  Marshmallow, Unbreakable, Collectable, Core::BoxCollider,
                                  Core::Animator, Core::PooledObject>()
                : nullptr;
}

} // namespace Tessel::Game::Common
