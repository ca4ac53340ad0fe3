// The vocabulary of the rules engine: every enumeration with the values that level files,
// the configuration file and the duel's messages carry.
#pragma once

#include "core/enum_traits.h"

#include <cstdint>

namespace Tessel::Game::Common {

// Fixes the numbers behind the game's colours, pieces, element layers, blockers, boosters, limits
// and bonuses, and pairs each with its name as text. The first half declares scoped enums with
// explicit 32-bit values; the second specialises Core::EnumTraits for each of them, giving a type
// name and a member table built at compile time. The numbers also serve as indexes, as in FxPool's
// effect lists, and travel as plain integers, as the booster type does in a board message, so
// renumbering changes their meaning elsewhere. A new enumerator has to be entered twice: in its
// enum and in its table.
enum class CandyColor : std::int32_t {
    Blue = 0,
    Green = 1,
    Orange = 2,
    Purple = 3,
    Red = 4,
    Yellow = 5
};

// Values 0 to 5 equal the CandyColor of the same name; RandomCandy asks the board for a colour.
enum class CandyType : std::int32_t {
    BlueCandy = 0,
    GreenCandy = 1,
    OrangeCandy = 2,
    PurpleCandy = 3,
    RedCandy = 4,
    YellowCandy = 5,
    // One past the last CandyColor, so this value must be replaced by a real colour before any
    // cast to CandyColor; as an index it would fall outside a list of six colours.
    RandomCandy = 6,
};

// Blocks of six in CandyColor order: horizontal striped, vertical striped, wrapped; then the bomb.
enum class SpecialCandyType : std::int32_t {
    BlueCandyHorizontalStriped = 0,
    GreenCandyHorizontalStriped = 1,
    OrangeCandyHorizontalStriped = 2,
    PurpleCandyHorizontalStriped = 3,
    RedCandyHorizontalStriped = 4,
    YellowCandyHorizontalStriped = 5,
    BlueCandyVerticalStriped = 6,
    GreenCandyVerticalStriped = 7,
    OrangeCandyVerticalStriped = 8,
    PurpleCandyVerticalStriped = 9,
    RedCandyVerticalStriped = 10,
    YellowCandyVerticalStriped = 11,
    BlueCandyWrapped = 12,
    GreenCandyWrapped = 13,
    OrangeCandyWrapped = 14,
    PurpleCandyWrapped = 15,
    // Dividing by six gives the block and the remainder gives the colour: 16 is block 2 (wrapped)
    // with remainder 4 (Red).
    RedCandyWrapped = 16,
    YellowCandyWrapped = 17,
    // Has no colour, although 18 % 6 is 0 and would read as Blue, so test for the bomb before
    // deriving a colour from the value.
    ColorBomb = 18,
};

// Syrup2 is the two-layer syrup that becomes Syrup1 when hit.
enum class ElementType : std::int32_t { None = 0, Honey = 1, Ice = 2, Syrup1 = 3, Syrup2 = 4 };

// The value indexes FxPool's block effects, where Unbreakable has an empty entry; a new kind needs
// an entry there at the same position.
enum class SpecialBlockType : std::int32_t { Marshmallow = 0, Chocolate = 1, Unbreakable = 2 };

enum class CollectableType : std::int32_t { Cherry = 0, Watermelon = 1 };

// PerformBoosterMove receives this value as a plain int on every client, so all clients of a duel
// must agree on the numbers.
enum class BoosterType : std::int32_t {
    Lollipop = 0,
    Bomb = 1,
    Switch = 2,
    ColorBomb = 3,
    ColorBombTemporary = 4,
    MagicWand = 5,
    AcornThief = 6,
    LollipopTemporary = 7,
};

enum class LimitType : std::int32_t { Moves = 0, Time = 1 };

// Striped leaves the direction open; StripeDirection expresses that separately.
enum class AwardedSpecialCandyType : std::int32_t { Striped = 0, Wrapped = 1 };

enum class StripeDirection : std::int32_t { Horizontal = 0, Vertical = 1 };

// Horizontal and Vertical have the same numbers as in StripeDirection, but the types do not
// convert implicitly, and 2 and 3 have no stripe direction.
enum class MatchType : std::int32_t { Horizontal = 0, Vertical = 1, TShaped = 2, LShaped = 3 };

enum class TileScoreType : std::int32_t {
    NormalCandy = 0,
    SpecialCandy = 1,
    SpecialBlock = 2,
    Collectable = 3,
};

// Lollipop, Bomb, Switch and ColorBomb also occur in BoosterType, in the same order but seven
// lower: Bomb is 8 here and 1 there. A direct cast between the two types would therefore pick the
// wrong entry.
enum class DailyBonusType : std::int32_t {
    Coins1 = 0,
    Coins2 = 1,
    Coins3 = 2,
    Coins4 = 3,
    Coins5 = 4,
    Coins6 = 5,
    Lives = 6,
    Lollipop = 7,
    Bomb = 8,
    Switch = 9,
    ColorBomb = 10,
};

// Maintained by hand. A seventh colour would also shift RandomCandy, the blocks of six in
// SpecialCandyType and the burst list in FxPool.
constexpr int CANDY_COLOR_COUNT = 6;

// The praise shown for long chains of cascades.
enum class ComplimentType : std::int32_t {
    Good = 0,
    Super = 1,
    Yummy = 2,
};

} // namespace Tessel::Game::Common

