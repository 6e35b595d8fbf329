#pragma once
// RequestBalloon: Lua class "RequestBalloon" on "SpriteExt", created by that
// name through the game's class registry. A speech balloon of picture slots
// laid out in rows of a fixed number of columns around the centre of its
// top edge, over a background sized to them; when more is asked for than
// it may show, its last slot gives way to a marker saying there is more.
// It can hide its request behind a question mark, and carry a timer
// display: a second background of its shape, in the colours of a variant,
// behind the slots, whose visible part drains from the top as a countdown
// runs and which darkens while the countdown is in its blinking dark
// phase. Animations never change its picture.
//
// Lua: "maxSlotCount" (read and write), "slots" (write: a table whose
// string values, in Lua's traversal order, each add a slot showing the
// image of that name; other values are skipped; the slots there stay),
// "autoSize"(), "update"(requestCount).

#include <memory>

#include "core/kesh_vector.h"
#include "game/sprites/balloon_body.h"
#include "game/sprites/sprite_ext.h"
#include "geometry/point.h"
#include "script/object_factory.h"

class TreatmentStep;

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
    // The steps grow to the largest slot (width - 4, height - 12, at least
    // 86 and 82) and the margins (80) by as much; laid out by "update".
    void autoSize();
    // One slot per product the step wants, showing the level's icon of it,
    // until the slots reach maxSlotCount; a step that wants none gives one
    // slot with its work icon, when it names one.
    void fillFromStep(TreatmentStep& step);
    // The slots are taken out of the list; their nodes stay.
    void clearSlots() { slots_.clear(); }
    // Every node "questionmark" in the balloon goes.
    void hideQuestionMark();
    // Whether the request shows (else the balloon stands for a question).
    bool isRequestShown() const { return requestShown_; }
    // The question mark goes; on a change the slots fade in or out over
    // 500 ms, and hiding puts a new question mark above the balloon (which
    // fades in) and makes the balloon's own picture transparent.
    void setRequestShown(bool shown);
    // A new timer display, in place of the old one: the background built
    // again with the variant's images (the name suffix, "_fill" ...), drawn
    // behind the slots; a variant whose slices the resource lists lack
    // takes the "_fill" ones.
    void setTimerDisplay(const Kesh::utf8string& variant);
    // The timer display clipped below top + 7 + (height - 19) * fraction,
    // and in its own colours when lit, darker otherwise; nothing without
    // one.
    void updateTimerDisplay(float fraction, bool lit);
    void removeTimerDisplay();
    Kesh::Sprite* getTimerDisplay() const { return timerDisplay_.get(); }
    // The shade of the timer display in its dark phase.
    static constexpr float kTimerDarkShade = 0.5f;
    // Animations never change the balloon's picture.
    void applyAnimation(const Animation& animation, AppearanceParts& parts) override;

    // The balloon of a one-picture overhead: two columns, no slot limit, one
    // slot showing the picture, sized, laid out.
    static Kesh::SmartPtr<Kesh::GameNode> makeOverheadBalloon(const std::shared_ptr<Kesh::Image>& image);

    const Kesh::KeshVector<Kesh::SmartPtr<Kesh::Sprite>>& getSlots() const { return slots_; }
    Kesh::GameNode* getSlotContainer() const { return slotContainer_.get(); }
    Kesh::Sprite* getTruncationMarker() const { return truncationMarker_.get(); }
    int getMaxSlotCount() const { return maxSlotCount_; }
    void setMaxSlotCount(int count) { maxSlotCount_ = count; }
    int getColumns() const { return columns_; }
    // Slots per row from now on (0 or less: one row), laid out by the next
    // layoutSlots.
    void setColumns(int columns) { columns_ = columns; }
    // The distances between neighbouring slot centres across and down.
    void setSlotSpacing(int across, int down) {
        columnStep_ = across;
        rowStep_ = down;
    }
    int getColumnStep() const { return columnStep_; }
    int getRowStep() const { return rowStep_; }
    int getMarginX() const { return marginX_; }
    int getMarginY() const { return marginY_; }
    int getBackgroundWidth() const { return backgroundWidth_; }
    int getBackgroundHeight() const { return backgroundHeight_; }
    int getBodyHeight() const { return bodyHeight_; }

private:
    // Columns and rows the slots fill.
    void gridShape(int& cols, int& rows) const;
    // The Lua "slots": a slot for every string value.
    void addSlotsFromLua(const Kesh::LuaVar& images);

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
    Kesh::SmartPtr<Kesh::Sprite> timerDisplay_;
    BalloonBody::SliceCache timerSlices_;
    Kesh::utf8string timerVariant_;
};
