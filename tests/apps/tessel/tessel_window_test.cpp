// Plays the desktop client in a virtual display as a person would: touches by script, then the
// screenshots are read by their pixels and the board is compared with the lab's replay.
#include "backends/sqlite/sqlite_key_value_store.h"
#include "game/common/stored_keys.h"
#include "lab.h"
#include "support/server_process.h"
#include "support/temporary_directory.h"
#include "support/test_levels.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Tessel::Desktop {
namespace {

// The tests play a level of their own, a 9 x 9 board with holes in its corners, marshmallows and
// honey. A move of it with seed 7 makes a row of three pears at the top.
const std::string LEVEL_FILE = Testing::TestLevelFile(Testing::MARSHMALLOWS_AND_HONEY);
constexpr int SEED = 7;
constexpr int MOVE_FROM = 11;
constexpr int MOVE_TO = 2;

struct ClientRun {
    int exitCode = -1;
    std::vector<nlohmann::json> boards; // every "board" line, in order
    std::string err;
};

std::optional<std::filesystem::path> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

// The client's arguments that start the test's level with the test's seed.
std::string LevelArguments() {
    return "--level '" + LEVEL_FILE + "' --seed " + std::to_string(SEED);
}

enum class Ending {
    ByTheScript, // the script quits
    // The window is closed once the client has printed its first board: SDL turns the signal
    // sent for it into the same quit event as the window's close button.
    ByThePlayer,
    // The client is killed outright once it has printed its first board, as a crash or the
    // system would end it: nothing of it runs after that.
    KilledOutright,
};

// Runs the client under a virtual display of its own, or under `display` when given, with the
// script, keeping the player's data in the folder.
ClientRun RunClient(const Testing::TemporaryDirectory& folder, const std::string& script,
                    const std::string& arguments = LevelArguments(),
                    Ending ending = Ending::ByTheScript,
                    std::optional<int> display = std::nullopt) {
    const std::filesystem::path scriptFile = folder / "script.txt";
    std::ofstream(scriptFile) << script;
    const std::filesystem::path errFile = folder / "err.txt";
    const std::string closer =
        ending == Ending::ByTheScript
            ? std::string()
            : "sh -c 'out=\"$1\"; shift; \"$@\" >\"$out\" & client=$!; "
              "while kill -0 $client 2>/dev/null && ! grep -q \"^{\" \"$out\"; do sleep 0.1; "
              "done; kill -" +
                  std::string(ending == Ending::KilledOutright ? "KILL" : "TERM") +
                  " $client 2>/dev/null; wait $client; status=$?; cat \"$out\"; "
                  "exit $status' closer '" +
                  (folder / "out.txt").string() + "' ";
    // Under the sanitizers the client runs without the leak check: the system libraries under
    // SDL keep memory until exit, some of it from libraries that are unloaded before the check,
    // whose allocations cannot be told from the client's own. The client's parts are checked
    // for leaks in the test binary itself.
    const std::string screen = display ? "DISPLAY=:" + std::to_string(*display) + " "
                                       : std::string("xvfb-run -a -s '-screen 0 1024x900x24' ");
    const std::string command = "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " + screen +
                                closer + "'" + std::string(TESSEL_EXECUTABLE) + "' " + arguments +
                                " --data-dir '" + (folder / "data").string() + "' --script '" +
                                scriptFile.string() + "' 2>'" + errFile.string() + "'";
    ClientRun run;
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) {
        return run;
    }
    std::string line;
    std::array<char, 4096> buffer{};
    std::string all;
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), out)) {
        all += buffer.data();
    }
    const int status = ::pclose(out);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream lines(all);
    while (std::getline(lines, line)) {
        if (line.starts_with("{")) {
            run.boards.push_back(nlohmann::json::parse(line));
        }
    }
    std::ifstream errIn(errFile);
    run.err.assign(std::istreambuf_iterator<char>(errIn), {});
    return run;
}

// The last snapshot of the lab's run with `arguments`, playing `commands`.
nlohmann::json LastLabSnapshot(const std::vector<std::string_view>& arguments,
                               const std::string& commands) {
    std::istringstream in(commands);
    std::ostringstream out;
    std::ostringstream err;
    const Lab::LabEnvironment environment{TESSEL_TEST_ASSETS_DIR, false, false};
    EXPECT_EQ(Lab::RunLab(arguments, environment, in, out, err), 0) << err.str();
    std::string last;
    std::stringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) {
            last = line;
        }
    }
    return nlohmann::json::parse(last);
}

// The board after the move, as the lab's replay resolves it on the same seed.
nlohmann::json ReplayedBoard() {
    const std::string seed = std::to_string(SEED);
    return LastLabSnapshot({"replay", LEVEL_FILE, "--seed", seed, "--format", "json"},
                           "swap " + std::to_string(MOVE_FROM) + " " + std::to_string(MOVE_TO) +
                               "\n");
}

class Picture {
public:
    explicit Picture(const std::filesystem::path& file) : surface_(IMG_Load(file.c_str())) {
        if (surface_) {
            SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(surface_);
            surface_ = converted;
        }
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture() {
        if (surface_) {
            SDL_FreeSurface(surface_);
        }
    }
    bool IsLoaded() const { return surface_ != nullptr; }
    int Width() const { return surface_->w; }
    int Height() const { return surface_->h; }
    // The brightness of the one pixel at a point, from 0 to 1: for a thin line, which the
    // mean colour would wash out.
    double PixelBrightness(int x, int y) const {
        const std::array<double, 3> rgb = PixelColor(x, y);
        return (rgb[0] + rgb[1] + rgb[2]) / 3.0;
    }
    // The colour of the one pixel at a point, as red, green, blue from 0 to 1.
    std::array<double, 3> PixelColor(int x, int y) const {
        const auto* pixel = static_cast<const Uint8*>(surface_->pixels) +
                            std::clamp(y, 0, surface_->h - 1) * surface_->pitch +
                            std::clamp(x, 0, surface_->w - 1) * 4;
        return {pixel[0] / 255.0, pixel[1] / 255.0, pixel[2] / 255.0};
    }
    // The mean colour of the 5 x 5 pixels around a point, as red, green, blue from 0 to 1.
    std::array<double, 3> ColorAt(int x, int y) const {
        std::array<double, 3> sum{};
        int count = 0;
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const int px = std::clamp(x + dx, 0, surface_->w - 1);
                const int py = std::clamp(y + dy, 0, surface_->h - 1);
                const auto* pixel =
                    static_cast<const Uint8*>(surface_->pixels) + py * surface_->pitch + px * 4;
                for (int channel = 0; channel < 3; ++channel) {
                    sum[static_cast<std::size_t>(channel)] += pixel[channel] / 255.0;
                }
                ++count;
            }
        }
        for (double& channel : sum) {
            channel /= count;
        }
        return sum;
    }

private:
    SDL_Surface* surface_;
};

double Hue(const std::array<double, 3>& rgb) {
    const double high = std::max({rgb[0], rgb[1], rgb[2]});
    const double low = std::min({rgb[0], rgb[1], rgb[2]});
    const double range = high - low;
    if (range <= 0.0) {
        return 0.0;
    }
    double hue = 0.0;
    if (high == rgb[0]) {
        hue = std::fmod((rgb[1] - rgb[2]) / range + 6.0, 6.0);
    } else if (high == rgb[1]) {
        hue = (rgb[2] - rgb[0]) / range + 2.0;
    } else {
        hue = (rgb[0] - rgb[1]) / range + 4.0;
    }
    return hue * 60.0;
}

double Brightness(const std::array<double, 3>& rgb) {
    return (rgb[0] + rgb[1] + rgb[2]) / 3.0;
}

