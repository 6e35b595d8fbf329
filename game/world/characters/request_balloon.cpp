/*
 * Builds a speech balloon of picture slots for a character's request. Slots go into a child
 * container and are laid out as a grid hanging from the centre of the top edge, over a background
 * that BalloonBody builds from a slice cache. Slots come from addSlot, fillFromStep or Lua's
 * "slots"; autoSize may widen the steps; then update sizes the background to the grid, applies
 * truncation and lays everything out. setRequestShown swaps the request for a fading question
 * mark. The timer display is a second body from its own slice cache, kept behind the slots and
 * clipped by updateTimerDisplay.
 */
#include "game/world/characters/request_balloon.h"

#include <algorithm>

#include "game/sprites/level_services.h"
#include "game/world/level/game_level.h"
#include "game/world/stations/treatment_step.h"
#include "graphics/graphics_settings.h"
#include "graphics/image.h"
#include "modifiers/modifier_alpha.h"
#include "script/lua_binding.h"

using namespace Kesh;

namespace {

// A fade of the node to the alpha over 500 ms among the level's effects
// (the scene's without a level).
void fadeBalloonPart(GameNode* node, float alpha) {
    runUnderLevelOrScene(ModifierAlpha::create(node, alpha, 500), "RequestBalloon fade");
}

// Marks every node of that name in the subtree below node obsolete.
void dropNodesNamed(GameNode* node, const utf8string& name) {
    // The walk is depth-first over the whole subtree; matching nodes are only marked obsolete
    // here.
    for (GameNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->getName() == name) child->setObsolete(true);
        dropNodesNamed(child, name);
    }
}

}  // namespace

RequestBalloon::RequestBalloon(int columns, int maxSlotCount)
    : slotContainer_(new GameNode()), columns_(columns), maxSlotCount_(maxSlotCount) {
    setLuaClass("RequestBalloon");
    setAnchorMode(AnchorBottom);
    GameNode::attachChild(this, slotContainer_.get());
    setFlag(ColorChildren, true);
}

void RequestBalloon::registerLuaClass(LuaState* state) {
    // The base class is registered first, so the derived class can name it; a registration that
    // yields no table binds nothing.
    Kesh::registerLuaClassIfMissing<SpriteExt>(state, "SpriteExt");
    const LuaVar cls = Kesh::registerDerivedLuaClass<SpriteExt>(state, "RequestBalloon", "SpriteExt");
    if (!cls.isTable()) return;
    LuaClassBinder<RequestBalloon>(state, cls)
        .property("maxSlotCount", &RequestBalloon::getMaxSlotCount, &RequestBalloon::setMaxSlotCount)
        .setter("slots", &RequestBalloon::addSlotsFromLua)
        .method("autoSize", std::function([](RequestBalloon* b) { b->autoSize(); }))
        .method("update", std::function([](RequestBalloon* b, int requestCount) { b->update(requestCount); }));
}

void RequestBalloon::applyAnimation(const Animation&, AppearanceParts&) {}

void RequestBalloon::addSlotsFromLua(const LuaVar& images) {
    if (!images.isTable()) return;
    for (const auto& entry : images)
        if (entry.value.isString()) addSlot()->setImage(imageIfListed(entry.value.toString()));
}

Sprite* RequestBalloon::addSlot() {
    // Both the slot container and slots_ reference the new slot.
    SmartPtr<Sprite> slot(new Sprite(0, 0, nullptr));
    slot->setAnchorMode(AnchorCenter);
    GameNode::attachChild(slotContainer_.get(), slot.get());
    slots_.pushBack(slot);
    layoutSlots();
    return slot.get();
}

void RequestBalloon::gridShape(int& cols, int& rows) const {
    const int n = slots_.size();
    // For example, with columns_ 2 and 5 slots, the grid is 2 columns by 3 rows; with 1 slot it is
    // 1 by 1; columns_ 0 gives one row of n; no slots give 0 by 0.
    cols = columns_ >= 1 && n >= columns_ ? columns_ : n;
    rows = cols > 0 ? (n + cols - 1) / cols : 0;
}

