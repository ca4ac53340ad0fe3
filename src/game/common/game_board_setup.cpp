// Turning a level into a board: the pieces in cell order with their seeded colours, the cell
// positions, the background, the element layers and the camera fit.
#include "game/common/game_board.h"
#include "game/common/goal.h"
#include "game/common/level_tile.h"
#include "game/common/string_serializer_utils.h"

#include <algorithm>
#include <cassert>

namespace Tessel::Game::Common {

// Replaces the board's level and starts it over. ResetLevelData reads the stored level and draws
// random candies, so both the level and the generator must be in place before it runs.
void GameBoard::SetLevel(std::string_view levelJson, int seed) {
    // Read first: a payload that is not a usable level leaves the board as it was.
    Level received = StringSerializerUtils::Deserialize<Level>(levelJson);
    // The same seed repeats the same sequence of draws. A negative seed wraps to its unsigned
    // 32-bit value, so -1 becomes 4294967295.
    randomNumberGenerator = Core::SeededRandom(static_cast<std::uint32_t>(seed));
    level = std::move(received);
    ResetLevelData();
    if (boosterBar) {
        boosterBar->SetData(level);
    }
    // Told last, once the pieces, positions and element layers are there; the camera fit still
    // waits for the end of the frame.
    gameScene->OnLevelInstantiationComplete(level);
}

// Each step leans on earlier ones. Running sequences stop before the pools are reset, so none goes
// on working with pieces of the old board. The pools are reset before CreateLevelPieces takes from
// them, the pieces give the tile size that PositionCells needs, and PositionCells appends to
// tilePositions, which must therefore be empty by then.
void GameBoard::ResetLevelData() {
    const auto cellCount =
        static_cast<std::size_t>(level.width) * static_cast<std::size_t>(level.height);
    StopPreviousAttempt();
    ClearCellLists(cellCount);
    PrepareGoals();
    ResetCountersAndTallies();
    ShowLevelOnDisplay();
    ResetObjectPools();
    tilePositions.clear();
    tilePositions.reserve(cellCount);
    possibleSwaps_.Clear();
    CreateLevelPieces();
    PositionCells();
    LayElements();
    cameraSequence_.Stop();
    cameraSequence_ = sequences_.Start(SetCameraSize(tileW * static_cast<float>(level.width),
                                                     tileH * static_cast<float>(level.height)));
    TakePossibleSwaps();
}

void GameBoard::StopPreviousAttempt() {
    sequences_.StopAll();
    heldCountdown_.reset();
    heldTurnCountdown_.reset();
    pendingActions_.clear();
    awaitingReshuffle_ = false;
    ClearSuggestedMatch();
}

void GameBoard::ClearCellLists(std::size_t cellCount) {
    for (auto* list : {&honeys, &ices, &syrups1, &syrups2}) {
        list->clear();
        list->reserve(cellCount);
    }
    tiles.clear();
    tiles.reserve(cellCount);
    // What a move lists holds at most one match or two swaps a cell: sized here, no move grows it.
    mergedMatches_.reserve(cellCount);
    usableSwaps_.reserve(2 * cellCount);
}

void GameBoard::ResetCountersAndTallies() {
    currentlyAwarding = false;
    currentlySwapping = false;
    handOverPending_ = false;
    turnEndedBy_.reset();
    levelEnded_ = false;
    inputLocked = false;
    drag = false;
    selectedTile = nullptr;
    currentLimit = level.limit;
    consecutiveCascades = 0;
    explodedChocolate = false;
    LocalGameState.Reset();
    OpponentGameState.Reset();
}

// Fills tiles row by row from the top, so that the cell (x, y) lands at index x + y * width: on a
// board 9 wide, (2, 1) is index 11. The order also serves CreateTile, which looks at the cells to
// the left and above and needs them made already.
void GameBoard::CreateLevelPieces() {
    for (int y = 0; y < level.height; ++y) {
        for (int x = 0; x < level.width; ++x) {
            const LevelTile* levelTile =
                level.tiles[static_cast<std::size_t>(x + y * level.width)].get();
            Tile* piece = CreateTileFromLevel(levelTile, x, y);
            if (piece) {
                const Core::Node& node = piece->GetNode();
                // Every piece overwrites the size, so the last one made sets the spacing of the
                // whole board and the extent that the camera is fitted to.
                tileW = node.sprite.width * node.localScale.x;
                tileH = node.sprite.height * node.localScale.y;
                // A collectable that the level itself places uses up one pending entry of its
                // type, so that CreateTile does not bring that one in again during play. Further
                // entries of the same type stay.
                if (const auto* collectable = dynamic_cast<const Collectable*>(piece)) {
                    auto pending = std::find(eligibleCollectables.begin(),
                                             eligibleCollectables.end(), collectable->type);
                    if (pending != eligibleCollectables.end()) {
                        eligibleCollectables.erase(pending);
                    }
                }
            }
            // Empty cells are stored as null rather than left out; skipping one would shift the
            // index of every later cell.
            tiles.push_back(piece);
        }
    }
}

// Centres the board on x = 0 and on boardCenter's height, with y falling as the row number grows.
// With tiles 1 unit in size on a 9 by 9 board, column 0 stands at x = -4 and column 8 at 4, while
// row 0 stands 4 units above the centre. Cells without a piece get a position too, since
// PlaceInCell may fill them later.
void GameBoard::PositionCells() {
    const int width = level.width;
    const int height = level.height;
    const float centreY = boardCenter ? boardCenter->Position().y : 0.0f;
    holes_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto index = static_cast<std::size_t>(x + y * width);
            const Core::Vector3 position{tileW * static_cast<float>(x) -
                                             tileW * static_cast<float>(width - 1) / 2.0f,
                                         tileH * static_cast<float>(height - 1) / 2.0f -
                                             tileH * static_cast<float>(y) + centreY,
                                         0.0f};
            if (tiles[index]) {
                tiles[index]->GetNode().SetPosition(position);
            }
            tilePositions.push_back(position);
            // Only a HoleTile counts as a hole. A null entry or a plain cell also has no piece,
            // but it still gets a background.
            holes_[index] = dynamic_cast<const HoleTile*>(level.tiles[index].get()) ? 1 : 0;
            if (!holes_[index]) {
                // Makes a checkerboard: (0, 0) is dark, (1, 0) and (0, 1) are light, (1, 1) is
                // dark again.
                Core::ObjectPool& background =
                    (x + y) % 2 == 0 ? *tilePool->darkBgTilePool : *tilePool->lightBgTilePool;
                background.GetObject().SetPosition(position);
            }
        }
    }
}