// The plain fruit whose hue is nearest the colour: the art gives each fruit its own hue.
std::string NearestFruit(const std::array<double, 3>& rgb) {
    static const std::map<std::string, double> hues{{"R", 2.0},  {"O", 32.0},  {"Y", 53.0},
                                                    {"G", 90.0}, {"B", 208.0}, {"P", 290.0}};
    const double hue = Hue(rgb);
    std::string nearest;
    double best = 1e9;
    for (const auto& [code, reference] : hues) {
        const double distance =
            std::min(std::abs(hue - reference), 360.0 - std::abs(hue - reference));
        if (distance < best) {
            best = distance;
            nearest = code;
        }
    }
    return nearest;
}

bool IsPlainFruit(const std::string& code) {
    return code.size() == 1 && std::string("BGOPRY").find(code) != std::string::npos;
}

// Checks that every plain fruit of a printed board shows in its own colour at the centre of its
// cell in the picture, and that there were enough of them to tell.
void ExpectFruitInTheirCells(const Picture& picture, const nlohmann::json& printed) {
    const nlohmann::json& cells = printed["board"]["cells"];
    const nlohmann::json& pixels = printed["cellPixels"];
    int checked = 0;
    for (std::size_t cell = 0; cell < cells.size(); ++cell) {
        const std::string code = cells[cell].get<std::string>();
        if (!IsPlainFruit(code)) {
            continue;
        }
        const int x = pixels[cell][0].get<int>();
        const int y = pixels[cell][1].get<int>();
        ASSERT_TRUE(x >= 0 && y >= 0 && x < picture.Width() && y < picture.Height()) << cell;
        EXPECT_EQ(NearestFruit(picture.ColorAt(x, y)), code) << "cell " << cell;
        ++checked;
    }
    EXPECT_GT(checked, 50);
}

class TesselWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(TESSEL_EXECUTABLE)) {
            GTEST_SKIP() << "the desktop client was not built (" << TESSEL_EXECUTABLE << ")";
        }
        if (!FindProgram("xvfb-run") || !FindProgram("Xvfb")) {
            GTEST_SKIP() << "no virtual display: xvfb-run and Xvfb are missing; scripts/setup.sh "
                            "installs them";
        }
    }
};

// Window points of the 450 x 800 window the client opens by default: the login panel's guest
// button and e-mail field, the home screen's duel button, the lobby's room buttons and the secret
// room pop-up's name field.
constexpr int GUEST_BUTTON_Y = 308;
constexpr int EMAIL_FIELD_Y = 87;
constexpr int DUEL_BUTTON_Y = 462;
constexpr int PLAY_BUTTON_Y = 358;
constexpr int ROOM_BUTTON_YS[] = {425, 508, 591};
constexpr int CREATE_ROOM_BUTTON_Y = 508;
constexpr int COLLECT_BUTTON_Y = 575; // the day's bonus, over the first home screen
constexpr int NAME_FIELD_Y = 404;
constexpr int DUEL_LEVEL_BUTTON_Y = 295; // the lobby's button of the duel's level

// A tap at window point (225, y) at `time` seconds.
std::string TapAt(double time, int y) {
    std::ostringstream tap;
    tap << time << " down 225 " << y << "\n" << time + 0.05 << " up 225 " << y << "\n";
    return tap.str();
}

// A script for the home screen played after a first start's guest login: the guest button is
// tapped, the script waits for the home screen, which comes once the account service has
// answered, and the time 0 of `script` is SETTLE_TIME after the home screen came in.
constexpr double GUEST_TAP_TIME = 0.5; // seconds
constexpr double HOME_WAIT_TIME = 0.6; // seconds
constexpr double SETTLE_TIME = 1.4;    // seconds
std::string AsGuest(const std::string& script) {
    std::ostringstream shifted;
    shifted << TapAt(GUEST_TAP_TIME, GUEST_BUTTON_Y) << HOME_WAIT_TIME << " wait scene HomeScene\n";
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t space = line.find(' ');
        if (line.empty() || line.starts_with('#') || space == std::string::npos) {
            continue;
        }
        shifted << std::stod(line.substr(0, space)) + HOME_WAIT_TIME + SETTLE_TIME
                << line.substr(space) << "\n";
    }
    return shifted.str();
}

// How many columns of the row band around `y`, between `left` and `right`, show dark ink.
int InkedColumns(const Picture& picture, int y, int left, int right) {
    int inked = 0;
    for (int x = left; x <= right; ++x) {
        for (int dy = -6; dy <= 6; dy += 3) {
            if (Brightness(picture.ColorAt(x, y + dy)) < 0.5) {
                ++inked;
                break;
            }
        }
    }
    return inked;
}

// The column where the row `y` first changes from its colour at `x` (its background), going by
// `step`: the edge of what stands on that background.
int EdgeFrom(const Picture& picture, int x, int y, int step) {
    const double background = picture.PixelBrightness(x, y);
    while (x > 0 && x < picture.Width() - 1 &&
           std::abs(picture.PixelBrightness(x, y) - background) < 0.05) {
        x += step;
    }
    return x;
}

// Whether the dark ink of the label on the button across the window's middle at `y` keeps clear
// of the button's edges, found a little above the label, by a margin a reader sees as room.
void ExpectLabelClearOfItsEdges(const Picture& picture, int y) {
    constexpr int MARGIN = 10;  // pixels
    constexpr int OUTSIDE = 60; // pixels in from the window's sides, beside any button
    const int left = EdgeFrom(picture, OUTSIDE, y - 14, 1);
    const int right = EdgeFrom(picture, picture.Width() - OUTSIDE, y - 14, -1);
    std::optional<int> first;
    int last = 0;
    for (int x = left + 3; x < right - 3; ++x) {
        for (int dy = -12; dy <= 12; dy += 3) {
            if (Brightness(picture.ColorAt(x, y + dy)) < 0.5) {
                first = first.value_or(x);
                last = x;
                break;
            }
        }
    }
    ASSERT_TRUE(first) << "no label on the button at " << y << " between " << left << " and "
                       << right;
    EXPECT_GE(*first, left + MARGIN) << "the label at " << y << " reaches the left edge " << left;
    EXPECT_LE(last, right - MARGIN) << "the label at " << y << " reaches the right edge " << right;
}

// The script of a first start up to the duel's lobby, each step once what it needs has come:
// the guest's login answered (the day's bonus), then the lobby's scene; the lobby's fade is over
// by 5.5.
std::string ToTheLobby() {
    std::ostringstream lines;
    lines << "0 wait scene LoginScene\n"
          << TapAt(1.2, GUEST_BUTTON_Y) << "1.3 wait popup DailyBonusPopup\n"
          << TapAt(2.4, COLLECT_BUTTON_Y) << TapAt(3.4, DUEL_BUTTON_Y)
          << "3.5 wait scene MultiplayerScene\n";
    return lines.str();
}

// The script of the two windows of a duel from the lobby into the random room: the first waits
// there, shows it by the picture `waiting`, and the second presses the random button only once
// that picture exists, so that it joins the room the first waits in. Both then wait for play.
std::string ToTheRandomRoom(bool isFirst, const std::filesystem::path& waiting) {
    std::ostringstream lines;
    lines << ToTheLobby() << "5.5 wait connected\n";
    if (isFirst) {
        lines << TapAt(5.6, ROOM_BUTTON_YS[0]) << "5.7 wait popup WaitingRoomPopup\n"
              << "5.8 screenshot " << waiting.string() << "\n";
    } else {
        lines << "5.6 wait file " << waiting.string() << "\n" << TapAt(5.7, ROOM_BUTTON_YS[0]);
    }
    lines << "5.9 wait play\n";
    return lines.str();
}

