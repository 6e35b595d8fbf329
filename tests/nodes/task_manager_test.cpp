/*
 * Tests check that TaskManager updates its tasks in list order on every runTasks call, starting
 * each one once right before its first update, and stopping and unlinking a task when it is
 * removed. Adds and removes made while a pass runs leave the list unchanged until the outermost
 * pass ends, but a removal stops its task at once. Probe writes start, update and stop into the
 * fixture's shared log, and its hook lets a test change the list from inside an update. The clock
 * tests drive the platform's virtual clock so that TaskManagerTimed's frame length, sleep and cap
 * can be checked exactly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32.h"
#include "nodes/task_manager.h"

using namespace Kesh;

namespace {

using Log = std::vector<std::string>;

// A task that writes "<name>:start", "<name>:<dt>" and "<name>:stop" into a
// shared log; its hook runs inside update.
struct Probe : iTask {
    Probe(const std::string& n, Log& l) : iTask(n.c_str()), log(l) {}
    void start() override { log.push_back(std::string(name.c_str()) + ":start"); }
    void update(int dt) override {
        log.push_back(std::string(name.c_str()) + ":" + std::to_string(dt));
        // The hook runs after the update is logged, so whatever it changes happens between this
        // task and the next one in the same pass.
        if (hook) hook();
    }
    void stop() override { log.push_back(std::string(name.c_str()) + ":stop"); }
    Log& log;
    std::function<void()> hook;
};

class TaskManagerTest : public ::testing::Test {
public:
    std::shared_ptr<Probe> make(const std::string& name) { return std::make_shared<Probe>(name, log); }
    std::shared_ptr<Probe> add(const std::string& name) {
        auto t = make(name);
        // Listing and linking are both needed: a task added with addTask alone stays listed but is
        // never started or updated.
        manager.addTaskAndLink(t);
        return t;
    }
    Log take() {
        Log out;
        out.swap(log);
        return out;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& t : manager.getTasks()) out.push_back(t->getName().c_str());
        return out;
    }

    Log log;
    TaskManager manager;
};

}  // namespace

TEST_F(TaskManagerTest, RunsInOrderAndStartsOnce) {
    auto a = add("a");
    add("b");
    manager.addTask(a);  // already listed: no second entry
    auto unlinked = make("u");
    manager.addTask(unlinked);  // listed but without its manager link: skipped
    manager.runTasks(7);
    manager.runTasks(3);
    // Each task starts just before its own first update, so b starts only after a's first update.
    EXPECT_EQ(take(), (Log{"a:start", "a:7", "b:start", "b:7", "a:3", "b:3"}));
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "u"}));
    EXPECT_FALSE(unlinked->isStarted());
}

TEST_F(TaskManagerTest, ChangesDuringAPassApplyWhenItEnds) {
    struct Case {
        const char* what;
        std::function<void(TaskManagerTest&, Probe& a, Probe& b, Probe& c)> during;
        Log duringPass;                  // log of the pass in which the change is made
        std::vector<std::string> after;  // list after the pass
        Log nextPass;
    };
    // Each case's action runs once, from a's hook, during the first pass with dt 1.
    const std::vector<Case> cases = {
        {"added behind the current entry runs next pass",
         [](TaskManagerTest& t, Probe&, Probe&, Probe&) { t.manager.addTaskAndLink(t.make("d")); },
         {"a:1", "b:1", "c:1"},
         {"a", "b", "c", "d"},
         {"a:1", "b:1", "c:1", "d:start", "d:1"}},
        {"removed later entry is stopped at once and gone next pass",
         [](TaskManagerTest& t, Probe&, Probe&, Probe& c) {
             t.manager.removeTask(&c);
             // The stop is logged at once, between a and b, and c is skipped; the list still holds
             // three entries until the pass ends.
             EXPECT_EQ(t.manager.getTasks().size(), 3);  // still listed during the pass
         },
         {"a:1", "c:stop", "b:1"},
         {"a", "b"},
         {"a:1", "b:1"}},
        {"remove then add moves to the end, stopped, not restarted",
         [](TaskManagerTest& t, Probe& a, Probe&, Probe&) {
             t.manager.removeTask(&a);
             // Entry 0 is still a, because the removal is not applied yet; re-adding it moves a to
             // the end, and since it is already started it is not started again.
             t.manager.addTaskAndLink(t.manager.getTasks()[0]);
         },
         {"a:1", "a:stop", "b:1", "c:1"},
         {"b", "c", "a"},
         {"b:1", "c:1", "a:1"}},
        {"add then remove of a new task leaves it listed, no stop",
         [](TaskManagerTest& t, Probe&, Probe&, Probe&) {
             auto d = t.make("d");
             t.manager.addTaskAndLink(d);
             // Adding and removing a task that was not listed yet leaves d listed after the pass,
             // with no stop logged, and d starts in the next pass.
             t.manager.removeTask(d.get());
         },
         {"a:1", "b:1", "c:1"},
         {"a", "b", "c", "d"},
         {"a:1", "b:1", "c:1", "d:start", "d:1"}},
        {"adding a listed task during a pass keeps one entry",
         [](TaskManagerTest& t, Probe&, Probe&, Probe&) { t.manager.addTask(t.manager.getTasks()[1]); },
         {"a:1", "b:1", "c:1"},
         {"a", "b", "c"},
         {"a:1", "b:1", "c:1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TaskManagerTest& self = *this;
        // Each case starts from an empty list, and runTasks(0) starts all three tasks, so the case
        // logs hold only updates and stops.
        manager.removeAllTasks();
        auto a = add("a");
        auto b = add("b");
        auto cc = add("c");
        manager.runTasks(0);
        take();
        bool done = false;
        a->hook = [&] {
            // a is updated in both passes, so this guard makes the action run only in the first.
            if (done) return;
            done = true;
            c.during(self, *a, *b, *cc);
        };
        manager.runTasks(1);
        EXPECT_EQ(take(), c.duringPass);
        EXPECT_EQ(names(), c.after);
        manager.runTasks(1);
        EXPECT_EQ(take(), c.nextPass);
        a->hook = nullptr;
    }
}

TEST_F(TaskManagerTest, NestedPassesApplyChangesAfterTheOutermost) {
    auto a = add("a");
    auto d = make("d");
    bool nested = false;
    a->hook = [&] {
        if (nested) return;
        nested = true;
        manager.addTaskAndLink(d);
        // The inner pass updates a again (a:2), which is why the nested flag is needed to stop the
        // recursion; d is listed only once the outer pass ends.
        manager.runTasks(2);  // inner pass: d is not listed yet
        EXPECT_EQ(manager.getTasks().size(), 1);
    };
    manager.runTasks(1);
    EXPECT_EQ(take(), (Log{"a:start", "a:1", "a:2"}));
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "d"}));
}

TEST_F(TaskManagerTest, RemovingAndEnabling) {
    auto a = add("a");
    auto stranger = make("x");
    // A task that is not listed, and null as well, is ignored without a stop.
    manager.removeTask(stranger.get());  // not listed: no stop
    manager.removeTask(nullptr);
    // A disabled task is neither started nor updated; the pass with dt 3, run while disabled, is
    // skipped entirely.
    a->setEnabled(false);
    manager.runTasks(1);
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(a->isStarted());
    a->setEnabled(true);
    manager.runTasks(2);
    a->setEnabled(false);
    manager.runTasks(3);
    a->setEnabled(true);
    manager.runTasks(4);
    EXPECT_EQ(take(), (Log{"a:start", "a:2", "a:4"}));

    manager.removeTask(a.get());
    EXPECT_EQ(take(), (Log{"a:stop"}));
    EXPECT_EQ(a->getManager(), nullptr);  // unlinked
    EXPECT_TRUE(manager.getTasks().empty());
}

TEST_F(TaskManagerTest, RemoveAllStopsUnlinksAndDropsPendingChanges) {
    auto a = add("a");
    auto b = add("b");
    auto pending = make("p");
    a->hook = [&] {
        manager.addTaskAndLink(pending);
        // Clearing the list inside the pass stops every listed task in order and unlinks it; the
        // pending add of p is dropped, so p never starts.
        manager.removeAllTasks();
    };
    manager.runTasks(1);
    EXPECT_EQ(take(), (Log{"a:start", "a:1", "a:stop", "b:stop"}));
    EXPECT_TRUE(manager.getTasks().empty());
    EXPECT_EQ(a->getManager(), nullptr);
    EXPECT_EQ(b->getManager(), nullptr);

    {
        TaskManager other;
        auto t = std::make_shared<Probe>("t", log);
        other.addTaskAndLink(t);
    }  // the destructor stops its tasks
    EXPECT_EQ(take(), (Log{"t:stop"}));
}

TEST(TaskManagerClock, BaseUpdateUsesStampDifference) {
    Platform::setVirtualClock(true, 5000);
    Log log;  // outlives the manager, whose destructor stops the task
    TaskManager manager;
    auto t = std::make_shared<Probe>("t", log);
    manager.addTaskAndLink(t);
    // Before any stampClock call, currentTime already holds the clock reading and previousTime is
    // still 0.
    EXPECT_EQ(manager.currentTime, 5000);
    EXPECT_EQ(manager.previousTime, 0);
    Platform::setVirtualTime(5040);
    // The stamp moves 5000 into previousTime and reads 5040, so update hands the task 40.
    manager.stampClock();
    manager.update();
    EXPECT_EQ(log, (Log{"t:start", "t:40"}));
}

TEST(TaskManagerClock, PacesFramesAndCapsFrameTime) {
    struct Case {
        uint64_t previous;  // virtual clock at the previous stamp
        uint64_t current;   // at this frame's stamp
        int64_t interval;
        uint32_t expectedSleep;
        int expectedDt;
    };
    const uint64_t wrap = 1ull << 32;
    // Elapsed time is current minus previous, capped at 100. When it is shorter than the interval,
    // the frame sleeps out the rest and reports the whole interval: for example, 1005 - 1000 = 5
    // gives a sleep of 11 and a dt of 16, and with an interval of 33, 10 elapsed gives a sleep of
    // 23.
    const Case cases[] = {
        {1000, 1250, 16, 0, 100},           // a long frame is capped
        {1000, 1100, 16, 0, 100},           // 100 itself passes
        {1000, 1099, 16, 0, 99},
        {1000, 1005, 16, 11, 16},           // a short frame sleeps out the interval
        {1000, 1016, 16, 0, 16},
        {1000, 1000, 16, 16, 16},
        {1000, 1010, 33, 23, 33},
        {1000, 1001, 0, 0, 1},              // no interval: never sleeps
        {wrap - 5, wrap + 3, 16, 8, 16},    // the 32-bit clock wraps between the stamps
        {wrap - 200, wrap + 50, 16, 0, 100},
        {wrap + 10, wrap - 10, 16, 0, 100},  // a clock that stepped back never sleeps long
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.previous << " -> " << c.current << " interval " << c.interval);
        Platform::setVirtualClock(true, c.previous);
        Log log;
        TaskManagerTimed manager;
        manager.frameInterval = c.interval;
        auto t = std::make_shared<Probe>("t", log);
        manager.addTaskAndLink(t);
        manager.stampClock();  // previous frame
        Platform::setVirtualTime(c.current);
        manager.stampClock();
        manager.update();
        // The sleep is measured as how far the virtual clock moved past this frame's stamp.
        EXPECT_EQ(Platform::timeGetTime64() - c.current, c.expectedSleep);
        EXPECT_EQ(log, (Log{"t:start", "t:" + std::to_string(c.expectedDt)}));
    }
}

TEST(TaskManagerClock, MeasuresTheNextFrameFromThePostSleepReading) {
    Platform::setVirtualClock(true, 2000);
    Log log;
    TaskManagerTimed manager;
    auto t = std::make_shared<Probe>("t", log);
    manager.addTaskAndLink(t);
    manager.stampClock();
    Platform::setVirtualTime(2004);
    manager.stampClock();
    manager.update();  // sleeps 12: the clock reads 2016
    Platform::setVirtualTime(2036);
    manager.stampClock();
    manager.update();
    // The second frame is measured from the reading taken after the sleep: 2036 - 2016 = 20.
    EXPECT_EQ(log, (Log{"t:start", "t:16", "t:20"}));
}

TEST(TaskManagerClock, AFrameRunAtOnceTakesAWholeIntervalWithoutWaiting) {
    // On the real clock the frame does not wait out its 20 s interval (the
    // check allows half of it); on the virtual clock it waits as before.
    for (const bool virtualClock : {false, true}) {
        SCOPED_TRACE(virtualClock ? "virtual clock" : "real clock");
        Platform::setVirtualClock(virtualClock, 5000);
        Log log;
        TaskManagerTimed manager;
        manager.frameInterval = 20000;
        auto t = std::make_shared<Probe>("t", log);
        manager.addTaskAndLink(t);
        manager.stampClock();
        manager.stampClock();
        const uint64_t before = Platform::timeGetTime64();
        // The next frame is reported as a whole interval, here 20000 capped to 100, without pacing
        // against the real clock.
        manager.runNextFrameAtOnce();
        manager.update();
        const uint64_t waited = Platform::timeGetTime64() - before;
        if (virtualClock) {
            EXPECT_EQ(waited, 20000u);
        } else {
            EXPECT_LT(waited, 10000u);
        }
        EXPECT_EQ(log, (Log{"t:start", "t:100"}));  // a whole interval, capped at 100 ms
        // Only the next frame: the one after keeps pace again.
        Platform::setVirtualClock(true, 9000);
        manager.stampClock();
        manager.stampClock();
        manager.update();
        EXPECT_EQ(Platform::timeGetTime64() - 9000, 20000u);
    }
    // The clock setting is global platform state, so the real clock is restored for the tests that
    // follow.
    Platform::setVirtualClock(false);
}

TEST(TaskManagerClock, MaxFpsToInterval) {
    // The interval is 1000 divided by fps, truncated: 60 gives 16, 30 gives 33, and 1000 gives 1;
    // zero or a negative value falls back to 16.
    const std::pair<int, int64_t> cases[] = {{60, 16}, {30, 33}, {1000, 1}, {0, 16}, {-5, 16}};
    for (const auto& [fps, interval] : cases) {
        TaskManagerTimed manager;
        manager.setMaxFps(fps);
        EXPECT_EQ(manager.frameInterval, interval) << fps;
    }
}
