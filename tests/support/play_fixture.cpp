/*
 * Turns (x, y) cells into the board's row-by-row indices and hands the work to the lab's rig and
 * its cell codes. Play() has to come first, since the other helpers read the board it sets up.
 */
#include "support/play_fixture.h"

#include "snapshot.h"

namespace Tessel::Testing {

using namespace Game::Common;

std::string CellName(const GameBoard& board, const Tile* tile) {
    const int index = board.CellOf(tile);
    if (index < 0) {
        return "?";
    }
    // On a board 7 wide, index 9 gives "2,1": 9 % 7 = 2 and 9 / 7 = 1.
    return std::to_string(index % board.GetLevel().width) + "," +
           std::to_string(index / board.GetLevel().width);
}

GameBoard& PlayFixture::Play(const std::vector<std::string>& rows, std::vector<CandyColor> colors,
                             int seed, int moves) {
    Level level = LevelFromRows(rows, std::move(colors));
    level.limitType = LimitType::Moves;
    level.limit = moves;
    rig.SetLevel(level, seed);
    rig.StartPlay();
    return rig.Board();
}

std::string PlayFixture::Cell(int x, int y) {
    return Lab::CellCode(Board(), static_cast<std::size_t>(Index(x, y)));
}

std::string PlayFixture::Element(int x, int y) {
    return Lab::ElementCode(Board(), static_cast<std::size_t>(Index(x, y)));
}

std::string PlayFixture::Row(int y) {
    std::string row;
    for (int x = 0; x < Width(); ++x) {
        row += (x ? " " : "") + Cell(x, y);
    }
    return row;
}

void PlayFixture::Drag(int fromX, int fromY, int toX, int toY) {
    rig.Drag(Index(fromX, fromY), Index(toX, toY));
}

void PlayFixture::RunFor(double seconds) {
    Core::Engine& engine = rig.GetEngine();
    const Core::Microseconds target = engine.Now() + Core::SecondsToMicroseconds(seconds);
    // The next due time is asked for anew after each step, so events scheduled on the way are run
    // too. One due exactly at the target still runs here.
    while (const auto next = engine.NextDueTime()) {
        if (*next > target) {
            break;
        }
        engine.Step(*next - engine.Now());
    }
    // Covers the rest, so the clock ends on the target.
    engine.Step(target - engine.Now());
}

} // namespace Tessel::Testing
