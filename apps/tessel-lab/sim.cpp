/*
 * Plays levels many times with a bot and reports how the runs ended. Simulate parses the options,
 * loads the levels and lists one task for each run of each level. RunAll plays the tasks, in this
 * process or in forked workers that send each outcome back as a line of JSON through a pipe. The
 * outcomes land in a table by level and run, so their order of arrival does not matter. From that
 * table come the recorded commands, the summaries and the HTML page.
 */
#include "sim.h"

#include "core/resource_error.h"
#include "sim_report.h"
#include "sim_run.h"
#include "sim_summary.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <optional>
#include <ostream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <variant>
#include <vector>

namespace Tessel::Lab {

using namespace Game::Common;

namespace {

constexpr std::string_view SIM_USAGE =
    "usage: tessel-lab [--assets DIR] sim LEVEL... --runs N --bot random|greedy|lookahead\n"
    "                  [--seed S] [--jobs J] [--format text|json] [--record DIR]\n"
    "                  [--report FILE.html]\n"
    "Plays each LEVEL N times with the bot, on J worker processes (every core unless told),\n"
    "from the seeds that S (1 unless told) gives each run. --record writes each run's commands\n"
    "into DIR with the replay command that plays it again; --report writes an HTML page.\n";

// Returns the exit code for a wrong command line, so that Simulate can pass it straight on.
int Usage(std::ostream& err, std::string_view problem) {
    err << "tessel-lab: " << problem << "\n" << SIM_USAGE;
    return 2;
}

enum class Format {
    Text, // a few lines a level
    Json, // one object a level, one a line
};

// The levels are views into the caller's arguments. `runs` at 0 and an empty `bot` mean that the
// option was not given, which Parse refuses at its end.
struct Options {
    std::vector<std::string_view> levels;
    int runs = 0;
    std::optional<BotKind> bot;
    int seed = 1;
    int jobs = 0; // 0: every core
    Format format = Format::Text;
    std::optional<std::filesystem::path> record;
    std::optional<std::filesystem::path> report;
};

// The whole text must be the number: "10" gives 10, while "10x", an overflowing number and one
// below `minimum` give nothing.
std::optional<int> WholeNumber(std::string_view text, int minimum) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < minimum) {
        return std::nullopt;
    }
    return value;
}

// The options, or the problem with them.
std::variant<Options, std::string> Parse(std::span<const std::string_view> arguments) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (!argument.starts_with("--")) {
            options.levels.push_back(argument);
            continue;
        }
        // Every option takes a value, so a name not listed here is refused before a value is
        // looked for. The branches below end in a plain else for --report, so a name added here
        // needs a branch of its own or its value becomes the report's path.
        static constexpr std::string_view WITH_VALUE[] = {
            "--runs", "--bot", "--seed", "--jobs", "--format", "--record", "--report"};
        if (std::find(std::begin(WITH_VALUE), std::end(WITH_VALUE), argument) ==
            std::end(WITH_VALUE)) {
            return "unexpected argument " + std::string(argument);
        }
        if (i + 1 >= arguments.size()) {
            return std::string(argument) + " needs a value";
        }
        // Steps past the value, so the loop does not read it as a level.
        const std::string_view value = arguments[++i];
        if (argument == "--runs") {
            const std::optional<int> runs = WholeNumber(value, 1);
            if (!runs) {
                return std::string("--runs takes a whole number from 1");
            }
            options.runs = *runs;
        } else if (argument == "--bot") {
            options.bot = BotFromName(value);
            if (!options.bot) {
                return std::string("--bot is random, greedy or lookahead");
            }
        } else if (argument == "--seed") {
            const std::optional<int> seed = WholeNumber(value, 0);
            if (!seed) {
                return std::string("--seed takes a whole number from 0 to 2147483647");
            }
            options.seed = *seed;
        } else if (argument == "--jobs") {
            const std::optional<int> jobs = WholeNumber(value, 1);
            if (!jobs) {
                return std::string("--jobs takes a whole number from 1");
            }
            options.jobs = *jobs;
        } else if (argument == "--format") {
            if (value != "text" && value != "json") {
                return std::string("--format is text or json");
            }
            options.format = value == "json" ? Format::Json : Format::Text;
        } else if (argument == "--record") {
            options.record = std::filesystem::path(value);
        } else {
            options.report = std::filesystem::path(value);
        }
    }
    if (options.levels.empty()) {
        return std::string("sim needs at least one LEVEL");
    }
    // 0 can only mean that --runs was missing, since the parser takes nothing below 1.
    if (options.runs == 0) {
        return std::string("sim needs --runs N");
    }
    if (!options.bot) {
        return std::string("sim needs --bot random, greedy or lookahead");
    }
    return options;
}

