#pragma once
// Mouse cursors: the requests by which objects ask the game window for a
// cursor kind, and the window's animated custom cursors.

#include <memory>

#include "core/object_model.h"
#include "geometry/point.h"

namespace Kesh {

// Cursor kinds; the names are how game objects name them in their setup.
// Kinds of 1000 and above are custom cursors.
namespace CursorKind {
enum Value : int {
    Arrow = 0,        // "arrow"
    Hand = 1,         // "hand"
    PointHand = 2,    // "pointHand"
    IBeam = 3,        // "iBeam"
    Wait = 4,         // "wait"
    AppStarting = 5,  // "appStarting"
    Help = 6,         // "help"
    Dont = 7,         // "dont"
    None = 8,         // "none": no cursor
    FirstCustom = 1000,
};
}  // namespace CursorKind

// The kind of a cursor name ("hand" ...), -1 when the name is none of them.
int cursorKindByName(const char* name);

// An image with frames, as a custom cursor animates it. The engine's image
// resource implements it; a frame is handed out shared (empty when the
// index is outside 0 to frame count - 1).
class iFramedImage {
public:
    virtual ~iFramedImage() = default;
    virtual int getFrameCount() const = 0;
    virtual std::shared_ptr<BaseObject> getFrameObject(int index) const = 0;
};

// An animated cursor drawn by the renderer in place of the system cursor.
class CustomCursor {
public:
    CustomCursor(std::shared_ptr<iFramedImage> cursorImage, Point_t<int> hotSpot, int interval)
        : image(std::move(cursorImage)), hotspot(hotSpot), frameInterval(interval) {}

    // Adds dt milliseconds and steps through the frames, wrapping at the
    // frame count; true when at least one step was taken. Without an
    // interval (0 or less) nothing moves.
    bool advance(int dt);
    // The image frame at the frame index, empty when there is none.
    std::shared_ptr<BaseObject> currentFrame() const;

    std::shared_ptr<iFramedImage> image;
    Point_t<int> hotspot;
    int frameInterval = 0;
    int elapsed = 0;
    int frame = 0;
};

// A wish for a cursor kind by an owner. While active, the owner is listed
// under its kind in the game window's requests; the window shows the
// highest kind requested.
class CursorRequest {
public:
    explicit CursorRequest(int kind = CursorKind::Arrow, const void* owner = nullptr)
        : cursorKind_(kind), owner_(owner) {}
    ~CursorRequest();
    CursorRequest(const CursorRequest&) = delete;
    CursorRequest& operator=(const CursorRequest&) = delete;

    void setActive(bool value);
    void setCursor(int kind);
    void setOwner(const void* owner);
    // Removes the owner from the list of its kind (when the application and
    // its window exist).
    void unregister();

    bool isActive() const { return active_; }
    int getCursor() const { return cursorKind_; }
    const void* getOwner() const { return owner_; }

private:
    void registerOwner();

    bool active_ = false;
    int cursorKind_ = CursorKind::Arrow;
    const void* owner_ = nullptr;
};

}  // namespace Kesh
