// Swaps: reading the player's drag, refusing a swap that makes nothing, and executing the move
// messages that every client of the room receives, the sender's own copy included.
#include "core/hit_test.h"
#include "game/common/game_board.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace Tessel::Game::Common {

// Any index may be asked: a negative one turns into a huge unsigned number, fails the bounds test
// and answers false, as does a cell without a level tile.
bool GameBoard::CellHasIce(int index) const {
    const auto cell = static_cast<std::size_t>(index);
    const LevelTile* levelTile = cell < level.tiles.size() ? level.tiles[cell].get() : nullptr;
    return levelTile && levelTile->elementType == ElementType::Ice;
}

// The test starts at the root above the board's node, so it covers the whole scene and not just
// the board. A hit on a node whose tag is not "Tile" counts as no piece.
Tile* GameBoard::TouchedTile() const {
    const Core::Node* root = &GetNode();
    while (root->GetParent()) {
        root = root->GetParent();
    }
    Core::Node* hit = Core::HitTest(const_cast<Core::Node&>(*root),
                                    engine_.ScreenToWorld(engine_.touch.screenPosition));
    return hit && hit->tag == "Tile" ? TileOf(hit) : nullptr;
}

// handOverPending_ stands from the transfer in ChangeTurnOwner until OnOwnerChanged, so the player
// cannot act again while the turn is passing. Queued actions also close input, because
// RunPendingActions must execute them first.
bool GameBoard::IsReadyForInput() const {
    return !handOverPending_ && IsAtRest() && pendingActions_.empty() && !currentlyAwarding;
}

// Reads one frame of the touch. selectedTile and drag carry the gesture from frame to frame: a
// press picks the piece, a release ends the drag, and a drag over another piece asks for a swap.
// Nothing in the cells changes here; a valid swap only goes out as a message.
void GameBoard::HandleInput() {
    if (!IsBoardMine() || !IsReadyForInput()) {
        return;
    }
    const Core::TouchState& touch = engine_.touch;

    if (touch.pressed) {
        drag = true;
        // A press that selects nothing also drops an earlier selection, so a drag only ever
        // moves the piece its own touch started on.
        selectedTile = nullptr;
        Tile* pressed = TouchedTile();
        const int index = CellOf(pressed);
        // Neither a piece on ice nor a special block can be picked up. selectedTile stays null, so
        // the rest of this drag stops at the selection test below.
        if (index >= 0 && (CellHasIce(index) || IsKind(pressed, TileKind::SpecialBlock))) {
            return; // nothing more this frame
        }
        if (index >= 0) {
            selectedTile = pressed;
            FireTrigger(selectedTile, "Pressed");
        }
    }
    if (touch.released) {
        drag = false;
        if (selectedTile) {
            FireTrigger(selectedTile, "Unpressed");
        }
    }
    // A release leaves selectedTile set, so it is drag that ends the gesture; the next press
    // clears the selection.
    if (!drag || !selectedTile) {
        return;
    }
    Tile* other = TouchedTile();
    if (!other || other == selectedTile || IsKind(other, TileKind::SpecialBlock)) {
        return;
    }
    FireTrigger(selectedTile, "Unpressed");
    const int otherIndex = CellOf(other);
    const int selectedIndex = CellOf(selectedTile);
    // A drag onto ice or a piece that is no neighbour goes on; so does any drag once the level
    // is over.
    const SwapVerdict verdict = JudgeSwap(selectedIndex, otherIndex);
    if (verdict == SwapVerdict::NotAPair || IsLevelOver()) {
        return;
    }
    // A swap without a line stays on this client: it is shown going there and back, and no message
    // is sent. Dropping the selection keeps the same drag from repeating it on the next frame.
    if (verdict == SwapVerdict::NoLine) {
        AnimateRefusedSwap(selectedTile, selectedIndex, other, otherIndex);
        selectedTile = nullptr;
        PlaySound("Error");
        return;
    }
    const bool combo = verdict == SwapVerdict::ComboMove;
    const BoardAction action{combo ? BoardAction::Kind::ComboMove : BoardAction::Kind::NormalMove,
                             selectedIndex, otherIndex, room_.LocalPlayer()};
    // Execute asks RefusalOf the same question when the message arrives, so a move that would be
    // refused there is not sent at all.
    if (!RefusalOf(action)) {
        SendBoardMove(combo ? BoardMove::PerformComboMove : BoardMove::PerformNormalMove,
                      selectedIndex, otherIndex);
    }
}

