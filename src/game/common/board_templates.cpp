/*
 * Builds the pools that supply a board's pieces, cell layers, backgrounds and effects.
 * CreateTilePool and CreateFxPool each make an owner node, give it the attachment that holds the
 * pool pointers, and fill those pointers one after another. Each pool gets a template node, which
 * AddPool hands to an ObjectPool on a child node of its own. The six colours share one order
 * across the name list and the arrays of pool fields, which ties names, colours and pools
 * together. Start runs last, once the pointers are in place.
 */
#include "game/common/board_templates.h"

#include "core/engine.h"
#include "core/hit_test.h"
#include "core/object_pool.h"
#include "game/common/tile.h"

#include <array>
#include <string>
#include <type_traits>

namespace Tessel::Game::Common {
namespace {

// Sorting orders of the board's layers; honey and syrup are drawn at -1, ice at 1.
constexpr int BACKGROUND_ORDER = -2;
constexpr int PIECE_ORDER = Tile::PIECE_SORTING_ORDER;
// Above the ice at 1; the compliment text built below goes one higher, to 3.
constexpr int EFFECT_ORDER = 2;

// Enough copies for a 9 × 9 board of six colours before a pool has to grow: a colour holds
// well under a third of the board at its busiest, and a colour's special pieces a handful.
constexpr int CANDY_POOL_SIZE = 32;
// Also the starting size for the colour bomb and for each collectable.
constexpr int SPECIAL_POOL_SIZE = 6;
constexpr int LAYER_POOL_SIZE = 10;
// Two shades alternating over the 81 cells of a 9 × 9 board need 41 tiles of one and 40 of the
// other, so 41 covers either.
constexpr int BACKGROUND_POOL_SIZE = 41;
constexpr int EFFECT_POOL_SIZE = 10;

// A name's position is cast to its CandyColor and also indexes the six-entry arrays below, so the
// order must agree with both. A seventh name would need those arrays to grow too, or the loops
// would run past their ends.
constexpr std::array COLOR_NAMES{"Blue", "Green", "Orange", "Purple", "Red", "Yellow"};

// One name serves both the node and its image: "Honey" is drawn from "Game/Honey". Tag, collider
// and attachments are left to the callers that need them.
std::unique_ptr<Core::Node> Sprite(Core::Engine& engine, const std::string& name, int order) {
    auto node = std::make_unique<Core::Node>(engine, name);
    node->sprite = {"Game/" + name, CELL_SPRITE_SIZE, CELL_SPRITE_SIZE};
    node->sortingOrder = order;
    return node;
}

// A piece: drawn only inside the board's mask, so new pieces appear as they drop in.
template <class Piece>
std::unique_ptr<Core::Node> PieceTemplate(Core::Engine& engine, const std::string& name,
                                          bool animated, auto&& setUp) {
    auto node = Sprite(engine, name, PIECE_ORDER);
    node->tag = "Tile";
    node->maskInteraction = Core::MaskInteraction::VisibleInside;
    // Collider and sprite take their size from the same constant, so they stay equal when it
    // changes.
    node->Attach<Core::BoxCollider>(CELL_SPRITE_SIZE, CELL_SPRITE_SIZE);
    if (animated) {
        node->Attach<Core::Animator>();
    }
    // The callback runs before this returns, so the callers' lambdas may hold references to their
    // loop variables. What it sets is in the template before a pool receives it.
    setUp(node->Attach<Piece>());
    return node;
}

// Takes over the template and returns a plain pointer to the pool, which sits on a new child of
// the owner. Callers store that pointer without owning it, so it must not be used after the child
// node has gone.
Core::ObjectPool* AddPool(Core::Node& owner, const std::string& name,
                          std::unique_ptr<Core::Node> templateObject, int initialSize) {
    Core::Node& poolNode = owner.CreateChild(name);
    return &poolNode.Attach<Core::ObjectPool>(std::move(templateObject), initialSize);
}

// Unlike a piece, an effect gets no mask setting, collider or tag here. The lifetime is passed on
// to AutoKillPooled, so it is chosen per effect where the pool is made.
std::unique_ptr<Core::Node> EffectTemplate(Core::Engine& engine, const std::string& name,
                                           double lifetime) {
    auto node = Sprite(engine, name, EFFECT_ORDER);
    node->Attach<Core::ParticleSystem>();
    node->Attach<Core::AutoKillPooled>(lifetime);
    return node;
}

} // namespace

TilePool& CreateTilePool(Core::Node& parent) {
    Core::Engine& engine = parent.GetEngine();
    Core::Node& owner = parent.CreateChild("TilePool");
    TilePool& pools = owner.Attach<TilePool>();

    // Holding the addresses of the named fields lets one loop fill them by index. Entry 3 is the
    // purple pool in each of these arrays, matching "Purple" in COLOR_NAMES; a swapped pair would
    // still compile and put one colour's pieces into another's pool.
    std::array<Core::ObjectPool**, 6> candies{&pools.blueCandyPool,   &pools.greenCandyPool,
                                              &pools.orangeCandyPool, &pools.purpleCandyPool,
                                              &pools.redCandyPool,    &pools.yellowCandyPool};
    std::array<Core::ObjectPool**, 6> horizontal{
        &pools.blueHorizontalStripedCandyPool,   &pools.greenHorizontalStripedCandyPool,
        &pools.orangeHorizontalStripedCandyPool, &pools.purpleHorizontalStripedCandyPool,
        &pools.redHorizontalStripedCandyPool,    &pools.yellowHorizontalStripedCandyPool};
    std::array<Core::ObjectPool**, 6> vertical{
        &pools.blueVerticalStripedCandyPool,   &pools.greenVerticalStripedCandyPool,
        &pools.orangeVerticalStripedCandyPool, &pools.purpleVerticalStripedCandyPool,
        &pools.redVerticalStripedCandyPool,    &pools.yellowVerticalStripedCandyPool};
    std::array<Core::ObjectPool**, 6> wrapped{
        &pools.blueWrappedCandyPool,   &pools.greenWrappedCandyPool, &pools.orangeWrappedCandyPool,
        &pools.purpleWrappedCandyPool, &pools.redWrappedCandyPool,   &pools.yellowWrappedCandyPool};

    for (std::size_t i = 0; i < COLOR_NAMES.size(); ++i) {
        const auto color = static_cast<CandyColor>(i);
        // Made a std::string because a bare character pointer cannot be joined to a literal with
        // +.
        const std::string colorName = COLOR_NAMES[i];
        *candies[i] = AddPool(owner, colorName + "CandyPool",
                              PieceTemplate<Candy>(engine, colorName + "Candy", true,
                                                   [&](Candy& candy) { candy.color = color; }),
                              CANDY_POOL_SIZE);
        for (const auto direction : {StripeDirection::Horizontal, StripeDirection::Vertical}) {
            // For "Blue" this gives BlueCandyHorizontalStriped and BlueCandyVerticalStriped, each
            // used for the template and its image; the pool's node has "Pool" added.
            const std::string name =
                colorName + "Candy" +
                (direction == StripeDirection::Horizontal ? "Horizontal" : "Vertical") + "Striped";
            // The array chosen here, the name above and the direction set on the template all
            // follow from the same loop value, and have to stay in step.
            auto& target = direction == StripeDirection::Horizontal ? horizontal : vertical;
            *target[i] = AddPool(owner, name + "Pool",
                                 PieceTemplate<StripedCandy>(engine, name, true,
                                                             [&](StripedCandy& striped) {
                                                                 striped.color = color;
                                                                 striped.direction = direction;
                                                             }),
                                 SPECIAL_POOL_SIZE);
        }
        *wrapped[i] =
            AddPool(owner, colorName + "CandyWrappedPool",
                    PieceTemplate<WrappedCandy>(engine, colorName + "CandyWrapped", true,
                                                [&](WrappedCandy& candy) { candy.color = color; }),
                    SPECIAL_POOL_SIZE);
    }
    // The colour bomb has a single pool outside the colour loop and no fields to set, hence the
    // empty callback.
    pools.colorBombCandyPool = AddPool(
        owner, "ColorBombPool",
        PieceTemplate<ColorBomb>(engine, "ColorBomb", true, [](ColorBomb&) {}), SPECIAL_POOL_SIZE);

    // Layers are bare sprites with none of a piece's tag, mask setting or collider. Honey and
    // syrup at -1 lie over the background at -2, while ice at 1 stays under the effects at 2.
    pools.honeyPool = AddPool(owner, "HoneyPool", Sprite(engine, "Honey", -1), LAYER_POOL_SIZE);
    pools.icePool = AddPool(owner, "IcePool", Sprite(engine, "Ice", 1), LAYER_POOL_SIZE);
    pools.syrup1Pool = AddPool(owner, "Syrup1Pool", Sprite(engine, "Syrup1", -1), LAYER_POOL_SIZE);
    pools.syrup2Pool = AddPool(owner, "Syrup2Pool", Sprite(engine, "Syrup2", -1), LAYER_POOL_SIZE);

    // The type_identity argument carries no data, only a type: it lets an ordinary call deduce
    // Block, which would otherwise have to be spelled out through the lambda's template call
    // operator.
    auto block = [&]<class Block>(std::type_identity<Block>, const std::string& name,
                                  SpecialBlockType type, bool destructable) {
        return AddPool(owner, name + "Pool",
                       PieceTemplate<Block>(engine, name, true,
                                            [&](Block& piece) {
                                                piece.type = type;
                                                piece.destructable = destructable;
                                            }),
                       LAYER_POOL_SIZE);
    };
    pools.marshmallowPool = block(std::type_identity<Marshmallow>(), "Marshmallow",
                                  SpecialBlockType::Marshmallow, true);
    pools.chocolatePool =
        block(std::type_identity<Chocolate>(), "Chocolate", SpecialBlockType::Chocolate, true);
    // Alone among the three blocks, this one has destructable set to false.
    pools.unbreakablePool = block(std::type_identity<Unbreakable>(), "Unbreakable",
                                  SpecialBlockType::Unbreakable, false);

    // A blast must never take a collectable off the board uncollected.
    auto fruit = [&](const std::string& name, CollectableType type) {
        return AddPool(owner, name + "Pool",
                       PieceTemplate<Collectable>(engine, name, true,
                                                  [&](Collectable& piece) {
                                                      piece.type = type;
                                                      piece.destructable = false;
                                                  }),
                       SPECIAL_POOL_SIZE);
    };
    pools.cherryPool = fruit("Cherry", CollectableType::Cherry);
    pools.watermelonPool = fruit("Watermelon", CollectableType::Watermelon);

    pools.lightBgTilePool =
        AddPool(owner, "LightBgTilePool", Sprite(engine, "LightBgTile", BACKGROUND_ORDER),
                BACKGROUND_POOL_SIZE);
    pools.darkBgTilePool =
        AddPool(owner, "DarkBgTilePool", Sprite(engine, "DarkBgTile", BACKGROUND_ORDER),
                BACKGROUND_POOL_SIZE);
    // Comes after the last assignment, so that Start finds the pool pointers above filled.
    pools.Start();
    return pools;
}

// Takes ownership of complimentTemplate; when it is null, a built-in template is made in its
// place.
FxPool& CreateFxPool(Core::Node& parent, std::unique_ptr<Core::Node> complimentTemplate) {
    Core::Engine& engine = parent.GetEngine();
    Core::Node& owner = parent.CreateChild("FxPool");
    FxPool& pools = owner.Attach<FxPool>();
    auto effect = [&](const std::string& name, double lifetime) {
        return AddPool(owner, name + "Pool", EffectTemplate(engine, name, lifetime),
                       EFFECT_POOL_SIZE);
    };

    pools.spawnParticles = effect("SpawnParticles", 0.5);
    // Same order as COLOR_NAMES again: entry 0 receives the pool whose template is
    // BlueCandyExplosion, entry 5 the one for YellowCandyExplosion.
    std::array<Core::ObjectPool**, 6> candyExplosions{
        &pools.blueCandyExplosion,   &pools.greenCandyExplosion, &pools.orangeCandyExplosion,
        &pools.purpleCandyExplosion, &pools.redCandyExplosion,   &pools.yellowCandyExplosion};
    for (std::size_t i = 0; i < COLOR_NAMES.size(); ++i) {
        *candyExplosions[i] = effect(std::string(COLOR_NAMES[i]) + "CandyExplosion", 1.0);
    }
    pools.horizontalStripedCandyExplosion = effect("HorizontalStripedCandyExplosion", 0.8);
    pools.verticalStripedCandyExplosion = effect("VerticalStripedCandyExplosion", 0.8);
    pools.wrappedCandyExplosion = effect("WrappedCandyExplosion", 1.0);
    pools.colorBombExplosion = effect("ColorBombExplosion", 1.5);
    pools.honeyExplosion = effect("HoneyExplosion", 1.0);
    pools.iceExplosion = effect("IceExplosion", 1.0);
    pools.syrupExplosion = effect("SyrupExplosion", 1.0);
    pools.marshmallowExplosion = effect("MarshmallowExplosion", 1.0);
    pools.chocolateExplosion = effect("ChocolateExplosion", 1.0);
    pools.collectableExplosion = effect("CollectableExplosion", 1.0);

    std::unique_ptr<Core::Node> compliment = std::move(complimentTemplate);
    // A template that was passed in is used as it is. The sorting order, Animator and
    // AutoKillPooled below go only onto the built-in one, so a caller's template has to bring
    // whatever it needs of these.
    if (!compliment) {
        // Made directly rather than through Sprite, so no image path is set on it.
        compliment = std::make_unique<Core::Node>(engine, "ComplimentText");
        compliment->sortingOrder = EFFECT_ORDER + 1;
        compliment->Attach<Core::Animator>();
        compliment->Attach<Core::AutoKillPooled>(1.5);
    }
    // Starts with 2 copies, where each particle effect starts with 10.
    pools.complimentTextPool = AddPool(owner, "ComplimentTextPool", std::move(compliment), 2);
    pools.Start();
    return pools;
}

} // namespace Tessel::Game::Common
