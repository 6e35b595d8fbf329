#pragma once
// RequestBalloon: Lua class "RequestBalloon" on "SpriteExt", created by that
// name through the game's class registry. A speech balloon of picture slots
// laid out in rows of a fixed number of columns around the centre of its
// top edge, over a background sized to them; when more is asked for than
// it may show, its last slot gives way to a marker saying there is more.

#include <memory>

#include "core/kesh_vector.h"
#include "game/sprites/balloon_body.h"
#include "game/sprites/sprite_ext.h"
#include "geometry/point.h"
#include "script/object_factory.h"

class RequestBalloon : public SpriteExt {
public:
    // Slots per row (0 or less: one row) and the most slots it shows.
    // Anchored at its bottom centre; its colour applies to its children.
    RequestBalloon(int columns, int maxSlotCount);
    static void registerLuaClass(Kesh::LuaState* state);

    // A new slot sprite without image, anchored at its centre, at the end
    // of the slots; then the slots are laid out. The caller sets its image.
    Kesh::Sprite* addSlot();
    // The slot container at the centre of the top edge, the slots from
    // there in rows, centred across and on the body's height; the marker in
    // the grid's last cell.
    void layoutSlots();
    // The distances between the first and the last slot centre across and
    // down.
    Kesh::Point_t<int> contentSize() const;
    // The background of a tip style (BalloonBody's tip types) and size;
    // width and height both 0 size it to the slots plus the margins.
    void buildBackground(int style, int width, int height);
    // Sized for requestCount requests (below 1: the most it shows): the
    // background sized to the slots with a pointed tip, and, when more are
    // asked for than it shows, the last slot hidden and the truncation
    // marker ("overhead_truncate") in its place; then laid out.
    void update(int requestCount);
    // The question mark goes (a node "questionmark" in the balloon); the
    // request shows.
    void hideQuestionMark();
    // Whether the request shows (else the balloon stands for a question);
    // so far the flag alone.
    bool isRequestShown() const { return requestShown_; }
    void setRequestShown(bool shown) { requestShown_ = shown; }

    // The balloon of a one-picture overhead: two columns, no slot limit, one
    // slot showing the picture, sized, laid out.
    static Kesh::SmartPtr<Kesh::GameNode> makeOverheadBalloon(const std::shared_ptr<Kesh::Image>& image);

    const Kesh::KeshVector<Kesh::SmartPtr<Kesh::Sprite>>& getSlots() const { return slots_; }
    Kesh::GameNode* getSlotContainer() const { return slotContainer_.get(); }
    Kesh::Sprite* getTruncationMarker() const { return truncationMarker_.get(); }
    int getMaxSlotCount() const { return maxSlotCount_; }
    int getBackgroundWidth() const { return backgroundWidth_; }
    int getBackgroundHeight() const { return backgroundHeight_; }
    int getBodyHeight() const { return bodyHeight_; }

private:
    // Columns and rows the slots fill.
    void gridShape(int& cols, int& rows) const;

    Kesh::SmartPtr<Kesh::GameNode> slotContainer_;
    Kesh::KeshVector<Kesh::SmartPtr<Kesh::Sprite>> slots_;
    Kesh::SmartPtr<Kesh::Sprite> truncationMarker_;
    int columns_;
    int maxSlotCount_;
    int marginX_ = 80, marginY_ = 80;
    int columnStep_ = 86, rowStep_ = 82;
    int backgroundWidth_ = 0, backgroundHeight_ = 0;
    int balloonStyle_ = BalloonBody::TipPoint;
    int bodyHeight_ = 0;
    bool requestShown_ = true;
    BalloonBody::SliceCache slices_;
};
