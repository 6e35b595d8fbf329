/*
 * Holds a map day's parts and updates them. The constructor centres the switch on its position.
 * addStar and the setters keep counted references to parts the page adds. applyLook swaps the
 * day's image and sets which icons are visible.
 */
#include "game/scenes/day_sprite.h"

#include "resources/resource_manager.h"
#include "script/application.h"

std::shared_ptr<Kesh::Image> mapImage(const Kesh::utf8string& key) {
    Kesh::Application* app = Kesh::Application::instance;
    const auto& resources = app ? app->getResourceManager() : nullptr;
    return resources ? resources->getImage(key) : nullptr;
}

DaySprite::DaySprite(float x, float y) {
    setPosition(Kesh::PointF(x, y));
    setAnchorMode(Kesh::AnchorCenter);
}

DaySprite::~DaySprite() {
    glow_ = nullptr;
    mouseIcon_ = nullptr;
    challengeIcon_ = nullptr;
    numberLabel_ = nullptr;
    stars_.clear();
}

Kesh::Sprite* DaySprite::getStar(int index) const {
    // A negative or past-the-end index gives null instead of reading outside stars_.
    return index >= 0 && index < stars_.size() ? stars_[index].get() : nullptr;
}

void DaySprite::addStar(Kesh::Sprite* star) { stars_.pushBack(Kesh::SmartPtr<Kesh::Sprite>(star)); }

void DaySprite::applyLook(const DayButtonState& look) {
    // Without an application, resource manager or matching image, the image set here is null.
    setImage(mapImage(look.imageKey()));
    if (challengeIcon_) challengeIcon_->setVisible(look.challengeIcon);
    if (mouseIcon_) mouseIcon_->setVisible(look.mouseIcon);
}