TEST_F(TesselWindowTest, TheGameOpensAtTheLoginAndAGuestReachesTheHomeScreenAtOnceNextTime) {
    const Testing::TemporaryDirectory folder;
    std::ostringstream script;
    // The guest's login is answered by the account service at the pace of the machine: the
    // script waits for the day's bonus, and pictures it once it has come fully into view.
    script << "0 wait scene LoginScene\n"
           << "1.0 screenshot " << (folder / "login.png").string() << "\n"
           << TapAt(1.2, GUEST_BUTTON_Y) << "1.3 wait popup DailyBonusPopup\n"
           << "2.3 screenshot " << (folder / "home.png").string() << "\n"
           << TapAt(2.4, COLLECT_BUTTON_Y) << "2.8 quit\n";
    const ClientRun run = RunClient(folder, script.str(), "");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A first start asks how to log in: the pale e-mail field and the white guest button.
    const Picture login(folder / "login.png");
    ASSERT_TRUE(login.IsLoaded()) << IMG_GetError();
    const std::array<double, 3> field = login.ColorAt(login.Width() / 5, EMAIL_FIELD_Y);
    EXPECT_GT(field[2], 0.9);
    EXPECT_LT(field[0], 0.9);
    // Left of its label.
    EXPECT_GT(Brightness(login.ColorAt(login.Width() * 26 / 100, GUEST_BUTTON_Y)), 0.95);
    // The guest's first home screen shows the day's bonus: its white panel fills the middle of
    // the screen, left of the second row of days.
    const Picture home(folder / "home.png");
    ASSERT_TRUE(home.IsLoaded()) << IMG_GetError();
    const int middleY = home.Height() / 2;
    for (int x = home.Width() * 5 / 100; x <= home.Width() * 15 / 100; x += 4) {
        EXPECT_GT(Brightness(home.ColorAt(x, middleY)), 0.9) << "x " << x;
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / "player.db"));
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / "analytics.jsonl"));

    // The next start logs the guest in by itself: the home screen, its bonus collected today.
    std::ostringstream again;
    // Long enough after the home screen came that a bonus still due would be in view.
    again << "0 wait scene HomeScene\n"
          << "1.5 screenshot " << (folder / "again.png").string() << "\n1.6 quit\n";
    const ClientRun second = RunClient(folder, again.str(), "");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const Picture next(folder / "again.png");
    ASSERT_TRUE(next.IsLoaded()) << IMG_GetError();
    // The orange play button and the violet duel button, and no bonus pop-up between them.
    const std::array<double, 3> play = next.ColorAt(140, PLAY_BUTTON_Y + 12);
    EXPECT_TRUE(play[0] > 0.9 && play[1] > 0.45 && play[1] < 0.75 && play[2] < 0.25);
    const std::array<double, 3> duel = next.ColorAt(140, DUEL_BUTTON_Y + 12);
    EXPECT_TRUE(duel[2] > duel[0] && duel[2] > 0.55 && duel[1] < 0.4);
    EXPECT_LT(Brightness(next.ColorAt(next.Width() / 10, next.Height() / 2)), 0.6);
}

TEST_F(TesselWindowTest, TheDuelLobbyShowsItsRoomButtonsAndTheRoomNameTypedOnTheKeyboard) {
    const Testing::TemporaryDirectory folder;
    std::ostringstream script;
    script << ToTheLobby() << "5.5 screenshot " << (folder / "lobby.png").string() << "\n"
           << TapAt(5.6, CREATE_ROOM_BUTTON_Y) << "5.7 wait popup CreateSecretRoomPopup\n"
           << "6.5 screenshot " << (folder / "empty.png").string() << "\n"
           << "6.6 type Pear Club\n"
           << "6.7 screenshot " << (folder / "typed.png").string() << "\n"
           << "6.8 quit\n";
    const ClientRun run = RunClient(folder, script.str(), "");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Picture lobby(folder / "lobby.png");
    ASSERT_TRUE(lobby.IsLoaded()) << IMG_GetError();
    // The three white room buttons, under their labels, where the home screen has only the
    // duel button; each label reads on one line across its button's middle, clear of its edges.
    for (const int y : ROOM_BUTTON_YS) {
        EXPECT_GT(Brightness(lobby.ColorAt(lobby.Width() / 2, y + 24)), 0.95) << "y " << y;
        // A label broken into two lines leaves the middle between them nearly bare.
        EXPECT_GE(InkedColumns(lobby, y, lobby.Width() / 5, lobby.Width() * 4 / 5), 120)
            << "the label at " << y << " is not one line";
        ExpectLabelClearOfItsEdges(lobby, y);
    }
    // The secret room's name field has the keyboard: empty but for its caret, then the name.
    const Picture empty(folder / "empty.png");
    const Picture typed(folder / "typed.png");
    ASSERT_TRUE(empty.IsLoaded() && typed.IsLoaded()) << IMG_GetError();
    const int left = typed.Width() / 5;
    const int right = typed.Width() * 4 / 5;
    EXPECT_GT(Brightness(empty.ColorAt(left, NAME_FIELD_Y)), 0.85);
    EXPECT_LE(InkedColumns(empty, NAME_FIELD_Y, left, right), 8);
    EXPECT_GE(InkedColumns(typed, NAME_FIELD_Y, left, right), 40);
}

TEST_F(TesselWindowTest, TheDuelsStartShowsItsHundredPearsInsideTheirBadge) {
    const Testing::TemporaryDirectory folder;
    std::ostringstream script;
    script << ToTheLobby() << TapAt(5.6, DUEL_LEVEL_BUTTON_Y)
           << "5.7 wait popup StartMultiplayerGamePopup\n"
           << "6.5 screenshot " << (folder / "start.png").string() << "\n"
           << "6.6 quit\n";
    const ClientRun run = RunClient(folder, script.str(), "");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Picture start(folder / "start.png");
    ASSERT_TRUE(start.IsLoaded()) << IMG_GetError();
    // The row through the middle of the amount's digits, under the pear in the middle.
    const int middle = start.Width() / 2;
    // The digits' black ink, not the dark green of the pear above them.
    const auto darkAt = [&](int x, int y) {
        const std::array<double, 3> rgb = start.PixelColor(x, y);
        return std::max({rgb[0], rgb[1], rgb[2]}) < 0.3;
    };
    int row = 0;
    int mostInk = 0;
    for (int y = start.Height() * 470 / 1000; y < start.Height() * 510 / 1000; ++y) {
        int ink = 0;
        for (int x = middle - 40; x <= middle + 40; ++x) {
            ink += darkAt(x, y) ? 1 : 0;
        }
        if (ink > mostInk) {
            mostInk = ink;
            row = y;
        }
    }
    ASSERT_GT(mostInk, 6) << "no amount under the pear";
    // Going out from the middle each way: the digits' outermost ink, then white panel between
    // it and the badge's outline, the outermost thing drawn on the white pop-up.
    for (const int step : {-1, 1}) {
        int outermostInk = middle;
        int outline = middle;
        for (int x = middle; std::abs(x - middle) <= 60; x += step) {
            if (darkAt(x, row)) {
                outermostInk = x;
            }
            if (start.PixelBrightness(x, row) < 0.7) {
                outline = x;
            }
        }
        bool gap = false;
        for (int x = outermostInk; x != outline; x += step) {
            gap = gap || start.PixelBrightness(x, row) > 0.9;
        }
        EXPECT_TRUE(gap) << "the amount's ink at " << outermostInk << " runs into the badge's "
                         << "outline at " << outline << " on row " << row;
    }
}

