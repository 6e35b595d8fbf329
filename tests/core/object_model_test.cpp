/*
 * Checks the object model: SmartPtr counting on RefCount, WeakRef through a shared WeakBlock,
 * dynamicPointerCast, sharedFromThis, type names and toString, Lockable flag locking, and the
 * recursive named mutex with ScopedLock. Node mixes BaseObject and RefCount and counts
 * destructions in a static that the fixture resets. It also runs an optional hook from its
 * destructor, so a test can inspect pointers while the node is dying.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "core/messages.h"
#include "core/object_model.h"

using namespace Kesh;

namespace {

// A counted node as scene nodes are: several bases, the count beside them.
struct Node : public BaseObject, public RefCount {
    static int destroyed;
    std::function<void(Node*)> onDestroy;
    ~Node() override {
        ++destroyed;
        if (onDestroy) onDestroy(this);
    }
};
int Node::destroyed = 0;

struct OtherNode : public Node {};

class ObjectModelTest : public ::testing::Test {
protected:
    void SetUp() override { Node::destroyed = 0; }
};

}  // namespace

// Name probes for getTypeName, one in the engine's namespace, one global
// game-style class and one in a namespace of its own.
namespace Kesh {
struct NameProbe : ToStringable {};
}  // namespace Kesh
struct Patient : ToStringable {
    int padding = 0;
};
namespace Elsewhere {
struct Thing {};
}  // namespace Elsewhere
// Node comes first, so the ToStringable base of NameProbe sits at a different address from the
// object itself, which the toString test relies on.
struct Described : Node, Kesh::NameProbe {};

TEST_F(ObjectModelTest, WeakRefsOutliveTheNode) {
    Node* raw = new Node;
    SmartPtr<Node> strong(raw);
    WeakRef<Node> w1(strong);
    WeakRef<Node> w2 = raw;
    WeakBlock* block = w1.getBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block, w2.getBlock());
    EXPECT_EQ(block->refs, 3);  // the node's own hold and two weak refs
    EXPECT_EQ(w1.lock().get(), raw);
    // lock() returns a temporary SmartPtr. Once it is gone the strong count is back to 1, so weak
    // references never hold the node.
    EXPECT_EQ(raw->getRefCount(), 1);

    strong.reset();
    EXPECT_EQ(Node::destroyed, 1);
    EXPECT_EQ(block->dead, 1);
    // The node's death marks the block dead and drops the node's own hold, which leaves the two
    // weak references.
    EXPECT_EQ(block->refs, 2);
    EXPECT_FALSE(w1.lock());
    EXPECT_FALSE(w2.lock());
    w1.reset();
    EXPECT_EQ(block->refs, 1);
    // w2's destructor frees the block (a leak or a double free shows up in
    // the sanitizers).
}

TEST_F(ObjectModelTest, WeakRefOfUnheldNodeLocksEmpty) {
    Node node;  // never held by a smart pointer
    WeakRef<Node> w(&node);
    EXPECT_FALSE(w.lock());
    // A node that no SmartPtr ever held locks to empty, and the failed lock leaves its count at 0.
    EXPECT_EQ(node.getRefCount(), 0);
    w = &node;
    w = &node;  // the same node again: the block count stays
    EXPECT_EQ(w.getBlock()->refs, 2);
    WeakRef<Node> copy(w);
    // The two block references are the node's hold and w. Copying w adds one, and assigning
    // nullptr to the copy takes it away.
    EXPECT_EQ(w.getBlock()->refs, 3);
    copy = nullptr;
    EXPECT_EQ(w.getBlock()->refs, 2);
}

TEST_F(ObjectModelTest, SmartPtrAssignment) {
    Node* raw = new Node;
    SmartPtr<Node> p(raw);
    p = raw;  // the pointer it already holds
    const SmartPtr<Node>& same = p;  // self-assignment, through a reference
    p = same;
    // Reassigning the held pointer and self-assignment keep the count at 1. Releasing before
    // retaining would have destroyed the node.
    EXPECT_EQ(raw->getRefCount(), 1);
    EXPECT_EQ(Node::destroyed, 0);

    SmartPtr<Node> q = p;
    EXPECT_EQ(raw->getRefCount(), 2);
    SmartPtr<RefCount> base(std::move(q));
    // Moving into a SmartPtr of the base type hands the reference over, so the count stays at 2.
    // Assigning nullptr then releases one.
    EXPECT_EQ(raw->getRefCount(), 2);
    base = nullptr;
    EXPECT_EQ(raw->getRefCount(), 1);

    // Resetting clears the pointer before the node goes.
    bool sawEmpty = false;
    raw->onDestroy = [&](Node*) { sawEmpty = !p; };
    p.reset();
    EXPECT_TRUE(sawEmpty);
    EXPECT_EQ(Node::destroyed, 1);
}

TEST_F(ObjectModelTest, DestructorTakingReferencesDoesNotDeleteTwice) {
    Node* raw = new Node;
    WeakRef<Node> watcher(raw);
    bool lockedDuringDestruction = true;
    raw->onDestroy = [&](Node* self) {
        SmartPtr<Node> again(self);  // taken and dropped while dying
        lockedDuringDestruction = static_cast<bool>(watcher.lock());
    };
    SmartPtr<Node> p(raw);
    p.reset();
    // The count rises and falls back to zero inside the destructor without a second delete, and
    // the weak reference already locks to empty.
    EXPECT_EQ(Node::destroyed, 1);
    EXPECT_FALSE(lockedDuringDestruction);
}

TEST_F(ObjectModelTest, DynamicPointerCastRetains) {
    SmartPtr<Node> holder(new OtherNode);
    BaseObject* asBase = holder.get();
    // A cast from a raw BaseObject pointer retains its result, which raises the count to 2.
    // Casting another SmartPtr raises it to 3.
    SmartPtr<OtherNode> other = dynamicPointerCast<OtherNode>(asBase);
    ASSERT_TRUE(other);
    EXPECT_EQ(holder->getRefCount(), 2);
    SmartPtr<Node> fromSmart = dynamicPointerCast<Node>(other);
    EXPECT_EQ(holder->getRefCount(), 3);
    // Comparisons work across SmartPtr types and against raw pointers.
    EXPECT_TRUE(fromSmart == holder);
    EXPECT_TRUE(other == holder);
    EXPECT_TRUE(holder.get() == fromSmart);
    EXPECT_FALSE(fromSmart == nullptr);

    SmartPtr<Node> plain(new Node);
    EXPECT_FALSE(dynamicPointerCast<OtherNode>(plain));
    EXPECT_FALSE(dynamicPointerCast<OtherNode>(static_cast<BaseObject*>(nullptr)));
    // A failed cast returns empty without touching the source's count, and a null source gives
    // empty too.
    EXPECT_EQ(plain->getRefCount(), 1);
}

TEST_F(ObjectModelTest, SharedFromThis) {
    Node unowned;
    EXPECT_EQ(unowned.sharedFromThis(), nullptr);  // empty, never throws
    EXPECT_EQ(unowned.sharedFromThisAs<Node>(), nullptr);

    auto owned = std::make_shared<OtherNode>();
    std::shared_ptr<BaseObject> again = owned->sharedFromThis();
    EXPECT_EQ(again.get(), static_cast<BaseObject*>(owned.get()));
    // The returned shared_ptr shares ownership with owned, so the count is 2.
    EXPECT_EQ(owned.use_count(), 2);
    EXPECT_EQ(owned->sharedFromThisAs<OtherNode>(), owned);
    EXPECT_EQ(owned->sharedFromThisAs<Described>(), nullptr);

    bool emptyWhileDying = false;
    {
        auto dying = std::make_shared<Node>();
        // The hook runs once the last owner is gone, and by then sharedFromThis already returns
        // empty.
        dying->onDestroy = [&](Node* self) { emptyWhileDying = self->sharedFromThis() == nullptr; };
    }
    EXPECT_TRUE(emptyWhileDying);
}

TEST(ObjectModelNames, TypeNames) {
    struct Case {
        utf8string name;
        const char* expected;
    };
    Kesh::NameProbe probe;
    Patient patient;
    // The expected names drop Kesh:: from NameProbe but keep it inside a template argument. They
    // also keep other namespaces such as Elsewhere and std.
    const Case cases[] = {
        {getTypeName(probe), "NameProbe"},
        {getTypeName(patient), "Patient"},
        {getTypeName(typeid(TemplateMessageData<bool>)), "TemplateMessageData<bool>"},
        {getTypeName(typeid(TemplateMessageData<utf8string>)), "TemplateMessageData<Kesh::utf8string>"},
        {getTypeName(typeid(Elsewhere::Thing)), "Elsewhere::Thing"},
        {getTypeName(typeid(std::runtime_error)), "std::runtime_error"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.name, c.expected);

    // The dynamic type, reached through a base.
    const ToStringable& asBase = patient;
    // Called through a base reference, getTypeName reports the dynamic type.
    EXPECT_EQ(getTypeName(asBase), "Patient");
}

TEST(ObjectModelNames, ToStringTagsTheToStringablePart) {
    Described d;
    const ToStringable* part = &d;
    ASSERT_NE(static_cast<const void*>(part), static_cast<const void*>(&d));
    char tag[64];
    // Builds the expected tag: the ToStringable subobject's address shifted right by 2, as at
    // least eight uppercase hex digits after 0x.
    std::snprintf(tag, sizeof tag, "0x%08llX",
                  static_cast<unsigned long long>(reinterpret_cast<std::intptr_t>(part) >> 2));
    EXPECT_EQ(d.toString(), utf8string("Described ") + tag);
    // Calling through the base pointer gives the same text, so toString tags the ToStringable part
    // whichever way it is reached.
    EXPECT_EQ(part->toString(), d.toString());
}

TEST(ObjectModelLocks, LockableRules) {
    struct Step {
        bool lock;  // false: unlock
        int flags;
        bool result;
        int count;
    };
    // Each step is a lock with flags or an unlock, with the expected result and the lock count
    // after it. In the first script, asking for flags 2 while flags 1 are held fails and leaves
    // the count at 1. lock(0) fails. An unlock with nothing held returns true, and once everything
    // is released a lock with other flags succeeds.
    const std::vector<std::vector<Step>> scripts = {
        {{true, 1, true, 1}, {true, 2, false, 1}, {true, 1, true, 2}},
        {{true, 2, true, 1}, {true, 1, true, 2}, {true, 3, true, 3}},
        {{true, 0, false, 0}},
        {{false, 0, true, 0}},
        {{true, 1, true, 1}, {false, 0, true, 0}, {false, 0, true, 0}, {true, 2, true, 1}},
    };
    for (size_t s = 0; s < scripts.size(); ++s) {
        Lockable l;
        for (const Step& step : scripts[s]) {
            EXPECT_EQ(step.lock ? l.lock(step.flags) : l.unlock(), step.result) << "script " << s;
            EXPECT_EQ(l.getLockCount(), step.count) << "script " << s;
        }
    }
}

TEST(ObjectModelLocks, LockableHooks) {
    struct Hooked : Lockable {
        bool allow = false;
        int unlocks = 0;
        bool onLock(int) override { return allow; }
        bool onUnlock() override {
            ++unlocks;
            return false;
        }
    } h;
    EXPECT_FALSE(h.lock(1));
    EXPECT_EQ(h.getLockCount(), 0);
    h.allow = true;
    EXPECT_TRUE(h.lock(3));
    EXPECT_EQ(h.getLockFlags(), 3);
    EXPECT_TRUE(h.lock(1));
    // With two holds, unlock() releases one and returns true without calling onUnlock.
    EXPECT_TRUE(h.unlock());
    EXPECT_EQ(h.unlocks, 0);
    EXPECT_FALSE(h.unlock());  // the hook's answer
    EXPECT_TRUE(h.unlock());   // nothing held: true, no hook
    // onUnlock runs only on releasing the last hold. Its false changes unlock's result but the
    // hold is still released.
    EXPECT_EQ(h.unlocks, 1);
}

TEST(ObjectModelLocks, RecursiveMutexAndScopedLock) {
    MutexWin32 m("Renderer");
    EXPECT_EQ(m.getName(), "Renderer");
    EXPECT_FALSE(m.unlock());  // not held
    {
        ScopedLock outer(m);
        ScopedLock inner(&m);
        // Both ScopedLock constructors, by reference and by pointer, lock the same recursive
        // mutex, giving a depth of 2.
        EXPECT_EQ(m.getLockDepth(), 2);
        bool otherThreadUnlocked = true;
        std::thread([&] { otherThreadUnlocked = m.unlock(); }).join();
        // Only the owning thread can unlock, so the attempt from another thread fails.
        EXPECT_FALSE(otherThreadUnlocked);
        // release() unlocks early, and outer's destructor releases the last hold.
        inner.release();
        EXPECT_EQ(m.getLockDepth(), 1);
    }
    EXPECT_EQ(m.getLockDepth(), 0);
    ScopedLock none(nullptr);  // harmless
}
