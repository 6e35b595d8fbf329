#include "game/world/characters/request_balloon.h"

#include "graphics/graphics_settings.h"
#include "graphics/image.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"

using namespace Kesh;

RequestBalloon::RequestBalloon(int columns, int maxSlotCount)
    : slotContainer_(new GameNode()), columns_(columns), maxSlotCount_(maxSlotCount) {
    setLuaClass("RequestBalloon");
    setAnchorMode(AnchorBottom);
    GameNode::attachChild(this, slotContainer_.get());
    setFlag(ColorChildren, true);
}

void RequestBalloon::registerLuaClass(LuaState* state) {
    if (!luaClassExists(state, "SpriteExt")) SpriteExt::registerLuaClass(state);
    Kesh::registerDerivedLuaClass<SpriteExt>(state, "RequestBalloon", "SpriteExt");
}

Sprite* RequestBalloon::addSlot() {
    SmartPtr<Sprite> slot(new Sprite(0, 0, nullptr));
    slot->setAnchorMode(AnchorCenter);
    GameNode::attachChild(slotContainer_.get(), slot.get());
    slots_.pushBack(slot);
    layoutSlots();
    return slot.get();
}

void RequestBalloon::gridShape(int& cols, int& rows) const {
    const int n = slots_.size();
    cols = columns_ >= 1 && n >= columns_ ? columns_ : n;
    rows = cols > 0 ? (n + cols - 1) / cols : 0;
}

Point_t<int> RequestBalloon::contentSize() const {
    int cols = 0, rows = 0;
    gridShape(cols, rows);
    return Point_t<int>(cols >= 2 ? (cols - 1) * columnStep_ : 0, rows >= 2 ? (rows - 1) * rowStep_ : 0);
}

void RequestBalloon::layoutSlots() {
    slotContainer_->setPosition(PointF(getWidth() * 0.5f - anchor.point.x, -anchor.point.y));
    const Point_t<int> size = contentSize();
    const int x0 = -(size.x / 2), y0 = (bodyHeight_ - size.y) / 2;
    int c = 0, r = 0;
    for (const SmartPtr<Sprite>& slot : slots_) {
        slot->setPosition(PointF(float(c * columnStep_ + x0), float(r * rowStep_ + y0)));
        if (++c == columns_) {
            c = 0;
            ++r;
        }
    }
    if (!truncationMarker_) return;
    int cols = 0, rows = 0;
    gridShape(cols, rows);
    truncationMarker_->setPosition(PointF(float((cols - 1) * columnStep_ + x0), float((rows - 1) * rowStep_ + y0)));
}

void RequestBalloon::buildBackground(int style, int width, int height) {
    balloonStyle_ = style;
    if (width == 0 && height == 0) {
        const Point_t<int> size = contentSize();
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
    BalloonBody::create(this, slices_, request, bodyHeight_, nullptr);
}

void RequestBalloon::update(int requestCount) {
    if (requestCount < 1) requestCount = maxSlotCount_;
    buildBackground(BalloonBody::TipPoint, 0, 0);
    if (truncationMarker_) truncationMarker_->setVisible(false);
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

void RequestBalloon::hideQuestionMark() {
    if (GameNode* mark = findChild("questionmark", true)) mark->setObsolete(true);
}

SmartPtr<GameNode> RequestBalloon::makeOverheadBalloon(const std::shared_ptr<Image>& image) {
    SmartPtr<RequestBalloon> balloon(new RequestBalloon(2, 9999));
    balloon->addSlot()->setImage(image);
    balloon->update(1);
    balloon->hideQuestionMark();
    return balloon;
}
