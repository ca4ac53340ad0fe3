// Timed actions that play the desktop client as a person would, read from a file, one a line:
//   T down X Y        the left button goes down at window point (X, Y), from the top-left
//   T move X Y        the mouse moves there
//   T up X Y          the button comes up there
//   T drag A B        a finger drags from the centre of cell A onto cell B and lifts
//                     (cells are x + y * width, as tessel-lab numbers them)
//   T type TEXT       the text after "type " is typed on the keyboard, spaces and all
//   T key enter       the enter key is pressed (or "erase": the erase key)
//   T screenshot FILE the next frame drawn is saved as a PNG file
//   T size W H        the window is resized to W x H points, as a person would drag its edge
//   T board           the board is printed as one JSON line on standard output
//   T quit            the client ends
//   T wait scene NAME the script holds until the scene NAME is shown
//   T wait popup NAME ... until the pop-up NAME is the one on top
//   T wait play       ... until play has begun on the level's board
//   T wait turn       ... until the board is this player's to move and takes a move
//   T wait connected  ... until the room service is connected and ready for matchmaking
//   T wait file PATH  ... until the file PATH exists (another client's screenshot, say)
// T is in seconds of game time since the client started. Blank lines and lines starting with '#'
// are no actions. Actions run in order of time, and in the file's order at the same time. A wait
// lets the script follow a game whose pace depends on the machine (a login answered by a server,
// a loaded machine): the actions after it come as long after the moment its condition held as
// they are written after it. A wait still unmet after WAIT_DEADLINE fails the run.
#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tessel::Desktop {

struct ScriptAction {
    enum class Kind {
        Down,       // the primary button goes down
        Move,       // the pointer moves
        Up,         // the primary button comes up
        Drag,       // a drag from one cell onto another
        Type,       // text typed, held in `file`
        Enter,      // the enter key
        Erase,      // the erase key
        Screenshot, // a picture of the next frame
        Resize,     // the window takes a new size
        Board,      // the board printed
        Quit,       // the end of the run
        Wait,       // the script holds until `waitFor` holds
    };
    // What a wait holds for.
    enum class Condition {
        Scene,     // the scene named in `file` is shown
        Popup,     // the pop-up named in `file` is on top
        Play,      // play has begun on the level's board
        Turn,      // the board is this player's to move and takes a move
        Connected, // the room service is connected and ready for matchmaking
        File,      // the file named in `file` exists
    };
    double time = 0.0; // seconds of game time
    Kind kind = Kind::Quit;
    float x = 0.0f;   // window points from the left; a new width
    float y = 0.0f;   // window points from the top; a new height
    int from = 0;     // cell
    int to = 0;       // cell
    std::string file; // the screenshot's file, the text typed, or the name waited for
    Condition waitFor = Condition::Scene;
};

struct ParsedScript {
    std::vector<ScriptAction> actions; // in order of time
    std::string error;                 // "line N: why", empty when every line was read
};

ParsedScript ParseTouchScript(std::istream& in);

// Hands out the actions that are due as game time goes by.
class TouchScript {
public:
    // How long a wait may hold before the run fails with it.
    static constexpr double WAIT_DEADLINE = 60.0; // seconds of game time

    // Whether the condition of a wait holds now.
    using Condition = std::function<bool(const ScriptAction& wait)>;

    explicit TouchScript(std::vector<ScriptAction> actions) : actions_(std::move(actions)) {}

    // The next action due at or before `now`, or nothing, its time moved on by the time spent
    // in the waits before it. A due wait whose condition holds is passed over; one that has not
    // held for WAIT_DEADLINE is handed out, and the run fails with it.
    std::optional<ScriptAction> NextDue(double now, const Condition& holds);
    bool IsFinished() const { return next_ >= actions_.size(); }

private:
    std::vector<ScriptAction> actions_;
    std::size_t next_ = 0;
    double held_ = 0.0; // seconds spent in the waits passed so far
};

} // namespace Tessel::Desktop
