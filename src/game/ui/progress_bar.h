// The score bar of the in-game display: a bar that fills from its left end as the score grows
// towards the third star's score, with three star markers that light once their scores are reached.
#pragma once

#include "core/node.h"

namespace Tessel::Core {
class Image;
}

namespace Tessel::Game::UI {

class ProgressStar;

class ProgressBar final : public Core::Attachment {
public:
    static constexpr int MIN_PERCENT = 10; // the least the filled part shows, percent

    Core::Image* progressBarGrey = nullptr; // the empty bar, which the filled part covers
    Core::Image* progressBarColor = nullptr;
    Core::Image* progressBarLights = nullptr; // the filled part's glow
    ProgressStar* star1Image = nullptr;
    ProgressStar* star2Image = nullptr;
    ProgressStar* star3Image = nullptr;
    int star1 = 0; // scores of the three stars; star3 must be above 0
    int star2 = 0;
    int star3 = 0;
    bool star1Achieved = false;
    bool star2Achieved = false;
    bool star3Achieved = false;

    // Built with its display, not copied.
    std::unique_ptr<Core::Attachment> Clone() const override { return nullptr; }

    // Takes the three stars' scores and shows an empty bar with every star dark and still to
    // reach.
    void Fill(int score1, int score2, int score3);
    // Fills the bar to the score, lights each star the score reaches for the first time with
    // the sound "StarProgressBar", and places the markers at their scores along the bar.
    void UpdateProgressBar(int score);
    // `value` in percent of star3, rounded down.
    int GetProgressValue(int value) const;
};

} // namespace Tessel::Game::UI
