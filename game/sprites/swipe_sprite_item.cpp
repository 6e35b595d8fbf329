/*
 * Reads an item's content as a sprite, giving null or width 0 when it is not one.
 */
#include "game/sprites/swipe_sprite_item.h"

Kesh::Sprite* SwipeSpriteItem::contentSprite() const { return dynamic_cast<Kesh::Sprite*>(content()); }

float SwipeSpriteItem::contentWidth() const {
    const Kesh::Sprite* sprite = contentSprite();
    return sprite ? sprite->getWidth() : 0.0f;
}
