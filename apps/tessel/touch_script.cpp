/*
 * Turns a script's text into actions in order of time and then hands them out against the game's
 * clock. ParseTouchScript cuts each line into words and has ParseLine check them, and one bad line
 * refuses the whole script. TouchScript then walks the sorted list by index and never goes back.
 * Each wait it passes adds to a running delay that shifts the actions after it. Whether a wait is
 * met is asked of the caller's function, so nothing here depends on scenes or the network.
 */
#include "touch_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <sstream>
#include <utility>

namespace Tessel::Desktop {

namespace {

// The number has to fill the whole word, so "1.5s" gives nothing.
template <class T>
std::optional<T> Number(std::string_view word) {
    T value{};
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) {
        return std::nullopt;
    }
    // std::from_chars reads "inf" and "nan" as numbers. A NaN time would pass the check for
    // negative times and break the ordering that the sort relies on.
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) {
            return std::nullopt;
        }
    }
    return value;
}

// Splits at any white space, so a blank line gives no words and the '\r' of a Windows line ending
// is dropped.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// What follows the line's first two words and the space after them: the text to type, spaces
// and all.
std::string RestOfLine(const std::string& line) {
    std::size_t at = 0;
    // Each pass skips blanks and then a word. In "2.5 type  hi" the passes stop at 3 and 8, and
    // the text starts at 9, keeping the second space. With nothing after the second word the
    // search ends at npos and the text is empty.
    for (int word = 0; word < 2; ++word) {
        at = line.find_first_not_of(" \t", at);
        at = line.find_first_of(" \t", at);
    }
    std::string rest = at == std::string::npos ? std::string() : line.substr(at + 1);
    // The text comes from the raw line, where a Windows line ending is still present and would be
    // typed.
    if (!rest.empty() && rest.back() == '\r') {
        rest.pop_back();
    }
    return rest;
}

// One line's action, or why it is not one.
std::optional<ScriptAction> ParseLine(const std::string& line,
                                      const std::vector<std::string>& words, std::string& error) {
    ScriptAction action;
    // `words` must hold at least one word; ParseTouchScript skips blank lines before it calls
    // this.
    const std::optional<double> time = Number<double>(words[0]);
    if (!time || *time < 0.0) {
        error = "a line starts with its time, seconds of 0 or more";
        return std::nullopt;
    }
    action.time = *time;
    if (words.size() < 2) {
        error = "the time is followed by an action";
        return std::nullopt;
    }
    const std::string& verb = words[1];
    // The check above keeps this unsigned subtraction from wrapping round.
    const std::size_t operands = words.size() - 2;
    if (verb == "down" || verb == "move" || verb == "up") {
        // The count is tested before the words are read, so a missing operand is never indexed,
        // and one too many is refused with the same message.
        const auto x = operands == 2 ? Number<float>(words[2]) : std::nullopt;
        const auto y = operands == 2 ? Number<float>(words[3]) : std::nullopt;
        if (!x || !y) {
            error = verb + " takes a window point: T " + verb + " X Y";
            return std::nullopt;
        }
        action.kind = verb == "down"   ? ScriptAction::Kind::Down
                      : verb == "move" ? ScriptAction::Kind::Move
                                       : ScriptAction::Kind::Up;
        action.x = *x;
        action.y = *y;
        return action;
    }
    if (verb == "drag") {
        const auto from = operands == 2 ? Number<int>(words[2]) : std::nullopt;
        const auto to = operands == 2 ? Number<int>(words[3]) : std::nullopt;
        // Only negative cells can be refused here, as the board's size is not known while the
        // script is read.
        if (!from || !to || *from < 0 || *to < 0) {
            error = "drag takes two cells: T drag A B";
            return std::nullopt;
        }
        action.kind = ScriptAction::Kind::Drag;
        action.from = *from;
        action.to = *to;
        return action;
    }
    if (verb == "size") {
        const auto width = operands == 2 ? Number<int>(words[2]) : std::nullopt;
        const auto height = operands == 2 ? Number<int>(words[3]) : std::nullopt;
        if (!width || !height || *width < 100 || *height < 100) {
            error = "size takes a window size of at least 100 x 100 points: T size W H";
            return std::nullopt;
        }
        action.kind = ScriptAction::Kind::Resize;
        // A new size travels in the fields that hold a point for the pointer actions.
        action.x = static_cast<float>(*width);
        action.y = static_cast<float>(*height);
        return action;
    }
    if (verb == "screenshot") {
        if (operands != 1) {
            error = "screenshot takes a file: T screenshot FILE";
            return std::nullopt;
        }
        action.kind = ScriptAction::Kind::Screenshot;
        action.file = words[2];
        return action;
    }
    if (verb == "type") {
        action.kind = ScriptAction::Kind::Type;
        // Taken from the line rather than from the words, which have lost the spacing between
        // them.
        action.file = RestOfLine(line);
        if (action.file.empty()) {
            error = "type takes the text to type: T type TEXT";
            return std::nullopt;
        }
        return action;
    }
    if (verb == "key") {
        if (operands != 1 || (words[2] != "enter" && words[2] != "erase")) {
            error = "key takes the key to press: T key enter, T key erase";
            return std::nullopt;
        }
        action.kind = words[2] == "enter" ? ScriptAction::Kind::Enter : ScriptAction::Kind::Erase;
        return action;
    }
    if (verb == "wait") {
        // Conditions in the first table need a name after them, those in the second stand alone.
        // "wait scene" without a name and "wait play now" both match an entry but fail on the
        // count, and so end at the error below.
        static constexpr std::pair<std::string_view, ScriptAction::Condition> NAMED[] = {
            {"scene", ScriptAction::Condition::Scene},
            {"popup", ScriptAction::Condition::Popup},
            {"file", ScriptAction::Condition::File}};
        static constexpr std::pair<std::string_view, ScriptAction::Condition> BARE[] = {
            {"play", ScriptAction::Condition::Play},
            {"turn", ScriptAction::Condition::Turn},
            {"connected", ScriptAction::Condition::Connected}};
        const std::string_view what = operands >= 1 ? words[2] : std::string_view();
        const auto named = std::find_if(std::begin(NAMED), std::end(NAMED),
                                        [&](const auto& entry) { return entry.first == what; });
        const auto bare = std::find_if(std::begin(BARE), std::end(BARE),
                                       [&](const auto& entry) { return entry.first == what; });
        action.kind = ScriptAction::Kind::Wait;
        if (named != std::end(NAMED) && operands == 2) {
            action.waitFor = named->second;
            action.file = words[3];
            return action;
        }
        if (bare != std::end(BARE) && operands == 1) {
            action.waitFor = bare->second;
            return action;
        }
        error = "wait takes what to wait for: T wait scene NAME, T wait popup NAME, "
                "T wait file PATH, T wait play, T wait turn, T wait connected";
        return std::nullopt;
    }
    for (const auto& [word, kind] :
         {std::pair{"board", ScriptAction::Kind::Board}, {"quit", ScriptAction::Kind::Quit}}) {
        if (verb == word) {
            if (operands != 0) {
                error = verb + " takes nothing after it";
                return std::nullopt;
            }
            action.kind = kind;
            return action;
        }
    }
    error = "unknown action " + verb + " (the actions are down, move, up, drag, type, key, " +
            "size, screenshot, board, quit and wait)";
    return std::nullopt;
}

} // namespace

