/*
 * Turns a touch script into window events and calls on the run. QueueDue is the entry point: it
 * first sends the drag steps left from earlier calls, then takes each due action from the script,
 * asking WaitHolds whether a wait is over. A drag starts at once and leaves its move and lift in
 * the pending list for later calls. Failures are counted here, and the run turns them into its
 * exit code.
 */
#include "script_player.h"

#include "backends/sdl/sdl_window.h"
#include "client/board_view.h"
#include "core/base_scene.h"
#include "core/popup.h"
#include "desktop_client.h"
#include "game/common/game_board.h"
#include "game/scenes/game_scene.h"

#include <filesystem>
#include <string>
#include <utility>

namespace Tessel::Desktop {

using Platform::Frontend::PointerPhase;

namespace {

// Game time between the steps of a scripted drag: touch, move onto the other cell, lift.
constexpr double DRAG_STEP_TIME = 0.05; // seconds

// What a wait of the script holds for, in words.
std::string DescribeWait(const ScriptAction& wait) {
    switch (wait.waitFor) {
    case ScriptAction::Condition::Scene:
        return "the scene " + wait.file;
    case ScriptAction::Condition::Popup:
        return "the pop-up " + wait.file;
    case ScriptAction::Condition::Play:
        return "play to begin";
    case ScriptAction::Condition::Turn:
        return "this player's turn";
    case ScriptAction::Condition::Connected:
        return "the room service";
    case ScriptAction::Condition::File:
        return "the file " + wait.file;
    }
    // Reached when the condition is none of those above.
    return "nothing";
}

} // namespace

ScriptPlayer::ScriptPlayer(TouchScript script, Platform::Sdl::SdlWindow& window,
                           DesktopClient& client, Target& target, std::ostream& err)
    : script_(std::move(script)), window_(window), client_(client), target_(target), err_(err) {}

// The result tells the run to pump the window's events again, so that what was queued here reaches
// the game before its next step.
bool ScriptPlayer::QueueDue(double now) {
    bool touched = false;
    for (auto touch = pendingTouches_.begin(); touch != pendingTouches_.end();) {
        if (touch->time <= now) {
            window_.PushMouseEvent(touch->phase, touch->point);
            touched = true;
            // Erasing gives the iterator to the following element, so no touch is skipped, and the
            // rest keep their order: a drag's move stays ahead of its lift even when both fall due
            // together.
            touch = pendingTouches_.erase(touch);
        } else {
            ++touch;
        }
    }
    // The script knows nothing of the client, so it asks about the game's state through this
    // callback.
    const TouchScript::Condition holds = [this](const ScriptAction& wait) {
        return WaitHolds(wait);
    };
    while (std::optional<ScriptAction> action = script_.NextDue(now, holds)) {
        switch (action->kind) {
        case ScriptAction::Kind::Down:
        case ScriptAction::Kind::Move:
        case ScriptAction::Kind::Up: {
            const PointerPhase phase = action->kind == ScriptAction::Kind::Down ? PointerPhase::Down
                                       : action->kind == ScriptAction::Kind::Move
                                           ? PointerPhase::Move
                                           : PointerPhase::Up;
            // The script's coordinates go out unconverted, so they are window points, unlike the
            // cell centres in StartDrag.
            window_.PushMouseEvent(phase, {action->x, action->y});
            touched = true;
            break;
        }
        case ScriptAction::Kind::Drag:
            // StartDrag stands first because || would skip it, and the drag with it, if an earlier
            // action had already set the flag.
            touched = StartDrag(*action) || touched;
            break;
        case ScriptAction::Kind::Type:
            // The action's file field carries the text to type here.
            window_.PushTextEvent(action->file);
            touched = true;
            break;
        case ScriptAction::Kind::Enter:
        case ScriptAction::Kind::Erase:
            window_.PushKeyEvent(action->kind == ScriptAction::Kind::Enter
                                     ? Platform::Frontend::KeyAction::Confirm
                                     : Platform::Frontend::KeyAction::Erase);
            touched = true;
            break;
        case ScriptAction::Kind::Screenshot:
            target_.RequestScreenshot(action->file);
            break;
        case ScriptAction::Kind::Resize:
            // For a resize, x and y hold the new width and height; any fraction is dropped.
            window_.Resize(static_cast<int>(action->x), static_cast<int>(action->y));
            break;
        case ScriptAction::Kind::Board:
            target_.PrintBoard();
            break;
        case ScriptAction::Kind::Quit:
            // This does not leave the loop: the run just sets a flag, and actions still due are
            // carried out.
            target_.Quit();
            break;
        case ScriptAction::Kind::Wait:
            // A wait that comes out as an action is one whose deadline has passed. It counts as a
            // failure and ends the run, since the actions after it relied on what never came.
            err_ << "tessel: the script waited " << TouchScript::WAIT_DEADLINE
                 << " seconds in vain for " << DescribeWait(*action) << "\n";
            ++failures_;
            target_.Quit();
            break;
        }
    }
    return touched;
}

bool ScriptPlayer::StartDrag(const ScriptAction& drag) {
    const std::optional<Core::Vector2> from = CellOnScreen(drag.from);
    const std::optional<Core::Vector2> to = CellOnScreen(drag.to);
    // Both cells are checked before anything is sent, so a drag that cannot be finished never
    // leaves a finger down.
    if (!from || !to) {
        err_ << "tessel: drag " << drag.from << " " << drag.to << ": no such cells on the board\n";
        ++failures_;
        return false;
    }
    window_.PushMouseEvent(PointerPhase::Down, window_.ScreenToPoint(*from));
    // Times count from the drag's own time, not from now: a drag at 2.0 s moves at 2.05 and lifts
    // at 2.10. The pending list was walked before this call, so even a late drag's move waits for
    // the next QueueDue. The target point is fixed here, and a camera that moves meanwhile is not
    // followed.
    pendingTouches_.push_back(
        {drag.time + DRAG_STEP_TIME, PointerPhase::Move, window_.ScreenToPoint(*to)});
    pendingTouches_.push_back(
        {drag.time + 2.0 * DRAG_STEP_TIME, PointerPhase::Up, window_.ScreenToPoint(*to)});
    return true;
}

bool ScriptPlayer::WaitHolds(const ScriptAction& wait) const {
    switch (wait.waitFor) {
    case ScriptAction::Condition::Scene:
        return client_.Scenes().CurrentSceneName() == wait.file;
    case ScriptAction::Condition::Popup: {
        const Core::Popup* popup = client_.Game().CurrentPopup();
        // With no pop-up open the wait goes on.
        return popup && popup->GetNode().name == wait.file;
    }
    case ScriptAction::Condition::Play:
        return client_.Scene() && client_.Scene()->gameStarted;
    case ScriptAction::Condition::Turn: {
        const Game::Common::GameBoard* board = client_.Board();
        // The scene must be reading input and the board must be both this player's and ready, so
        // that a touch sent next is not made too early. A missing scene or board means not yet.
        return client_.Scene() && client_.Scene()->ReadsInput() && board && board->IsBoardMine() &&
               board->IsReadyForInput();
    }
    case ScriptAction::Condition::Connected:
        return client_.Room().IsConnectedAndReady();
    case ScriptAction::Condition::File:
        return std::filesystem::exists(wait.file);
    }
    return false;
}

std::optional<Core::Vector2> ScriptPlayer::CellOnScreen(int cell) const {
    return Client::CellOnScreen(client_.GetEngine(), client_.Board(), cell);
}

} // namespace Tessel::Desktop
