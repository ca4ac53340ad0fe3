#include "core/engine.h"
#include "core/node.h"

#include <gtest/gtest.h>
#include <vector>

namespace Tessel::Core {
namespace {

class CountsActivation final : public Component {
public:
    int* enables;
    int* disables;
    CountsActivation(int* e, int* d) : enables(e), disables(d) {}
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<CountsActivation>(enables, disables);
    }
    void OnEnable() override { ++*enables; }
    void OnDisable() override { ++*disables; }
};

TEST(NodeTest, ACloneCopiesTheLookTheComponentsAndTheChildren) {
    Engine engine;
    Node original(engine, "candy");
    original.tag = "Tile";
    original.sprite = {"Game/RedCandy", 1.0f, 1.0f};
    original.sortingOrder = 3;
    original.AddComponent<Animator>();
    original.CreateChild("glow").AddComponent<ParticleSystem>();
    auto copy = original.Clone();
    EXPECT_EQ(copy->tag, "Tile");
    EXPECT_EQ(copy->sprite.name, "Game/RedCandy");
    EXPECT_EQ(copy->sortingOrder, 3);
    ASSERT_NE(copy->GetComponent<Animator>(), nullptr);
    EXPECT_EQ(&copy->GetComponent<Animator>()->GetNode(), copy.get());
    std::vector<ParticleSystem*> particles;
    copy->GetComponentsInChildren(particles);
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_EQ(particles[0]->GetNode().GetParent(), copy.get());
}

TEST(NodeTest, ComponentsHearWhenTheirNodeChangesStateInTheTree) {
    Engine engine;
    int enables = 0;
    int disables = 0;
    Node parent(engine, "parent");
    Node& child = parent.CreateChild("child");
    child.AddComponent<CountsActivation>(&enables, &disables);
    EXPECT_EQ(enables, 1);
    parent.SetActive(false);
    EXPECT_EQ(disables, 1);
    child.SetActive(false); // already inactive in the tree: no notice
    parent.SetActive(true);
    EXPECT_EQ(enables, 1);
    child.SetActive(true);
    EXPECT_EQ(enables, 2);
    EXPECT_TRUE(child.IsActiveInHierarchy());
}

TEST(NodeTest, WorldPositionsGoThroughTheParentsTransform) {
    Engine engine;
    Node parent(engine, "canvas");
    parent.localPosition = {10.0f, 5.0f, 0.0f};
    parent.localScale = {2.0f, 2.0f, 1.0f};
    parent.localRotation = 90.0f;
    Node& child = parent.CreateChild("button");
    child.localPosition = {1.0f, 0.0f, 0.0f};
    EXPECT_NEAR(child.Position().x, 10.0f, 1e-5f);
    EXPECT_NEAR(child.Position().y, 7.0f, 1e-5f);
    child.SetPosition({4.0f, 5.0f, 0.0f});
    EXPECT_NEAR(child.localPosition.x, 0.0f, 1e-5f);
    EXPECT_NEAR(child.localPosition.y, 3.0f, 1e-5f);
    EXPECT_NEAR(child.Position().x, 4.0f, 1e-5f);
}

} // namespace
} // namespace Tessel::Core
