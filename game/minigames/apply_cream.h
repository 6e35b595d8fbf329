#pragma once
// ApplyCream: the cream minigame's game node. The player spreads cream over
// a picture by pressing and dragging: each press, and each move while the
// button is held on the minigame, stamps the brush into the cream layer
// (CreamSprite), which shows where it has been. The game's "shapes" are
// areas of the picture; each one the cream covers completely scores a point
// in the minigame container, plays its score effect and gets a checkmark.
//
// Lua class "ApplyCream" on "Sprite": a minigame's script class derives
// from it, and the container (Minigame) makes the game, stores itself in
// its "minigame" and calls "onShow", then forwards touches as
// "onTouchBegin" and "onTouchMove" in the game's own coordinates, which are
// the picture's pixels. Keys of the game's table:
//   "creamImage"  optional name part of the resources: with "soft" the
//                 brush is the mask "cream_soft_imprint:minigames" and the
//                 picture "cream_soft_creampie:minigames" (without it,
//                 "cream_imprint" and "cream_creampie")
//   "shapes"      a list of sprite setups, each with "image" (its picture
//                 is image + ":minigames"), "mask" (else image + "_"; also
//                 in ":minigames"), its position ("x", "y" or elements 1
//                 and 2) and "flipHorizontal", "flipVertical"; each entry
//                 becomes its sprite's table
//   "skin"        skin tone to image of the container's "back": the
//                 patient's tone, "dark" without a patient
//   "checkmarks"  false shows no checkmarks ("ultrasound_checkbox",
//                 frame 1) on scored shapes
//   "onCreamage"  called as a method after every stamp
// and its getter "progress": the shapes' mean coverage, where a scored
// shape counts CreamSprite::kHandled (so above 1 from the first scored
// shape on); 0 without shapes.

#include "core/object_model.h"
#include "game/minigames/cream_sprite.h"
#include "script/object_factory.h"
#include "sprites/sprite.h"

class Minigame;

class ApplyCream : public Kesh::Sprite {
public:
    ApplyCream();
    ~ApplyCream() override;
    static void registerLuaClass(Kesh::LuaState* state);
    static void bindLuaApi(Kesh::LuaState* state, const Kesh::LuaVar& classTable);

    // Builds the game once: the cream layer over the shapes' sprites, the
    // container's background for the patient's skin. Nothing without a
    // container in "minigame", nor a second time.
    void onShow();
    // A stamp of the brush at the point (clamped to the picture's
    // neighbourhood; none where it is not a number), then "onCreamage".
    void onTouchBegin(float x, float y);
    // The same while the button is held on the container; else nothing.
    void onTouchMove(float x, float y);
    // Scores each shape the cream has completed since the last tick.
    void tick(int dt) override;
    float progress() const;

    CreamSprite* getCream() const { return cream_.get(); }
    // "cream_" + creamImage + "_" + what + ":minigames" ("cream_" + what
    // + ":minigames" without a creamImage).
    static Kesh::utf8string resourceName(const Kesh::utf8string& creamImage, const char* what);

private:
    Minigame* minigame() const;
    void stamp(float x, float y);
    // The score effect at the shape's node, and its checkmark.
    void showScored(Minigame& game, Kesh::GameNode* node);

    Kesh::SmartPtr<CreamSprite> cream_;
};