// Both windows of a duel ended well, each printing the one board it shows.
void ExpectOneBoardEach(const ClientRun& firstRun, const ClientRun& secondRun) {
    ASSERT_EQ(firstRun.exitCode, 0) << firstRun.err;
    ASSERT_EQ(secondRun.exitCode, 0) << secondRun.err;
    ASSERT_EQ(firstRun.boards.size(), 1u) << firstRun.err;
    ASSERT_EQ(secondRun.boards.size(), 1u) << secondRun.err;
    ASSERT_TRUE(firstRun.boards[0]["board"].is_object())
        << "the first window shows no board: " << firstRun.err;
    ASSERT_TRUE(secondRun.boards[0]["board"].is_object())
        << "the second window shows no board: " << secondRun.err;
}

TEST_F(TesselWindowTest, TwoWindowsMeetInARandomRoomOfTheServerAndPlayOneBoard) {
    Testing::ServerProcess server;
    const std::string arguments = "--server http://127.0.0.1:" + std::to_string(server.Port());
    // Each logs in as a guest, collects the day's bonus and enters the lobby; the second joins
    // the random room once the first waits in it.
    const Testing::TemporaryDirectory first;
    const Testing::TemporaryDirectory second;
    const std::filesystem::path waitingRoom = first / "waiting.png";
    const auto script = [&waitingRoom](bool isFirst) {
        return ToTheRandomRoom(isFirst, waitingRoom) + "6.9 board\n7.0 quit\n";
    };
    ClientRun firstRun;
    std::thread waiting([&] { firstRun = RunClient(first, script(true), arguments); });
    const ClientRun secondRun = RunClient(second, script(false), arguments);
    waiting.join();
    ASSERT_NO_FATAL_FAILURE(ExpectOneBoardEach(firstRun, secondRun));
    const nlohmann::json& mine = firstRun.boards[0]["board"];
    const nlohmann::json& theirs = secondRun.boards[0]["board"];
    EXPECT_EQ(mine["cells"], theirs["cells"]);
    // The duel's level, whatever its moves.
    const nlohmann::json duel = nlohmann::json::parse(
        std::ifstream(std::string(TESSEL_TEST_ASSETS_DIR) + "/Levels/1337.json"));
    EXPECT_EQ(mine["limit"], duel["limit"]);
}