ParsedScript ParseTouchScript(std::istream& in) {
    ParsedScript parsed;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before blank lines and comments are skipped, so an error gives the line's number
        // in the file.
        ++number;
        const std::vector<std::string> words = Words(line);
        if (words.empty() || words.front().starts_with('#')) {
            continue;
        }
        std::string error;
        if (std::optional<ScriptAction> action = ParseLine(line, words, error)) {
            parsed.actions.push_back(std::move(*action));
        } else {
            // Nothing read so far is kept, so a caller never gets part of a script along with an
            // error.
            parsed.actions.clear();
            parsed.error = "line " + std::to_string(number) + ": " + error;
            return parsed;
        }
    }
    // Stable, so that a wait and an action written for the same second keep the order of the file.
    std::stable_sort(parsed.actions.begin(), parsed.actions.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.time < b.time; });
    return parsed;
}

// Gives at most one action a call, so several due at once take several calls at the same `now`.
std::optional<ScriptAction> TouchScript::NextDue(double now, const Condition& holds) {
    while (next_ < actions_.size() && actions_[next_].time + held_ <= now) {
        // A copy, so the shifted time goes to the caller while the list keeps the times as
        // written.
        ScriptAction action = actions_[next_];
        const double due = action.time + held_;
        action.time = due;
        if (action.kind != ScriptAction::Kind::Wait) {
            ++next_;
            return action;
        }
        if (holds(action)) {
            // A wait written at 2 that is met at 5.5 adds 3.5, so an action written at 3 comes at
            // 6.5. The loop goes on because an action written at 2 as well is due in this same
            // call.
            held_ += now - due;
            ++next_;
            continue;
        }
        // Reached only when the condition has just failed, so a wait met at the deadline still
        // passes. A wait due at 2 is given up at 62, and the caller knows it by its kind, since
        // waits that are met are not handed out.
        if (now - due >= WAIT_DEADLINE) {
            ++next_;
            return action;
        }
        // The index stays put, so the next call asks about the same wait, and later actions are
        // held back even when their written time has passed.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace Tessel::Desktop