// Takes a piece from the pool and ties it to this board and cell. It neither enters the piece in
// tiles nor moves its node: during setup CreateLevelPieces and PositionCells do that, later
// PlaceInCell.
Tile* GameBoard::Prepare(Core::ObjectPool& pool, int x, int y) {
    Tile* tile = TileOf(&pool.GetObject());
    assert(tile && "a piece pool's template has no piece");
    tile->board = this;
    tile->x = x;
    tile->y = y;
    return tile;
}

Tile* GameBoard::CreateTileFromLevel(const LevelTile* levelTile, int x, int y) {
    if (!levelTile) {
        return nullptr;
    }
    if (const auto* candy = dynamic_cast<const CandyTile*>(levelTile)) {
        // Passing false for runtime keeps collectables out of the draw, so at setup a random cell
        // always becomes a candy.
        if (candy->type == CandyType::RandomCandy) {
            return CreateTile(x, y, false);
        }
        return CreateTileColored(x, y, static_cast<CandyColor>(candy->type));
    }
    if (const auto* special = dynamic_cast<const SpecialCandyTile*>(levelTile)) {
        const auto value = static_cast<int>(special->type);
        // The special types run in groups of six, and the remainder picks the colour within a
        // group. With CANDY_COLOR_COUNT at 6, value 8 is colour 2 with vertical stripes and 13 is
        // colour 1 wrapped; from 18 on it is a colour bomb and the colour goes unused. Reordering
        // either enumeration would change the pieces that stored levels produce.
        const auto color = static_cast<CandyColor>(value % CANDY_COLOR_COUNT);
        if (value < 6) {
            return Prepare(tilePool->GetStripedCandyPool(StripeDirection::Horizontal, color), x, y);
        }
        if (value < 12) {
            return Prepare(tilePool->GetStripedCandyPool(StripeDirection::Vertical, color), x, y);
        }
        if (value < 18) {
            return Prepare(tilePool->GetWrappedCandyPool(color), x, y);
        }
        return Prepare(*tilePool->colorBombCandyPool, x, y);
    }
    if (const auto* block = dynamic_cast<const SpecialBlockTile*>(levelTile)) {
        return Prepare(tilePool->GetSpecialBlockPool(block->type), x, y);
    }
    if (const auto* collectable = dynamic_cast<const CollectableTile*>(levelTile)) {
        return Prepare(tilePool->GetCollectablePool(collectable->type), x, y);
    }
    return nullptr; // a plain cell or a hole
}

