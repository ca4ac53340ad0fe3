/*
 * Checks the tree of nodes: cloning, lookup of attachments, notices of going live or dormant,
 * world positions, and the end of a node's life. Small attachment classes make calls observable by
 * counting into integers that belong to the test. Destroying a node has two stages: it leaves the
 * tree and its references turn false at once, while its attachments are freed by a later engine
 * step.
 */
#include "core/engine.h"
#include "core/node.h"

#include <gtest/gtest.h>
#include <vector>

namespace Tessel::Core {
namespace {

class CountsActivation final : public Attachment {
public:
    // Pointers rather than counts, so a clone adds to the same totals. The integers must outlive
    // each node that carries the attachment.
    int* enables;
    int* disables;
    CountsActivation(int* e, int* d) : enables(e), disables(d) {}
    std::unique_ptr<Attachment> Clone() const override {
        return std::make_unique<CountsActivation>(enables, disables);
    }
    void OnLive() override { ++*enables; }
    void OnDormant() override { ++*disables; }
};

TEST(NodeTest, ACloneCopiesTheLookTheComponentsAndTheChildren) {
    Engine engine;
    Node original(engine, "candy");
    original.tag = "Tile";
    original.sprite = {"Game/RedCandy", 1.0f, 1.0f};
    original.sortingOrder = 3;
    original.Attach<Animator>();
    original.CreateChild("glow").Attach<ParticleSystem>();
    auto copy = original.Clone();
    EXPECT_EQ(copy->tag, "Tile");
    EXPECT_EQ(copy->sprite.name, "Game/RedCandy");
    EXPECT_EQ(copy->sortingOrder, 3);
    ASSERT_NE(copy->Find<Animator>(), nullptr);
    // The cloned attachment must be bound to the copy; if it still named the original's node, the
    // copy would act on the wrong object.
    EXPECT_EQ(&copy->Find<Animator>()->GetNode(), copy.get());
    std::vector<ParticleSystem*> particles;
    copy->FindAllBelow(particles);
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_EQ(particles[0]->GetNode().GetParent(), copy.get());
}

class Marker : public Attachment {
public:
    std::unique_ptr<Attachment> Clone() const override { return std::make_unique<Marker>(); }
};
class ListedMarker final : public Marker {
public:
    std::unique_ptr<Attachment> Clone() const override { return std::make_unique<ListedMarker>(); }
};

TEST(NodeTest, LookupsByClassFindWhatACastFindsInTheOrderOfAttaching) {
    Engine engine;
    auto found = [](const Node& node) {
        // The first type is what is wanted and the rest are the listed classes. Marker itself is
        // not listed, yet a plain Marker must still be found, so the result has to equal that of
        // Find.
        const Marker* among = node.FindAmong<Marker, ListedMarker, Animator>();
        EXPECT_EQ(among, node.Find<Marker>());
        return among;
    };
    // A listed class among others, an unlisted one first, and none at all; on a copy as well.
    Node listed(engine, "listed");
    listed.Attach<Animator>();
    const ListedMarker& only = listed.Attach<ListedMarker>();
    EXPECT_EQ(found(listed), &only);
    const std::unique_ptr<Node> copy = listed.Clone();
    EXPECT_EQ(found(*copy), copy->Find<ListedMarker>());
    EXPECT_NE(found(*copy), nullptr);
    Node mixed(engine, "mixed");
    mixed.Attach<Animator>();
    // If listed classes were tried before the order of attaching, the later ListedMarker would win
    // here.
    const Marker& first = mixed.Attach<Marker>();
    mixed.Attach<ListedMarker>();
    EXPECT_EQ(found(mixed), &first);
    Node none(engine, "none");
    none.Attach<Animator>();
    EXPECT_EQ(found(none), nullptr);
    std::vector<Animator*> animators;
    // The search includes the node it starts from: mixed has no children, yet its own Animator is
    // found.
    mixed.FindAllBelow(animators);
    EXPECT_EQ(animators, (std::vector<Animator*>{mixed.Find<Animator>()}));
}

TEST(NodeTest, ComponentsHearWhenTheirNodeChangesStateInTheTree) {
    Engine engine;
    int enables = 0;
    int disables = 0;
    Node parent(engine, "parent");
    Node& child = parent.CreateChild("child");
    // Attaching to a node that is already live gives the notice at once, which accounts for the
    // first enable.
    child.Attach<CountsActivation>(&enables, &disables);
    EXPECT_EQ(enables, 1);
    parent.SetLive(false);
    EXPECT_EQ(disables, 1);
    child.SetLive(false); // already inactive in the tree: no notice
    // The child's own flag is still off, so the parent coming back leaves it dormant; it needs
    // both flags to be live.
    parent.SetLive(true);
    EXPECT_EQ(enables, 1);
    child.SetLive(true);
    EXPECT_EQ(enables, 2);
    EXPECT_TRUE(child.IsLive());
}

TEST(NodeTest, WorldPositionsGoThroughTheParentsTransform) {
    Engine engine;
    Node parent(engine, "canvas");
    parent.localPosition = {10.0f, 5.0f, 0.0f};
    parent.localScale = {2.0f, 2.0f, 1.0f};
    parent.localRotation = 90.0f;
    Node& child = parent.CreateChild("button");
    child.localPosition = {1.0f, 0.0f, 0.0f};
    // Scale comes first, then rotation, then offset: (1, 0) becomes (2, 0), then (0, 2), then (10,
    // 7).
    EXPECT_NEAR(child.Position().x, 10.0f, 1e-5f);
    EXPECT_NEAR(child.Position().y, 7.0f, 1e-5f);
    child.SetPosition({4.0f, 5.0f, 0.0f});
    // Setting a position runs the same steps backwards: (4, 5) less (10, 5) is (-6, 0), turned
    // back by 90 degrees it is (0, 6), and halved it is (0, 3).
    EXPECT_NEAR(child.localPosition.x, 0.0f, 1e-5f);
    EXPECT_NEAR(child.localPosition.y, 3.0f, 1e-5f);
    EXPECT_NEAR(child.Position().x, 4.0f, 1e-5f);
}

TEST(NodeTest, UnderParentsThatOnlyMoveAPositionIsTheWorldPointLessTheirOffsets) {
    Engine engine;
    Node root(engine, "scene");
    root.localPosition = {0.1f, -2.3f, 0.7f};
    Node& pool = root.CreateChild("pool");
    pool.localPosition = {1.7f, 0.3f, -0.2f};
    Node& piece = pool.CreateChild("piece");
    const Vector3 world{-3.9f, 4.45f, 0.0f};
    piece.SetPosition(world);
    // The offsets add from the parent up, as the mapping through the parents adds them.
    const Vector3 origin{(0.0f + 1.7f) + 0.1f, (0.0f + 0.3f) + -2.3f, (0.0f + -0.2f) + 0.7f};
    // Compared exactly, without a tolerance, so the grouping of the float additions above matters:
    // another order can round differently.
    EXPECT_EQ(piece.localPosition, world - origin);
}

// Counts its own destruction.
class CountsDestruction final : public Attachment {
public:
    explicit CountsDestruction(int* count) : count_(count) {}
    ~CountsDestruction() override { ++*count_; }
    std::unique_ptr<Attachment> Clone() const override { return nullptr; }

private:
    int* count_;
};

TEST(NodeTest, ADestroyedNodeLeavesTheTreeAtOnceAndItsMemoryWhenTheStepEnds) {
    Engine engine;
    Node root(engine, "scene");
    Node& popup = root.CreateChild("popup");
    Node& button = popup.CreateChild("button");
    int enables = 0;
    int disables = 0;
    int destroyed = 0;
    button.Attach<CountsActivation>(&enables, &disables);
    button.Attach<CountsDestruction>(&destroyed);
    const NodeReference popupReference = popup.Reference();
    const NodeReference buttonReference = button.Reference();

    popup.Destroy();
    EXPECT_TRUE(root.Children().empty());
    EXPECT_FALSE(popupReference);
    EXPECT_FALSE(buttonReference);
    EXPECT_TRUE(button.IsDestroyed());
    EXPECT_EQ(disables, 1);
    EXPECT_EQ(destroyed, 0); // code of its own may still be running
    popup.Destroy();         // a second time does nothing
    // The step frees popup and button with it, so the destructor runs while the counter, which is
    // declared after root, still exists.
    engine.Step(16'667);
    EXPECT_EQ(destroyed, 1);
}

TEST(NodeTest, AReferenceReadsItsNodeUntilTheNodeGoesWhichEverWay) {
    Engine engine;
    auto owned = std::make_unique<Node>(engine, "effect");
    const NodeReference reference = owned->Reference();
    EXPECT_EQ(reference.Get(), owned.get());
    EXPECT_EQ(reference, owned->Reference());
    // Here the owner frees the node directly, with no Destroy and no step, and the reference must
    // still turn false.
    owned.reset();
    EXPECT_FALSE(reference);
    EXPECT_FALSE(NodeReference());

    auto root = std::make_unique<Node>(engine, "old scene");
    const NodeReference rootReference = root->Reference();
    Node::Destroy(std::move(root)); // a root is handed over
    EXPECT_FALSE(rootReference);
}

} // namespace
} // namespace Tessel::Core
