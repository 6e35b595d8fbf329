#pragma once
// BonusFloater: the short-lived text that pops up where the player earned
// something (points, a combo, a bonus). A label in the font
// "corbel:default", a child of its level's floater layer, which starts the
// floaters of one name one after the other, lets them rise, stacks them and
// keeps them on the screen. Its text may show its score; beside it may stand
// a side label and a bonus label counting up through the bonus values. Once
// started it pops in, releases the next floater of its name after 300 ms,
// fades out and removes itself; with a "coinJump" table it sends a heart to
// the score bar and counts the level's displayed score up.
//
// Creating a floater for the shift-playing level adds its points to the
// level's score at once. Floaters are made through the level
// (createFloater, createGenericFloater); scripts see them as "Label".

#include <cstdint>

#include "core/kesh_vector.h"
#include "core/object_model.h"
#include "geometry/rectangle.h"
#include "script/lua_var.h"
#include "sprites/label.h"

namespace Kesh {
class Modifier;
}

class LevelServices;

class BonusFloater : public Kesh::Label {
public:
    // Joins the level's floater layer as its last child, reads the setup
    // (merged with the global "floaters"."generic"), scores its points,
    // formats its text and enters the layer's queue of its name. Without a
    // floater layer it has no parent: the caller's reference is the only one.
    BonusFloater(LevelServices* level, const Kesh::LuaVar& setup);
    ~BonusFloater() override;

    // Builds the timeline on the current level's animation root: pop-in,
    // side and bonus labels, coin jump, sounds, fade and removal, release.
    void start();
    void markPopStarted() { popStarted_ = true; }
    void markReleasesNext() { releasesNext_ = true; }
    void markFinished() { finished_ = true; }

    // Sends a heart from the floater (its bonus label when it has one) to
    // the level's coin target and counts the displayed score up by the
    // floater's total; nothing on a level that keeps no score.
    void coinJump(LevelServices* level, const std::shared_ptr<Kesh::Modifier>& root, const Kesh::LuaVar& table);

    // The area the floater claims when floaters of one name stack, in the
    // layer's space: its text box widened by its side and bonus labels,
    // squashed towards its bottom edge by a vertical scale below 1.
    Kesh::RectangleF getStackRect() const;

    bool isStarted() const { return started_; }
    bool isPopStarted() const { return popStarted_; }
    bool releasesNext() const { return releasesNext_; }
    bool isFinished() const { return finished_; }
    int getScore() const { return score_; }
    const Kesh::KeshVector<int>& getBonusScores() const { return bonusScores_; }
    // score + the last bonus value (0 without bonus values).
    int64_t getTotal() const;
    // Made once per floater, in the order of construction: the queue's
    // fixed order between otherwise equal floaters.
    uint64_t getSerial() const { return serial_; }
    Kesh::Label* getExtraLabel() const { return extraLabel_.lock().get(); }
    Kesh::Label* getBonusLabel() const { return bonusLabel_.lock().get(); }

    // Colours the font layers of a label from a list of colours (colours
    // when true, else fallback): entry i + 1 colours layer i; a layer
    // without a usable entry is hidden (alpha 0). Any value other than a
    // table changes nothing; nothing without a label.
    static void applyFontColors(Kesh::Label* label, const Kesh::LuaVar& colours, const Kesh::LuaVar& fallback);
    // The text used as a format with the number, digit-grouped, as its one
    // text argument; a text without "%s" stays as it is. Placeholders that
    // do not fit stay as text ("100%" is safe).
    static Kesh::utf8string formatNumber(const Kesh::utf8string& text, int number);

private:
    // A modifier that runs the member on this floater while it lives.
    std::shared_ptr<Kesh::Modifier> call(void (BonusFloater::*member)());
    // The bonus label and its steps (hung after head).
    void buildBonusLabel(const std::shared_ptr<Kesh::Modifier>& head, const Kesh::LuaVar& fallback, int& soundCounter);
    void buildExtraLabel(const Kesh::LuaVar& fallback);

    Kesh::LuaVar setup_;
    int score_ = 0;
    Kesh::KeshVector<int> bonusScores_;
    Kesh::WeakRef<Kesh::Label> extraLabel_;
    Kesh::WeakRef<Kesh::Label> bonusLabel_;
    uint64_t serial_;
    bool started_ = false;
    bool popStarted_ = false;
    bool releasesNext_ = false;
    bool finished_ = false;
};
