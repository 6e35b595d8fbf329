#pragma once
// HealthSprite: the hearts bar over a patient (Lua class "HealthSprite" on
// "SpriteExt", created by that name through the game's class registry,
// which makes a bar whose icons all stand at x = 0). Eight heart icons
// (HeartSprite) in a row centred on the bar: the full hearts, the last of
// them big and 6 units higher, then the empty ones; nine hearts make the
// row golden. Lost hearts break, the big heart beats as a warning, and
// gained hearts fly in from where they were earned, one after the other.
// The bar's effects run under the current level's animations.

#include "game/sprites/sprite_ext.h"
#include "game/world/characters/heart_sprite.h"
#include "script/object_factory.h"

class Patient;

class HealthSprite : public SpriteExt {
public:
    // The heart icons of a bar.
    static constexpr int kHeartIcons = 8;
    // The spacing of a patient's bar: its eight icons span 120 units.
    static constexpr float kPatientSpacing = 120.0f / 7.0f;
    // The spacing of the bar of a patient waiting in the checkout desk's
    // queue, whose places stand 120 units apart: its icons span 70 units,
    // so that the bars of neighbouring places stand clearly apart.
    static constexpr float kQueueSpacing = 10.0f;
    // A heart flies this long from its launch into the bar; each further
    // heart of one gain starts this much later.
    static constexpr int kFlightTime = 500;
    static constexpr int kFlightGap = 300;

    // Icon i at x = (i - 3.5) x spacing; all empty, showing 8 hearts.
    explicit HealthSprite(float spacing = 0);
    static void registerLuaClass(Kesh::LuaState* state);

    // Icon i moves to x = (i - 3.5) x spacing.
    void setSpacing(float spacing);
    float getSpacing() const { return spacing_; }

    // Shows count hearts (at most 9): full icons up to it, the last one
    // big, the others empty, or all golden at 9. With animate, the icons of
    // hearts lost since the last count break. Stops the warning and every
    // animation acting on the icons.
    void setHearts(int count, bool animate);
    // The big heart beats until stopWarning or the next setHearts; nothing
    // while it beats already, or without a big heart.
    void startWarning();
    void stopWarning();
    // One gained heart flies from `from` (in the level's floater layer)
    // into the bar, launched index x 300 ms from now and arriving 500 ms
    // later; the first of a gain sounds, for one heart or for several. On
    // arrival the patient (held weakly; nothing when it has gone) shows one
    // heart more; without one the bar shows one heart more than it does
    // then.
    void flyHeartIn(const Kesh::PointF& from, int index, bool several, Patient* patient);
    // A picture with a particle effect behind the patient, at the bar's
    // place: it fades in, turns slowly and fades out after a second; when
    // it is gone, the patient (held weakly) forgets it unless a newer trail
    // has replaced it. The trail, in the level's game layer; none without
    // a level.
    Kesh::SmartPtr<SpriteExt> showTrail(const Kesh::utf8string& image, const Kesh::utf8string& particle,
                                        Patient* patient);

    int getHearts() const { return count_; }
    bool isWarning() const { return warning_; }
    int getHeartIconCount() const { return kHeartIcons; }
    HeartSprite* getIcon(int i) const { return i >= 0 && i < kHeartIcons ? icons_[i].get() : nullptr; }
    // The icon of the last shown heart, when the bar shows one that has an
    // icon.
    HeartSprite* lastShownIcon() const { return count_ > 0 && count_ <= kHeartIcons ? getIcon(count_ - 1) : nullptr; }

private:
    Kesh::SmartPtr<HeartSprite> icons_[kHeartIcons];
    float spacing_ = 0;
    int count_ = 8;
    bool warning_ = false;
};