// One run of one level, as the workers share them out.
struct Task {
    // Index into the loaded levels, and so into the first dimension of the results.
    std::size_t level = 0;
    // Counted from 0 within its level.
    int run = 0;
};

// OutcomeFromJson reads these same keys, so a field has to be added in both. The level is sent
// beside the outcome because RunOutcome is stored by level and the parent needs it to find the
// slot. The commands travel only when they will be recorded, which keeps the lines short
// otherwise.
nlohmann::json OutcomeJson(std::size_t level, const RunOutcome& outcome, bool withCommands) {
    nlohmann::json json{{"level", level},
                        {"run", outcome.run},
                        {"seed", outcome.seed},
                        {"end", std::string(RunEndName(outcome.end))},
                        {"progress", outcome.progress},
                        {"movesUsed", outcome.movesUsed},
                        {"secondsUsed", outcome.secondsUsed},
                        {"score", outcome.score},
                        {"stars", outcome.stars},
                        {"movesMeasured", outcome.movesMeasured},
                        {"cascades", outcome.cascades},
                        {"specials", outcome.specials},
                        {"continuesNeeded", outcome.continuesNeeded
                                                ? nlohmann::json(*outcome.continuesNeeded)
                                                : nlohmann::json()}};
    if (withCommands) {
        json["commands"] = outcome.commands;
    }
    return json;
}

// at() throws on a missing key and get() on a wrong type; RunAll catches both and reports the line
// as unreadable.
RunOutcome OutcomeFromJson(const nlohmann::json& json) {
    RunOutcome outcome;
    outcome.run = json.at("run").get<int>();
    outcome.seed = json.at("seed").get<int>();
    const std::string end = json.at("end").get<std::string>();
    // Any word other than these two is read as Stuck, so they must match what RunEndName writes.
    outcome.end = end == "victory" ? RunEnd::Victory : end == "loss" ? RunEnd::Loss : RunEnd::Stuck;
    outcome.progress = json.at("progress").get<double>();
    outcome.movesUsed = json.at("movesUsed").get<int>();
    outcome.secondsUsed = json.at("secondsUsed").get<int>();
    outcome.score = json.at("score").get<int>();
    outcome.stars = json.at("stars").get<int>();
    outcome.movesMeasured = json.at("movesMeasured").get<int>();
    outcome.cascades = json.at("cascades").get<int>();
    outcome.specials = json.at("specials").get<int>();
    // null stands for an outcome without this number, which leaves the optional empty.
    if (!json.at("continuesNeeded").is_null()) {
        outcome.continuesNeeded = json.at("continuesNeeded").get<int>();
    }
    if (json.contains("commands")) {
        outcome.commands = json.at("commands").get<std::vector<std::string>>();
    }
    return outcome;
}

// A bar of the runs done so far, redrawn in place on a terminal's standard error.
class ProgressBar {
public:
    ProgressBar(std::ostream* err, std::size_t total) : err_(err), total_(total) { Draw(0); }
    // Returns to the start of the line and clears it, so that what is printed next does not follow
    // the remains of the bar. RunAll owns the bar, so this happens before Simulate prints a
    // problem or a summary.
    ~ProgressBar() {
        if (err_) {
            *err_ << "\r\033[K" << std::flush;
        }
    }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Redraws at most once a thousandth of the runs, so that a long simulation does not flood
    // the terminal.
    void Draw(std::size_t done) {
        // With 5000 runs a thousandth is 5 runs, so the bar is redrawn at 5, 10, 15 and so on. The
        // first and the last state are drawn whatever this value is, and a total of 0 counts as
        // full, which avoids a division by zero.
        const std::size_t thousandths = total_ == 0 ? 1000 : done * 1000 / total_;
        if (!err_ || (done > 0 && done < total_ && thousandths == drawn_)) {
            return;
        }
        drawn_ = thousandths;
        constexpr std::size_t WIDTH = 40;
        // 25 runs of 100 give 10 '#' and 30 '.'.
        const std::size_t filled = total_ == 0 ? WIDTH : done * WIDTH / total_;
        *err_ << "\r[" << std::string(filled, '#') << std::string(WIDTH - filled, '.') << "] "
              << done << "/" << total_ << " runs" << std::flush;
    }

private:
    std::ostream* err_; // nothing when standard error is no terminal
    std::size_t total_;
    std::size_t drawn_ = 0; // thousandths done when last drawn
};

