/*
 * Checks a pool that hands out copies of a template node and takes them back for reuse. Copies are
 * children of the node that carries the pool; taking one sets it live, and returning it makes it
 * dormant and cancels what was pending for it, such as a timed return or a tween. Time moves when
 * a test advances the engine, so the moments at which copies return can be compared exactly.
 */
#include "core/engine.h"
#include "core/object_pool.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace Tessel::Core {
namespace {

class ObjectPoolTest : public ::testing::Test {
protected:
    // Passes ownership of the template on to the pool and gives each pool a node of its own, so
    // one test can hold several. A size of 0 leaves the first copy to be made on demand.
    ObjectPool& MakePool(std::unique_ptr<Node> templateObject, int initialSize = 0) {
        Node& poolNode = root.CreateChild("pool");
        return poolNode.Attach<ObjectPool>(std::move(templateObject), initialSize);
    }
    std::unique_ptr<Node> Template(std::string name) {
        return std::make_unique<Node>(engine, std::move(name));
    }

    // Declared before root because nodes are built with the engine; members are destroyed in
    // reverse order, so the engine outlives the nodes.
    Engine engine;
    Node root{engine, "scene"};
};

TEST_F(ObjectPoolTest, InitializeMakesInactiveCopiesUnderThePoolMarkedWithIt) {
    ObjectPool& pool = MakePool(Template("effect"), 3);
    pool.Initialize();
    EXPECT_EQ(pool.ReadyCount(), 3u);
    for (const auto& copy : pool.GetNode().Children()) {
        EXPECT_FALSE(copy->IsLiveSelf());
        ASSERT_NE(copy->Find<PooledObject>(), nullptr);
        EXPECT_EQ(copy->Find<PooledObject>()->pool, &pool);
    }
}

TEST_F(ObjectPoolTest, AnEmptyPoolMakesANewCopyEvenIfNeverInitialized) {
    ObjectPool& pool = MakePool(Template("candy"));
    Node& first = pool.GetObject();
    Node& second = pool.GetObject();
    EXPECT_NE(&first, &second);
    EXPECT_TRUE(first.IsLiveSelf());
    EXPECT_EQ(pool.CopyCount(), 2u);
}

TEST_F(ObjectPoolTest, AnEmptyPoolDoublesItsCopiesSoThatItGrowsOnlyAFewTimes) {
    ObjectPool& pool = MakePool(Template("candy"), 3);
    pool.Initialize();
    std::set<Node*> taken;
    // Three takes use up the 3 copies and the fourth doubles them to 6, leaving 2 ready. Of the
    // next three takes, two use those and the third doubles 6 to 12.
    for (int i = 0; i < 4; ++i) {
        taken.insert(&pool.GetObject());
    }
    EXPECT_EQ(taken.size(), 4u);
    EXPECT_EQ(pool.CopyCount(), 6u);
    EXPECT_EQ(pool.ReadyCount(), 2u);
    for (int i = 0; i < 3; ++i) {
        taken.insert(&pool.GetObject());
    }
    EXPECT_EQ(pool.CopyCount(), 12u);
    for (const auto& copy : pool.GetNode().Children()) {
        EXPECT_EQ(copy->IsLiveSelf(), taken.contains(copy.get()));
    }
}

TEST_F(ObjectPoolTest, ReturningTwiceKeepsTheObjectOnceSoTwoTakesGiveTwoCopies) {
    ObjectPool& pool = MakePool(Template("candy"));
    Node& object = pool.GetObject();
    pool.ReturnObject(object);
    // If the second return were stored as well, the pool would hold the same node twice and hand
    // it to two users at once.
    pool.ReturnObject(object);
    EXPECT_EQ(pool.ReadyCount(), 1u);
    Node& a = pool.GetObject();
    Node& b = pool.GetObject();
    EXPECT_NE(&a, &b);
}

TEST_F(ObjectPoolTest, ResetReturnsEveryActiveCopy) {
    ObjectPool& pool = MakePool(Template("candy"), 2);
    pool.Initialize();
    std::set<Node*> taken;
    for (int i = 0; i < 5; ++i) {
        taken.insert(&pool.GetObject());
    }
    // With doubling, 5 takes from 2 copies grow the pool to 4 and then 8, so some copies were
    // never taken. Ready and total counts must agree all the same.
    pool.Reset();
    EXPECT_EQ(pool.ReadyCount(), pool.CopyCount());
    EXPECT_GE(pool.CopyCount(), 5u);
    for (const auto& copy : pool.GetNode().Children()) {
        EXPECT_FALSE(copy->IsLiveSelf());
    }
}

TEST_F(ObjectPoolTest, AWarmPoolHandsOutTheSameCopiesAgain) {
    ObjectPool& pool = MakePool(Template("candy"), 4);
    pool.Initialize();
    std::set<Node*> first;
    for (int i = 0; i < 4; ++i) {
        first.insert(&pool.GetObject());
    }
    pool.Reset();
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(first.contains(&pool.GetObject()));
    }
    EXPECT_EQ(pool.CopyCount(), 4u);
}

