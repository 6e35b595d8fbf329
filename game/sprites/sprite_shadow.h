#pragma once
// SpriteShadow: a game sprite's shadow, a part of the sprite. The shadow is
// a sprite of its own in the level's game layer (named after the sprite
// with " - Shadow") whose image is found from the sprite's: the script's
// "shadowResource" or "getShadowResource", else the sprite's image name
// + "_shadow", then shorter names cut at "_". It follows the sprite's world
// position, visibility, alpha, frame and anchor; the sprite passes its
// changes on.

#include "core/object_model.h"
#include "core/utf8string.h"

class SpriteExt;

class SpriteShadow {
public:
    explicit SpriteShadow(SpriteExt& owner) : owner_(owner) {}
    // For a copy of the sprite: the settings the copy keeps (the floor
    // offset and the visible flag), without the shadow sprite.
    SpriteShadow(SpriteExt& owner, const SpriteShadow& source)
        : owner_(owner), floorOffset_(source.floorOffset_), visible_(source.visible_) {}
    SpriteShadow(const SpriteShadow&) = delete;
    SpriteShadow& operator=(const SpriteShadow&) = delete;

    // The shadow sprite; null without one.
    SpriteExt* getSprite() const { return sprite_.get(); }
    // Holds that sprite as the shadow (null: none).
    void setSprite(SpriteExt* sprite);

    // The image name given ("shadowResource"); empty: derived.
    const Kesh::utf8string& getResource() const { return resource_; }
    void setResource(const Kesh::utf8string& name) { resource_ = name; }
    // "shadowVisible": with the sprite's own visible flag, whether the
    // shadow shows; a change applies at once.
    bool getVisible() const { return visible_; }
    void setVisible(bool on);
    float getFloorOffset() const { return floorOffset_; }
    // A new offset places the shadow's floor at the offset minus its height.
    void setFloorOffset(float offset);

    // Finds the shadow's image, then makes, retargets or removes the shadow
    // sprite (none while no level runs).
    void update();
    // To the sprite's world position.
    void follow();
    // Shows the sprite's frame, modulo the shadow's frame count.
    void showFrame();
    // The sprite's changes passed on: marked obsolete, shown or hidden, its
    // alpha.
    void onObsolete();
    void onVisibility();
    void onAlpha(float alpha);

private:
    // The shadow sprite leaves (marked obsolete).
    void remove();

    SpriteExt& owner_;
    Kesh::SmartPtr<SpriteExt> sprite_;
    Kesh::utf8string resource_;
    float floorOffset_ = 0;
    bool visible_ = true;
};
