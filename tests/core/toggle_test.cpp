/*
 * Checks toggles alone and in a group that keeps one of them on. The fixture puts two toggles in
 * one group and writes each change to a shared list as name and state, so the tests can compare
 * the order of notices as well as the final states.
 */
#include "core/engine.h"
#include "core/toggle.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Core {
namespace {

class ToggleTest : public ::testing::Test {
protected:
    ToggleTest() {
        group = &root.Attach<ToggleGroup>();
        // The order fixes the indexes used below: toggles[0] is Girl and toggles[1] is Boy.
        for (const char* name : {"Girl", "Boy"}) {
            Node& object = root.CreateChild(name);
            Toggle& toggle = object.Attach<Toggle>();
            toggle.graphic = &object.CreateChild("Checkmark");
            toggle.SetGroup(group);
            // The name is copied as a pointer to a string literal, so it stays valid after the
            // loop has ended.
            toggle.onValueChanged.AddListener([this, name](bool on) {
                changes.push_back(std::string(name) + (on ? ":on" : ":off"));
            });
            toggles.push_back(&toggle);
        }
    }

    Engine engine;
    Node root{engine, "Avatars"};
    ToggleGroup* group = nullptr;
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
};

TEST_F(ToggleTest, TurningOneOnTurnsTheOthersOfItsGroupOff) {
    toggles[0]->SetIsOn(true);
    // The toggle that was on reports off before the clicked one reports on.
    toggles[1]->OnPointerClick({});
    EXPECT_FALSE(toggles[0]->IsOn());
    EXPECT_TRUE(toggles[1]->IsOn());
    EXPECT_EQ(changes, (std::vector<std::string>{"Girl:on", "Girl:off", "Boy:on"}));
    EXPECT_FALSE(toggles[0]->graphic->IsLiveSelf());
    EXPECT_TRUE(toggles[1]->graphic->IsLiveSelf());
}

TEST_F(ToggleTest, AClickCannotTurnOffTheGroupsLastToggleUnlessTheGroupAllowsIt) {
    toggles[0]->SetIsOn(true);
    // Girl is the only one on, so the click is ignored until the group allows having none on.
    toggles[0]->OnPointerClick({});
    EXPECT_TRUE(toggles[0]->IsOn());
    group->allowSwitchOff = true;
    toggles[0]->OnPointerClick({});
    EXPECT_FALSE(toggles[0]->IsOn());
}

TEST_F(ToggleTest, AToggleOutsideAGroupFlipsAndANonInteractableOneDoesNot) {
    // Leaving the group lets a click turn the toggle off again, and takes it off the group's list,
    // where one toggle remains.
    toggles[0]->SetGroup(nullptr);
    toggles[0]->OnPointerClick({});
    toggles[0]->OnPointerClick({});
    toggles[1]->interactable = false;
    toggles[1]->OnPointerClick({});
    EXPECT_EQ(changes, (std::vector<std::string>{"Girl:on", "Girl:off"}));
    EXPECT_EQ(group->Toggles().size(), 1u);
}

} // namespace
} // namespace Tessel::Core