TEST_F(ObjectPoolTest, AnAutoKilledCopyReturnsItselfAfterItsTimeFromEachActivation) {
    auto effect = Template("burst");
    effect->Attach<AutoKillPooled>(0.5);
    ObjectPool& pool = MakePool(std::move(effect));
    Node& copy = pool.GetObject();
    AutoKillPooled* autoKill = copy.Find<AutoKillPooled>();
    ASSERT_NE(autoKill->pooledObject, nullptr);
    engine.Advance(SecondsToMicroseconds(0.3));
    EXPECT_DOUBLE_EQ(autoKill->AccTime(), 0.3);
    EXPECT_TRUE(copy.IsLiveSelf());
    engine.Advance(SecondsToMicroseconds(0.2));
    EXPECT_FALSE(copy.IsLiveSelf());
    EXPECT_EQ(pool.ReadyCount(), 1u);

    Node& again = pool.GetObject();
    ASSERT_EQ(&again, &copy);
    engine.Advance(SecondsToMicroseconds(0.4));
    EXPECT_TRUE(again.IsLiveSelf());
    pool.ReturnObject(again); // returned early: its pending return is dropped
    // The clock stands at 0.9 s here. The dropped return was due at 1.0 s and the new one is due
    // at 1.4 s, so advancing to 1.1 s passes the old moment only.
    Node& third = pool.GetObject();
    engine.Advance(SecondsToMicroseconds(0.2));
    EXPECT_TRUE(third.IsLiveSelf());
}

TEST_F(ObjectPoolTest, ResetAlsoTakesBackCopiesThatWereOnlyDeactivated) {
    ObjectPool& pool = MakePool(Template("candy"));
    // Switched off without ReturnObject, this copy is not among the ready ones. Reset therefore
    // cannot pick out what to take back by which copies are live.
    pool.GetObject().SetLive(false);
    pool.Reset();
    EXPECT_EQ(pool.ReadyCount(), 1u);
}

TEST_F(ObjectPoolTest, AReturnedCopyIsNoLongerMovedByItsTweens) {
    ObjectPool& pool = MakePool(Template("candy"));
    Node& piece = pool.GetObject();
    bool completed = false;
    engine.GetTweens().Move(piece, {3.0f, 0.0f, 0.0f}, 0.4, Easing::Linear,
                            [&] { completed = true; });
    pool.ReturnObject(piece);
    Node& again = pool.GetObject();
    again.SetPosition({1.0f, 1.0f, 0.0f});
    // Goes past the 0.4 s the tween would have taken: had it survived the return, it would have
    // moved the reused copy and set the flag.
    engine.Advance(SecondsToMicroseconds(1.0));
    EXPECT_FALSE(completed);
    EXPECT_EQ(again.Position(), (Vector3{1.0f, 1.0f, 0.0f}));
}