// A virtual display that several clients share, on a display number of its own choosing.
class SharedDisplay {
public:
    SharedDisplay() {
        const std::optional<std::filesystem::path> program = FindProgram("Xvfb");
        int ends[2];
        if (!program || ::pipe(ends) != 0) {
            return;
        }
        std::vector<std::string> arguments{program->string(), "-displayfd", std::to_string(ends[1]),
                                           "-screen",         "0",          "1024x900x24",
                                           "-nolisten",       "tcp"};
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&process_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            process_ = 0;
        }
        ::close(ends[1]);
        // The server writes its display number once it takes clients.
        std::string number;
        char c = 0;
        while (process_ != 0 && ::read(ends[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(ends[0]);
        if (!number.empty()) {
            display_ = std::stoi(number);
        }
    }
    SharedDisplay(const SharedDisplay&) = delete;
    SharedDisplay& operator=(const SharedDisplay&) = delete;
    ~SharedDisplay() {
        if (process_ != 0) {
            ::kill(process_, SIGTERM);
            ::waitpid(process_, nullptr, 0);
        }
    }
    std::optional<int> Number() const { return display_; }

private:
    pid_t process_ = 0;
    std::optional<int> display_;
};

// A duel of two moves, a level of the duel's goals with a limit of 2, on a seed whose first board
// lets the master make the first of these moves and the other player then the second.
const std::string SHORT_DUEL_LEVEL = Testing::TestLevelFile(Testing::SHORT_DUEL);
constexpr int DUEL_SEED = 5;
constexpr std::array<std::array<int, 2>, 2> DUEL_MOVES{{{6, 15}, {3, 4}}};
// The height of the reconnecting notice's middle in an 800-point-high picture of the window.
constexpr int NOTICE_Y = 207;

TEST_F(TesselWindowTest, TwoClientsUnderOneDisplayPlayADuelFromTheDuelButtonToTheEndPopups) {
    const SharedDisplay display;
    ASSERT_TRUE(display.Number()) << "Xvfb did not start";
    Testing::ServerProcess server;
    const std::string& level = SHORT_DUEL_LEVEL;
    const std::string arguments = "--server http://127.0.0.1:" + std::to_string(server.Port()) +
                                  " --duel-level '" + level + "' --seed " +
                                  std::to_string(DUEL_SEED);
    // Each logs in as a guest, collects the day's bonus, presses the home screen's Duel button
    // and then the random room: the first before the second, so that it waits in the room, is
    // its master and has the first turn. Each drags its move once it is its turn, and pictures
    // the end pop-up once it has come in.
    const Testing::TemporaryDirectory first;
    const Testing::TemporaryDirectory second;
    const std::filesystem::path waitingRoom = first / "waiting.png";
    const auto script = [&waitingRoom](const Testing::TemporaryDirectory& folder, bool isFirst,
                                       std::array<int, 2> move) {
        std::ostringstream lines;
        lines << ToTheRandomRoom(isFirst, waitingRoom) << "6.0 wait turn\n"
              << "6.5 drag " << move[0] << " " << move[1] << "\n"
              << "6.6 wait popup LosePopup\n"
              << "8.6 screenshot " << (folder / "end.png").string() << "\n"
              << "8.6 board\n8.7 quit\n";
        return lines.str();
    };
    ClientRun firstRun;
    std::thread master([&] {
        firstRun = RunClient(first, script(first, true, DUEL_MOVES[0]), arguments,
                             Ending::ByTheScript, display.Number());
    });
    const ClientRun secondRun = RunClient(second, script(second, false, DUEL_MOVES[1]), arguments,
                                          Ending::ByTheScript, display.Number());
    master.join();
    ASSERT_NO_FATAL_FAILURE(ExpectOneBoardEach(firstRun, secondRun));
    const nlohmann::json& mine = firstRun.boards[0]["board"];
    const nlohmann::json& theirs = secondRun.boards[0]["board"];
    std::ostringstream moves;
    for (const auto& move : DUEL_MOVES) {
        moves << "swap " << move[0] << " " << move[1] << "\nwait 3\n";
    }
    const std::string seed = std::to_string(DUEL_SEED);
    const nlohmann::json replayed = LastLabSnapshot(
        {"replay", level, "--seed", seed, "--duel", "--format", "json"}, moves.str());
    EXPECT_EQ(mine["cells"], replayed["cells"]);
    EXPECT_EQ(theirs["cells"], replayed["cells"]);
    EXPECT_EQ(mine["limit"], 0);
    EXPECT_EQ(theirs["limit"], 0);
    EXPECT_EQ(firstRun.boards[0]["popupOpen"], true);
    EXPECT_EQ(secondRun.boards[0]["popupOpen"], true);
    // Both windows show the end pop-up over the board: its white panel across the board's
    // middle, and the goal of the green pears marked as missed with a red cross.
    for (const Testing::TemporaryDirectory* folder : {&first, &second}) {
        const Picture end(*folder / "end.png");
        ASSERT_TRUE(end.IsLoaded()) << IMG_GetError();
        const int panelY = end.Height() * 300 / 800;
        for (int x = end.Width() * 12 / 100; x <= end.Width() * 88 / 100; x += 4) {
            EXPECT_GT(Brightness(end.ColorAt(x, panelY)), 0.95) << "x " << x;
        }
        const std::array<double, 3> cross =
            end.ColorAt(end.Width() * 241 / 450, end.Height() * 443 / 800);
        EXPECT_TRUE(cross[0] > 0.7 && cross[1] < 0.35 && cross[2] < 0.35)
            << cross[0] << " " << cross[1] << " " << cross[2];
    }
}

TEST_F(TesselWindowTest, APlayerWhoseDuelIsBeingRejoinedSeesThatTheGameIsReconnecting) {
    const SharedDisplay display;
    ASSERT_TRUE(display.Number()) << "Xvfb did not start";
    auto server = std::make_unique<Testing::ServerProcess>();
    const std::string arguments = "--server http://127.0.0.1:" + std::to_string(server->Port()) +
                                  " --duel-level '" + SHORT_DUEL_LEVEL + "' --seed " +
                                  std::to_string(DUEL_SEED);
    // Both reach the board and picture it; the room service then goes away under them, and each
    // pictures its board while it tries to rejoin.
    const Testing::TemporaryDirectory first;
    const Testing::TemporaryDirectory second;
    const Testing::TemporaryDirectory shared;
    const std::filesystem::path waitingRoom = first / "waiting.png";
    const std::filesystem::path gone = shared / "gone";
    const auto script = [&](const Testing::TemporaryDirectory& folder, bool isFirst) {
        std::ostringstream lines;
        lines << ToTheRandomRoom(isFirst, waitingRoom) << "7.0 screenshot "
              << (folder / "playing.png").string() << "\n"
              << "7.1 wait file " << gone.string() << "\n"
              << "8.6 screenshot " << (folder / "reconnecting.png").string() << "\n"
              << "8.7 quit\n";
        return lines.str();
    };
    std::thread goAway([&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!(std::filesystem::exists(first / "playing.png") &&
                 std::filesystem::exists(second / "playing.png")) &&
               std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::kill(server->Pid(), SIGKILL);
        std::ofstream(gone) << "gone\n";
    });
    ClientRun firstRun;
    std::thread master([&] {
        firstRun =
            RunClient(first, script(first, true), arguments, Ending::ByTheScript, display.Number());
    });
    const ClientRun secondRun =
        RunClient(second, script(second, false), arguments, Ending::ByTheScript, display.Number());
    master.join();
    goAway.join();
    ASSERT_EQ(firstRun.exitCode, 0) << firstRun.err;
    ASSERT_EQ(secondRun.exitCode, 0) << secondRun.err;
    for (const Testing::TemporaryDirectory* folder : {&first, &second}) {
        const Picture playing(*folder / "playing.png");
        const Picture reconnecting(*folder / "reconnecting.png");
        ASSERT_TRUE(playing.IsLoaded() && reconnecting.IsLoaded()) << IMG_GetError();
        // Between the top bar and the board, where the dark background showed before, the
        // notice's yellow label with its dark letters.
        const int y = reconnecting.Height() * NOTICE_Y / 800;
        int label = 0;
        int letters = 0;
        int columns = 0;
        for (int x = reconnecting.Width() * 30 / 100; x <= reconnecting.Width() * 70 / 100;
             x += 2) {
            ++columns;
            EXPECT_LT(Brightness(playing.ColorAt(x, y)), 0.3) << "x " << x;
            // A column of the label shows its yellow above or below its letters.
            bool yellow = false;
            for (int dy = -8; dy <= 8; dy += 4) {
                const std::array<double, 3> color = reconnecting.ColorAt(x, y + dy);
                yellow = yellow || (color[0] > 0.8 && color[1] > 0.6 && color[2] < 0.4);
            }
            label += yellow ? 1 : 0;
            letters += Brightness(reconnecting.ColorAt(x, y)) < 0.3 ? 1 : 0;
        }
        EXPECT_GT(label, columns * 9 / 10) << folder->Path();
        EXPECT_GT(letters, 3) << folder->Path();
    }
}

TEST_F(TesselWindowTest, AMoveDraggedWithTheMouseResolvesAsTheReplayAndShowsItsFruit) {
    const Testing::TemporaryDirectory folder;
    std::ostringstream script;
    script << "0.5 screenshot " << (folder / "goals.png").string() << "\n"
           << "0.5 board\n"
           << "3 drag " << MOVE_FROM << " " << MOVE_TO << "\n"
           << "5.5 board\n"
           << "5.5 screenshot " << (folder / "played.png").string() << "\n"
           << "5.6 quit\n";
    const ClientRun run = RunClient(folder, script.str());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.boards.size(), 2u) << run.err;
    const nlohmann::json& atStart = run.boards[0];
    const nlohmann::json& played = run.boards[1];

    // The goals are shown at first, over a darkened board.
    EXPECT_TRUE(atStart["popupOpen"].get<bool>());
    EXPECT_FALSE(played["popupOpen"].get<bool>());
    const nlohmann::json replayed = ReplayedBoard();
    ASSERT_EQ(replayed["result"], "move");
    EXPECT_NE(played["board"]["cells"], atStart["board"]["cells"]);
    EXPECT_EQ(played["board"]["cells"], replayed["cells"]);
    EXPECT_EQ(played["board"]["score"], replayed["score"]);
    EXPECT_EQ(played["board"]["limit"], replayed["limit"]);
    EXPECT_EQ(played["board"]["tally"], replayed["tally"]);

    const Picture goals(folder / "goals.png");
    const Picture after(folder / "played.png");
    ASSERT_TRUE(goals.IsLoaded() && after.IsLoaded()) << IMG_GetError();

    // Every plain fruit shows in its own colour at the centre of its cell.
    ExpectFruitInTheirCells(after, played);

    // The goals pop-up's white box covers the middle of the screen, and the board around it
    // is darkened by the panel.
    const int middleY = goals.Height() / 2;
    for (int x = goals.Width() * 12 / 100; x <= goals.Width() * 20 / 100; x += 4) {
        EXPECT_GT(Brightness(goals.ColorAt(x, middleY)), 0.9) << "x " << x;
    }
    const int corner = 73; // a cell of the bottom row below the pop-up
    const int cornerX = atStart["cellPixels"][corner][0].get<int>();
    const int cornerY = atStart["cellPixels"][corner][1].get<int>();
    EXPECT_LT(Brightness(goals.ColorAt(cornerX, cornerY)),
              0.5 * Brightness(after.ColorAt(cornerX, cornerY)));
}

// The number of dark pixels, as the display's black texts are drawn, in a rectangle of the
// picture from (left, top) to (right, bottom).
int DarkPixels(const Picture& picture, int left, int top, int right, int bottom) {
    int dark = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (Brightness(picture.ColorAt(x, y)) < 0.15) {
                ++dark;
            }
        }
    }
    return dark;
}

TEST_F(TesselWindowTest, ATimedLevelShowsItsClockInItsBoxAndNothingBehindTheBoardShowsThrough) {
    const Testing::TemporaryDirectory folder;
    std::ostringstream script;
    script << "3.5 board\n"
           << "3.5 screenshot " << (folder / "timed.png").string() << "\n"
           << "3.6 quit\n";
    // The tests' level of 90 seconds, 9 x 9.
    const ClientRun run =
        RunClient(folder, script.str(),
                  "--level '" + Testing::TestLevelFile(Testing::TIMED_CHOCOLATE) + "' --seed 1");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.boards.size(), 1u) << run.err;
    const Picture timed(folder / "timed.png");
    ASSERT_TRUE(timed.IsLoaded()) << IMG_GetError();
    // The 450 x 800 window shows the 1080 x 1920 layout at 5/12: the clock's box of 200 x 200
    // units stands 120 units from the left edge and 100 from the top, that is from (8, 42) to
    // (92, 125). Its digits are there, and none of them below it or beside it in the top bar.
    EXPECT_GT(DarkPixels(timed, 8, 42, 92, 125), 100);
    EXPECT_EQ(DarkPixels(timed, 8, 125, 92, 180), 0);
    EXPECT_EQ(DarkPixels(timed, 92, 42, 130, 125), 0);
    // The board starts below the top bar, which ends 183 pixels down.
    const nlohmann::json& printed = run.boards[0];
    const int tile =
        printed["cellPixels"][1][0].get<int>() - printed["cellPixels"][0][0].get<int>();
    EXPECT_GE(printed["cellPixels"][0][1].get<int>() - tile / 2, 183);
    // A cell's background beside its piece looks the same in the middle of the board, where
    // the character stands behind it, as near its edge: (1, 1) and (3, 3) are both dark cells.
    const auto background = [&](std::size_t cell) {
        return timed.ColorAt(printed["cellPixels"][cell][0].get<int>() - tile * 2 / 5,
                             printed["cellPixels"][cell][1].get<int>() - tile * 2 / 5);
    };
    const std::array<double, 3> edge = background(10);
    const std::array<double, 3> middle = background(30);
    for (std::size_t channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(middle[channel], edge[channel], 0.03) << channel;
    }
}

