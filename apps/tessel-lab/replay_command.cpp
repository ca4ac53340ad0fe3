/*
 * Turns one line of replay text into a ReplayCommand, or into the reason it is refused.
 * ParseReplayLine splits the line into words, picks a parser by the first word and hands it all
 * the words, so the word counts the parsers test include the verb itself. The swap and booster
 * parsers check the word count, then the form of the values, then the cell range, and stop at the
 * first fault. Nothing is kept between calls.
 */
#include "replay_command.h"

#include "core/enum_traits.h"
#include "core/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

namespace Tessel::Lab {

using Game::Common::BoosterType;

namespace {

using Words = std::span<const std::string_view>;

// The words are views into `line`, so they must not outlive it. A run of blanks counts as one gap,
// and '\r' is among them so that a line with a CRLF ending parses like any other.
std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos) {
            break;
        }
        // The last word may have no blank after it; the search then gives npos, which std::min
        // cuts back to the end of the line.
        const std::size_t end = std::min(line.find_first_of(" \t\r", start), line.size());
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

// The whole word must be one integer that fits an int: "12" gives 12, while "12x", "1.5" and an
// overflowing number give nothing. "-3" does parse, and CheckCells then refuses it with the
// board's range in the message.
std::optional<int> ParseCell(std::string_view word) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ParseSeconds(std::string_view word) {
    const std::optional<double> value = Core::ReadDecimal(word);
    // NaN needs the isfinite test, since NaN < 0 is false and would let it through.
    if (!value || !std::isfinite(*value) || *value < 0) {
        return std::nullopt;
    }
    return value;
}

// Why a cell of a command is not on a board of `cellCount` cells, or nothing.
std::string CheckCells(std::initializer_list<int> cells, int cellCount) {
    // With 64 cells, 0 and 63 pass and 64 is refused. The first bad cell is the one named.
    for (const int cell : cells) {
        if (cell < 0 || cell >= cellCount) {
            return "cell " + std::to_string(cell) + " is outside the board (0 to " +
                   std::to_string(cellCount - 1) + ")";
        }
    }
    return {};
}

ParsedLine Refused(std::string why) {
    return {std::nullopt, std::move(why)};
}

ParsedLine ParseSwap(Words words, int cellCount) {
    if (words.size() != 3) {
        return Refused("swap takes two cells: swap A B");
    }
    const std::optional<int> from = ParseCell(words[1]);
    const std::optional<int> to = ParseCell(words[2]);
    if (!from || !to) {
        return Refused("swap takes two whole cell numbers");
    }
    if (std::string error = CheckCells({*from, *to}, cellCount); !error.empty()) {
        return Refused(std::move(error));
    }
    return {ReplayCommand{ReplayCommand::Kind::Swap, *from, *to, 0.0}, {}};
}

ParsedLine ParseWait(Words words) {
    // A wrong word count and a bad number both end as nothing here, so they share one message.
    const std::optional<double> seconds = words.size() == 2 ? ParseSeconds(words[1]) : std::nullopt;
    if (!seconds) {
        return Refused("wait takes a number of seconds, 0 or more: wait S");
    }
    return {ReplayCommand{ReplayCommand::Kind::Wait, 0, 0, *seconds}, {}};
}

// A command that takes nothing after it.
ParsedLine ParseBare(Words words, ReplayCommand::Kind kind) {
    if (words.size() != 1) {
        return Refused(std::string(words.front()) + " takes nothing after it");
    }
    return {ReplayCommand{kind, 0, 0, 0.0}, {}};
}

// booster NAME A, or switch A B.
ParsedLine ParseBoosterUse(Words words, int cellCount) {
    const bool isSwitch = words.front() == "switch";
    const std::string usage = isSwitch ? "switch takes two cells: switch A B"
                                       : "booster takes a booster type and a cell: booster NAME A";
    if (words.size() != 3) {
        return Refused(usage);
    }
    ReplayCommand command{isSwitch ? ReplayCommand::Kind::Switch : ReplayCommand::Kind::Booster};
    if (!isSwitch) {
        // The type is looked up before the cell is read, so a line wrong in both is refused for
        // its type.
        const std::optional<BoosterType> type = Core::EnumFromName<BoosterType>(words[1]);
        if (!type) {
            return Refused("\"" + std::string(words[1]) + "\" is not a BoosterType");
        }
        command.booster = *type;
    }
    const std::optional<int> first = ParseCell(words[isSwitch ? 1 : 2]);
    // A booster has one cell, so `first` fills both places and the finished command has from equal
    // to to.
    const std::optional<int> second = isSwitch ? ParseCell(words[2]) : first;
    if (!first || !second) {
        return Refused(usage);
    }
    if (std::string error = CheckCells({*first, *second}, cellCount); !error.empty()) {
        return Refused(std::move(error));
    }
    command.from = *first;
    command.to = *second;
    return {command, {}};
}

// drop B or rejoin B: the other client of a duel.
ParsedLine ParseOtherClient(Words words, ReplayCommand::Kind kind) {
    const std::string word(words.front());
    // Only a capital B is accepted; the command itself carries no client, just its kind.
    if (words.size() != 2 || words[1] != "B") {
        return Refused(word + " takes the other client: " + word + " B");
    }
    return {ReplayCommand{kind, 0, 0, 0.0}, {}};
}

} // namespace

ParsedLine ParseReplayLine(std::string_view line, int cellCount, bool duel) {
    const std::vector<std::string_view> words = SplitWords(line);
    // The test is on the first word, so an indented '#' line is skipped as well, but a '#' after a
    // command counts as an ordinary word of it. The result has neither a command nor an error,
    // which callers must take as nothing to run.
    if (words.empty() || words.front().starts_with('#')) {
        return {};
    }
    const std::string_view verb = words.front();
    if (verb == "swap") {
        return ParseSwap(words, cellCount);
    }
    if (verb == "wait") {
        return ParseWait(words);
    }
    if (verb == "continue" || verb == "exit") {
        return ParseBare(words, verb == "continue" ? ReplayCommand::Kind::Continue
                                                   : ReplayCommand::Kind::Exit);
    }
    if (verb == "booster" || verb == "switch") {
        return ParseBoosterUse(words, cellCount);
    }
    // The commands of a duel.
    if (verb == "thief" || verb == "drop" || verb == "rejoin") {
        // Outside a duel these verbs get a reason of their own instead of being called unknown.
        if (!duel) {
            return Refused(std::string(verb) + " needs a duel (--duel)");
        }
        return verb == "thief"
                   ? ParseBare(words, ReplayCommand::Kind::Thief)
                   : ParseOtherClient(words, verb == "drop" ? ReplayCommand::Kind::Drop
                                                            : ReplayCommand::Kind::Rejoin);
    }
    return Refused("unknown command " + std::string(verb) +
                   " (the commands are swap A B, wait S, continue, exit, booster NAME A, "
                   "switch A B" +
                   (duel ? ", thief, drop B and rejoin B)" : ")"));
}

} // namespace Tessel::Lab