// Cells are numbered row by row, so the column and row distances are compared, not the indices. On
// a board 9 wide, cells 8 and 9 are (8, 0) and (0, 1): 8 + 1 = 9, no neighbours. Cells 8 and 17
// give 0 + 1 = 1 and are. A diagonal gives 2, the same cell 0.
bool GameBoard::AreNeighbours(int indexA, int indexB) const {
    const int dx = std::abs(indexA % level.width - indexB % level.width);
    const int dy = std::abs(indexA / level.width - indexB / level.width);
    return dx + dy == 1;
}

// Call it after ExchangeCells: the x and y kept are the cells the pieces landed in, and
// CreateSpecialFromMatch puts the new special piece there. A piece that is not a candy leaves the
// recorded colour as it was.
void GameBoard::RecordSwappedPieces(Tile* selected, Tile* other) {
    lastSelectedTile = selected;
    lastSelectedTileX = selected->x;
    lastSelectedTileY = selected->y;
    if (const Candy* candy = AsCandy(selected)) {
        lastSelectedCandyColor = candy->color;
    }
    lastOtherSelectedTile = other;
    lastOtherSelectedTileX = other->x;
    lastOtherSelectedTileY = other->y;
    if (const Candy* candy = AsCandy(other)) {
        lastOtherSelectedCandyColor = candy->color;
    }
}

// Moves only the nodes; tiles keeps its order throughout. currentlySwapping stays set for both
// legs, twice SWAP_TIME, and the second leg starts from the end of the first.
void GameBoard::AnimateRefusedSwap(Tile* selected, int selectedIndex, Tile* other, int otherIndex) {
    Core::Tweens& tweens = engine_.GetTweens();
    const Core::Vector3 selectedCell = tilePositions[static_cast<std::size_t>(selectedIndex)];
    const Core::Vector3 otherCell = tilePositions[static_cast<std::size_t>(otherIndex)];
    selected->GetNode().sortingOrder = 1;
    currentlySwapping = true;
    tweens.Move(selected->GetNode(), otherCell, SWAP_TIME);
    tweens.Move(other->GetNode(), selectedCell, SWAP_TIME, Core::Easing::Linear,
                [this, selected, other, selectedCell, otherCell] {
                    Core::Tweens& back = engine_.GetTweens();
                    back.Move(selected->GetNode(), selectedCell, SWAP_TIME, Core::Easing::Linear,
                              [this, selected, other] {
                                  currentlySwapping = false;
                                  selected->GetNode().sortingOrder = 0;
                                  selected->GetNode().localRotation = 0.0f;
                                  other->GetNode().localRotation = 0.0f;
                              });
                    back.Move(other->GetNode(), otherCell, SWAP_TIME);
                });
}

// Both indices come from a message and are used as subscripts right after this check. On a 9 by 9
// board, 0 to 80 pass and 81 does not; an empty cell or the same cell twice is refused too.
bool GameBoard::AcceptsMove(std::string_view message, int idxSelectedTile, int idxOtherTile) const {
    const int cells = level.width * level.height;
    auto holdsPiece = [&](int index) {
        return index >= 0 && index < cells && tiles[static_cast<std::size_t>(index)] != nullptr;
    };
    if (holdsPiece(idxSelectedTile) && holdsPiece(idxOtherTile) &&
        idxSelectedTile != idxOtherTile) {
        return true;
    }
    engine_.GetLog().Warning(std::string(message) + " refused: cells " +
                             std::to_string(idxSelectedTile) + " and " +
                             std::to_string(idxOtherTile) + " are not two pieces of the board");
    return false;
}

// Both cells must hold a piece. The references name slots, not pieces, so after the swap `a` is
// the piece that arrived in indexA. With width 9 and indexA 12, it gets x = 3 and y = 1.
void GameBoard::ExchangeCells(int indexA, int indexB) {
    auto& a = tiles[static_cast<std::size_t>(indexA)];
    auto& b = tiles[static_cast<std::size_t>(indexB)];
    std::swap(a, b);
    a->x = indexA % level.width;
    a->y = indexA / level.width;
    b->x = indexB % level.width;
    b->y = indexB / level.width;
}

