#include "replay.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Tessel::Lab {

using namespace Game::Common;

namespace {

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(line.find_first_of(" \t\r", start), line.size());
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

std::optional<int> ParseCell(std::string_view word) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ParseSeconds(std::string_view word) {
    double value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value) ||
        value < 0) {
        return std::nullopt;
    }
    return value;
}

} // namespace

ParsedLine ParseReplayLine(std::string_view line, int cellCount) {
    const std::vector<std::string_view> words = Words(line);
    if (words.empty() || words.front().starts_with('#')) {
        return {};
    }
    if (words.front() == "swap") {
        if (words.size() != 3) {
            return {std::nullopt, "swap takes two cells: swap A B"};
        }
        const std::optional<int> from = ParseCell(words[1]);
        const std::optional<int> to = ParseCell(words[2]);
        if (!from || !to) {
            return {std::nullopt, "swap takes two whole cell numbers"};
        }
        for (const int cell : {*from, *to}) {
            if (cell < 0 || cell >= cellCount) {
                return {std::nullopt, "cell " + std::to_string(cell) +
                                          " is outside the board (0 to " +
                                          std::to_string(cellCount - 1) + ")"};
            }
        }
        return {ReplayCommand{ReplayCommand::Kind::Swap, *from, *to, 0.0}, {}};
    }
    if (words.front() == "wait") {
        const std::optional<double> seconds =
            words.size() == 2 ? ParseSeconds(words[1]) : std::nullopt;
        if (!seconds) {
            return {std::nullopt, "wait takes a number of seconds, 0 or more: wait S"};
        }
        return {ReplayCommand{ReplayCommand::Kind::Wait, 0, 0, *seconds}, {}};
    }
    return {std::nullopt, "unknown command " + std::string(words.front()) +
                              " (the commands are swap A B and wait S)"};
}

ReplayOutcome Replayer::Run(const ReplayCommand& command) {
    const std::size_t complimentsBefore = rig_.Compliments().size();
    ReplayOutcome outcome;
    if (command.kind == ReplayCommand::Kind::Swap) {
        outcome.result = JudgeSwap(command.from, command.to);
    } else {
        Advance(command.seconds);
        outcome.result = "ok";
    }
    if (!Settle()) {
        outcome.result = "stuck";
    }
    const auto& compliments = rig_.Compliments();
    outcome.compliments.assign(compliments.begin() + static_cast<std::ptrdiff_t>(complimentsBefore),
                               compliments.end());
    return outcome;
}

std::string Replayer::JudgeSwap(int from, int to) {
    const std::size_t sentBefore = rig_.Room().sent.size();
    const int refusalsBefore = rig_.Sounds().Count("Error");
    rig_.Drag(from, to);
    const auto& sent = rig_.Room().sent;
    if (sent.size() > sentBefore) {
        return sent.back() == BoardMove::PerformNormalMove ? "move" : "combo";
    }
    return rig_.Sounds().Count("Error") > refusalsBefore ? "refused" : "ignored";
}

bool Replayer::StepToNextEvent(Core::Microseconds limit) {
    Core::Engine& engine = rig_.GetEngine();
    const std::optional<Core::Microseconds> next = engine.NextDueTime();
    if (!next || *next > limit || ++steps_ > STEP_LIMIT) {
        return false;
    }
    engine.Step(std::max<Core::Microseconds>(*next - engine.Now(), 0));
    return true;
}

void Replayer::Advance(double seconds) {
    Core::Engine& engine = rig_.GetEngine();
    const Core::Microseconds target = engine.Now() + Core::SecondsToMicroseconds(seconds);
    while (StepToNextEvent(target)) {
    }
    engine.Step(target - engine.Now());
}

bool Replayer::IsQuiet() const {
    const GameBoard& board = rig_.Board();
    return !board.currentlySwapping && !board.IsResolving() && !board.inputLocked;
}

bool Replayer::Settle() {
    steps_ = 0;
    Core::Engine& engine = rig_.GetEngine();
    const Core::Microseconds cascadeLimit =
        engine.Now() + Core::SecondsToMicroseconds(CASCADE_LIMIT);
    std::optional<Core::Microseconds> regenerationLimit;
    while (true) {
        if (IsQuiet()) {
            if (rig_.Board().HasUsableMove()) {
                return true;
            }
            // No move left: the hint's wait runs out and the board regenerates itself.
            if (!regenerationLimit) {
                regenerationLimit = engine.Now() + Core::SecondsToMicroseconds(REGENERATION_LIMIT);
            }
            if (!StepToNextEvent(*regenerationLimit)) {
                return false;
            }
        } else if (!StepToNextEvent(cascadeLimit)) {
            return false;
        }
    }
}

} // namespace Tessel::Lab
