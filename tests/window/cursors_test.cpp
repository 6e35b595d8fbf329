// Cursor requests, custom cursors and the window's choice of cursor.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "window/cursor.h"
#include "window/game_window.h"
#include "window/input_messages.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "window_fixture.h"

using namespace Kesh;
namespace P = Kesh::Platform;

namespace {

// A framed image of count distinct frame objects; tests compare these pointers to see which frame
// a custom cursor is on, so the frames need no pixels.
struct FakeImage : iFramedImage {
    explicit FakeImage(int count) {
        for (int i = 0; i < count; ++i) frames.push_back(std::make_shared<BaseObject>());
    }
    int getFrameCount() const override { return static_cast<int>(frames.size()); }
    // An index outside zero to count minus one returns null instead of reading the vector, so
    // negative or past-the-end lookups give an empty frame.
    std::shared_ptr<BaseObject> getFrameObject(int index) const override {
        return index >= 0 && index < getFrameCount() ? frames[index] : nullptr;
    }
    std::vector<std::shared_ptr<BaseObject>> frames;
};

// Each test opens the window after the base setup, so hwnd() is valid before a test moves the
// mouse or sends cursor messages.
class CursorTest : public KeshTest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        open();
    }
    // Puts the mouse at a client position of the window.
    void mouseAt(int x, int y) {
        // Client coordinates become screen coordinates before the system cursor moves, so a
        // negative or oversized x puts the pointer outside the client area.
        P::POINT p{x, y};
        P::ClientToScreen(hwnd(), &p);
        P::SetCursorPos(p.x, p.y);
    }
    // Only the addresses matter: each element is a distinct owner for the cursor requests.
    int owners[3] = {};
};

// Names map to kinds 0 to 8 in this order; the lookup is case-sensitive, so "Hand" gives -1, as do
// the empty name and null.
TEST(CursorNames, KindsByName) {
    const std::pair<const char*, int> cases[] = {{"arrow", 0}, {"hand", 1}, {"pointHand", 2}, {"iBeam", 3},
                                                 {"wait", 4},  {"appStarting", 5}, {"help", 6}, {"dont", 7},
                                                 {"none", 8},  {"Hand", -1},  {"", -1}};
    for (auto [name, kind] : cases) EXPECT_EQ(cursorKindByName(name), kind) << name;
    EXPECT_EQ(cursorKindByName(nullptr), -1);
}

// The window picks the highest kind among active requests, IBeam over Hand here, and 0 when no
// request is active.
TEST_F(CursorTest, TheHighestRequestedKindWins) {
    CursorRequest hand(CursorKind::Hand, &owners[0]);
    CursorRequest beam(CursorKind::IBeam, &owners[1]);
    EXPECT_EQ(window->requestedCursor(), 0);
    hand.setActive(true);
    beam.setActive(true);
    EXPECT_EQ(window->requestedCursor(), CursorKind::IBeam);
    beam.setActive(false);
    EXPECT_EQ(window->requestedCursor(), CursorKind::Hand);
    {
        // The same owner through two requests: switching one off keeps it.
        CursorRequest again(CursorKind::Hand, &owners[0]);
        again.setActive(true);
        hand.setActive(false);
        EXPECT_EQ(window->requestedCursor(), CursorKind::Hand);
        // Counting is per owner, not per request: owners[0] through two active requests is one
        // owner, so Hand stays requested after one of them switches off.
        EXPECT_EQ(window->countCursorOwners(CursorKind::Hand), 1);
    }  // destroying an active request withdraws it
    // With hand off and again destroyed, no request is active any more.
    EXPECT_EQ(window->requestedCursor(), 0);

    // Changing kind or owner of an active request moves its entry.
    hand.setActive(true);
    // Changing the kind of an active request moves its owner from Hand's count to Wait's.
    hand.setCursor(CursorKind::Wait);
    EXPECT_EQ(window->countCursorOwners(CursorKind::Hand), 0);
    EXPECT_EQ(window->requestedCursor(), CursorKind::Wait);
    // Changing the owner while active moves the entry too, so switching off afterwards withdraws
    // it and Wait is left with no owner.
    hand.setOwner(&owners[2]);
    hand.setActive(false);
    EXPECT_EQ(window->countCursorOwners(CursorKind::Wait), 0);
}

// The custom kind 1000 outranks Hand only while custom cursors are enabled; disabled, the highest
// system kind is chosen.
TEST_F(CursorTest, CustomKindsCountOnlyWhileEnabled) {
    CursorRequest hand(CursorKind::Hand, &owners[0]);
    CursorRequest custom(1000, &owners[1]);
    hand.setActive(true);
    custom.setActive(true);
    window->setCustomCursorsEnabled(false);
    EXPECT_EQ(window->requestedCursor(), CursorKind::Hand);
    window->setCustomCursorsEnabled(true);
    EXPECT_EQ(window->requestedCursor(), 1000);
}

