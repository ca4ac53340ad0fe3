// The cells of a level's layout. A plain LevelTile is a playable cell that starts without a
// piece; the subclasses place a piece or make a hole. Every cell carries an element layer, which
// the board wears away in place during play.
#pragma once

#include "core/json_reader.h"
#include "core/json_writer.h"
#include "game/common/enums.h"

namespace Tessel::Game::Common {

class LevelTile : public Core::JsonPolymorphic {
    TESSEL_JSON_POLYMORPHIC(LevelTile, "Tessel.Game.Common.LevelTile");

    ElementType elementType = ElementType::None;

    template <class V>
    void Describe(V& v) {
        v.Field("elementType", elementType);
    }
};

// A plain candy of a fixed colour, or of a colour the board draws for RandomCandy.
class CandyTile final : public LevelTile {
    TESSEL_JSON_POLYMORPHIC(CandyTile, "Tessel.Game.Common.CandyTile");

    CandyType type = CandyType::BlueCandy;

    template <class V>
    void Describe(V& v) {
        LevelTile::Describe(v);
        v.Field("type", type);
    }
};

// A striped candy, a wrapped candy or a colour bomb.
class SpecialCandyTile final : public LevelTile {
    TESSEL_JSON_POLYMORPHIC(SpecialCandyTile, "Tessel.Game.Common.SpecialCandyTile");

    SpecialCandyType type = SpecialCandyType::BlueCandyHorizontalStriped;

    template <class V>
    void Describe(V& v) {
        LevelTile::Describe(v);
        v.Field("type", type);
    }
};

// A marshmallow, chocolate or unbreakable block.
class SpecialBlockTile final : public LevelTile {
    TESSEL_JSON_POLYMORPHIC(SpecialBlockTile, "Tessel.Game.Common.SpecialBlockTile");

    SpecialBlockType type = SpecialBlockType::Marshmallow;

    template <class V>
    void Describe(V& v) {
        LevelTile::Describe(v);
        v.Field("type", type);
    }
};

// A collectable fruit placed at set-up.
class CollectableTile final : public LevelTile {
    TESSEL_JSON_POLYMORPHIC(CollectableTile, "Tessel.Game.Common.CollectableTile");

    CollectableType type = CollectableType::Cherry;

    template <class V>
    void Describe(V& v) {
        LevelTile::Describe(v);
        v.Field("type", type);
    }
};

// No background and no piece; an element layer is still placed if the cell names one.
class HoleTile final : public LevelTile {
    TESSEL_JSON_POLYMORPHIC(HoleTile, "Tessel.Game.Common.HoleTile");
};

} // namespace Tessel::Game::Common

namespace Tessel::Core {

template <>
struct JsonFamily<Game::Common::LevelTile> {
    static constexpr std::string_view name = "LevelTile";
    using Types = JsonTypes<Game::Common::LevelTile, Game::Common::CandyTile,
                            Game::Common::SpecialCandyTile, Game::Common::SpecialBlockTile,
                            Game::Common::CollectableTile, Game::Common::HoleTile>;
};

} // namespace Tessel::Core
