/*
 * Checks how a Slider turns pointer positions and direct calls into a value between 0 and 1. The
 * tests call the pointer handlers themselves with events from At, and a listener collects each
 * value the slider reports. An exact comparison with that list shows both missing and repeated
 * notices.
 */
#include "core/engine.h"
#include "core/slider.h"

#include <gtest/gtest.h>
#include <vector>

namespace Tessel::Core {
namespace {

class SliderTest : public ::testing::Test {
protected:
    SliderTest() {
        // The element spans x from 100 to 500, so a pointer at 200 is (200 - 100) / 400 = 0.25 of
        // the way.
        object.rect = {100.0f, 0.0f, 400.0f, 50.0f};
        slider.onValueChanged.AddListener([this](float value) { changes.push_back(value); });
    }

    PointerEventData At(float x, PointerButton button = PointerButton::Primary) const {
        PointerEventData event;
        event.button = button;
        event.position = {x, 25.0f};
        return event;
    }

    Engine engine;
    Node object{engine, "SoundSlider"};
    Slider& slider = object.Attach<Slider>();
    std::vector<float> changes;
};

TEST_F(SliderTest, ThePointerSetsTheValueAlongTheElementAndEachChangeIsToldOnce) {
    slider.OnPointerDown(At(200.0f));
    // The same position gives the same value, so it adds no entry to the list.
    slider.OnDrag(At(200.0f));
    slider.OnDrag(At(600.0f)); // past the right edge
    slider.OnDrag(At(0.0f));   // past the left edge
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 1.0f, 0.0f}));
}

TEST_F(SliderTest, ATwoPositionSliderSnapsToWholeNumbers) {
    slider.wholeNumbers = true;
    // 0.45 rounds to 0, which the slider already holds, so only the later rounding of 0.55 to 1 is
    // reported.
    slider.OnPointerDown(At(280.0f)); // 0.45 of the way
    slider.OnDrag(At(320.0f));        // 0.55 of the way
    EXPECT_EQ(changes, (std::vector<float>{1.0f}));
    slider.SetValue(0.2f);
    EXPECT_EQ(slider.GetValue(), 0.0f);
}

TEST_F(SliderTest, AValueSetWithoutNoticeIsConstrainedButUntold) {
    slider.SetValueWithoutNotify(3.0f);
    EXPECT_EQ(slider.GetValue(), 1.0f);
    EXPECT_TRUE(changes.empty());
}

TEST_F(SliderTest, ANonInteractableSliderAndOtherButtonsChangeNothing) {
    slider.OnPointerDown(At(300.0f, PointerButton::Secondary));
    slider.interactable = false;
    slider.OnPointerDown(At(300.0f));
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(slider.GetValue(), 0.0f);
}

} // namespace
} // namespace Tessel::Core
