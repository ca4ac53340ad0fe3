// The detectors that find the lines of a board: horizontal, vertical, T-shaped and L-shaped.
#pragma once

namespace Tessel::Game::Common {

class MatchDetector {
public:
    virtual ~MatchDetector() = default;
};

class HorizontalMatchDetector final : public MatchDetector {};
class VerticalMatchDetector final : public MatchDetector {};
class TshapedMatchDetector final : public MatchDetector {};
class LshapedMatchDetector final : public MatchDetector {};

} // namespace Tessel::Game::Common
