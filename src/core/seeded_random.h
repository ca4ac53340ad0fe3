// The board's random generator: every random choice that changes the board comes from it, so
// both clients of a duel, on every platform, draw the same numbers from the same 32-bit seed.
#pragma once

#include <cassert>
#include <cstdint>
#include <random>

namespace Tessel::Core {

class SeededRandom {
public:
    explicit SeededRandom(std::uint32_t seed) : engine_(seed) {}

    // An integer v with minimum <= v < maximum. The reduction is fixed here rather than left to
    // a standard distribution, whose output differs between standard libraries.
    int Range(int minimum, int maximum) {
        assert(minimum < maximum);
        const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maximum) - minimum);
        return static_cast<int>(static_cast<std::int64_t>(minimum) +
                                static_cast<std::int64_t>(engine_() % span));
    }

private:
    std::mt19937 engine_;
};

} // namespace Tessel::Core
