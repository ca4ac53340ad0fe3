/*
 * Draws the score bar from the grey bar's current width and the score's share of the third star's
 * score. Fill stores the three scores, draws the bar for a score of 0 and then resets the stars;
 * later calls to UpdateProgressBar redraw everything and light the stars newly reached. The
 * achieved flags carry over between those calls and keep a star from lighting twice.
 */
#include "game/ui/progress_bar.h"

#include "core/engine.h"
#include "core/graphic.h"
#include "core/rect_layout.h"
#include "game/ui/progress_star.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>

namespace Tessel::Game::UI {
namespace {

// An interface element's place in its parent: its pivot's offset from its anchors.
Core::Vector3 LocalPosition(const Core::Node& node) {
    const auto* layout = node.Find<Core::RectLayout>();
    if (!layout) {
        return node.localPosition;
    }
    return {layout->offset.x, layout->offset.y, node.localPosition.z};
}

// Mirrors LocalPosition: with a layout, x and y go to its offset and only z to the node, so a
// position read from one element can be written to another.
void SetLocalPosition(Core::Node& node, Core::Vector3 position) {
    if (auto* layout = node.Find<Core::RectLayout>()) {
        layout->offset = {position.x, position.y};
        node.localPosition.z = position.z;
        Core::Relayout(node);
    } else {
        node.localPosition = position;
    }
}

void SetWidth(Core::Node& node, float width) {
    auto* layout = node.Find<Core::RectLayout>();
    if (!layout) {
        return;
    }
    const Core::Node* parent = node.GetParent();
    // The width is the anchors' span of the parent plus extraSize, so the span is taken off first.
    // In a parent 800 wide with anchors at 0.25 and 0.75, a width of 500 needs an extraSize of
    // 100.
    const float anchorSpan =
        (parent ? parent->rect.width : 0.0f) * (layout->anchorMax.x - layout->anchorMin.x);
    layout->extraSize.x = width - anchorSpan;
    Core::Relayout(node);
}

} // namespace

void ProgressBar::Fill(int score1, int score2, int score3) {
    star1 = score1;
    star2 = score2;
    star3 = score3;
    // Needs the scores stored above. The flags are cleared after it, so that a star with a score
    // of 0, which this call counts as reached, starts out dark like the others.
    UpdateProgressBar(0);
    star1Achieved = false;
    star2Achieved = false;
    star3Achieved = false;
    // A restart in the same scene shows every star to reach as dark again.
    for (ProgressStar* marker : {star1Image, star2Image, star3Image}) {
        if (marker) {
            marker->Deactivate();
        }
    }
}

int ProgressBar::GetProgressValue(int value) const {
    assert(star3 > 0 && "the bar's length is the third star's score");
    // Where asserts are compiled out, this avoids a division by zero, and the filled part then
    // stays at MIN_PERCENT.
    if (star3 <= 0) {
        return 0;
    }
    // Widened before the multiplication, since a 32-bit int would overflow for values above about
    // 21 million. The fraction is dropped: 1250 of 3000 gives 41.
    return static_cast<int>(static_cast<std::int64_t>(value) * 100 / star3);
}

void ProgressBar::UpdateProgressBar(int score) {
    if (!progressBarGrey) {
        return;
    }
    const Core::Node& grey = progressBarGrey->GetNode();
    const float width = Core::CurrentRect(grey).width;
    const Core::Vector3 greyPosition = LocalPosition(grey);

    // Percentages are kept whole until the end, so round scores give round sizes.
    const auto percent = static_cast<float>(std::clamp(GetProgressValue(score), MIN_PERCENT, 100));
    for (Core::Image* part : {progressBarColor, progressBarLights}) {
        if (part) {
            SetWidth(part->GetNode(), width * percent / 100.0f);
            // Shifting the middle left by half the missing width keeps the left ends together when
            // the pivots are central. With a width of 600 at 40 percent, the part is 240 wide and
            // moves 180 left, so both start 300 left of the grey bar's middle.
            SetLocalPosition(part->GetNode(), {greyPosition.x - width * (100.0f - percent) / 200.0f,
                                               greyPosition.y, greyPosition.z});
        }
    }

    const std::array<int, 3> scores{star1, star2, star3};
    const std::array<bool*, 3> achieved{&star1Achieved, &star2Achieved, &star3Achieved};
    const std::array<ProgressStar*, 3> markers{star1Image, star2Image, star3Image};
    for (std::size_t k = 0; k < markers.size(); ++k) {
        // The flag stays set even if a later score is lower. One jump in score can light several
        // stars, each with its own sound.
        if (score >= scores[k] && !*achieved[k]) {
            *achieved[k] = true;
            if (markers[k]) {
                markers[k]->Activate();
            }
            GetNode().GetEngine().GetSoundPlayer().PlaySound("StarProgressBar");
        }
    }

    // The third marker ends the bar; the others stand at their share of the third's score.
    const std::array<int, 3> shares{GetProgressValue(star1), GetProgressValue(star2), 100};
    for (std::size_t k = 0; k < markers.size(); ++k) {
        if (markers[k]) {
            SetLocalPosition(markers[k]->GetNode(),
                             {greyPosition.x + width * static_cast<float>(shares[k]) / 100.0f,
                              greyPosition.y, greyPosition.z});
        }
    }
}

} // namespace Tessel::Game::UI