// Holds references only, so the objects in Simulate must outlive it. A forked worker has its own
// copy of that memory and so needs no tasks sent to it.
struct Work {
    const std::filesystem::path& assetsRoot;
    const std::vector<Level>& levels;
    const std::vector<Task>& tasks;
    const Options& options;

    RunOutcome Play(const Task& task) const {
        // The seed comes from the base seed and the run number, not from the level or the worker.
        // Run 3 thus has the same seed on every level, and the number of jobs does not change it.
        return PlayRun(assetsRoot, levels[task.level], task.run, RunSeed(options.seed, task.run),
                       *options.bot);
    }
};

// write may take fewer bytes than offered, so the rest is offered again until none is left. An
// interrupting signal is no failure; other errors give false.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Runs worker `worker` of `jobs` in a child process: every jobs-th task from its own, one line
// of JSON a run written to `fd`. Never returns. The workers are processes rather than threads
// because the game keeps one player-data manager, one sound manager and one music player per
// process, each reached through its class's `instance`, which two engines in one process would
// share.
[[noreturn]] void RunWorker(const Work& work, std::size_t worker, std::size_t jobs, int fd) {
    int code = 0;
    try {
        // With 8 tasks and 3 workers, worker 0 plays 0, 3 and 6, worker 1 plays 1, 4 and 7, and
        // worker 2 plays 2 and 5. No task is shared, so the workers need no talk among themselves.
        for (std::size_t task = worker; task < work.tasks.size(); task += jobs) {
            const RunOutcome outcome = work.Play(work.tasks[task]);
            // dump() without an indent writes no raw line break, even inside a string, so the '\n'
            // added here marks the end of one outcome.
            if (!WriteAll(fd, OutcomeJson(work.tasks[task].level, outcome,
                                          work.options.record.has_value())
                                      .dump() +
                                  "\n")) {
                code = 1;
                break;
            }
        }
    } catch (const std::exception& error) {
        // The reason travels through the same pipe as the outcomes; the parent tells it apart by
        // its "error" key.
        const nlohmann::json failure{{"error", error.what()}};
        (void)WriteAll(fd, failure.dump() + "\n");
        code = 1;
    }
    close(fd);
    // _exit runs no exit handlers and flushes no buffers, so what the child inherited from the
    // parent is not written or torn down a second time.
    _exit(code);
}

