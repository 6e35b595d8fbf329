/*
 * Checks KeshVector's capacity growth, copy and move semantics, resizing, erasing, inserting and
 * unique appends. Tracked counts live instances and remembers its own address, so the fixture's
 * TearDown can show every element was destroyed exactly once, and values() can show each element
 * was constructed at its address rather than shifted as raw bytes. Tests that hold shared_ptr
 * elements read use_count to see how many copies the vector still owns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/kesh_vector.h"
#include "core/utf8string.h"

using Kesh::KeshVector;

namespace {

// Counts live instances; its address check fails when an instance was
// moved as raw memory instead of being move-constructed.
struct Tracked {
    static int live;
    static int destroyed;
    int value = 0;
    // Every constructor, copy and move included, sets this from the default member initializer, so
    // it equals this only for an object constructed at its own address; a byte-wise copy keeps the
    // old address.
    const Tracked* self = this;

    Tracked() { ++live; }
    explicit Tracked(int v) : value(v) { ++live; }
    Tracked(const Tracked& o) : value(o.value) { ++live; }
    Tracked(Tracked&& o) noexcept : value(o.value) { ++live; }
    Tracked& operator=(const Tracked& o) {
        value = o.value;
        return *this;
    }
    ~Tracked() {
        --live;
        ++destroyed;
        // Cleared so that a destroyed element read later through the vector also fails inPlace.
        self = nullptr;
    }
    bool inPlace() const { return self == this; }
    bool operator==(const Tracked& o) const { return value == o.value; }
};
int Tracked::live = 0;
int Tracked::destroyed = 0;

class KeshVectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tracked::live = 0;
        Tracked::destroyed = 0;
    }
    // A leaked element leaves live above zero and a second destruction drives it below, so either
    // one fails the test.
    void TearDown() override { EXPECT_EQ(Tracked::live, 0); }
};

std::vector<int> values(const KeshVector<Tracked>& v) {
    std::vector<int> out;
    for (const Tracked& t : v) {
        EXPECT_TRUE(t.inPlace());
        out.push_back(t.value);
    }
    return out;
}

}  // namespace

// Expected capacity is 0 with no elements and 16 on the first append, then doubles whenever full:
// 17 appends need 32, 33 need 64 and 65 need 128.
TEST_F(KeshVectorTest, GrowthRule) {
    struct Case {
        int appends;
        int capacity;
    };
    for (Case c : {Case{0, 0}, Case{1, 16}, Case{16, 16}, Case{17, 32}, Case{33, 64}, Case{65, 128}}) {
        KeshVector<int> v;
        for (int i = 0; i < c.appends; ++i) v.pushBack(i);
        EXPECT_EQ(v.size(), c.appends);
        EXPECT_EQ(v.capacity(), c.capacity) << c.appends << " appends";
    }
    KeshVector<int> v;
    // The request of 100 rounds up along the same sequence, 16, 32, 64, 128.
    v.ensureCapacity(100);
    EXPECT_EQ(v.capacity(), 128);
    v.reserve(10);  // never shrinks
    EXPECT_EQ(v.capacity(), 128);
}

TEST_F(KeshVectorTest, CopyTakesExactSizeThenGrowsTo16) {
    KeshVector<Tracked> v;
    for (int i = 0; i < 5; ++i) v.pushBack(Tracked(i));
    KeshVector<Tracked> copy(v);
    // A copy allocates exactly the source's size, 5, yet the next append jumps to the minimum of
    // 16 rather than doubling to 10.
    EXPECT_EQ(copy.capacity(), 5);
    EXPECT_EQ(values(copy), (std::vector<int>{0, 1, 2, 3, 4}));
    copy.pushBack(Tracked(5));
    EXPECT_EQ(copy.capacity(), 16);
    EXPECT_EQ(values(copy), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    KeshVector<Tracked> empty;
    KeshVector<Tracked> emptyCopy(empty);
    EXPECT_EQ(emptyCopy.capacity(), 0);
    EXPECT_EQ(emptyCopy.data(), nullptr);
}

TEST_F(KeshVectorTest, ValueSemantics) {
    KeshVector<Tracked> a;
    for (int i = 0; i < 20; ++i) a.pushBack(Tracked(i));
    KeshVector<Tracked> b;
    b.pushBack(Tracked(99));
    b = a;
    EXPECT_EQ(values(b), values(a));
    const KeshVector<Tracked>& alias = b;
    b = alias;  // self-assignment keeps the contents
    EXPECT_EQ(b.size(), 20);
    KeshVector<Tracked> c(std::move(a));
    EXPECT_EQ(a.size(), 0);
    EXPECT_EQ(c.size(), 20);
    a = std::move(c);
    EXPECT_EQ(a.size(), 20);
    // Forty live elements are a's 20 and b's 20, so the moves handed storage over without leaving
    // extra instances behind.
    EXPECT_EQ(Tracked::live, 40);
}

TEST_F(KeshVectorTest, ResizeAndClear) {
    auto p = std::make_shared<int>(1);
    KeshVector<std::shared_ptr<int>> v;
    v.resize(3);
    for (auto& e : v) EXPECT_EQ(e, nullptr);
    for (auto& e : v) e = p;
    // Four owners are p itself and the three elements. Resizing to the same size keeps them, and
    // shrinking to one releases two.
    EXPECT_EQ(p.use_count(), 4);
    v.resize(3);
    EXPECT_EQ(p.use_count(), 4);
    v.resize(1);
    EXPECT_EQ(p.use_count(), 2);
    EXPECT_EQ(v.size(), 1);
    // Shrinking and clear() destroy elements but keep the allocation of 16.
    EXPECT_EQ(v.capacity(), 16);
    v.clear();
    EXPECT_EQ(p.use_count(), 1);
    EXPECT_EQ(v.capacity(), 16);

    KeshVector<std::pair<Kesh::utf8string, int>> records;
    auto& r = records.appendDefault();
    EXPECT_TRUE(r.first.empty());
    EXPECT_EQ(r.second, 0);
}

TEST_F(KeshVectorTest, EraseMiddleReleasesOnce) {
    auto a = std::make_shared<int>(1), b = std::make_shared<int>(2), c = std::make_shared<int>(3);
    KeshVector<std::shared_ptr<int>> v;
    v.pushBack(a);
    v.pushBack(b);
    v.pushBack(c);
    // erase(1, 2) removes only the element at index 1, just as erase(2, 5) below removes indices 2
    // to 4.
    EXPECT_EQ(v.erase(1, 2), 1);
    EXPECT_EQ(v.size(), 2);
    EXPECT_EQ(v.capacity(), 16);
    EXPECT_EQ(v[0], a);
    EXPECT_EQ(v[1], c);
    EXPECT_EQ(a.use_count(), 2);
    EXPECT_EQ(b.use_count(), 1);
    EXPECT_EQ(c.use_count(), 2);

    v.remove(b);  // absent: nothing
    EXPECT_EQ(v.size(), 2);
    v.remove(a);
    EXPECT_EQ(v.size(), 1);
    EXPECT_EQ(a.use_count(), 1);
}

TEST_F(KeshVectorTest, ShiftingMovesElementsProperly) {
    // Short std::strings point into themselves, as Tracked does: shifting
    // them as raw bytes would leave them dangling.
    KeshVector<Tracked> v;
    for (int i = 0; i < 10; ++i) v.pushBack(Tracked(i));
    v.erase(2, 5);
    EXPECT_EQ(values(v), (std::vector<int>{0, 1, 5, 6, 7, 8, 9}));
    Tracked extra[2] = {Tracked(100), Tracked(101)};
    // insertRange returns the index just past the inserted elements: 1 + 2 = 3.
    EXPECT_EQ(v.insertRange(1, extra, 2), 3);
    EXPECT_EQ(values(v), (std::vector<int>{0, 100, 101, 1, 5, 6, 7, 8, 9}));
    EXPECT_EQ(Tracked::live, 11);

    KeshVector<std::string> s;
    for (int i = 0; i < 16; ++i) s.pushBack(std::to_string(i));
    // With one argument, erase removes a single element, leaving the 15 strings "1" to "15" in a
    // capacity of 16.
    s.erase(0);
    std::string more[] = {"x", "y"};
    s.insertRange(3, more, 2);  // grows while inserting
    s.insertRange(0, more, 1);  // shifts in place
    // The first insert takes 15 elements to 17 and must reallocate. The second fits in the
    // capacity of 32 and shifts the existing strings in place.
    EXPECT_EQ(s.size(), 18);
    EXPECT_EQ(s[0], "x");
    EXPECT_EQ(s[1], "1");
    EXPECT_EQ(s[4], "x");
    EXPECT_EQ(s[5], "y");
    EXPECT_EQ(s[17], "15");
}

TEST_F(KeshVectorTest, InsertRangeAtFullVector) {
    auto filler = std::make_shared<int>(0);
    KeshVector<std::shared_ptr<int>> v;
    for (int i = 0; i < 16; ++i) v.pushBack(filler);
    ASSERT_EQ(v.capacity(), 16);
    std::shared_ptr<int> pair[2] = {std::make_shared<int>(1), std::make_shared<int>(2)};
    EXPECT_EQ(v.insertRange(1, pair, 2), 3);
    EXPECT_EQ(v.size(), 18);
    EXPECT_EQ(v.capacity(), 32);
    EXPECT_EQ(v[1], pair[0]);
    EXPECT_EQ(v[2], pair[1]);
    EXPECT_EQ(pair[0].use_count(), 2);
    EXPECT_EQ(pair[1].use_count(), 2);
    // Filler has 17 owners, the local and its 16 copies, so reallocating during the insert neither
    // duplicated nor dropped an element.
    EXPECT_EQ(filler.use_count(), 17);
}

TEST_F(KeshVectorTest, OwnElementsAsArguments) {
    // pushBack of an element of the same full vector copies it before the
    // storage moves.
    KeshVector<Kesh::utf8string> v;
    for (int i = 0; i < 16; ++i) v.pushBack(Kesh::utf8string("a fairly long string to defeat small buffers"));
    v.pushBack(v[3]);
    EXPECT_EQ(v.size(), 17);
    EXPECT_EQ(v[16], v[3]);

    KeshVector<Tracked> t;
    for (int i = 0; i < 16; ++i) t.pushBack(Tracked(i));
    t.insertRange(2, t.data() + 10, 3);  // a source inside the vector
    EXPECT_EQ(t.size(), 19);
    // Source elements 10, 11 and 12 land at indices 2 to 4, and the former element 2 follows at 5.
    // This holds even though the source lay in the full vector's storage, which the insert
    // replaces.
    EXPECT_EQ(t[2].value, 10);
    EXPECT_EQ(t[4].value, 12);
    EXPECT_EQ(t[5].value, 2);
}

TEST_F(KeshVectorTest, UniqueAppends) {
    int a = 0, b = 0;
    KeshVector<int*> p;
    EXPECT_TRUE(p.pushUnique(&a));
    // pushUnique returns false and appends nothing when an equal element is already present. For
    // pointers, equality is by address.
    EXPECT_FALSE(p.pushUnique(&a));
    EXPECT_TRUE(p.pushUnique(&b));
    EXPECT_EQ(p.size(), 2);

    KeshVector<Kesh::utf8string> s;
    EXPECT_TRUE(s.pushBackUnique("one"));
    // Equality is by content and is case-sensitive: a utf8string built from std::string matches
    // "one", while "One" is appended.
    EXPECT_FALSE(s.pushBackUnique(Kesh::utf8string(std::string("one"))));
    EXPECT_TRUE(s.pushBackUnique("One"));
    EXPECT_EQ(s.size(), 2);
}

TEST_F(KeshVectorTest, DestroysEverythingOnce) {
    {
        KeshVector<Tracked> v;
        for (int i = 0; i < 40; ++i) v.pushBack(Tracked(i));
        // From 40 elements, erase drops the first 10, resize(50) adds 20 and resize(5) destroys
        // 45. The end of the scope destroys the last 5.
        v.erase(0, 10);
        v.resize(50);
        v.resize(5);
    }
    EXPECT_EQ(Tracked::live, 0);
}
