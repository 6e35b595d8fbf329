/*
 * Drives MessageSender through immediate sends, queued sends and flushes, and through listener
 * additions, removals and destructions in the middle of a delivery. Each Probe logs "name:id" into
 * one shared Log, so a test compares the whole delivery order as a single vector. Bench's take()
 * empties the log between checks. Later tests cover Message payload sharing and typed access, the
 * application sender, and charToKeyCode.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/messages.h"

using namespace Kesh;

namespace {

using Log = std::vector<std::string>;

// A listener that writes "<name>:<id>" for every message and then runs
// its hook, if any.
struct Probe : iMessageListener {
    Probe(std::string n, Log& l) : name(std::move(n)), log(l) {}
    void onMessage(const Message& m) override {
        log.push_back(name + ":" + std::to_string(m.getId()));
        // The hook runs after the log entry, so anything it sends is logged after this probe's
        // line.
        if (hook) hook(m);
    }
    std::string name;
    Log& log;
    std::function<void(const Message&)> hook;
};

// A sender with probes that log into one list.
struct Bench {
    // Registration order is delivery order. The Bench keeps ownership of the probe and the sender
    // gets only a raw pointer.
    Probe* add(const std::string& name) {
        probes.push_back(std::make_unique<Probe>(name, log));
        sender.addListener(probes.back().get());
        return probes.back().get();
    }
    Log take() {
        Log out;
        out.swap(log);
        return out;
    }

    Log log;
    MessageSender sender;
    std::vector<std::unique_ptr<Probe>> probes;
};

class MessagesTest : public ::testing::Test, public Bench {};

}  // namespace

TEST_F(MessagesTest, ModesAndQueueOrder) {
    add("a");
    add("b");
    // Mode 1 only queues. Mode 2 appends to the queue and flushes it, each message reaching every
    // listener before the next. Mode 0 delivers at once.
    sender.send(Message(1), 1);
    sender.send(Message(2), 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(sender.getQueuedCount(), 2);
    sender.send(Message(3), 2);
    EXPECT_EQ(take(), (Log{"a:1", "b:1", "a:2", "b:2", "a:3", "b:3"}));
    sender.send(Message(4), 0);
    EXPECT_EQ(take(), (Log{"a:4", "b:4"}));
    EXPECT_EQ(sender.getQueuedCount(), 0);
}

TEST_F(MessagesTest, SendingFromInsideDelivery) {
    Probe* a = add("a");
    add("b");
    a->hook = [&](const Message& m) {
        if (m.getId() == 1) sender.send(Message(2), 2);  // joins the running flush
        if (m.getId() == 3) sender.send(Message(4), 0);  // delivered completely first
    };
    sender.send(Message(1), 2);
    // Message 2, sent in mode 2 during message 1, joins the running flush and is delivered once b
    // has had message 1.
    EXPECT_EQ(take(), (Log{"a:1", "b:1", "a:2", "b:2"}));
    sender.send(Message(3), 2);
    // Message 4 is sent in mode 0, so it reaches every listener before b gets message 3.
    EXPECT_EQ(take(), (Log{"a:3", "a:4", "b:4", "b:3"}));
}

TEST_F(MessagesTest, ListChangesDuringFlushWaitForItsEnd) {
    Probe* a = add("a");
    Probe* b = add("b");
    Probe late("late", log);
    a->hook = [&](const Message& m) {
        if (m.getId() == 1) {
            sender.addListener(&late);
            sender.removeListener(b);
        }
    };
    sender.send(Message(1), 1);
    sender.send(Message(2), 1);
    sender.flushQueue();
    // b, removed during the flush, still gets all of it; late gets none.
    EXPECT_EQ(take(), (Log{"a:1", "b:1", "a:2", "b:2"}));
    EXPECT_FALSE(sender.hasListener(b));
    // After the flush the deferred changes apply: b is gone, and late, added last, is delivered
    // after a.
    sender.send(Message(3), 2);
    EXPECT_EQ(take(), (Log{"a:3", "late:3"}));
}

TEST_F(MessagesTest, AddTwiceRemoveUnknown) {
    Probe* a = add("a");
    // Adding a listener again keeps a single entry, and removing one that was never added changes
    // nothing.
    sender.addListener(a);
    EXPECT_EQ(sender.getListenerCount(), 1);
    Probe stranger("x", log);
    sender.removeListener(&stranger);
    EXPECT_EQ(sender.getListenerCount(), 1);
    sender.removeListener(a);
    EXPECT_EQ(sender.getListenerCount(), 0);
}

TEST_F(MessagesTest, ListenerDestroyedDuringFlushIsNeverCalled) {
    Probe* a = add("a");
    Probe* b = add("b");
    add("c");
    a->hook = [&](const Message& m) {
        if (m.getId() == 1) {
            sender.removeListener(b);  // a pending removal of a listener that then dies
            probes[1].reset();
            // A pending addition of one that dies before the flush ends.
            auto brief = std::make_unique<Probe>("brief", log);
            sender.addListener(brief.get());
        }
    };
    sender.send(Message(1), 1);
    sender.send(Message(2), 1);
    sender.flushQueue();
    // Neither b nor brief is called, and neither stays in the list, so two listeners remain. b was
    // destroyed after its removal was deferred, and brief died at the end of the hook while its
    // addition was pending.
    EXPECT_EQ(take(), (Log{"a:1", "c:1", "a:2", "c:2"}));
    EXPECT_EQ(sender.getListenerCount(), 2);
    a->hook = nullptr;
    sender.send(Message(3), 0);
    EXPECT_EQ(take(), (Log{"a:3", "c:3"}));
}

TEST(MessageSenderImmediate, ListChangesDuringDelivery) {
    struct Case {
        const char* what;
        int by;                              // the probe that makes the change on message 1
        std::function<void(Bench&)> change;
        Log first;                           // delivery of message 1
        Log second;                          // delivery of message 2
    };
    // Each row names who changes the list during the immediate delivery of message 1, then what
    // that delivery reaches and what message 2 reaches. A change to a listener already called
    // shows only on the next message. Removing or destroying one still to come skips it at once.
    // An added listener waits for the next message.
    const std::vector<Case> cases = {
        {"a removes itself", 0, [](Bench& t) { t.sender.removeListener(t.probes[0].get()); },
         {"a:1", "b:1", "c:1"}, {"b:2", "c:2"}},
        {"b removes a", 1, [](Bench& t) { t.sender.removeListener(t.probes[0].get()); },
         {"a:1", "b:1", "c:1"}, {"b:2", "c:2"}},
        {"a removes b", 0, [](Bench& t) { t.sender.removeListener(t.probes[1].get()); },
         {"a:1", "c:1"}, {"a:2", "c:2"}},
        {"a destroys b", 0, [](Bench& t) { t.probes[1].reset(); }, {"a:1", "c:1"}, {"a:2", "c:2"}},
        {"b destroys a", 1, [](Bench& t) { t.probes[0].reset(); }, {"a:1", "b:1", "c:1"},
         {"b:2", "c:2"}},
        {"a adds d", 0, [](Bench& t) { t.add("d"); }, {"a:1", "b:1", "c:1"},
         {"a:2", "b:2", "c:2", "d:2"}},
    };
    for (const Case& c : cases) {
        Bench t;
        t.add("a");
        t.add("b");
        t.add("c");
        // The hook captures this iteration's Bench and row by reference and acts only on message
        // 1.
        t.probes[c.by]->hook = [&](const Message& m) {
            if (m.getId() == 1) c.change(t);
        };
        t.sender.send(Message(1), 0);
        EXPECT_EQ(t.take(), c.first) << c.what;
        t.sender.send(Message(2), 0);
        EXPECT_EQ(t.take(), c.second) << c.what;
    }
}

TEST_F(MessagesTest, NestedFlushNeitherRepeatsNorLoses) {
    Probe* a = add("a");
    add("b");
    a->hook = [&](const Message& m) {
        if (m.getId() == 1) sender.flushQueue();
    };
    sender.send(Message(1), 1);
    sender.send(Message(2), 1);
    sender.flushQueue();
    // The nested flush delivers queued message 2 to both listeners while message 1 is still in
    // delivery. b then gets message 1, and nothing is delivered twice.
    EXPECT_EQ(take(), (Log{"a:1", "a:2", "b:2", "b:1"}));
}

TEST_F(MessagesTest, DestroyedListenerLeavesApplicationAndOtherSenders) {
    MessageSender application;
    setApplicationSender(&application);
    EXPECT_EQ(getApplicationSender(), &application);
    {
        Probe p("p", log);
        application.addListener(&p);
        sender.addListener(&p);
        EXPECT_EQ(application.getListenerCount(), 1);
    }
    // Destroying p removed it from both senders, not only from the application one.
    EXPECT_EQ(application.getListenerCount(), 0);
    EXPECT_EQ(sender.getListenerCount(), 0);
    // Clears the application sender before the local one goes out of scope.
    setApplicationSender(nullptr);
}

TEST(MessagePayloads, GetDataAndOwnership) {
    static int payloadsDestroyed = 0;
    struct Counted : TemplateMessageData<utf8string> {
        using TemplateMessageData::TemplateMessageData;
        ~Counted() override { ++payloadsDestroyed; }
    };
    {
        Message m(7, new Counted(utf8string("hello")));
        // Copies share the one payload object rather than cloning it.
        Message copy = m;
        EXPECT_EQ(copy.getPayload(), m.getPayload());
        ASSERT_TRUE(m.getData<utf8string>());
        EXPECT_EQ(m.getData<utf8string>()->value, "hello");
        // getData<T> is null when the payload is of another type or when there is none.
        EXPECT_FALSE(m.getData<bool>());
        EXPECT_FALSE(Message(1).getData<bool>());
        EXPECT_FALSE(Message(1, static_cast<Interface*>(nullptr)).getPayload());

        MessageSender s;
        s.send(m, 1);  // still queued when the sender goes: discarded
    }
    // The payload, shared by m, its copy and the queued message, is destroyed exactly once.
    EXPECT_EQ(payloadsDestroyed, 1);

    Message flag(3, new TemplateMessageData<bool>(true));
    ASSERT_TRUE(flag.getData<bool>());
    EXPECT_TRUE(flag.getData<bool>()->getValue());
    EXPECT_TRUE(flag.getPayloadAs<Interface>());
}

TEST(MessageKeys, CharToKeyCode) {
    // Each pair is a character and its expected key code. Characters outside the mapping, such as
    // letters, digits, 13, 0, -1 and 0x20AC, give 0.
    const std::pair<int, int> table[] = {
        {8, 1},   {9, 2},   {10, 5},  {27, 16}, {32, 17}, {42, 43}, {43, 49}, {44, 50},
        {45, 51}, {46, 52}, {47, 48}, {127, 4}, {'A', 0}, {'a', 0}, {'0', 0}, {13, 0},
        {0, 0},   {-1, 0},  {0x20AC, 0},
    };
    for (auto [character, code] : table) EXPECT_EQ(charToKeyCode(character), code) << character;
}