// Every task's outcome by level, in run order; false with the reason in `problem` when a worker
// failed.
bool RunAll(const Work& work, std::size_t jobs, std::ostream* progressOut,
            std::vector<std::vector<RunOutcome>>& results, std::string& problem) {
    // Every slot exists before the first run ends, so outcomes can be stored in whatever order
    // they arrive.
    results.assign(work.levels.size(), {});
    for (auto& runs : results) {
        runs.resize(static_cast<std::size_t>(work.options.runs));
    }
    ProgressBar bar(progressOut, work.tasks.size());
    std::size_t done = 0;
    // A single job needs no child process and no JSON. The first exception ends the whole
    // simulation here.
    if (jobs <= 1) {
        try {
            for (const Task& task : work.tasks) {
                results[task.level][static_cast<std::size_t>(task.run)] = work.Play(task);
                bar.Draw(++done);
            }
        } catch (const std::exception& error) {
            problem = error.what();
            return false;
        }
        return true;
    }

    // One worker as the parent sees it: the process to wait for and the read end of its pipe.
    struct Child {
        pid_t pid = -1;
        int fd = -1;
        std::string pending; // read, not yet a whole line
    };
    std::vector<Child> children;
    for (std::size_t worker = 0; worker < jobs; ++worker) {
        int ends[2];
        if (pipe(ends) != 0) {
            problem = std::string("cannot start a worker: ") + std::strerror(errno);
            break;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            // The child only writes. It also closes the read ends it inherited from the workers
            // started before it, because a pipe counts as having a reader for as long as any
            // process holds such an end.
            close(ends[0]);
            for (const Child& child : children) {
                close(child.fd);
            }
            RunWorker(work, worker, jobs, ends[1]);
        }
        // The parent must give up its write end: read reports the end of a pipe only when no
        // process holds one, and the loop below waits for that end. Closing it before the next
        // fork also keeps later workers from inheriting it.
        close(ends[1]);
        if (pid < 0) {
            close(ends[0]);
            // No further workers are started, but those already running are still heard and waited
            // for below. The recorded problem makes RunAll return false in the end.
            problem = std::string("cannot start a worker: ") + std::strerror(errno);
            break;
        }
        children.push_back({pid, ends[0], {}});
    }

    // Entry i belongs to children[i], so finished entries are marked and not removed.
    std::vector<pollfd> waiting;
    for (const Child& child : children) {
        waiting.push_back({child.fd, POLLIN, 0});
    }
    std::size_t open = children.size();
    char buffer[65536];
    while (open > 0) {
        if (poll(waiting.data(), waiting.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            problem = std::string("cannot hear the workers: ") + std::strerror(errno);
            break;
        }
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            // Any event leads to a read, not just POLLIN, because a worker that has closed its
            // pipe may show up as a hang-up alone.
            if (waiting[i].fd < 0 || waiting[i].revents == 0) {
                continue;
            }
            const ssize_t got = read(waiting[i].fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                close(waiting[i].fd);
                // poll passes over entries with a negative descriptor, so a finished worker no
                // longer wakes the loop.
                waiting[i].fd = -1;
                --open;
                continue;
            }
            std::string& pending = children[i].pending;
            // A read can stop in the middle of a line or bring several at once. Whole lines are
            // taken off the front, and a remainder waits here for the next read.
            pending.append(buffer, static_cast<std::size_t>(got));
            std::size_t end = 0;
            while ((end = pending.find('\n')) != std::string::npos) {
                const std::string text = pending.substr(0, end);
                pending.erase(0, end + 1);
                // A line that does not read is reported, and the workers are still heard to
                // their end, so that every one of them is waited for.
                try {
                    const nlohmann::json line = nlohmann::json::parse(text);
                    if (line.contains("error")) {
                        problem = line.at("error").get<std::string>();
                        // Goes on to the next line of the same worker; a failure is not counted as
                        // a run done.
                        continue;
                    }
                    const auto level = line.at("level").get<std::size_t>();
                    RunOutcome outcome = OutcomeFromJson(line);
                    // Both at() calls check their index, so a level or run outside the table
                    // throws and is reported instead of writing out of bounds.
                    results.at(level).at(static_cast<std::size_t>(outcome.run)) =
                        std::move(outcome);
                    bar.Draw(++done);
                } catch (const std::exception& error) {
                    problem = std::string("a worker's report did not read: ") + error.what();
                }
            }
        }
    }
    // Every started worker is waited for, also after a problem, so that none is left as a zombie.
    for (const Child& child : children) {
        int status = 0;
        while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
        }
        // Covers a worker ended by a signal as well as one with a nonzero code. A reason already
        // known is kept, as it says more than this one.
        if (problem.empty() && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
            problem = "a worker failed";
        }
    }
    // Catches the case where all workers ended normally but fewer outcomes arrived than there are
    // tasks.
    if (problem.empty() && done != work.tasks.size()) {
        problem = "the workers left runs undone";
    }
    return problem.empty();
}

// A name for files made from a level's argument: its letters, digits, '-' and '_'.
std::string FileNameOf(std::string_view argument) {
    // stem() drops the folder and the last extension, so "maps/level 12.json" becomes "level_12".
    std::string name = std::filesystem::path(argument).stem().string();
    for (char& c : name) {
        // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') {
            c = '_';
        }
    }
    return name.empty() ? "level" : name;
}