TEST_F(TesselWindowTest, EveryRowOfABoardShowsBetweenTheBarsAtBothPhoneShapes) {
    std::optional<std::array<double, 3>> boosterAtFirstSize;
    for (const char* size : {"450x800", "450x975"}) {
        const Testing::TemporaryDirectory folder;
        std::ostringstream script;
        script << "3.5 board\n"
               << "3.5 screenshot " << (folder / "start.png").string() << "\n"
               << "3.6 quit\n";
        // The tests' board of 8 x 9, taller than it is wide.
        const ClientRun run =
            RunClient(folder, script.str(),
                      "--level '" + Testing::TestLevelFile(Testing::ICE_AND_SYRUP) +
                          "' --seed 1 --size " + size);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(run.boards.size(), 1u) << run.err;
        const Picture start(folder / "start.png");
        ASSERT_TRUE(start.IsLoaded()) << IMG_GetError();
        // The top row and the bottom row show their fruit, in the open between the bars.
        const nlohmann::json& printed = run.boards[0];
        const nlohmann::json& cells = printed["board"]["cells"];
        const int width = printed["board"]["width"].get<int>();
        const std::size_t last = cells.size() - static_cast<std::size_t>(width);
        int checked = 0;
        for (std::size_t cell = 0; cell < 8; ++cell) {
            for (const std::size_t index : {cell, last + cell}) {
                const std::string code = cells[index];
                if (!IsPlainFruit(code)) {
                    continue;
                }
                const int x = printed["cellPixels"][index][0].get<int>();
                const int y = printed["cellPixels"][index][1].get<int>();
                EXPECT_EQ(NearestFruit(start.ColorAt(x, y)), code) << size << " cell " << index;
                ++checked;
            }
        }
        EXPECT_GT(checked, 8) << size;
        // Clear of both bars: the top bar ends 183 pixels down and the bottom one, which holds
        // the boosters, starts 83 pixels above the bottom edge.
        const int tile =
            printed["cellPixels"][1][0].get<int>() - printed["cellPixels"][0][0].get<int>();
        EXPECT_GE(printed["cellPixels"][0][1].get<int>() - tile / 2, 183) << size;
        EXPECT_LE(printed["cellPixels"][last][1].get<int>() + tile / 2, start.Height() - 83)
            << size;
        // The booster bar's first button stands as far above the bottom edge whatever the
        // screen's height: the same colours show there at both sizes.
        const std::array<double, 3> booster = start.ColorAt(72, start.Height() - 40);
        if (boosterAtFirstSize) {
            for (std::size_t channel = 0; channel < 3; ++channel) {
                EXPECT_NEAR(booster[channel], (*boosterAtFirstSize)[channel], 0.05) << size;
            }
        }
        boosterAtFirstSize = booster;
    }
}

TEST_F(TesselWindowTest, TheSettingsShowTheirSwitchesWhichTurnAtATouchAndTheResetAsksFirst) {
    const Testing::TemporaryDirectory folder;
    std::ostringstream script;
    // The day's bonus is collected first, then the settings open from the home screen's
    // corner; the sound switch is touched at its off end, then the reset button.
    script << "1.0 down 225 575\n1.1 up 225 575\n"
           << "2.5 down 392 58\n2.6 up 392 58\n"
           << "3.5 screenshot " << (folder / "settings.png").string() << "\n"
           << "3.6 down 262 354\n3.7 up 262 354\n"
           << "3.8 down 225 520\n3.9 up 225 520\n"
           << "4.5 screenshot " << (folder / "touched.png").string() << "\n"
           << "4.6 quit\n";
    const ClientRun run = RunClient(folder, AsGuest(script.str()), "");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Picture settings(folder / "settings.png");
    const Picture touched(folder / "touched.png");
    ASSERT_TRUE(settings.IsLoaded() && touched.IsLoaded()) << IMG_GetError();
    // The three switches stand on, green, right of their captions, with the knob at the right
    // end; the sound switch then stands off, grey, with its knob at the left end.
    const auto green = [](const std::array<double, 3>& rgb) {
        return rgb[1] > 0.55 && rgb[0] < 0.45 && rgb[2] < 0.45;
    };
    for (const int y : {354, 404, 454}) {
        EXPECT_TRUE(green(settings.ColorAt(272, y))) << "switch at " << y;
        EXPECT_GT(Brightness(settings.ColorAt(320, y)), 0.95) << "knob at " << y;
    }
    EXPECT_FALSE(green(touched.ColorAt(320, 354)));
    EXPECT_NEAR(Brightness(touched.ColorAt(320, 354)), 0.62, 0.08);
    EXPECT_GT(Brightness(touched.ColorAt(270, 354)), 0.95);
    EXPECT_TRUE(green(touched.ColorAt(272, 404)));
    // The reset asks its question in a pink panel over the lower buttons.
    const std::array<double, 3> panel = touched.ColorAt(66, 600);
    EXPECT_GT(panel[0], 0.95);
    EXPECT_NEAR(panel[1], 0.88, 0.05);
    EXPECT_NEAR(Brightness(settings.ColorAt(66, 600)), 1.0, 0.03); // white before
    // "Reset progress" stands inside its button with room to spare.
    ExpectLabelClearOfItsEdges(settings, 520);
    // The question's panel covers the buttons under it whole: along its top and bottom rows no
    // edge of the reset or the save button peeks out, only the panel's pink.
    for (const int y : {488, 492, 496, 500, 664, 668, 672, 676, 680}) {
        const std::array<double, 3> rgb = touched.ColorAt(225, y);
        EXPECT_GT(rgb[0], 0.95) << "at " << y;
        EXPECT_NEAR(rgb[1], 0.88, 0.05) << "at " << y;
    }
}

TEST_F(TesselWindowTest, TheSpinWheelTurnsUnderItsPointer) {
    const Testing::TemporaryDirectory folder;
    std::ostringstream script;
    // The day's bonus is collected, the map opened, the wheel opened and spun.
    script << "1.0 down 225 575\n1.1 up 225 575\n"
           << "2.0 down 225 358\n2.1 up 225 358\n"
           << "4.0 down 400 742\n4.1 up 400 742\n"
           << "5.0 down 225 575\n5.1 up 225 575\n"
           << "6.0 screenshot " << (folder / "early.png").string() << "\n"
           << "6.1 screenshot " << (folder / "later.png").string() << "\n"
           << "6.2 quit\n";
    const ClientRun run = RunClient(folder, AsGuest(script.str()), "");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Picture early(folder / "early.png");
    const Picture later(folder / "later.png");
    ASSERT_TRUE(early.IsLoaded() && later.IsLoaded()) << IMG_GetError();
    // The red pointer stands over the wheel's top edge.
    const std::array<double, 3> pointer = early.ColorAt(225, 194);
    EXPECT_GT(pointer[0], 0.8);
    EXPECT_LT(pointer[1], 0.35);
    // A tenth of a second apart, the segments under a point of the ring have moved on: the
    // colours along an arc of it differ.
    int moved = 0;
    for (int x = 120; x <= 330; x += 15) {
        const std::array<double, 3> a = early.ColorAt(x, 250);
        const std::array<double, 3> b = later.ColorAt(x, 250);
        if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 0.2) {
            ++moved;
        }
    }
    EXPECT_GE(moved, 3);
}

