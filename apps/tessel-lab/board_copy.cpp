/*
 * Turns a live board into a level that sets up the same grid, and keeps that level as text beside
 * the board's progress. The constructor reads and serializes once, and SetUp then works from the
 * two stored members alone, so one copy can fill many rigs.
 */
#include "board_copy.h"

#include "game/common/string_serializer_utils.h"

namespace Tessel::Lab {

using namespace Game::Common;

Level BoardAsLevel(const GameBoard& board) {
    Level level = board.GetLevel().Copy();
    const auto cellCount = static_cast<std::size_t>(level.width * level.height);
    for (std::size_t cell = 0; cell < cellCount; ++cell) {
        // The element sits in the level's own entry, which the end of this pass replaces, so it is
        // read first and carried over. A null entry counts as None.
        const ElementType element =
            level.tiles[cell] ? level.tiles[cell]->elementType : ElementType::None;
        const Tile* piece = board.GetTiles()[cell];
        std::unique_ptr<LevelTile> entry;
        // Holes are tested before the piece, so a hole is written as one whatever its piece
        // pointer holds.
        if (board.IsHole(static_cast<int>(cell))) {
            entry = std::make_unique<HoleTile>();
        } else if (!piece) {
            entry = std::make_unique<LevelTile>();
        } else if (piece->Kind() == TileKind::Candy) {
            auto candy = std::make_unique<CandyTile>();
            candy->type = static_cast<CandyType>(static_cast<const Candy*>(piece)->color);
            entry = std::move(candy);
        } else if (piece->Kind() == TileKind::SpecialBlock) {
            auto block = std::make_unique<SpecialBlockTile>();
            block->type = static_cast<const SpecialBlock*>(piece)->type;
            entry = std::move(block);
        } else if (piece->Kind() == TileKind::Collectable) {
            auto collectable = std::make_unique<CollectableTile>();
            collectable->type = static_cast<const Collectable*>(piece)->type;
            entry = std::move(collectable);
        } else {
            // Special candies come in blocks of six colours: horizontal, vertical, wrapped.
            int type = static_cast<int>(SpecialCandyType::ColorBomb);
            // Whatever AsCandy does not take for a candy stays a ColorBomb. With six colours,
            // colour 2 gives 2 for horizontal stripes, 6 + 2 = 8 for vertical and 12 + 2 = 14 for
            // wrapped.
            if (const Candy* candy = AsCandy(piece)) {
                const int color = static_cast<int>(candy->color);
                if (piece->Kind() == TileKind::WrappedCandy) {
                    type = 2 * CANDY_COLOR_COUNT + color;
                } else {
                    const auto* striped = static_cast<const StripedCandy*>(piece);
                    type = (striped->direction == StripeDirection::Horizontal ? 0
                                                                              : CANDY_COLOR_COUNT) +
                           color;
                }
            }
            auto special = std::make_unique<SpecialCandyTile>();
            special->type = static_cast<SpecialCandyType>(type);
            entry = std::move(special);
        }
        entry->elementType = element;
        level.tiles[cell] = std::move(entry);
    }
    return level;
}

BoardCopy::BoardCopy(const GameBoard& board)
    : layout_(StringSerializerUtils::Serialize(BoardAsLevel(board))),
      progress_(board.GetProgress()) {}

void BoardCopy::SetUp(BoardRig& rig) const {
    // The progress goes on last, so that setting up the level with seed 0 cannot overwrite it.
    rig.SetLevel(layout_, 0);
    rig.Board().RestoreProgress(progress_);
}

} // namespace Tessel::Lab