// Returns at once, and the callers exchange the cells while the nodes still move. By the time the
// end callback runs, tiles already holds the swapped order, which is what HandleMatches must see.
void GameBoard::StartSwapAnimation(Tile* selected, Tile* other, std::unique_ptr<Combo> combo,
                                   SwapEnd end) {
    Core::Tweens& tweens = engine_.GetTweens();
    const Core::Vector3 selectedPosition = selected->GetNode().Position();
    const Core::Vector3 otherPosition = other->GetNode().Position();
    selected->GetNode().sortingOrder = 1;
    currentlySwapping = true;
    tweens.Move(selected->GetNode(), otherPosition, SWAP_TIME, Core::Easing::Linear,
                [this, selected, combo = std::move(combo), end] {
                    currentlySwapping = false;
                    selected->GetNode().sortingOrder = 0;
                    // A combination resolves itself, so the search for matches is skipped. The
                    // callback owns the combo, which therefore outlives the call that started the
                    // swap.
                    if (combo) {
                        ResolveCombo(*combo);
                        return;
                    }
                    if (end == SwapEnd::OwnSwitchBooster) {
                        gameScene->DisableBoosterMode();
                    }
                    // Passing true resets the cascade count and lets a special piece appear in a
                    // swapped cell instead of a random one.
                    HandleMatches(true);
                    // Clearing the button after use keeps a later swap from consuming the same
                    // booster again.
                    if (end == SwapEnd::OwnSwitchBooster && switchBoosterButton_) {
                        ConsumeBooster(*switchBoosterButton_);
                        switchBoosterButton_ = nullptr;
                    }
                });
    tweens.Move(other->GetNode(), selectedPosition, SWAP_TIME);
}

void GameBoard::PerformNormalMove(int idxSelectedTile, int idxOtherTile,
                                  const Platform::RoomPlayer& sender) {
    if (!AcceptsMove("PerformNormalMove", idxSelectedTile, idxOtherTile)) {
        return;
    }
    lastActionPlayer = sender;
    selectedTile = tiles[static_cast<std::size_t>(idxSelectedTile)];
    Tile* other = tiles[static_cast<std::size_t>(idxOtherTile)];
    StartSwapAnimation(selectedTile, other, nullptr);

    const bool sameColumn = selectedTile->x == other->x;
    ExchangeCells(idxSelectedTile, idxOtherTile);
    // Decides the stripes of a piece made from a match of four: cells side by side give a
    // horizontal one, cells in one column a vertical one.
    swapDirection = sameColumn ? SwapDirection::Vertical : SwapDirection::Horizontal;

    RecordSwappedPieces(selectedTile, other);
    selectedTile = nullptr;
    TakePossibleSwaps();
    PerformMove();
}

void GameBoard::PerformComboMove(int idxSelectedTile, int idxOtherTile,
                                 const Platform::RoomPlayer& sender) {
    if (!AcceptsMove("PerformComboMove", idxSelectedTile, idxOtherTile)) {
        return;
    }
    // The combination is chosen on arrival, from the pieces as they were before the swap; two
    // pieces that set none off make no combination move. The swap's end owns it until it has
    // resolved.
    std::unique_ptr<Combo> combo =
        comboDetector.GetCombo(tiles[static_cast<std::size_t>(idxOtherTile)],
                               tiles[static_cast<std::size_t>(idxSelectedTile)]);
    if (!combo) {
        engine_.GetLog().Warning("PerformComboMove refused: cells " +
                                 std::to_string(idxSelectedTile) + " and " +
                                 std::to_string(idxOtherTile) + " set off no combination");
        return;
    }
    // State changes only from here on, so a refused message leaves the board, the turn and the
    // limit untouched.
    lastActionPlayer = sender;
    selectedTile = tiles[static_cast<std::size_t>(idxSelectedTile)];
    Tile* other = tiles[static_cast<std::size_t>(idxOtherTile)];
    StartSwapAnimation(selectedTile, other, std::move(combo));
    ExchangeCells(idxSelectedTile, idxOtherTile);

    // Read after the exchange, so these are the landing cells. The recorded colours and
    // swapDirection keep their earlier values.
    lastSelectedTile = selectedTile;
    lastSelectedTileX = selectedTile->x;
    lastSelectedTileY = selectedTile->y;
    lastOtherSelectedTile = other;
    lastOtherSelectedTileX = other->x;
    lastOtherSelectedTileY = other->y;
    selectedTile = nullptr;
    PerformMove();
}

// Runs on each client that executes the move, so every copy counts down its own limit without a
// further message. The limit stops at 0.
void GameBoard::PerformMove() {
    ClearSuggestedMatch();
    if (level.limitType == LimitType::Moves) {
        currentLimit = std::max(currentLimit - 1, 0);
        gameUi->SetLimit(currentLimit);
    }
    // Every client gets here, but ChangeTurnOwner returns unless the board is its own, so only the
    // owner hands it over.
    if (!room_.IsOfflineMode()) {
        ChangeTurnOwner();
    }
}

} // namespace Tessel::Game::Common