// Writes FOLDER/NAME-RUN.moves for each run, opening with the replay command that plays it.
bool Record(const std::filesystem::path& folder, const std::string& name, std::string_view argument,
            const std::vector<RunOutcome>& runs, std::string_view bot, std::ostream& err) {
    std::error_code error;
    // A folder that is already there is no error.
    std::filesystem::create_directories(folder, error);
    if (error) {
        err << "tessel-lab: cannot make the folder " << folder.string() << ": " << error.message()
            << "\n";
        return false;
    }
    for (const RunOutcome& run : runs) {
        const std::filesystem::path file =
            folder / (name + "-" + std::to_string(run.run) + ".moves");
        std::ofstream out(file);
        // Both opening lines start with '#', so the replay skips them as comments. --moves gets
        // the bare file name, so the command is meant to be run from inside the folder.
        out << "# tessel-lab replay " << argument << " --seed " << run.seed << " --moves "
            << file.filename().string() << "\n"
            << "# run " << run.run << " by the " << bot << " bot: " << RunEndName(run.end)
            << ", score " << run.score << "\n";
        for (const std::string& command : run.commands) {
            out << command << "\n";
        }
        // A stream that has failed stays failed, so one test after the writes also covers a file
        // that did not open.
        if (!out) {
            err << "tessel-lab: cannot write " << file.string() << "\n";
            return false;
        }
    }
    return true;
}

} // namespace

// Returns 2 for wrong options, 1 when loading, running or writing fails, and 0 otherwise.
int Simulate(std::span<const std::string_view> arguments, const LabEnvironment& environment,
             const LevelLoader& loadLevel, std::ostream& out, std::ostream& err) {
    auto parsed = Parse(arguments);
    if (auto* problem = std::get_if<std::string>(&parsed)) {
        return Usage(err, *problem);
    }
    // Refers into `parsed`, which therefore stays alive to the end of the function.
    const Options& options = std::get<Options>(parsed);

    std::vector<Level> levels;
    bool loaded = true;
    // All levels are tried before giving up, so one call shows the problems of every broken level.
    for (const std::string_view argument : options.levels) {
        try {
            levels.push_back(loadLevel(argument));
        } catch (const Core::ResourceError& error) {
            loaded = false;
            for (const std::string& problem : error.problems) {
                err << problem << "\n";
            }
        }
    }
    if (!loaded) {
        return 1;
    }

    // Level by level: 2 levels with 3 runs give (0,0), (0,1), (0,2), (1,0), (1,1), (1,2). The
    // workers take tasks by their place in this list.
    std::vector<Task> tasks;
    for (std::size_t level = 0; level < levels.size(); ++level) {
        for (int run = 0; run < options.runs; ++run) {
            tasks.push_back({level, run});
        }
    }
    // hardware_concurrency returns 0 when the number is not known, so at least 1 is assumed.
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    // There are never more workers than tasks: 3 tasks on 8 cores start 3.
    const std::size_t jobs =
        std::min(options.jobs > 0 ? static_cast<std::size_t>(options.jobs) : cores, tasks.size());
    // Emptied before any fork, so that no child starts with a copy of unwritten text.
    out.flush();
    err.flush();
    std::vector<std::vector<RunOutcome>> results;
    std::string problem;
    const Work work{environment.assetsRoot, levels, tasks, options};
    if (!RunAll(work, jobs, environment.progressTerminal ? &err : nullptr, results, problem)) {
        err << "tessel-lab: " << problem << "\n";
        return 1;
    }

    std::vector<LevelSummary> summaries;
    std::vector<std::string> recordNames;
    for (std::size_t level = 0; level < levels.size(); ++level) {
        // Two levels of one name, from different folders, are told apart by their place.
        std::string recordName = FileNameOf(options.levels[level]);
        // Given a/x.json and then b/x.json, the files are named "x" and "x_2", so the second level
        // does not overwrite the runs of the first.
        if (std::find(recordNames.begin(), recordNames.end(), recordName) != recordNames.end()) {
            recordName += "_" + std::to_string(level + 1);
        }
        recordNames.push_back(recordName);
        if (options.record && !Record(*options.record, recordName, options.levels[level],
                                      results[level], BotName(*options.bot), err)) {
            return 1;
        }
        summaries.push_back(Summarize(std::string(options.levels[level]), *options.bot,
                                      levels[level], results[level]));
        // Printed as each level is finished, so the earlier summaries are already out if a later
        // level's commands cannot be written.
        out << (options.format == Format::Json ? SummaryJson(summaries.back()).dump() + "\n"
                                               : SummaryText(summaries.back()));
    }
    out.flush();
    // Written last, since the page covers the summaries of all levels together.
    if (options.report) {
        std::ofstream page(*options.report);
        page << ReportHtml(summaries);
        if (!page) {
            err << "tessel-lab: cannot write the report " << options.report->string() << "\n";
            return 1;
        }
    }
    return 0;
}

} // namespace Tessel::Lab
