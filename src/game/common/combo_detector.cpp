/*
 * Classifies a swapped pair by testing the kinds of both pieces from the most specific pairing to
 * the more general one, and builds the matching combination. GetCombo switches on the result of
 * GetComboType, so asking whether a pair combines and making the combination cannot disagree.
 */
#include "game/common/combo_detector.h"

#include "game/common/tile.h"

namespace Tessel::Game::Common {

ComboType ComboDetector::GetComboType(const Tile* tileA, const Tile* tileB) const {
    const bool bombA = IsKind(tileA, TileKind::ColorBomb);
    const bool bombB = IsKind(tileB, TileKind::ColorBomb);
    const bool wrappedA = IsKind(tileA, TileKind::WrappedCandy);
    const bool wrappedB = IsKind(tileB, TileKind::WrappedCandy);
    const bool stripedA = IsKind(tileA, TileKind::StripedCandy);
    const bool stripedB = IsKind(tileB, TileKind::StripedCandy);
    // A striped or wrapped candy is a candy too; the tests above the candy ones take them first.
    const bool candyA = IsCandy(tileA);
    const bool candyB = IsCandy(tileB);
    if (bombA && bombB) {
        return ComboType::TwoColorBomb;
    }
    if ((bombA && wrappedB) || (wrappedA && bombB)) {
        return ComboType::ColorBombWithWrappedCandy;
    }
    if ((bombA && stripedB) || (stripedA && bombB)) {
        return ComboType::ColorBombWithStripedCandy;
    }
    // Must stay below the wrapped and striped tests: a colour bomb with a striped candy also
    // satisfies this one, and tested here first it would explode that colour instead of converting
    // it to striped candies.
    if ((bombA && candyB) || (candyA && bombB)) {
        return ComboType::ColorBombWithCandy;
    }
    if (wrappedA && wrappedB) {
        return ComboType::TwoWrappedCandy;
    }
    if ((wrappedA && stripedB) || (stripedA && wrappedB)) {
        return ComboType::WrappedWithStripedCandy;
    }
    if (stripedA && stripedB) {
        return ComboType::TwoStripedCandy;
    }
    // A striped or wrapped candy beside a plain one also ends here, so that swap is a normal one.
    return ComboType::None;
}

// The combination keeps both raw pointers without owning the pieces, so they must stay valid until
// it is resolved.
std::unique_ptr<Combo> ComboDetector::GetCombo(Tile* tileA, Tile* tileB) const {
    switch (GetComboType(tileA, tileB)) {
    case ComboType::None:
        return nullptr;
    case ComboType::TwoColorBomb:
        return std::make_unique<TwoColorBombCombo>(tileA, tileB);
    case ComboType::ColorBombWithWrappedCandy:
        return std::make_unique<ColorBombWithWrappedCandyCombo>(tileA, tileB);
    case ComboType::ColorBombWithStripedCandy:
        return std::make_unique<ColorBombWithStripedCandyCombo>(tileA, tileB);
    case ComboType::ColorBombWithCandy:
        return std::make_unique<ColorBombWithCandyCombo>(tileA, tileB);
    case ComboType::TwoWrappedCandy:
        return std::make_unique<TwoWrappedCandyCombo>(tileA, tileB);
    case ComboType::WrappedWithStripedCandy:
        return std::make_unique<WrappedWithStripedCandyCombo>(tileA, tileB);
    case ComboType::TwoStripedCandy:
        return std::make_unique<TwoStripedCandyCombo>(tileA, tileB);
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return nullptr;
}

} // namespace Tessel::Game::Common