Point_t<int> RequestBalloon::contentSize() const {
    int cols = 0, rows = 0;
    gridShape(cols, rows);
    // For a 2-by-3 grid with the default steps 86 and 82, the result is (86, 164); a single slot
    // gives (0, 0).
    return Point_t<int>(cols >= 2 ? (cols - 1) * columnStep_ : 0, rows >= 2 ? (rows - 1) * rowStep_ : 0);
}

void RequestBalloon::layoutSlots() {
    // The container is placed at the top edge's centre, measured from the anchor point.
    slotContainer_->setPosition(PointF(getWidth() * 0.5f - anchor.point.x, -anchor.point.y));
    const Point_t<int> size = contentSize();
    // x0 centres the grid across; y0 centres it on the body height. For example, body 200 and size
    // (86, 164) give x0 -43 and y0 18.
    const int x0 = -(size.x / 2), y0 = (bodyHeight_ - size.y) / 2;
    int c = 0, r = 0;
    for (const SmartPtr<Sprite>& slot : slots_) {
        slot->setPosition(PointF(float(c * columnStep_ + x0), float(r * rowStep_ + y0)));
        // With columns_ at 0 or less, c never equals it after the increment, so all slots stay in
        // one row, as in gridShape.
        if (++c == columns_) {
            c = 0;
            ++r;
        }
    }
    if (!truncationMarker_) return;
    int cols = 0, rows = 0;
    gridShape(cols, rows);
    // The marker goes in column cols-1 of row rows-1.
    truncationMarker_->setPosition(PointF(float((cols - 1) * columnStep_ + x0), float((rows - 1) * rowStep_ + y0)));
}

void RequestBalloon::buildBackground(int style, int width, int height) {
    balloonStyle_ = style;
    if (width == 0 && height == 0) {
        const Point_t<int> size = contentSize();
        // With the default margins of 80, content (86, 164) gives a 246 by 324 background.
        backgroundWidth_ = size.x + 2 * marginX_;
        backgroundHeight_ = size.y + 2 * marginY_;
    } else {
        backgroundWidth_ = width;
        backgroundHeight_ = height;
    }
    BalloonBody::Request request;
    request.width = backgroundWidth_;
    request.height = backgroundHeight_;
    request.tipType = balloonStyle_;
    // layoutSlots centres the slots on bodyHeight_, which is handed to create together with the
    // slice cache.
    BalloonBody::create(this, slices_, request, bodyHeight_, nullptr);
}

void RequestBalloon::update(int requestCount) {
    // With requestCount 0 and maxSlotCount_ 9999, the count becomes 9999 and no truncation
    // happens.
    if (requestCount < 1) requestCount = maxSlotCount_;
    buildBackground(BalloonBody::TipPoint, 0, 0);
    // The marker is hidden first, so it shows only when this call truncates.
    if (truncationMarker_) truncationMarker_->setVisible(false);
    // For example, a limit of 3 with 5 requests hides the last slot and shows the marker. The
    // marker is created once and then reused.
    if (maxSlotCount_ < requestCount) {
        if (!slots_.empty()) slots_.back()->setVisible(false);
        if (!truncationMarker_) {
            truncationMarker_ = SmartPtr<Sprite>(new Sprite(0, 0, imageIfListed("overhead_truncate")));
            GameNode::attachChild(slotContainer_.get(), truncationMarker_.get());
            truncationMarker_->setAnchorMode(AnchorCenter);
        }
        truncationMarker_->setVisible(true);
    }
    layoutSlots();
}

void RequestBalloon::autoSize() {
    // The steps restart from their minimums before growing. For example, one 100 by 90 slot gives
    // steps 96 and 82 and margins 90 and 80.
    columnStep_ = 86;
    rowStep_ = 82;
    for (const SmartPtr<Sprite>& slot : slots_) {
        columnStep_ = std::max(columnStep_, int(slot->getWidth()) - 4);
        rowStep_ = std::max(rowStep_, int(slot->getHeight()) - 12);
    }
    marginX_ = 80 + (columnStep_ - 86);
    marginY_ = 80 + (rowStep_ - 82);
}

