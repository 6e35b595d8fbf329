/*
 * Keeps a second sprite as the owner sprite's shadow. update resolves an image name and section,
 * then makes the shadow sprite in the level's game layer, points it at that image, or removes it
 * when no image fits or no level runs. The other methods pass single changes of the owner
 * (position, frame, visibility, alpha, obsolescence, floor offset) on to the shadow sprite, and
 * they do nothing while it is absent.
 */
#include "game/sprites/sprite_shadow.h"

#include <algorithm>
#include <string>

#include "game/sprites/level_services.h"
#include "game/sprites/sprite_ext.h"

using namespace Kesh;

namespace {

const std::string kShadowTail = "_shadow";

// True only when name ends in "_shadow"; names shorter than the tail are false.
bool endsWithShadow(const std::string& name) {
    return name.size() >= kShadowTail.size() &&
           name.compare(name.size() - kShadowTail.size(), kShadowTail.size(), kShadowTail) == 0;
}

}  // namespace

void SpriteShadow::setSprite(SpriteExt* sprite) { sprite_ = sprite; }

void SpriteShadow::setVisible(bool on) {
    visible_ = on;
    onVisibility();
}

void SpriteShadow::setFloorOffset(float offset) {
    // An unchanged offset is skipped. Otherwise the shadow's floor is the offset minus its height,
    // so offset 10 with height 40 gives -30.
    if (offset == floorOffset_) return;
    floorOffset_ = offset;
    if (sprite_) sprite_->setFloor(offset - sprite_->getHeight());
}

void SpriteShadow::follow() {
    if (!sprite_) return;
    sprite_->setPosition(owner_.worldPosition());
}

void SpriteShadow::showFrame() {
    if (!sprite_) return;
    // An image without frames still counts one.
    const int count = std::max(1, sprite_->getFrameCount());
    // For example, the sprite on frame 7 with a three-frame shadow shows frame 1.
    sprite_->setFrame(owner_.getFrame() % count);
}

void SpriteShadow::onObsolete() {
    if (sprite_) sprite_->setObsolete(true);
}

void SpriteShadow::onVisibility() {
    // Follows the owner's isShadowShown, not visible_ alone.
    if (sprite_) sprite_->setVisible(owner_.isShadowShown());
}

void SpriteShadow::onAlpha(float alpha) {
    if (sprite_) sprite_->setAlpha(alpha);
}

void SpriteShadow::remove() {
    if (!sprite_) return;
    // The shadow is marked obsolete and dropped, so the next update makes a new shadow sprite.
    sprite_->setObsolete(true);
    sprite_ = nullptr;
}

void SpriteShadow::update() {
    // Name order: resource_, then the script's getShadowResource answer when it is a string, then
    // the owner's image name plus "_shadow". derived stays true unless the script answered.
    std::string name = resource_.bytes();
    bool derived = true;
    const LuaVar& table = owner_.getLuaTable();
    if (name.empty() && table.isTable()) {
        const LuaVar callback = table.get("getShadowResource");
        if (callback.isTrue()) {
            const LuaVar answer = callback.call(table);
            if (answer.isString()) {
                name = answer.toString().bytes();
                derived = false;
            }
        }
    }
    const std::string& imageName = owner_.getAnimationFull().bytes();
    // tail records whether the chosen name already ended in "_shadow"; such a name gets no shorter
    // fallback below.
    bool tail;
    if (derived && name.empty()) {
        tail = endsWithShadow(imageName);
        name = imageName + kShadowTail;
    } else {
        tail = endsWithShadow(name);
    }
    std::string section = owner_.getSection().bytes();
    // A "name:section" form overrides the owner's section: "crate_shadow:props" looks for
    // crate_shadow in section props.
    const size_t colon = name.find(':');
    if (colon != std::string::npos) {
        section = name.substr(colon + 1);
        name.resize(colon);
    }

    LevelServices* level = LevelServices::current();
    // With no running level there is nowhere to look the image up or to add the shadow, so any
    // shadow sprite is removed.
    if (!level) {
        remove();
        return;
    }
    const utf8string sectionText(section);
    auto exists = [&](const std::string& image) { return level->hasImageInSection(utf8string(image), sectionText); };
    if (!exists(name)) {
        // A name that already ends in "_shadow" is taken as it is; any other
        // is cut at its last "_" until a shorter shadow exists.
        if (tail) {
            remove();
            return;
        }
        // For example, with "door_open_left_shadow" missing, the loop tries "door_open_shadow",
        // then "door_shadow". A "_" at position 0 is never cut.
        std::string text = endsWithShadow(name) ? name.substr(0, name.size() - kShadowTail.size()) : name;
        bool found = false;
        for (size_t cut = text.rfind('_'); cut != std::string::npos && cut > 0; cut = text.rfind('_')) {
            text.resize(cut);
            if (exists(text + kShadowTail)) {
                name = text + kShadowTail;
                found = true;
                break;
            }
        }
        // A fallback that names the owner's own image is refused, so the sprite is never its own
        // shadow.
        if (!found || name == imageName) {
            remove();
            return;
        }
    }

    if (!sprite_) {
        sprite_ = owner_.createEmpty();
        sprite_->setSection(sectionText);
        // The new shadow has no base yet, so its default animation cannot
        // play: the frame time is only stored.
        sprite_->defaultAnimation().setFrameTime(owner_.defaultAnimation().getFrameTime());
        sprite_->setName(owner_.getName() + " - Shadow");
        // Without a game layer, the new shadow sprite is kept but has no parent.
        if (GameNode* layer = level->getGameLayer()) {
            layer->addChild(sprite_.get());
            sprite_->updateShadowPosition();
        }
    }
    SpriteExt* shadow = sprite_.get();
    shadow->setBase(utf8string(name));
    showFrame();
    shadow->setAnchor(owner_.anchor);
    shadow->setPivot(owner_.pivot);
    if (shadow->getAllowAutoHorizontalFlip() != owner_.getAllowAutoHorizontalFlip())
        shadow->setAllowAutoHorizontalFlip(owner_.getAllowAutoHorizontalFlip());
    // The floor is recomputed after setBase, because the new image can change the height.
    shadow->setFloor(floorOffset_ - shadow->getHeight());
    shadow->setX(owner_.worldX());
    shadow->setY(owner_.worldY());
    // The shadow copies the owner's color alpha.
    shadow->setAlpha(owner_.color.a);
    shadow->setVisible(owner_.isShadowShown());
}