Tile* GameBoard::CreateTile(int x, int y, bool runtime) {
    // Each colour available is one outcome of the draw; a pair of the same colour to the left or
    // above takes that colour out once, so no line of three random candies is formed.
    std::vector<CandyColor>& colors = drawColors_;
    colors.assign(level.availableColors.begin(), level.availableColors.end());
    auto dropPairColor = [&](const Tile* first, const Tile* second) {
        const Candy* a = AsCandy(first);
        const Candy* b = AsCandy(second);
        // The last colour is never removed, so there is something left to draw. With three
        // colours, a pair of the first to the left and a pair of the second above leave just the
        // third.
        if (a && b && a->color == b->color && colors.size() > 1) {
            auto found = std::find(colors.begin(), colors.end(), a->color);
            if (found != colors.end()) {
                colors.erase(found);
            }
        }
    };
    dropPairColor(GetTile(x - 1, y), GetTile(x - 2, y));
    dropPairColor(GetTile(x, y - 1), GetTile(x, y - 2));

    if (runtime && !eligibleCollectables.empty()) {
        // No roll is made at setup or once no collectable is pending. Adding, dropping or
        // reordering draws here changes every later result for the same seed.
        const int roll = randomNumberGenerator.Range(0, 100);
        if (roll <= level.collectableChance) {
            const auto index = static_cast<std::size_t>(
                randomNumberGenerator.Range(0, static_cast<int>(eligibleCollectables.size())));
            // Copied out before the erase, which would leave the index pointing at another entry
            // or past the end.
            const CollectableType type = eligibleCollectables[index];
            eligibleCollectables.erase(eligibleCollectables.begin() +
                                       static_cast<std::ptrdiff_t>(index));
            return Prepare(tilePool->GetCollectablePool(type), x, y);
        }
    }
    assert(!colors.empty() && "a level without available colours was set up");
    // The upper bound of Range is excluded, which makes the result a valid index: four colours
    // give 0 to 3.
    const auto pick =
        static_cast<std::size_t>(randomNumberGenerator.Range(0, static_cast<int>(colors.size())));
    return CreateTileColored(x, y, colors[pick]);
}

Tile* GameBoard::CreateTileColored(int x, int y, CandyColor candyColor) {
    return Prepare(tilePool->GetCandyPool(candyColor), x, y);
}

Tile* GameBoard::ReplaceCandyColored(int x, int y, CandyColor color) {
    return PlaceInCell(*CreateTileColored(x, y, color));
}

Tile* GameBoard::CreateChocolate(int x, int y) {
    return PlaceInCell(*Prepare(*tilePool->chocolatePool, x, y));
}

// Enters a prepared piece in the grid during play. Its x and y must be set, as Prepare does, and
// PositionCells must have run, because the position is looked up by cell index.
Tile* GameBoard::PlaceInCell(Tile& tile) {
    const int index = IndexOf(tile.x, tile.y);
    assert(index >= 0 && "a piece placed outside the board");
    const Core::Vector3 position = tilePositions[static_cast<std::size_t>(index)];
    tile.GetNode().SetPosition(position);
    SetTile(&tile, tile.x, tile.y);
    CreateSpawnParticles(position);
    return &tile;
}

