// The level's limit, moves or seconds: counted down and shown, restored by a bought
// continuation, and at a won level's end turned into special pieces that explode before the win
// pop-up opens.
#include "core/number_text.h"
#include "game/common/game_board.h"

#include <algorithm>
#include <utility>

namespace Tessel::Game::Common {

// Counts down a level's limit and, once the level is won, spends what is left of it on special
// pieces. Both the level's and the turn's countdown start through RunCountdown, which keeps one
// running sequence for each, or holds it while the board is paused. The countdowns record when
// their next tick is due, and SetSequencesPaused turns that into the part of a second still to run
// on resuming. The award sequence converts normal candies while currentLimit lasts, then explodes
// special pieces one scan at a time, with gravity after each, and finally opens the win pop-up.
void GameBoard::StartGame() {
    if (level.limitType == LimitType::Time) {
        RunCountdown(Countdown::Level, 0);
    }
    if (!room_.IsOfflineMode()) {
        ResetTurnSequence();
    }
    StartHintSequence();
}

Core::Sequence GameBoard::StartCountdown(Core::Microseconds firstWait) {
    if (firstWait > 0) {
        countdownNextTick_ = engine_.Now() + firstWait;
        co_await Core::Wait(Core::MicrosecondsToSeconds(firstWait));
    }
    // The decrement comes before the wait, so a limit of 3 shows 2 at once, and 0 stays up for a
    // full second before the end check.
    while (currentLimit > 0) {
        --currentLimit;
        UpdateLimitText();
        countdownNextTick_ = engine_.Now() + Core::MICROSECONDS_PER_SECOND;
        co_await Core::Wait(1.0);
    }
    gameScene->CheckEndGame();
}

void GameBoard::RunCountdown(Countdown countdown, Core::Microseconds firstWait) {
    const bool ofLevel = countdown == Countdown::Level;
    Core::SequenceHandle& handle = ofLevel ? countdownSequence : turnCountdownSequence;
    std::optional<Core::Microseconds>& held = ofLevel ? heldCountdown_ : heldTurnCountdown_;
    handle.Stop();
    held.reset();
    // A countdown asked for during a pause is only noted here; the resume starts it with this same
    // first wait.
    if (isSequencePaused) {
        held = firstWait;
        return;
    }
    handle = sequences_.Start(ofLevel ? StartCountdown(firstWait) : StartTurnCountdown(firstWait));
}

void GameBoard::SetSequencesPaused(bool pause) {
    if (pause == isSequencePaused) {
        return;
    }
    if (!pause) {
        // Cleared before the restarts below, since RunCountdown would otherwise hold both
        // countdowns again.
        isSequencePaused = false;
        // Each held countdown runs the rest of its second, then goes on.
        if (const std::optional<Core::Microseconds> rest = std::exchange(heldCountdown_, {})) {
            RunCountdown(Countdown::Level, *rest);
        }
        if (const std::optional<Core::Microseconds> rest = std::exchange(heldTurnCountdown_, {})) {
            RunCountdown(Countdown::Turn, *rest);
        }
        return;
    }
    const Core::Microseconds now = engine_.Now();
    if (countdownSequence.IsRunning()) {
        countdownSequence.Stop();
        // Paused 0.4 s after a tick, this holds 600,000 microseconds; a tick already due but not
        // yet run is held as 0, not as a negative wait.
        heldCountdown_ = std::max<Core::Microseconds>(countdownNextTick_ - now, 0);
    }
    if (turnCountdownSequence.IsRunning()) {
        turnCountdownSequence.Stop();
        heldTurnCountdown_ = std::max<Core::Microseconds>(turnCountdownNextTick_ - now, 0);
    }
    isSequencePaused = true;
}

void GameBoard::UpdateLimitText() {
    if (level.limitType == LimitType::Moves) {
        gameUi->SetLimit(currentLimit);
    } else if (room_.IsOfflineMode()) {
        const int seconds = std::max(currentLimit, 0);
        gameUi->SetLimit(Core::MinutesAndSeconds(seconds));
    } else {
        // In a duel the level's own countdown also ends up here, yet the display shows the turn's
        // seconds.
        gameUi->SetLimit(Core::TwoDigits(std::max(currentTurnLimit, 0) % 60));
    }
}

void GameBoard::EndGame() {
    countdownSequence.Stop();
    // Without this, resuming after a pause would start the ended level's countdown again.
    heldCountdown_.reset();
}

void GameBoard::Continue() {
    levelEnded_ = false;
    if (level.limitType == LimitType::Moves) {
        currentLimit = gameConfig.numExtraMoves;
        gameUi->SetLimit(currentLimit);
    } else {
        currentLimit = gameConfig.numExtraTime;
        gameUi->SetLimit(currentLimit);
        RunCountdown(Countdown::Level, 0);
    }
}

void GameBoard::AwardSpecialCandies() {
    sequences_.Start(AwardSpecialCandiesAsync());
}

Core::Sequence GameBoard::AwardSpecialCandiesAsync() {
    // Set before the first wait, so that a gravity pass finishing from now on checks for the end
    // instead of matching lines.
    currentlyAwarding = true;
    co_await Core::Wait(1.0);
    gameScene->OpenSpecialCandiesAwardPopup();
    co_await Core::Wait(1.5);

    const int cellCount = level.width * level.height;
    while (currentLimit > 0) {
        // The draw below never ends on a board without a normal candy: the conversion stops
        // there instead, keeping the moves left.
        if (std::none_of(tiles.begin(), tiles.end(), IsNormalCandy)) {
            break;
        }
        int idx = 0;
        do {
            idx = randomNumberGenerator.Range(0, cellCount);
        } while (!IsNormalCandy(tiles[static_cast<std::size_t>(idx)]));
        Tile* converted = tiles[static_cast<std::size_t>(idx)];
        tiles[static_cast<std::size_t>(idx)] = nullptr;
        ReturnToPool(converted);

        const int x = idx % level.width;
        const int y = idx / level.width;
        if (level.awardedSpecialCandyType == AwardedSpecialCandyType::Wrapped) {
            CreateWrappedTile(x, y, GetRandomCandyColor());
        } else {
            // Direction is drawn before colour; swapping the two draws would give other pieces
            // from the same generator state.
            const int r = randomNumberGenerator.Range(0, 2);
            const CandyColor color = GetRandomCandyColor();
            if (r % 2 == 1) {
                CreateVerticalStripedTile(x, y, color);
            } else {
                CreateHorizontalStripedTile(x, y, color);
            }
        }
        PlaySound("BoosterAward");
        --currentLimit;
        UpdateLimitText();
        co_await Core::Wait(TimeBetweenRewardedCandiesCreation);
    }

    while (ExplodeFirstSpecialCandy()) {
        ApplyGravity();
        co_await Core::Wait(TimeBetweenRewardedCandiesExplosion);
    }
    gameScene->OpenWinPopup();
}

bool GameBoard::ExplodeFirstSpecialCandy() {
    // The scan starts afresh on each call because gravity moves pieces between calls; ExplodeTile
    // empties the found piece's cell, so the same piece is not met again.
    const auto special = std::find_if(tiles.begin(), tiles.end(), IsSpecialCandy);
    if (special == tiles.end()) {
        return false;
    }
    ExplodeTile(*special, false);
    return true;
}

} // namespace Tessel::Game::Common
