/*
 * Checks the timing, order and stopping of coroutine sequences run by a SequenceOwner on the
 * engine's clock. Recorder's sequences log each stage with the time in microseconds, so one
 * comparison covers both order and time. Starting a sequence runs it up to its first wait; after
 * that it moves on only when a test steps or advances the engine. The sequences use their Recorder
 * between waits, so it has to live as long as they can resume.
 */
#include "core/engine.h"
#include "core/sequence.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Core {
namespace {

// Sequences under test are members, as the game writes them.
class Recorder {
public:
    explicit Recorder(Engine& engine) : engine_(engine), owner(engine) {}

    // Both parameters are taken by value, because a coroutine keeps its parameters in its own
    // frame. References to the temporaries passed by the tests would dangle after the first wait.
    Sequence Waits(std::string name, std::vector<double> waits) {
        Log(name + ":start");
        for (double seconds : waits) {
            co_await Wait(seconds);
            // std::to_string writes a double with six decimals, so a wait of 0.3 is logged as
            // "a:0.300000".
            Log(name + ":" + std::to_string(seconds));
        }
        Log(name + ":end");
    }

    Sequence Parent() {
        Log("parent:start");
        // A braced list inside co_await trips g++ 12; name the waits first.
        std::vector<double> childWaits{0.5};
        co_await Waits("child", childWaits);
        Log("parent:after-child");
        co_await Wait(0.25);
        Log("parent:end");
    }

    Sequence ParentOfAnInstantChild() {
        std::vector<double> noWaits;
        co_await Waits("instant", noWaits);
        Log("parent:after-instant");
    }

    Sequence StartsAnother() {
        Log("outer:start");
        // The inner sequence runs to its first wait before Start returns, so its wake-up is
        // scheduled ahead of the outer one's below.
        owner.Start(Waits("inner", {0}));
        co_await Wait(0);
        Log("outer:end");
    }

    Sequence StopsItself() {
        co_await Wait(0.1);
        Log("self:resumed");
        // Stopping a sequence from inside does not cut it off here: the code runs on to the next
        // co_await, and from there it is not resumed.
        selfHandle.Stop();
        Log("self:runs-until-its-wait");
        co_await Wait(0);
        Log("self:never");
    }

    Sequence Frames() {
        co_await NextFrame();
        Log("next-frame:" + std::to_string(engine_.FrameCount()));
        co_await EndOfFrame();
        Log("end-of-frame:" + std::to_string(engine_.FrameCount()));
    }

    void Log(const std::string& line) { log.push_back(line + "@" + std::to_string(engine_.Now())); }

    Engine& engine_;
    SequenceOwner owner;
    SequenceHandle selfHandle;
    std::vector<std::string> log;
};

TEST(SequenceTest, StartingRunsAtOnceUpToTheFirstWait) {
    Engine engine;
    Recorder recorder(engine);
    recorder.owner.Start(recorder.Waits("a", {1.0}));
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"a:start@0"}));
}

TEST(SequenceTest, DueEventsRunInOrderOfDueTimeThenOfSchedulingWithTheClockAtTheirDueTime) {
    // b's wake-up at 0.5 s was scheduled at 0 s, before a's second wait began at 0.3 s.
    Engine engine;
    Recorder recorder(engine);
    recorder.owner.Start(recorder.Waits("a", {0.3, 0.2}));
    recorder.owner.Start(recorder.Waits("b", {0.5}));
    recorder.owner.Start(recorder.Waits("c", {0.3}));
    // One step covers all the waits, yet each line carries its own due time and not the time at
    // which the step ends.
    engine.Step(SecondsToMicroseconds(2.0));
    EXPECT_EQ(recorder.log,
              (std::vector<std::string>{"a:start@0", "b:start@0", "c:start@0", "a:0.300000@300000",
                                        "c:0.300000@300000", "c:end@300000", "b:0.500000@500000",
                                        "b:end@500000", "a:0.200000@500000", "a:end@500000"}));
    EXPECT_EQ(engine.Now(), 2'000'000);
}