TEST_F(TesselWindowTest, TheRewardedVideoShowsWhatItPaysAndCountsDownWhileItPlays) {
    const Testing::TemporaryDirectory folder;
    std::ostringstream script;
    // The day's bonus is collected, the map opened and the video started from its corner.
    script << "1.0 down 225 575\n1.1 up 225 575\n"
           << "2.0 down 225 358\n2.1 up 225 358\n"
           << "4.0 down 50 742\n4.1 up 50 742\n"
           << "5.0 screenshot " << (folder / "first.png").string() << "\n"
           << "6.0 screenshot " << (folder / "second.png").string() << "\n"
           << "6.1 quit\n";
    const ClientRun run = RunClient(folder, AsGuest(script.str()), "");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Picture first(folder / "first.png");
    const Picture second(folder / "second.png");
    ASSERT_TRUE(first.IsLoaded() && second.IsLoaded()) << IMG_GetError();
    // The video's dark screen fills the middle, with the reward in gold across it.
    const std::array<double, 3> screen = first.ColorAt(60, 300);
    EXPECT_LT(Brightness(screen), 0.25);
    EXPECT_GT(screen[2], screen[1]);
    int gold = 0;
    for (int x = 60; x < 390; ++x) {
        const std::array<double, 3> rgb = first.ColorAt(x, 328);
        gold += rgb[0] > 0.8 && rgb[1] > 0.6 && rgb[2] < 0.5 ? 1 : 0;
    }
    EXPECT_GT(gold, 20);
    // The seconds left, large and white in the middle, change from one second to the next.
    int white = 0;
    int changed = 0;
    for (int y = 370; y < 450; y += 2) {
        for (int x = 185; x < 265; x += 2) {
            const double a = Brightness(first.ColorAt(x, y));
            white += a > 0.9 ? 1 : 0;
            changed += std::abs(a - Brightness(second.ColorAt(x, y))) > 0.5 ? 1 : 0;
        }
    }
    EXPECT_GT(white, 30);
    EXPECT_GT(changed, 20);
    // The skip button's label, all on one line, keeps room inside its white face.
    ExpectLabelClearOfItsEdges(first, 512);
}

TEST_F(TesselWindowTest, TheHomeScreenShowsItsTitleOnABannerAndItsButtonsInTheGamesColours) {
    const Testing::TemporaryDirectory folder;
    std::ostringstream script;
    script << "1.0 down 225 575\n1.1 up 225 575\n"
           << "2.0 screenshot " << (folder / "home.png").string() << "\n"
           << "2.1 quit\n";
    const ClientRun run = RunClient(folder, AsGuest(script.str()), "");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Picture home(folder / "home.png");
    ASSERT_TRUE(home.IsLoaded()) << IMG_GetError();
    const auto near = [](const std::array<double, 3>& rgb, std::array<double, 3> expected) {
        return std::abs(rgb[0] - expected[0]) < 0.12 && std::abs(rgb[1] - expected[1]) < 0.12 &&
               std::abs(rgb[2] - expected[2]) < 0.12;
    };
    // The banner's pink on both sides of the title, whose letters are yellow.
    EXPECT_TRUE(near(home.ColorAt(100, 165), {0.93, 0.25, 0.48}));
    EXPECT_TRUE(near(home.ColorAt(350, 165), {0.93, 0.25, 0.48}));
    int yellow = 0;
    for (int x = 120; x < 330; ++x) {
        const std::array<double, 3> rgb = home.ColorAt(x, 162);
        yellow += rgb[0] > 0.9 && rgb[1] > 0.75 && rgb[2] < 0.5 ? 1 : 0;
    }
    EXPECT_GT(yellow, 20);
    // The play button is orange and the duel button violet, over a violet backdrop.
    EXPECT_TRUE(near(home.ColorAt(140, 370), {1.0, 0.6, 0.0}));
    EXPECT_TRUE(near(home.ColorAt(140, 475), {0.4, 0.25, 0.72}));
    EXPECT_TRUE(near(home.ColorAt(225, 250), {0.27, 0.16, 0.45}));
}

// A window's point for a point of the game's canvas, given from the canvas's middle in its
// units: the canvas keeps its reference width, 1080 units, across the window.
struct WindowShape {
    int width;
    int height;
    int X(float canvasX) const {
        return static_cast<int>(static_cast<float>(width) / 2.0f + canvasX * Scale());
    }
    int Y(float canvasY) const {
        return static_cast<int>(static_cast<float>(height) / 2.0f - canvasY * Scale());
    }
    float Scale() const { return static_cast<float>(width) / 1080.0f; }
};

bool Greenish(const std::array<double, 3>& rgb) {
    return rgb[1] > rgb[0] + 0.1 && rgb[1] > rgb[2] + 0.1;
}

TEST_F(TesselWindowTest, TheLoginShowsNoEmptyBarAndATappableRememberMeAndTheMapReachesTheBottom) {
    // The desktop's window and a phone's taller screen (390 x 844 points).
    for (const WindowShape shape : {WindowShape{450, 800}, WindowShape{390, 844}}) {
        SCOPED_TRACE(shape.height);
        const Testing::TemporaryDirectory folder;
        const auto tap = [&](double time, float canvasX, float canvasY) {
            std::ostringstream lines;
            lines << time << " down " << shape.X(canvasX) << " " << shape.Y(canvasY) << "\n"
                  << time + 0.05 << " up " << shape.X(canvasX) << " " << shape.Y(canvasY) << "\n";
            return lines.str();
        };
        // The remember-me box, the guest button, the day's bonus's Collect and the home
        // screen's Play, in canvas units from the middle.
        constexpr float BOX_X = -340.0f;
        constexpr float BOX_Y = 500.0f;
        std::ostringstream script;
        script << "0 wait scene LoginScene\n"
               << "1.0 screenshot " << (folder / "login.png").string() << "\n"
               << tap(1.1, BOX_X, BOX_Y) << "1.4 screenshot " << (folder / "ticked.png").string()
               << "\n"
               << tap(1.5, 0.0f, 220.0f) << "1.6 wait popup DailyBonusPopup\n"
               << tap(2.6, 0.0f, -420.0f) << tap(3.6, 0.0f, 100.0f) << "3.7 wait scene LevelScene\n"
               << "5.5 screenshot " << (folder / "map.png").string() << "\n5.6 quit\n";
        const ClientRun run =
            RunClient(folder, script.str(),
                      "--size " + std::to_string(shape.width) + "x" + std::to_string(shape.height));
        ASSERT_EQ(run.exitCode, 0) << run.err;

        const Picture login(folder / "login.png");
        ASSERT_TRUE(login.IsLoaded()) << IMG_GetError();
        // Below the buttons, where the progress bar shows while a login is sent, the screen's
        // dark background shows right across while nothing is under way.
        for (int x = shape.width / 10; x < shape.width * 9 / 10; x += 6) {
            for (const float y : {-650.0f, -690.0f}) {
                EXPECT_LT(Brightness(login.ColorAt(x, shape.Y(y))), 0.3) << x << " " << y;
            }
        }
        // The box is white inside, at least 40 points across, with the background beside it,
        // and empty until it is tapped; the tap shows the tick's green in it.
        const int boxX = shape.X(BOX_X);
        const int boxY = shape.Y(BOX_Y);
        const int half = static_cast<int>(40.0f * shape.Scale());
        for (const auto& [dx, dy] : {std::pair{-half, 0}, std::pair{half, 0}, std::pair{0, -half},
                                     std::pair{0, half}, std::pair{0, 0}}) {
            EXPECT_GT(Brightness(login.ColorAt(boxX + dx, boxY + dy)), 0.9) << dx << " " << dy;
        }
        EXPECT_LT(Brightness(login.ColorAt(boxX - 2 * half, boxY)), 0.3);
        EXPECT_GE(EdgeFrom(login, boxX, boxY, 1) - EdgeFrom(login, boxX, boxY, -1), 40);
        const Picture ticked(folder / "ticked.png");
        ASSERT_TRUE(ticked.IsLoaded()) << IMG_GetError();
        EXPECT_TRUE(Greenish(ticked.ColorAt(boxX, boxY + 3)));

        // The map's grass reaches the bottom edge of the window: no band of background under it.
        const Picture map(folder / "map.png");
        ASSERT_TRUE(map.IsLoaded()) << IMG_GetError();
        int grass = 0;
        for (int x = 4; x < shape.width - 4; x += 8) {
            grass += Greenish(map.ColorAt(x, shape.height - 4)) ? 1 : 0;
        }
        EXPECT_GT(grass, shape.width / 8 / 2) << "of " << shape.width / 8;
    }
}

