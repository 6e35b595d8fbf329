#pragma once
// BalloonDialog: the game's speech and message balloon. Its picture is a
// balloon body (BalloonBody) built around a "message" label among its
// descendants and a contents node below the text; its tip points at a
// target on another node. It grows in and shrinks out with the dialog pops,
// keeps itself on the screen and within a number of text lines, and when
// hidden removes itself and tells its owner (the Lua table's "owner").
//
// Lua class "BalloonDialog" on "SpriteExt" (balloon_dialog_lua.cpp),
// created by that name through the game's class registry. The script may
// replace "onShow", "onShowEnd", "onHide" and "onHideEnd" in the balloon's
// table; the balloon's own calls of the two ends go through the table.

#include <memory>

#include "core/utf8string.h"
#include "game/sprites/balloon_body.h"
#include "game/sprites/sprite_ext.h"
#include "geometry/point.h"
#include "nodes/input_listener.h"
#include "script/object_factory.h"

namespace Kesh {
class Label;
class Modifier;
}  // namespace Kesh

class BalloonDialog : public SpriteExt, public Kesh::iInputListener {
public:
    // The largest body side, in units: wider or taller requests are cut.
    static constexpr float kMaxBodySize = 2048;
    // The widest the message label may be while the balloon shows.
    static constexpr float kMaxMessageWidth = 1150;

    BalloonDialog();
    ~BalloonDialog() override;

    // "choiceId" first, then the sprite's setup (the keys reach the
    // properties), the input flags, then the callbacks "onShow",
    // "onShowEnd", "onHide" and "onHideEnd" (a string is run as an
    // expression; only something callable is kept), "doPopIn" when true,
    // "tipSide", "tipType", "customTip", a "content" node description
    // (kept in place of the empty contents only when it makes a node) and
    // "textId".
    void setup(const Kesh::LuaVar& table) override;
    bool isInputListener() const override { return true; }
    // Both bases' hook: the balloon keeps no input state of its own.
    void resetInputState() override {}

    // The text of id in the message label: id + "_" + the current profile's
    // variation of the table's "upgradeId" when the text table has that,
    // else id. A key the text table lacks leaves the text; an empty id
    // does nothing.
    void setTextId(const Kesh::utf8string& id);

    // Into the current level's balloon layer, children deaf to input, laid
    // out and fitted; then the pop-in, at whose end the table's
    // "onShowEnd" runs (at once without doPopIn or a scene to run it).
    void onShow();
    // Children take input again; the label rounds its position again.
    void onShowEnd();
    // Once per balloon: children deaf, then the pop-out after delay ms, at
    // whose end the table's "onHideEnd" runs (at once without doPopOut).
    void onHide(int delay);
    // The owner's "removeMessageDialog"(owner, "dialogId") when it has one;
    // then the balloon is marked obsolete.
    void onHideEnd();

    // Sizes the body around the message and the contents: the label's
    // width (at least widthRequest), the table's "forcedHeight" when it is
    // a number, both within 0 .. kMaxBodySize; builds the body (or only
    // measures it) and pivots the balloon at the tip.
    void layoutMessage(float widthRequest, bool measureOnly);
    // Places the balloon so that its tip lies at target + (dx, dy).
    void placeAtTarget(float dx, float dy);
    // Places the balloon at its target; one too high for the screen or
    // with more lines than allowed is widened in steps of 10 units until
    // it fits, is down to one line, or would be wider than 1800 units (or
    // the body's limit), and then pushed down onto the screen. The steps
    // are searched by halves: a few layouts, however long the message.
    void fitMessage();
    // Points the tip at a point in node's space (plus the table's
    // "offset"), fits the balloon and slides its body onto the screen,
    // shifting the tip to stay on the target.
    void pointTo(Kesh::GameNode* node, const Kesh::PointF& point);

    // The "message" label among the descendants, or null.
    Kesh::Label* findMessageLabel() const;

    // --- fields --------------------------------------------------------------------
    bool getDoPopIn() const { return doPopIn_; }
    void setDoPopIn(bool on) { doPopIn_ = on; }
    bool getDoPopOut() const { return doPopOut_; }
    void setDoPopOut(bool on) { doPopOut_ = on; }
    bool isHiding() const { return hiding_; }
    bool getRestrictScreenPosition() const { return restrictScreenPosition_; }
    void setRestrictScreenPosition(bool on) { restrictScreenPosition_ = on; }
    float getSidePadding() const { return sidePadding_; }
    void setSidePadding(float value) { sidePadding_ = value; }
    float getTopPadding() const { return topPadding_; }
    void setTopPadding(float value) { topPadding_ = value; }
    float getBottomPadding() const { return bottomPadding_; }
    void setBottomPadding(float value) { bottomPadding_ = value; }
    float getMinWidth() const { return width_; }
    void setMinWidth(float value) { width_ = value; }
    float getMinHeight() const { return height_; }
    void setMinHeight(float value) { height_ = value; }
    float getExtraHeight() const { return extraHeight_; }
    int getMaxLineCount() const { return maxLineCount_; }
    void setMaxLineCount(int value) { maxLineCount_ = value; }
    int getTipType() const { return tipType_; }
    void setTipType(int type) { tipType_ = type; }
    int getTipSide() const { return tipSide_; }
    void setTipSide(int side) { tipSide_ = side; }
    const Kesh::utf8string& getCustomTip() const { return customTip_; }
    const Kesh::PointF& getTip() const { return tip_; }
    float getTipShift() const { return tipShift_; }
    const Kesh::PointF& getTarget() const { return target_; }
    void setTarget(const Kesh::PointF& target) { target_ = target; }
    Kesh::GameNode* getContents() const { return contents_.get(); }
    const std::shared_ptr<Kesh::Modifier>& getShowHideAnimation() const { return showHideAnimation_; }

    static void registerLuaClass(Kesh::LuaState* state);

private:
    // Builds (or measures) the body at the last layout's size.
    std::shared_ptr<Kesh::Image> buildBody(bool measureOnly, int tipShift, int& totalHeight);
    // Calls the balloon table's function of that name with the table, now
    // or at the end of group when there is one.
    void callEnd(const char* name, const std::shared_ptr<Kesh::Modifier>& group);
    void stopShowHideAnimation();
    // The pivot (custom) at the tip.
    void pivotAtTip();

    bool doPopIn_ = true;
    bool doPopOut_ = true;
    bool hiding_ = false;
    bool restrictScreenPosition_ = true;
    float sidePadding_ = 0;
    float topPadding_ = 0;
    float bottomPadding_ = 12;
    float width_ = 0;
    float height_ = 0;
    float extraHeight_ = 0;
    int maxLineCount_ = -1;
    int tipType_ = BalloonBody::TipPoint;
    Kesh::utf8string customTip_;
    int tipSide_ = BalloonBody::TipCenter;
    Kesh::PointF tip_;
    float tipShift_ = 0;
    Kesh::PointF target_;
    float contentsBaseY_ = 0;
    Kesh::SmartPtr<Kesh::GameNode> contents_;
    std::shared_ptr<Kesh::Modifier> showHideAnimation_;
    BalloonBody::SliceCache bodyParts_;
};
