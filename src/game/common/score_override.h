// The points that one kind of piece or element earns instead of the configuration's default.
// The configuration file names each entry's class in "$type".
#pragma once

#include "core/json_reader.h"
#include "core/json_writer.h"
#include "game/common/enums.h"

#include <string>
#include <string_view>

namespace Tessel::Game::Common {

class ScoreOverride : public Core::JsonPolymorphic {
public:
    // Named in a file only to be refused: the base alone cannot be created.
    static constexpr std::string_view JSON_TYPE_NAME = "Tessel.Game.Common.ScoreOverride";

    int score = 0;

    template <class V>
    void Describe(V& v) {
        v.Field("score", score);
    }

    // "{kind}: {score}", e.g. "NormalCandy: 60".
    virtual std::string ToString() const = 0;

    bool operator==(const ScoreOverride&) const = default;
};

// Points for a kind of piece.
class TileScore final : public ScoreOverride {
    TESSEL_JSON_POLYMORPHIC(TileScore, "Tessel.Game.Common.TileScore");

    TileScoreType type = TileScoreType::NormalCandy;

    template <class V>
    void Describe(V& v) {
        ScoreOverride::Describe(v);
        v.Field("type", type);
    }

    std::string ToString() const override;
};

// Points for one layer of an element.
class ElementScore final : public ScoreOverride {
    TESSEL_JSON_POLYMORPHIC(ElementScore, "Tessel.Game.Common.ElementScore");

    ElementType type = ElementType::None;

    template <class V>
    void Describe(V& v) {
        ScoreOverride::Describe(v);
        v.Field("type", type);
    }

    std::string ToString() const override;
};

} // namespace Tessel::Game::Common

namespace Tessel::Core {

template <>
struct JsonFamily<Game::Common::ScoreOverride> {
    static constexpr std::string_view name = "ScoreOverride";
    using Types = JsonTypes<Game::Common::TileScore, Game::Common::ElementScore>;
};

} // namespace Tessel::Core