TEST_F(TesselWindowTest, AResizedWindowShowsTheBoardAsAWindowOpenedAtThatSize) {
    const Testing::TemporaryDirectory folder;
    const ClientRun plain = RunClient(folder, "0.5 board\n0.6 quit\n");
    const ClientRun resized =
        RunClient(folder, "0.5 size 450 950\n3 board\n3 screenshot " +
                              (folder / "resized.png").string() + "\n3.1 quit\n");
    const ClientRun opened =
        RunClient(folder, "3 board\n3.1 quit\n", LevelArguments() + " --size 450x950");
    for (const ClientRun* run : {&plain, &resized, &opened}) {
        ASSERT_EQ(run->exitCode, 0) << run->err;
        ASSERT_EQ(run->boards.size(), 1u) << run->err;
    }
    // A taller window fits the board to its new screen exactly as to a screen of that size
    // from the start, and draws it there.
    EXPECT_EQ(resized.boards[0]["cellPixels"], opened.boards[0]["cellPixels"]);
    EXPECT_NE(resized.boards[0]["cellPixels"], plain.boards[0]["cellPixels"]);
    const Picture picture(folder / "resized.png");
    ASSERT_TRUE(picture.IsLoaded()) << IMG_GetError();
    ASSERT_EQ(picture.Height(), 950);
    ExpectFruitInTheirCells(picture, resized.boards[0]);

    // A window wider than a phone shows the same screen between two bars, and the mouse plays
    // it where it shows: a drag between the cells' window points makes the replay's move.
    const nlohmann::json& pixels = plain.boards[0]["cellPixels"];
    constexpr int WIDE = 700;
    const int bar = (WIDE - 450) / 2;
    const auto point = [&](int cell) {
        return std::to_string(pixels[static_cast<std::size_t>(cell)][0].get<int>() + bar) + " " +
               std::to_string(pixels[static_cast<std::size_t>(cell)][1].get<int>());
    };
    const ClientRun wide =
        RunClient(folder, "0.5 size " + std::to_string(WIDE) + " 800\n" + "3 down " +
                              point(MOVE_FROM) + "\n" + "3.05 move " + point(MOVE_TO) + "\n" +
                              "3.1 up " + point(MOVE_TO) + "\n" + "5.5 board\n5.6 quit\n");
    ASSERT_EQ(wide.exitCode, 0) << wide.err;
    ASSERT_EQ(wide.boards.size(), 1u) << wide.err;
    EXPECT_EQ(wide.boards[0]["cellPixels"], pixels);
    const nlohmann::json replayed = ReplayedBoard();
    EXPECT_EQ(wide.boards[0]["board"]["cells"], replayed["cells"]);
    EXPECT_EQ(wide.boards[0]["board"]["score"], replayed["score"]);
}

TEST_F(TesselWindowTest, ClosingTheWindowSavesTheLastFrameDrawnAsTheScreenshot) {
    const Testing::TemporaryDirectory folder;
    const std::filesystem::path screenshot = folder / "closed.png";
    const ClientRun run = RunClient(
        folder, "4 board\n", LevelArguments() + " --screenshot '" + screenshot.string() + "'",
        Ending::ByThePlayer);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.boards.size(), 1u) << run.err;
    const nlohmann::json& shown = run.boards[0];
    ASSERT_FALSE(shown["popupOpen"].get<bool>());
    const Picture closed(screenshot);
    ASSERT_TRUE(closed.IsLoaded()) << IMG_GetError();
    // No move was made: every plain fruit of the board shows in its colour in its cell.
    ExpectFruitInTheirCells(closed, shown);
}

// The player's data a run left in the folder, read as the next start would find it.
struct StoredLives {
    int lives = -1;
    bool levelInPlay = false;
};

StoredLives ReadStoredLives(const Testing::TemporaryDirectory& folder) {
    auto opened = Platform::Sqlite::SqliteKeyValueStore::Open(folder / "data" / "player.db");
    EXPECT_TRUE(opened) << opened.error;
    if (!opened) {
        return {};
    }
    return {opened.store->GetInt(Game::Common::StoredKeys::NUM_LIVES, -1),
            opened.store->HasKey(Game::Common::StoredKeys::LEVEL_IN_PLAY)};
}

// The board printed once play has begun: the run is ended from outside once it is printed.
constexpr std::string_view BOARD_IN_PLAY = "0 wait play\n0.5 board\n";

TEST_F(TesselWindowTest, ClosingTheWindowDuringALevelCostsALifeAsLeavingItDoes) {
    const Testing::TemporaryDirectory folder;
    const ClientRun run =
        RunClient(folder, std::string(BOARD_IN_PLAY), LevelArguments(), Ending::ByThePlayer);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.boards.size(), 1u) << run.err;

    const StoredLives stored = ReadStoredLives(folder);
    EXPECT_EQ(stored.lives, 4);
    EXPECT_FALSE(stored.levelInPlay);
}

TEST_F(TesselWindowTest, AClientKilledDuringALevelLosesTheLifeAtItsNextStart) {
    const Testing::TemporaryDirectory folder;
    const ClientRun killed =
        RunClient(folder, std::string(BOARD_IN_PLAY), LevelArguments(), Ending::KilledOutright);
    ASSERT_EQ(killed.exitCode, 128 + SIGKILL) << killed.err;
    ASSERT_EQ(killed.boards.size(), 1u) << killed.err;
    // Nothing ran after the kill: the level is still marked as in play, the life not taken.
    const StoredLives afterKill = ReadStoredLives(folder);
    EXPECT_EQ(afterKill.lives, 5);
    EXPECT_TRUE(afterKill.levelInPlay);

    // The next start, at the home screen, settles it; quitting there costs nothing more.
    const ClientRun next = RunClient(folder, "1.0 quit\n", "");
    ASSERT_EQ(next.exitCode, 0) << next.err;
    EXPECT_NE(next.err.find("Level 1 was still being played"), std::string::npos) << next.err;
    const StoredLives afterNextStart = ReadStoredLives(folder);
    EXPECT_EQ(afterNextStart.lives, 4);
    EXPECT_FALSE(afterNextStart.levelInPlay);
}

} // namespace
} // namespace Tessel::Desktop