void GameBoard::CreateSpawnParticles(Core::Vector3 point) {
    Core::Node* effect = FxPool::Show(*fxPool->spawnParticles, {point.x, point.y, 0.0f});
    if (!effect) {
        return; // unseen: nothing to play
    }
    // The list is a member reused between effects: clearing keeps its capacity, so it need not be
    // allocated anew for each spawn.
    particleScratch_.clear();
    effect->FindAllBelow(particleScratch_);
    for (Core::ParticleSystem* system : particleScratch_) {
        system->Play();
    }
}

// Unlike CreateTile, this ignores the neighbouring cells, so the colour may complete a line. It
// advances the same seeded generator.
CandyColor GameBoard::GetRandomCandyColor() {
    const std::vector<CandyColor>& colors = level.availableColors;
    assert(!colors.empty());
    return colors[static_cast<std::size_t>(
        randomNumberGenerator.Range(0, static_cast<int>(colors.size())))];
}

// The sizes are taken by value because they must outlive the wait for the end of the frame.
Core::Sequence GameBoard::SetCameraSize(float totalWidthAll, float totalHeightAll) {
    co_await Core::EndOfFrame();
    FitCamera(totalWidthAll, totalHeightAll);
}

void GameBoard::RefitCamera() {
    // FitCamera reads the bar heights through gameUi, so without one there is nothing to fit
    // against.
    if (!gameUi) {
        return;
    }
    FitCamera(tileW * static_cast<float>(level.width), tileH * static_cast<float>(level.height));
}

void GameBoard::FitCamera(float totalWidthAll, float totalHeightAll) {
    const Core::Engine& engine = GetEngine();
    const float occupied = gameUi->GetOccupiedHeight();
    const auto screenWidth = static_cast<float>(engine.screen.width);
    const auto screenHeight = static_cast<float>(engine.screen.height);
    if (totalWidthAll <= 0.0f || totalHeightAll <= 0.0f || screenHeight - occupied <= 0.0f) {
        return; // nothing to fit, or no room to fit it in: the camera stays as it is
    }
    const float free = screenWidth / (screenHeight - occupied);
    const float board = totalWidthAll / totalHeightAll;
    const float screen = screenWidth / screenHeight;
    // The tighter side decides, with 5% to spare. On a 1080 by 1920 screen with 480 pixels
    // occupied, free is 0.75 and screen 0.5625. A 9 by 9 board has ratio 1, so width decides: 1 /
    // 0.5625 * 9 * 0.5 * 1.05 = 8.4. A board 4.5 wide and 9 high has ratio 0.5, so height decides
    // and the size is 6.3.
    const float size = (free <= board ? board : free) / screen * totalHeightAll * 0.5f * 1.05f;
    Core::Camera& camera = GetEngine().mainCamera;
    camera.orthographicSize = size;
    // The board stands in the middle of the screen left between the bars, not of the whole
    // screen: the top bar is taller than the bottom one.
    if (!tilePositions.empty()) {
        // These are cell centres, not edges, but the half tile missing at the top and at the
        // bottom cancels out in the midpoint.
        float bottom = tilePositions.front().y;
        float top = bottom;
        for (const Core::Vector3& position : tilePositions) {
            bottom = std::min(bottom, position.y);
            top = std::max(top, position.y);
        }
        const float occupiedTop = gameUi->GetOccupiedTopHeight();
        // Half the difference between the bars. With 320 pixels at the top and 160 at the bottom
        // the shift is 80; at size 8.4 on 1920 pixels that raises the camera by 0.7 units, which
        // moves the board down on the screen.
        const float shift = (occupiedTop - (occupied - occupiedTop)) / 2.0f; // pixels
        const float pixelsPerUnit = screenHeight / (2.0f * size);
        camera.position.y = (top + bottom) / 2.0f + shift / pixelsPerUnit;
    }
}

} // namespace Tessel::Game::Common