TEST(SequenceTest, TheResultDoesNotDependOnTheStepSize) {
    auto run = [](Microseconds step) {
        Engine engine;
        Recorder recorder(engine);
        // This sequence wakes at 0.65, 1.05 and 1.30 s and b's last wait also ends at 1.30 s. That
        // wait was scheduled at 0.4 s, before a's at 1.05 s, so b goes first whatever the step.
        recorder.owner.Start(recorder.Waits("a", {0.65, 0.4, 0.25}));
        recorder.owner.Start(recorder.Parent());
        recorder.owner.Start(recorder.Waits("b", {0.4, 0.0, 0.9}));
        // Steps of 16,667 do not divide three seconds evenly, so that run ends slightly later. The
        // logs still agree, because the last event is due at 1.30 s.
        while (engine.Now() < 3'000'000) {
            engine.Step(step);
        }
        return recorder.log;
    };
    const auto reference = run(100);
    EXPECT_EQ(run(16'667), reference);
    EXPECT_EQ(run(1'000'000), reference);
    EXPECT_EQ(run(3'000'000), reference);
}

TEST(SequenceTest, WaitZeroResumesInTheSameStepAfterWhatIsAlreadyDue) {
    Engine engine;
    Recorder recorder(engine);
    recorder.owner.Start(recorder.StartsAnother());
    // A step of one microsecond is enough, since both zero waits are due at time 0 and are logged
    // with that time.
    engine.Step(1);
    EXPECT_EQ(recorder.log,
              (std::vector<std::string>{"outer:start@0", "inner:start@0", "inner:0.000000@0",
                                        "inner:end@0", "outer:end@0"}));
}

TEST(SequenceTest, JumpingToTheNextDueEventReachesTheSameTimes) {
    Engine engine;
    Recorder recorder(engine);
    recorder.owner.Start(recorder.Waits("a", {0.2, 0.2}));
    std::vector<Microseconds> dueTimes;
    // NextDueTime gives no value once nothing is waiting, which ends the loop.
    while (auto due = engine.NextDueTime()) {
        dueTimes.push_back(*due);
        engine.AdvanceTo(*due);
    }
    EXPECT_EQ(dueTimes, (std::vector<Microseconds>{200'000, 400'000}));
    EXPECT_EQ(recorder.log.back(), "a:end@400000");
}

TEST(SequenceTest, AChildSequenceRunsInsideItsParent) {
    Engine engine;
    Recorder recorder(engine);
    recorder.owner.Start(recorder.Parent());
    engine.Advance(SecondsToMicroseconds(1.0));
    EXPECT_EQ(recorder.log,
              (std::vector<std::string>{"parent:start@0", "child:start@0", "child:0.500000@500000",
                                        "child:end@500000", "parent:after-child@500000",
                                        "parent:end@750000"}));
}

TEST(SequenceTest, AChildThatNeverWaitsHandsBackAtOnce) {
    Engine engine;
    Recorder recorder(engine);
    const SequenceHandle handle = recorder.owner.Start(recorder.ParentOfAnInstantChild());
    // With no wait in the child or after it, the parent has already finished when Start returns
    // its handle.
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"instant:start@0", "instant:end@0",
                                                      "parent:after-instant@0"}));
}

TEST(SequenceTest, StoppingAHandleOrTheOwnerStopsTheSequenceAndItsChild) {
    Engine engine;
    Recorder recorder(engine);
    SequenceHandle stopped = recorder.owner.Start(recorder.Parent());
    SequenceHandle grouped = recorder.owner.Start(recorder.Waits("grouped", {1.0}));
    EXPECT_TRUE(stopped.IsRunning());
    // The parent is waiting for its child at this point, so stopping it has to end the child too;
    // otherwise "child:0.500000" would appear in the log.
    stopped.Stop();
    EXPECT_FALSE(stopped.IsRunning());
    recorder.owner.StopAll();
    EXPECT_FALSE(grouped.IsRunning());
    engine.Advance(SecondsToMicroseconds(2.0));
    EXPECT_EQ(recorder.log,
              (std::vector<std::string>{"parent:start@0", "child:start@0", "grouped:start@0"}));
    // Stopped sequences leave no wake-up behind, so a loop that jumps from one due time to the
    // next would end here.
    EXPECT_FALSE(engine.NextDueTime().has_value());
}

TEST(SequenceTest, DestroyingTheOwnerStopsItsSequences) {
    Engine engine;
    std::vector<std::string> log;
    {
        Recorder recorder(engine);
        // The sequence still has a second to wait when the block ends and destroys its Recorder. A
        // wake-up left behind would resume code whose object is gone.
        recorder.owner.Start(recorder.Waits("a", {1.0}));
    }
    engine.Advance(SecondsToMicroseconds(2.0));
    EXPECT_FALSE(engine.NextDueTime().has_value());
}

TEST(SequenceTest, ASequenceStoppedWhileItRunsEndsAtItsNextWait) {
    Engine engine;
    Recorder recorder(engine);
    // The handle is stored in time because the sequence first waits 0.1 s, and uses the handle
    // only after that.
    recorder.selfHandle = recorder.owner.Start(recorder.StopsItself());
    engine.Advance(SecondsToMicroseconds(1.0));
    EXPECT_EQ(recorder.log,
              (std::vector<std::string>{"self:resumed@100000", "self:runs-until-its-wait@100000"}));
    EXPECT_FALSE(recorder.selfHandle.IsRunning());
}

TEST(SequenceTest, FrameWaitsResumeOnFramesOnly) {
    Engine engine;
    Recorder recorder(engine);
    recorder.owner.Start(recorder.Frames());
    // Advance moves the clock without counting a frame, so neither frame wait ends during this
    // second.
    engine.Advance(SecondsToMicroseconds(1.0));
    EXPECT_TRUE(recorder.log.empty());
    // This step is the first frame and ends at 1,000,000 + 16,667 µs. Both waits end within it,
    // one after the other.
    engine.Step(16'667);
    EXPECT_EQ(recorder.log,
              (std::vector<std::string>{"next-frame:1@1016667", "end-of-frame:1@1016667"}));
}

} // namespace
} // namespace Tessel::Core
