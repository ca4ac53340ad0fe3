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
// T is in seconds of game time since the client started. Blank lines and lines starting with '#'
// are no actions. Actions run in order of time, and in the file's order at the same time.
#pragma once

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
    };
    double time = 0.0; // seconds of game time
    Kind kind = Kind::Quit;
    float x = 0.0f;   // window points from the left; a new width
    float y = 0.0f;   // window points from the top; a new height
    int from = 0;     // cell
    int to = 0;       // cell
    std::string file; // the screenshot's file, or the text typed
};

struct ParsedScript {
    std::vector<ScriptAction> actions; // in order of time
    std::string error;                 // "line N: why", empty when every line was read
};

ParsedScript ParseTouchScript(std::istream& in);

// Hands out the actions that are due as game time goes by.
class TouchScript {
public:
    explicit TouchScript(std::vector<ScriptAction> actions) : actions_(std::move(actions)) {}

    // The next action due at or before `now`, or nothing.
    std::optional<ScriptAction> NextDue(double now);
    bool IsFinished() const { return next_ >= actions_.size(); }

private:
    std::vector<ScriptAction> actions_;
    std::size_t next_ = 0;
};

} // namespace Tessel::Desktop