// advance adds the milliseconds to elapsed and steps a frame per full interval: 250 at 100 is two
// steps, frame 2 with 50 left; it returns true only when the frame moved, so 40 more (90) does not
// step and 10 more (100) reaches frame 3.
TEST_F(CursorTest, CustomCursorsStepThroughTheirFrames) {
    auto image = std::make_shared<FakeImage>(4);
    CustomCursor cursor(image, Point_t<int>(3, 4), 100);
    EXPECT_TRUE(cursor.advance(250));
    EXPECT_EQ(cursor.frame, 2);
    EXPECT_EQ(cursor.elapsed, 50);
    EXPECT_FALSE(cursor.advance(40));
    EXPECT_TRUE(cursor.advance(10));
    EXPECT_EQ(cursor.frame, 3);
    // Frame 3 plus one step wraps to 0 of the four frames.
    EXPECT_TRUE(cursor.advance(100));
    EXPECT_EQ(cursor.frame, 0);  // wraps at the frame count
    EXPECT_EQ(cursor.currentFrame(), image->frames[0]);

    // An interval of zero never advances, whatever the elapsed time.
    CustomCursor still(image, Point_t<int>(0, 0), 0);
    EXPECT_FALSE(still.advance(1000));
    EXPECT_EQ(still.frame, 0);
    // Without an image a step is still reported (25 over an interval of 10), but there is no frame
    // to show.
    CustomCursor empty(nullptr, Point_t<int>(0, 0), 10);
    EXPECT_TRUE(empty.advance(25));
    EXPECT_FALSE(empty.currentFrame());
}

// Inside the client area the requested system cursor is shown; a second applyCursor with the same
// choice posts no further CursorChanged.
TEST_F(CursorTest, TheWindowShowsTheRequestedSystemCursorInsideAndTheArrowOutside) {
    mouseAt(100, 100);
    CursorRequest hand(CursorKind::Hand, &owners[0]);
    hand.setActive(true);
    window->applyCursor();
    EXPECT_EQ(window->getCurrentCursor(), CursorKind::Hand);
    EXPECT_EQ(P::currentCursorId(), P::IDC_HAND);
    window->applyCursor();
    EXPECT_EQ(log.count(MessageId::CursorChanged), 1);

    log.clear();
    // Outside the client area the arrow is shown while the requested kind is kept; the two calls
    // post one CursorChanged between them.
    mouseAt(-5, 100);
    window->applyCursor();
    window->applyCursor();
    EXPECT_EQ(P::currentCursorId(), P::IDC_ARROW);
    EXPECT_EQ(window->getCurrentCursor(), CursorKind::Hand);  // the kind stays
    EXPECT_EQ(log.count(MessageId::CursorChanged), 1);

    log.clear();
    mouseAt(100, 100);
    // Back inside, the hand returns without a CursorChanged message.
    window->applyCursor();
    EXPECT_EQ(P::currentCursorId(), P::IDC_HAND);
    EXPECT_EQ(log.count(MessageId::CursorChanged), 0);

    // The None kind outranks Hand and leaves no system cursor shown, id 0.
    CursorRequest none(CursorKind::None, &owners[1]);
    none.setActive(true);
    window->applyCursor();
    EXPECT_EQ(P::currentCursorId(), 0u);
    // The window procedure answers WM_SETCURSOR with the same choice.
    P::SetCursor(P::LoadCursor(nullptr, P::IDC_WAIT));
    // A WM_SETCURSOR for the client area makes the window procedure apply the same choice again,
    // replacing the wait cursor set just before.
    P::SendMessage(hwnd(), P::WM_SETCURSOR, reinterpret_cast<P::WPARAM>(hwnd()), P::MAKELPARAM(P::HTCLIENT, 0));
    EXPECT_EQ(P::currentCursorId(), 0u);
}

// Registering the image, hotspot and 100 millisecond interval for kind 1000 posts one
// CursorChanged; once requested, the custom cursor is drawn and the system cursor is hidden.
TEST_F(CursorTest, ACustomCursorHidesTheSystemCursorAndAnimates) {
    mouseAt(100, 100);
    auto image = std::make_shared<FakeImage>(4);
    window->addCustomCursor(1000, image, Point_t<int>(3, 4), 100);
    EXPECT_EQ(log.count(MessageId::CursorChanged), 1);
    CursorRequest custom(1000, &owners[0]);
    custom.setActive(true);
    window->applyCursor();
    EXPECT_TRUE(window->isCustomCursorShown());
    EXPECT_EQ(P::currentCursorId(), 0u);
    ASSERT_TRUE(window->getCustomCursor());
    EXPECT_EQ(window->getCustomCursor()->hotspot, Point_t<int>(3, 4));

    log.clear();
    // updateCursor steps the shown custom cursor as advance does: 250 gives frame 2 with 50 left,
    // and 10 more gives no step, so only one CursorChanged is posted.
    EXPECT_TRUE(window->updateCursor(250));
    EXPECT_EQ(window->getCustomCursor()->frame, 2);
    EXPECT_EQ(window->getCustomCursor()->elapsed, 50);
    EXPECT_FALSE(window->updateCursor(10));
    EXPECT_EQ(log.count(MessageId::CursorChanged), 1);

    // Outside the window the arrow comes back and nothing animates.
    mouseAt(5000, 100);
    // Leaving the window hides the custom cursor; updateCursor then reports no step even for 1000
    // milliseconds.
    EXPECT_FALSE(window->isCustomCursorShown());
    window->applyCursor();
    EXPECT_EQ(P::currentCursorId(), P::IDC_ARROW);
    EXPECT_FALSE(window->updateCursor(1000));

    // Released images: no custom cursor can be shown any more.
    mouseAt(100, 100);
    // After the images are released, the active request for 1000 inside the window shows no custom
    // cursor.
    window->releaseCustomCursors();
    EXPECT_FALSE(window->isCustomCursorShown());
}

// A custom kind with no registered image still becomes the current kind, but the arrow is what is
// displayed.
TEST_F(CursorTest, AnUnregisteredCustomKindShowsTheArrow) {
    mouseAt(100, 100);
    CursorRequest custom(1001, &owners[0]);
    custom.setActive(true);
    window->applyCursor();
    EXPECT_EQ(window->getCurrentCursor(), 1001);
    EXPECT_FALSE(window->isCustomCursorShown());
    EXPECT_EQ(P::currentCursorId(), P::IDC_ARROW);
}

}  // namespace