TEST_F(ObjectPoolTest, EffectTemplatesScheduleNothingAndADestroyedEffectIsForgotten) {
    auto effect = Template("burst");
    effect->Attach<AutoKillPooled>(0.5);
    Node& owner = root.CreateChild("pool");
    ObjectPool& pool = owner.Attach<ObjectPool>(std::move(effect), 2);
    pool.Initialize();
    // Neither the template nor the two dormant copies may start their timers; going live is what
    // starts them.
    EXPECT_FALSE(engine.NextDueTime().has_value());
    pool.GetObject();
    EXPECT_TRUE(engine.NextDueTime().has_value());
    // Frees the copies directly, without an engine step, so the pending return must leave the
    // clock with its copy. Otherwise the last advance would reach a freed event.
    root.DetachChild(owner).reset(); // the scene goes away while the effect plays
    EXPECT_FALSE(engine.NextDueTime().has_value());
    engine.Advance(SecondsToMicroseconds(1.0));
}

TEST_F(ObjectPoolTest, AnUnseenCopyTakesNoCopyButReturnsWhenAndInTheOrderACopyWould) {
    // A copy and an unseen pass, started at the same moment, wake at the same time and in the
    // order they began, between the timed events around them.
    auto effect = Template("burst");
    effect->Attach<AutoKillPooled>(0.5);
    ObjectPool& pool = MakePool(std::move(effect), 1);
    pool.Initialize();
    struct Mark final : TimedEvent {
        Mark(std::vector<int>& marks, int mark) : log(marks), id(mark) {}
        std::vector<int>& log;
        int id;
        void OnDue() override { log.push_back(id); }
    };
    std::vector<int> log;
    Mark before(log, 1);
    Mark after(log, 2);
    Scheduler& scheduler = engine.GetScheduler();
    const Microseconds due = SecondsToMicroseconds(0.5);
    scheduler.Schedule(due, before);
    // No copy is taken, yet the pass puts the same 0.5 s on the clock as a live copy would, so the
    // clock still stops at that moment.
    pool.PassUnseen();
    scheduler.Schedule(due, after);
    EXPECT_EQ(pool.ReadyCount(), 1u);
    EXPECT_EQ(engine.NextDueTime(), due);
    engine.Advance(due);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    EXPECT_FALSE(engine.NextDueTime().has_value());
    EXPECT_EQ(pool.CopyCount(), 1u);

    // Passes at the same moment hold the clock once; a later one holds it at its own moment.
    pool.PassUnseen();
    pool.PassUnseen();
    engine.Advance(SecondsToMicroseconds(0.2));
    pool.PassUnseen();
    // The clock stood at 0.5 s when the first two passes began, so they fall due at 1.0 s; the
    // third began at 0.7 s and falls due at 1.2 s.
    EXPECT_EQ(engine.NextDueTime(), due + SecondsToMicroseconds(0.5));
    engine.Advance(SecondsToMicroseconds(0.3));
    EXPECT_EQ(engine.NextDueTime(), due + SecondsToMicroseconds(0.7));
    engine.Advance(SecondsToMicroseconds(0.2));
    EXPECT_FALSE(engine.NextDueTime().has_value());
}

TEST_F(ObjectPoolTest, ResetAndThePoolsEndDropTheUnseenReturns) {
    auto effect = Template("burst");
    effect->Attach<AutoKillPooled>(0.5);
    Node& owner = root.CreateChild("pool");
    ObjectPool& pool = owner.Attach<ObjectPool>(std::move(effect));
    pool.PassUnseen();
    pool.PassUnseen();
    // Two passes are outstanding here, and Reset must drop both although no copy was ever made for
    // them.
    pool.Reset();
    EXPECT_FALSE(engine.NextDueTime().has_value());
    pool.PassUnseen();
    root.DetachChild(owner).reset();
    EXPECT_FALSE(engine.NextDueTime().has_value());

    ObjectPool& plain = MakePool(Template("candy"));
    plain.PassUnseen(); // a copy that never returns itself leaves nothing on the clock
    EXPECT_FALSE(engine.NextDueTime().has_value());
}

} // namespace
} // namespace Tessel::Core
