// Boosters on the board: booster mode's input, the booster messages every client executes, and
// the acorn thief, which takes five green pieces from the opponent's tally and ends the turn.
#include "core/enum_traits.h"
#include "game/common/boosters.h"
#include "game/common/game_board.h"
#include "platform/analytics.h"

#include <string>

namespace Tessel::Game::Common {

namespace {

// Turns booster input into room messages and applies those messages to the board. The input
// handlers check turn, touch and board state, then send cell indices without changing any piece
// themselves. The Perform methods and OnOpponentAcornThief do the work on receipt, with the sender
// deciding whose action it is, and the sender's own client runs them too. Stock is spent only on
// the client that used the booster. The switch booster is the exception in timing: its handler
// only remembers the button, and spends nothing when it sends.
constexpr int STOLEN_CANDIES = 5;          // green pieces one theft takes
constexpr double THEFT_EFFECT_STEP = 0.25; // seconds between the theft's bursts

} // namespace

void GameBoard::HandleBoosterInput(GameBoardBoosterButton& button) {
    if (handOverPending_ || !IsBoardMine()) {
        gameScene->DisableBoosterMode();
        return;
    }
    if (!engine_.touch.pressed) {
        return;
    }
    // A board still settling would meet the booster at another point of its cascade on the
    // other client; the tap waits for a quiet board, and booster mode stays on.
    if (!IsReadyForInput()) {
        return;
    }
    Tile* tile = TouchedTile();
    const int index = CellOf(tile);
    if (index < 0) {
        gameScene->DisableBoosterMode();
        return;
    }
    const BoosterType type = button.GetBoosterType();
    // A tap the booster cannot take, on an unbreakable block or a collectable, leaves booster
    // mode on.
    if (RefusalOf(
            {BoardAction::Kind::Booster, static_cast<int>(type), index, room_.LocalPlayer()})) {
        return;
    }
    std::vector<Platform::RoomArgument> arguments;
    arguments.emplace_back(static_cast<std::int32_t>(type));
    arguments.emplace_back(static_cast<std::int32_t>(index));
    room_.SendRoomMessage(objectId_, "PerformBoosterMove", std::move(arguments));
    room_.SendOutgoingCommands();
    ConsumeBooster(button);
    gameScene->DisableBoosterMode();
}

void GameBoard::PerformBoosterMove(int boosterType, int idxTile,
                                   const Platform::RoomPlayer& sender) {
    // Both numbers come from a message, so they are checked before the index is used or the type
    // is cast. On a 9 by 9 board cells 0 to 80 pass and 81 is refused, as is an empty cell.
    const int cells = level.width * level.height;
    Tile* tile =
        idxTile >= 0 && idxTile < cells ? tiles[static_cast<std::size_t>(idxTile)] : nullptr;
    if (boosterType < 0 || boosterType > static_cast<int>(BoosterType::LollipopTemporary) ||
        !tile) {
        engine_.GetLog().Warning("PerformBoosterMove refused: booster " +
                                 std::to_string(boosterType) + " on cell " +
                                 std::to_string(idxTile) + " is not a booster on a piece");
        return;
    }
    // Must come before Resolve, because the explosions it causes credit the state of the last
    // acting player.
    lastActionPlayer = sender;
    if (const Booster* booster = BoosterUtils::GetBooster(static_cast<BoosterType>(boosterType))) {
        booster->Resolve(*this, tile);
        // Explosions only empty cells; gravity has to follow to refill them.
        sequences_.Start(ApplyGravityAsync(0.0));
    }
    if (sender.userId == room_.LocalPlayer().userId) {
        gameScene->DisableBoosterMode();
    }
}

void GameBoard::HandleSwitchBoosterInput(GameBoardBoosterButton& button) {
    if (handOverPending_ || !IsBoardMine()) {
        gameScene->DisableBoosterMode();
        return;
    }
    const Core::TouchState& touch = engine_.touch;
    if (touch.pressed) {
        drag = true;
        selectedTile = TouchedTile();
        if (!selectedTile) {
            gameScene->DisableBoosterMode();
            return;
        }
    }
    if (touch.released) {
        drag = false;
        return;
    }
    if (touch.pressed) {
        return;
    }
    if (!drag || !selectedTile || !IsReadyForInput()) {
        return;
    }
    Tile* other = TouchedTile();
    const int selectedIndex = CellOf(selectedTile);
    const int otherIndex = CellOf(other);
    if (!other || other == selectedTile ||
        RefusalOf({BoardAction::Kind::Switch, selectedIndex, otherIndex, room_.LocalPlayer()})) {
        return;
    }
    // The switch travels as a message of its own, so that both boards of a duel make it.
    switchBoosterButton_ = &button;
    selectedTile = nullptr;
    std::vector<Platform::RoomArgument> arguments;
    arguments.emplace_back(static_cast<std::int32_t>(selectedIndex));
    arguments.emplace_back(static_cast<std::int32_t>(otherIndex));
    room_.SendRoomMessage(objectId_, "PerformSwitchBoosterMove", std::move(arguments));
    room_.SendOutgoingCommands();
}

void GameBoard::PerformSwitchBoosterMove(int idxSelectedTile, int idxOtherTile,
                                         const Platform::RoomPlayer& sender) {
    if (!AcceptsMove("PerformSwitchBoosterMove", idxSelectedTile, idxOtherTile)) {
        return;
    }
    if (!AreNeighbours(idxSelectedTile, idxOtherTile)) {
        engine_.GetLog().Warning("PerformSwitchBoosterMove refused: cells " +
                                 std::to_string(idxSelectedTile) + " and " +
                                 std::to_string(idxOtherTile) + " are not neighbours");
        return;
    }
    lastActionPlayer = sender;
    const bool mine = sender.userId == room_.LocalPlayer().userId;
    Tile* selected = tiles[static_cast<std::size_t>(idxSelectedTile)];
    Tile* other = tiles[static_cast<std::size_t>(idxOtherTile)];
    StartSwapAnimation(selected, other, nullptr,
                       mine ? SwapEnd::OwnSwitchBooster : SwapEnd::Resolve);

    ExchangeCells(idxSelectedTile, idxOtherTile);
    RecordSwappedPieces(selected, other);
    selectedTile = nullptr;
    TakePossibleSwaps();
}

void GameBoard::ConsumeBooster(GameBoardBoosterButton& button) {
    const BoosterType type = button.GetBoosterType();
    if (analytics) {
        analytics->Report({Platform::AnalyticsEventType::ItemSpent,
                           std::string(Core::EnumName(type)),
                           {{"currency", "soft"},
                            {"context", "level " + std::to_string(level.id)},
                            {"amount", "1"}}});
    }
    // Outside the analytics test, so the booster is spent even when no analytics is attached.
    boosterStock_.UseBooster(type);
}

void GameBoard::OnBoosterModeEnabled() {
    // The sequence is stopped before the suggestion is cleared, so it cannot go on working with a
    // match that is gone.
    suggestedMatchSequence.Stop();
    ClearSuggestedMatch();
}

void GameBoard::OnBoosterModeDisabled() {}

void GameBoard::ConsumeAcornThief(GameBoardBoosterButton& button) {
    if (handOverPending_ || !IsBoardMine()) {
        gameScene->OpenProgressBoosterPopup(button);
        return;
    }
    // The theft changes both tallies; taken while the board settles, the other client would
    // meet it at another point of the cascade's credits.
    if (!IsReadyForInput() || RefusalOf({BoardAction::Kind::Thief, 0, 0, room_.LocalPlayer()})) {
        return;
    }
    // The theft's own copy runs inside the send and hands the board over.
    room_.SendRoomMessage(objectId_, "OnOpponentAcornThief", {});
    room_.SendOutgoingCommands();
    ConsumeBooster(button);
}

void GameBoard::OnOpponentAcornThief(const Platform::RoomPlayer& sender) {
    const bool byThisPlayer = sender.userId == room_.LocalPlayer().userId;
    GameState& thief = byThisPlayer ? LocalGameState : OpponentGameState;
    GameState& victim = byThisPlayer ? OpponentGameState : LocalGameState;
    victim.SubtractCandy(CandyColor::Green, STOLEN_CANDIES);
    thief.AddCandy(CandyColor::Green, STOLEN_CANDIES);
    sequences_.Start(DestroyGreenCandyFromAcornThief(STOLEN_CANDIES, byThisPlayer));
    UpdateCollectableRewardGoals();
    UpdateUiGoals();
    // The theft ends the turn as a move does: every client asks, the owner hands over.
    if (!room_.IsOfflineMode()) {
        ChangeTurnOwner();
    }
}

Core::Sequence GameBoard::DestroyGreenCandyFromAcornThief(int numberOfCandies,
                                                          bool initiatedByCurrentPlayer) {
    while (numberOfCandies > 0) {
        Core::Node& effect = fxPool->GetCandyExplosionPool(CandyColor::Green).GetObject();
        PlaySound("CandyMatch");
        --numberOfCandies;
        // The pieces leave the tally they are taken from.
        effect.SetPosition(initiatedByCurrentPlayer ? gameUi->GetOpponentGoalGroupPosition()
                                                    : gameUi->GetGoalGroupPosition());
        // Spaces the bursts: five pieces burst at about 0, 0.25, 0.5, 0.75 and 1 second, and the
        // sequence ends one step after the last.
        co_await Core::Wait(THEFT_EFFECT_STEP);
    }
}

} // namespace Tessel::Game::Common
