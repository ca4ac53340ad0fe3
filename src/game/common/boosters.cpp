// What each booster does to the piece it is applied to, and the lookups by booster type.
#include "game/common/boosters.h"

#include "game/common/game_board.h"

namespace Tessel::Game::Common {

void LollipopBooster::Resolve(GameBoard& board, Tile* tile) const {
    board.ExplodeTile(tile, false);
}

void BombBooster::Resolve(GameBoard& board, Tile* tile) const {
    // Row by row from the row above, each left to right. A cell is read when its turn comes,
    // so a piece that an earlier blast of the block already took is not blown up twice.
    const int x = tile->x;
    const int y = tile->y;
    for (int row = y - 1; row <= y + 1; ++row) {
        for (int column = x - 1; column <= x + 1; ++column) {
            Tile* piece = board.GetTile(column, row);
            if (piece && piece->destructable) {
                board.ExplodeTileViaBooster(piece);
            }
        }
    }
}

void ColorBombBooster::Resolve(GameBoard& board, Tile* tile) const {
    const int x = tile->x;
    const int y = tile->y;
    board.ExplodeTile(tile, false); // empties the tapped cell
    board.CreateColorBomb(x, y);
}

void MagicWandBooster::Resolve(GameBoard& board, Tile* tile) const {
    const Candy* tapped = AsCandy(tile);
    if (!tapped || tapped->color == CandyColor::Green) {
        return;
    }
    const CandyColor color = tapped->color;
    for (auto index = static_cast<int>(board.GetTiles().size()) - 1; index >= 0; --index) {
        const Candy* candy = AsCandy(board.GetTiles()[static_cast<std::size_t>(index)]);
        if (!candy || candy->color != color) {
            continue;
        }
        const int x = index % board.GetLevel().width;
        const int y = index / board.GetLevel().width;
        board.ExplodeTile(board.GetTiles()[static_cast<std::size_t>(index)], false); // empties it
        board.ReplaceCandyColored(x, y, CandyColor::Green);
    }
    board.PlaySound("ColorBomb");
}

const Booster* BoosterUtils::GetBooster(BoosterType boosterType) {
    static const LollipopBooster lollipop;
    static const BombBooster bomb;
    static const ColorBombBooster colorBomb;
    static const MagicWandBooster magicWand;
    switch (boosterType) {
    case BoosterType::Lollipop:
    case BoosterType::LollipopTemporary:
        return &lollipop;
    case BoosterType::Bomb:
        return &bomb;
    case BoosterType::ColorBomb:
    case BoosterType::ColorBombTemporary:
        return &colorBomb;
    case BoosterType::MagicWand:
    case BoosterType::AcornThief:
        return &magicWand;
    case BoosterType::Switch:
        break;
    }
    return nullptr;
}

std::string_view BoosterUtils::GetBoosterTooltip(BoosterType boosterType) {
    switch (boosterType) {
    case BoosterType::Lollipop:
    case BoosterType::LollipopTemporary:
        return "Select a tile for the lollipop:";
    case BoosterType::Bomb:
        return "Select a tile for the bomb:";
    case BoosterType::Switch:
        return "Swap two tiles:";
    case BoosterType::ColorBomb:
    case BoosterType::ColorBombTemporary:
        return "Select a tile for the color bomb:";
    case BoosterType::MagicWand:
        return "Select a tile color to turn green:";
    case BoosterType::AcornThief:
        break;
    }
    return "";
}

bool BoosterUtils::IsPurchasableBooster(BoosterType boosterType) {
    const auto value = static_cast<int>(boosterType);
    return value >= 0 && value <= 3;
}

} // namespace Tessel::Game::Common