namespace Tessel::Core {

// Builds one table entry from a single identifier, so value and text cannot drift apart. The #
// operator turns the identifier into a string literal, which means that renaming an enumerator
// also changes its text. The macro is undefined after the last table to keep it out of including
// files.
#define TESSEL_ENUM_MEMBER(Type, Member)                                                           \
    EnumMember<Type> {                                                                             \
        Type::Member, #Member                                                                      \
    }

// The specialisations stand in Tessel::Core, the namespace of the primary template; Game::Common
// is found from there through the enclosing Tessel.
template <>
struct EnumTraits<Game::Common::CandyColor> {
    using E = Game::Common::CandyColor;
    static constexpr std::string_view typeName = "CandyColor";
    // The element type and length are deduced from the list, six entries here, so no count needs
    // updating. Being static constexpr, the table is implicitly inline and the header can be
    // included in many source files.
    static constexpr std::array members{
        TESSEL_ENUM_MEMBER(E, Blue),   TESSEL_ENUM_MEMBER(E, Green), TESSEL_ENUM_MEMBER(E, Orange),
        TESSEL_ENUM_MEMBER(E, Purple), TESSEL_ENUM_MEMBER(E, Red),   TESSEL_ENUM_MEMBER(E, Yellow),
    };
};

template <>
struct EnumTraits<Game::Common::CandyType> {
    using E = Game::Common::CandyType;
    static constexpr std::string_view typeName = "CandyType";
    // Seven entries, one more than CANDY_COLOR_COUNT, because RandomCandy can be named as well.
    static constexpr std::array members{
        TESSEL_ENUM_MEMBER(E, BlueCandy),   TESSEL_ENUM_MEMBER(E, GreenCandy),
        TESSEL_ENUM_MEMBER(E, OrangeCandy), TESSEL_ENUM_MEMBER(E, PurpleCandy),
        TESSEL_ENUM_MEMBER(E, RedCandy),    TESSEL_ENUM_MEMBER(E, YellowCandy),
        TESSEL_ENUM_MEMBER(E, RandomCandy),
    };
};

template <>
struct EnumTraits<Game::Common::SpecialCandyType> {
    using E = Game::Common::SpecialCandyType;
    static constexpr std::string_view typeName = "SpecialCandyType";
    static constexpr std::array members{
        TESSEL_ENUM_MEMBER(E, BlueCandyHorizontalStriped),
        TESSEL_ENUM_MEMBER(E, GreenCandyHorizontalStriped),
        TESSEL_ENUM_MEMBER(E, OrangeCandyHorizontalStriped),
        TESSEL_ENUM_MEMBER(E, PurpleCandyHorizontalStriped),
        TESSEL_ENUM_MEMBER(E, RedCandyHorizontalStriped),
        TESSEL_ENUM_MEMBER(E, YellowCandyHorizontalStriped),
        TESSEL_ENUM_MEMBER(E, BlueCandyVerticalStriped),
        TESSEL_ENUM_MEMBER(E, GreenCandyVerticalStriped),
        TESSEL_ENUM_MEMBER(E, OrangeCandyVerticalStriped),
        TESSEL_ENUM_MEMBER(E, PurpleCandyVerticalStriped),
        TESSEL_ENUM_MEMBER(E, RedCandyVerticalStriped),
        TESSEL_ENUM_MEMBER(E, YellowCandyVerticalStriped),
        TESSEL_ENUM_MEMBER(E, BlueCandyWrapped),
        TESSEL_ENUM_MEMBER(E, GreenCandyWrapped),
        TESSEL_ENUM_MEMBER(E, OrangeCandyWrapped),
        TESSEL_ENUM_MEMBER(E, PurpleCandyWrapped),
        TESSEL_ENUM_MEMBER(E, RedCandyWrapped),
        TESSEL_ENUM_MEMBER(E, YellowCandyWrapped),
        TESSEL_ENUM_MEMBER(E, ColorBomb),
    };
};

template <>
struct EnumTraits<Game::Common::ElementType> {
    using E = Game::Common::ElementType;
    static constexpr std::string_view typeName = "ElementType";
    // None is an ordinary entry, so the absence of a layer has a text too, paired with 0.
    static constexpr std::array members{
        TESSEL_ENUM_MEMBER(E, None),   TESSEL_ENUM_MEMBER(E, Honey),  TESSEL_ENUM_MEMBER(E, Ice),
        TESSEL_ENUM_MEMBER(E, Syrup1), TESSEL_ENUM_MEMBER(E, Syrup2),
    };
};

template <>
struct EnumTraits<Game::Common::SpecialBlockType> {
    using E = Game::Common::SpecialBlockType;
    static constexpr std::string_view typeName = "SpecialBlockType";
    static constexpr std::array members{
        TESSEL_ENUM_MEMBER(E, Marshmallow),
        TESSEL_ENUM_MEMBER(E, Chocolate),
        TESSEL_ENUM_MEMBER(E, Unbreakable),
    };
};

template <>
struct EnumTraits<Game::Common::CollectableType> {
    using E = Game::Common::CollectableType;
    static constexpr std::string_view typeName = "CollectableType";
    static constexpr std::array members{
        TESSEL_ENUM_MEMBER(E, Cherry),
        TESSEL_ENUM_MEMBER(E, Watermelon),
    };
};

template <>
struct EnumTraits<Game::Common::BoosterType> {
    using E = Game::Common::BoosterType;
    static constexpr std::string_view typeName = "BoosterType";
    static constexpr std::array members{
        TESSEL_ENUM_MEMBER(E, Lollipop),
        TESSEL_ENUM_MEMBER(E, Bomb),
        TESSEL_ENUM_MEMBER(E, Switch),
        TESSEL_ENUM_MEMBER(E, ColorBomb),
        TESSEL_ENUM_MEMBER(E, ColorBombTemporary),
        TESSEL_ENUM_MEMBER(E, MagicWand),
        TESSEL_ENUM_MEMBER(E, AcornThief),
        TESSEL_ENUM_MEMBER(E, LollipopTemporary),
    };
};

template <>
struct EnumTraits<Game::Common::LimitType> {
    using E = Game::Common::LimitType;
    static constexpr std::string_view typeName = "LimitType";
    static constexpr std::array members{TESSEL_ENUM_MEMBER(E, Moves), TESSEL_ENUM_MEMBER(E, Time)};
};

template <>
struct EnumTraits<Game::Common::AwardedSpecialCandyType> {
    using E = Game::Common::AwardedSpecialCandyType;
    static constexpr std::string_view typeName = "AwardedSpecialCandyType";
    static constexpr std::array members{TESSEL_ENUM_MEMBER(E, Striped),
                                        TESSEL_ENUM_MEMBER(E, Wrapped)};
};

template <>
struct EnumTraits<Game::Common::StripeDirection> {
    using E = Game::Common::StripeDirection;
    static constexpr std::string_view typeName = "StripeDirection";
    static constexpr std::array members{TESSEL_ENUM_MEMBER(E, Horizontal),
                                        TESSEL_ENUM_MEMBER(E, Vertical)};
};

template <>
struct EnumTraits<Game::Common::MatchType> {
    using E = Game::Common::MatchType;
    static constexpr std::string_view typeName = "MatchType";
    // The texts "Horizontal" and "Vertical" also occur in StripeDirection's table, so a text
    // identifies a value only together with its type.
    static constexpr std::array members{
        TESSEL_ENUM_MEMBER(E, Horizontal),
        TESSEL_ENUM_MEMBER(E, Vertical),
        TESSEL_ENUM_MEMBER(E, TShaped),
        TESSEL_ENUM_MEMBER(E, LShaped),
    };
};

template <>
struct EnumTraits<Game::Common::TileScoreType> {
    using E = Game::Common::TileScoreType;
    static constexpr std::string_view typeName = "TileScoreType";
    static constexpr std::array members{
        TESSEL_ENUM_MEMBER(E, NormalCandy),
        TESSEL_ENUM_MEMBER(E, SpecialCandy),
        TESSEL_ENUM_MEMBER(E, SpecialBlock),
        TESSEL_ENUM_MEMBER(E, Collectable),
    };
};

template <>
struct EnumTraits<Game::Common::DailyBonusType> {
    using E = Game::Common::DailyBonusType;
    static constexpr std::string_view typeName = "DailyBonusType";
    // The text "Lollipop" pairs with 7 here but with 0 in BoosterType's table.
    static constexpr std::array members{
        TESSEL_ENUM_MEMBER(E, Coins1),    TESSEL_ENUM_MEMBER(E, Coins2),
        TESSEL_ENUM_MEMBER(E, Coins3),    TESSEL_ENUM_MEMBER(E, Coins4),
        TESSEL_ENUM_MEMBER(E, Coins5),    TESSEL_ENUM_MEMBER(E, Coins6),
        TESSEL_ENUM_MEMBER(E, Lives),     TESSEL_ENUM_MEMBER(E, Lollipop),
        TESSEL_ENUM_MEMBER(E, Bomb),      TESSEL_ENUM_MEMBER(E, Switch),
        TESSEL_ENUM_MEMBER(E, ColorBomb),
    };
};

template <>
struct EnumTraits<Game::Common::ComplimentType> {
    using E = Game::Common::ComplimentType;
    static constexpr std::string_view typeName = "ComplimentType";
    static constexpr std::array members{
        TESSEL_ENUM_MEMBER(E, Good),
        TESSEL_ENUM_MEMBER(E, Super),
        TESSEL_ENUM_MEMBER(E, Yummy),
    };
};

#undef TESSEL_ENUM_MEMBER

} // namespace Tessel::Core