void RequestBalloon::fillFromStep(TreatmentStep& step) {
    const KeshVector<std::shared_ptr<Product>>& wanted = step.getWantedProducts();
    if (wanted.empty()) {
        if (!step.getWorkIcon().empty()) addSlot()->setImage(imageIfListed(step.getWorkIcon()));
        return;
    }
    GameLevel* level = GameLevel::getCurrentGameLevel();
    for (const std::shared_ptr<Product>& product : wanted) {
        // Slots already in the balloon count toward the limit.
        if (slots_.size() >= maxSlotCount_) break;
        addSlot()->setImage(level ? level->getProductIcon(product->name) : nullptr);
    }
}

void RequestBalloon::hideQuestionMark() { dropNodesNamed(this, "questionmark"); }

void RequestBalloon::setRequestShown(bool shown) {
    // Any question mark goes, even when the state does not change.
    hideQuestionMark();
    if (shown == requestShown_) return;
    requestShown_ = shown;
    for (const SmartPtr<Sprite>& slot : slots_) fadeBalloonPart(slot.get(), shown ? 1.0f : 0.0f);
    if (shown) return;
    // The new mark sits half the balloon's height plus 10 above its anchor.
    SmartPtr<Sprite> mark(new Sprite(0, -getHeight() * 0.5f - 10, imageIfListed("questionmark:game")));
    addChild(mark.get());
    mark->setAnchorMode(AnchorCenter);
    mark->setName("questionmark");
    // The balloon's own picture turns transparent; the mark starts transparent and fades in.
    setAlpha(0);
    mark->setAlpha(0);
    fadeBalloonPart(mark.get(), 1.0f);
}

void RequestBalloon::setTimerDisplay(const utf8string& wanted) {
    removeTimerDisplay();
    // A game whose art draws one timer for every kind of step lists only
    // the "_fill" slices: the others take those.
    const utf8string variant =
        wanted == "_fill" || SpriteExt::imageIfListed("balloon_topleft" + wanted + ":game") ? wanted : "_fill";
    // Switching variant empties the cache, so the old variant's slices are not reused.
    if (variant != timerVariant_) {
        // The slices of another variant are other images.
        timerSlices_.clear();
        timerVariant_ = variant;
    }
    timerDisplay_ = SmartPtr<Sprite>(new Sprite(0, 0, nullptr));
    BalloonBody::Request request;
    request.width = backgroundWidth_;
    request.height = backgroundHeight_;
    request.tipType = balloonStyle_;
    request.suffix = variant;
    int height = 0;
    BalloonBody::create(timerDisplay_.get(), timerSlices_, request, height, nullptr);
    // It shares the balloon's anchor so both shapes line up; linked at the front, it is drawn
    // behind the slots.
    timerDisplay_->setAnchor(anchor);
    linkNodeUnderAtFront(timerDisplay_.get());
}

void RequestBalloon::updateTimerDisplay(float fraction, bool lit) {
    if (!timerDisplay_) return;
    Sprite& display = *timerDisplay_;
    // With height 119, fraction 0 clips at top + 7, fraction 0.5 at top + 57, and fraction 1 at
    // top + 107.
    const float left = display.getLeft(), top = display.getTop() + 7 + (display.getHeight() - 19) * fraction;
    display.setClipRect(left, top, left + display.getWidth(), top + display.getHeight());
    const float shade = lit ? 1.0f : kTimerDarkShade;
    // Only the shade changes: 1 when lit, kTimerDarkShade otherwise; alpha is kept.
    display.setColorRGB(Color(display.color.a, shade, shade, shade));
}

void RequestBalloon::removeTimerDisplay() {
    if (!timerDisplay_) return;
    timerDisplay_->setObsolete(true);
    timerDisplay_ = nullptr;
}

SmartPtr<GameNode> RequestBalloon::makeOverheadBalloon(const std::shared_ptr<Image>& image) {
    // With a single slot the content is (0, 0), so update(1) builds a 160 by 160 background from
    // the default margins.
    SmartPtr<RequestBalloon> balloon(new RequestBalloon(2, 9999));
    balloon->addSlot()->setImage(image);
    balloon->update(1);
    balloon->hideQuestionMark();
    return balloon;
}
