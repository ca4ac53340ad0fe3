/*
 * Carries out replay commands on a play session and puts each result into a word. A command acts
 * on the board's owner or on A's pop-up, and its effect is judged from what the clients recorded:
 * messages sent and error sounds played. Those records are cumulative, so a count is taken before
 * the action and only what follows it is examined. After every command the session has to settle
 * before the outcome is returned, and the checks at the end of the file tell when the clients are
 * at rest.
 */
#include "replay.h"

#include "game/common/puzzle_match_manager.h"
#include "game/common/stored_keys.h"
#include "game/popups/end_game_popup.h"
#include "game/popups/no_moves_or_time_popup.h"

#include <algorithm>

namespace Tessel::Lab {

using namespace Game::Common;

ReplayOutcome Replayer::Run(const ReplayCommand& command) {
    const std::size_t complimentsBefore = session_.A().Compliments().size();
    ReplayOutcome outcome;
    switch (command.kind) {
    case ReplayCommand::Kind::Swap:
        outcome.result = JudgeSwap(command.from, command.to);
        break;
    case ReplayCommand::Kind::Wait:
        Advance(command.seconds);
        outcome.result = "ok";
        break;
    case ReplayCommand::Kind::Continue:
    case ReplayCommand::Kind::Exit:
        outcome.result = PressOfferButton(command.kind);
        break;
    case ReplayCommand::Kind::Drop:
        session_.DropB();
        outcome.result = "ok";
        break;
    case ReplayCommand::Kind::Rejoin:
        session_.RejoinB();
        outcome.result = "ok";
        break;
    case ReplayCommand::Kind::Booster:
        // The button is a member rather than a local, so it still exists while the frames after
        // the touch run.
        boosterButton_.emplace(command.booster);
        outcome.result = UseBooster(*boosterButton_, "PerformBoosterMove", [&](PlayClient& owner) {
            owner.Tap(command.from, [this] { TouchFrame(); });
        });
        break;
    case ReplayCommand::Kind::Switch:
        outcome.result =
            UseBooster(switchButton_, "PerformSwitchBoosterMove", [&](PlayClient& owner) {
                owner.Drag(command.from, command.to, [this] { TouchFrame(); });
            });
        break;
    case ReplayCommand::Kind::Thief:
        outcome.result = UseAcornThief();
        break;
    }
    // Failing to settle replaces whatever result the command had, even a successful move.
    if (!Settle()) {
        outcome.result = "stuck";
    }
    const auto& compliments = session_.A().Compliments();
    // Compliments are only ever appended, so the old count marks where this command's begin: with
    // 3 before and 5 now, the last two are reported.
    outcome.compliments.assign(compliments.begin() + static_cast<std::ptrdiff_t>(complimentsBefore),
                               compliments.end());
    return outcome;
}

std::string Replayer::JudgeSwap(int from, int to) {
    // The owner is looked up once, before the drag, so the counts before and after come from the
    // same client even if the board changes hands meanwhile.
    PlayClient& owner = session_.Owner();
    const std::size_t sentBefore = owner.Room().sentMessages.size();
    const int refusalsBefore = owner.Sounds().Count("Error");
    owner.Drag(from, to, [this] { TouchFrame(); });
    const auto& sent = owner.Room().sentMessages;
    // The first move or combo message after the old end decides. With 12 messages before the drag
    // and 14 after, entries 12 and 13 are read. If neither matches, a new error sound means the
    // board refused the swap, and silence means it took no notice.
    for (auto message = sent.begin() + static_cast<std::ptrdiff_t>(sentBefore);
         message != sent.end(); ++message) {
        if (*message == BoardMoveName(BoardMove::PerformNormalMove)) {
            return "move";
        }
        if (*message == BoardMoveName(BoardMove::PerformComboMove)) {
            return "combo";
        }
    }
    return owner.Sounds().Count("Error") > refusalsBefore ? "refused" : "ignored";
}

void Replayer::EnsureOwned(const GameBoardBoosterButton& button) {
    BoostersSystem& boosters = PuzzleMatchManager::instance->boostersSystem;
    // Tops the stock up only when it is empty, so a replayed booster does not depend on what the
    // player had saved, and an existing stock is left as it is.
    if (boosters.GetNumBoosters(button.GetBoosterType()) < 1) {
        boosters.IncreaseBoosters(button.GetBoosterType(), 1);
    }
}

namespace {

// Whether `client` sent a message named `name` after its first `before` messages.
bool SentSince(PlayClient& client, std::size_t before, std::string_view name) {
    const auto& sent = client.Room().sentMessages;
    return std::find(sent.begin() + static_cast<std::ptrdiff_t>(before), sent.end(), name) !=
           sent.end();
}

} // namespace

std::string Replayer::UseBooster(GameBoardBoosterButton& button, std::string_view message,
                                 const std::function<void(PlayClient&)>& touch) {
    PlayClient& owner = session_.Owner();
    Game::Scenes::GameScene* scene = owner.Scene();
    // These checks come before the stock is touched, so a command ignored here adds no booster.
    if (!scene || !owner.Board() || scene->HasOpenPopup()) {
        return "ignored";
    }
    EnsureOwned(button);
    const std::size_t sentBefore = owner.Room().sentMessages.size();
    scene->EnableBoosterMode(button);
    touch(owner);
    const bool applied = SentSince(owner, sentBefore, message);
    // A tap the board ignored leaves booster mode on; the next command starts without it.
    if (!applied && scene->boosterMode) {
        scene->DisableBoosterMode();
    }
    return applied ? "applied" : "ignored";
}

std::string Replayer::UseAcornThief() {
    PlayClient& owner = session_.Owner();
    Game::Scenes::GameScene* scene = owner.Scene();
    if (!scene) {
        return "ignored";
    }
    EnsureOwned(thiefButton_);
    // The count is taken before the scene is asked, so an earlier theft's message cannot pass for
    // this one.
    const std::size_t sentBefore = owner.Room().sentMessages.size();
    // The booster bar's button asks the scene, which takes it only while play reads input.
    scene->ConsumeAcornThief(thiefButton_);
    // The theft leaves the board at rest, so one frame carries it and the hand-over to the
    // other client before the board is judged still.
    session_.Frame();
    return SentSince(owner, sentBefore, "OnOpponentAcornThief") ? "applied" : "ignored";
}

std::string Replayer::PressOfferButton(ReplayCommand::Kind button) {
    Game::Scenes::GameScene* scene = session_.A().Scene();
    Core::Popup* current = scene ? scene->CurrentPopup() : nullptr;
    auto* offer = current ? dynamic_cast<Game::Popups::NoMovesOrTimePopup*>(current) : nullptr;
    // Only the top pop-up of A is looked at, so an offer lying under another pop-up cannot be
    // pressed.
    if (!offer) {
        return "ignored";
    }
    if (button == ReplayCommand::Kind::Exit) {
        offer->OnExitButtonPressed();
        return "applied";
    }
    // The player has the coins the continuation costs.
    PuzzleMatchManager& manager = *PuzzleMatchManager::instance;
    const int price = scene->level.limitType == LimitType::Moves ? manager.gameConfig.extraMovesCost
                                                                 : manager.gameConfig.extraTimeCost;
    const int coins = session_.A().Store().GetInt(StoredKeys::NUM_COINS);
    // Only the shortfall is bought: with a price of 100 and 30 coins, 70 are added. With enough
    // coins the purchase is skipped, and if it is not written the offer stays unpressed.
    if (coins < price &&
        manager.coinsSystem.BuyCoins(price - coins) != Platform::StoreResult::Written) {
        return "ignored";
    }
    offer->OnPlayButtonPressed();
    return "applied";
}

void Replayer::TouchFrame() {
    // A frame of zero length lets the engines handle the touch and the room deliver its messages
    // while the game clock stands still, so a drag costs the level no time.
    session_.Frame(0.0);
}

void Replayer::StepBy(Core::Microseconds duration) {
    session_.Step(duration);
}

namespace {

bool IsEndPopup(const Core::Popup* popup) {
    // A null pop-up gives false, because a dynamic_cast of null is null.
    return dynamic_cast<const Game::Popups::EndGamePopup*>(popup) ||
           dynamic_cast<const Game::Popups::NoMovesOrTimePopup*>(popup);
}

// Whether the level's end pop-up is open, also under a notice shown over it.
bool HasEndPopupOpen(const Game::Scenes::GameScene& scene) {
    return std::any_of(scene.currentPopups.begin(), scene.currentPopups.end(),
                       [](const Core::NodeReference& popup) {
                           return popup && IsEndPopup(popup.Get()->Find<Core::Popup>());
                       });
}

} // namespace

bool Replayer::IsInPlay() {
    const Game::Scenes::GameScene* scene = session_.A().Scene();
    // Judged on A's scene alone; a level waiting for a reconnection does not count as in play.
    return scene && scene->gameStarted && !scene->gameFinished && !scene->gameWaitsForReconnect;
}

bool Replayer::IsQuiet() {
    const PlayClient& owner = session_.Owner();
    for (const auto& client : session_.Clients()) {
        const Game::Scenes::GameScene* scene = client->Scene();
        const GameBoard* board = client->Board();
        // Both boards must have come to rest, not just the owner's, since the other client replays
        // the move on its own board.
        if (!scene || !board || board->CurrentlySwapping() || board->IsResolving()) {
            return false;
        }
        if (scene->gameFinished) {
            // A finished level is quiet only once its end pop-up is open, so a command that
            // answers the offer does not come too early.
            if (!HasEndPopupOpen(*scene)) {
                return false;
            }
        } else if (!scene->gameStarted || board->IsInputLocked()) {
            // Only the owner must be ready for a touch. While the game waits for a reconnection
            // that demand is dropped, so the wait itself can count as quiet.
            return false;
        } else if (client.get() == &owner && !scene->gameWaitsForReconnect &&
                   !AcceptsInput(*scene, *board)) {
            return false;
        }
    }
    return true;
}

bool Replayer::AcceptsInput(const Game::Scenes::GameScene& scene, const GameBoard& board) {
    // What the level scene asks before it hands a frame's touch to the board: no pop-up over
    // the level (the reshuffle's among them) and no booster chosen, and the board's own check.
    return !scene.HasOpenPopup() && !scene.boosterMode && board.IsReadyForInput();
}

bool Replayer::HasUsableMove() {
    // A's board must exist, which holds whenever IsQuiet has just returned true.
    return session_.A().Board()->HasUsableMove();
}

} // namespace Tessel::Lab
