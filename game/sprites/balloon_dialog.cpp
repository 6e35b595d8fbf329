/*
 * A speech balloon sprite set up from a script table: it holds a contents node and a message label
 * found by name, and draws its background with BalloonBody. Showing adds it to the level's balloon
 * layer, lays out the message, fits it to the target and may run a pop animation, with the
 * script's end callback running when that ends. Hiding mirrors this and finally marks the balloon
 * obsolete. layoutMessage sizes the body and moves the pivot to the tip; fitMessage and pointTo
 * place the tip on the target and widen or shift the balloon to keep it on screen.
 */
#include "game/sprites/balloon_dialog.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/debug_output.h"
#include "core/first_holding.h"
#include "files/data_manager.h"
#include "game/sprites/level_services.h"
#include "game/sprites/pop_effects.h"
#include "modifiers/modifier_calls.h"
#include "script/application.h"
#include "script/lua_state.h"
#include "sprites/label.h"
#include "window/game_window.h"

using namespace Kesh;

namespace {

// A body side from a script or a measurement: within 0 .. the limit, NaN 0.
float clampBodySize(float value) {
    // Example: -3 and NaN give 0 (a NaN compares false), and any value above kMaxBodySize gives
    // kMaxBodySize.
    return value > 0 ? std::min(value, BalloonDialog::kMaxBodySize) : 0.0f;
}

// The index of a name in a list of names, or -1.
int indexOfName(const LuaVar& value, std::initializer_list<const char*> names) {
    if (!value.isString()) return -1;
    const utf8string text = value.toString();
    // The index follows list order, which matches BalloonBody's enum values: "left" is 1, TipLeft.
    int index = 0;
    for (const char* name : names) {
        if (text == name) return index;
        ++index;
    }
    return -1;
}

}  // namespace

// The balloon starts with an empty contents node as its child.
BalloonDialog::BalloonDialog() : contents_(new GameNode("Balloon dialog: Icons node")) {
    setLuaClass("BalloonDialog");
    addChild(contents_.get());
}

BalloonDialog::~BalloonDialog() {
    bodyParts_.clear();
    showHideAnimation_.reset();
    contents_ = nullptr;
}

void BalloonDialog::setup(const LuaVar& table) {
    // choiceId is copied into the script table before the base classes' setup runs.
    if (table.isTable() && luaTable.isTable()) luaTable["choiceId"] = table.get("choiceId");
    SpriteExt::setup(table);
    iInputListener::setup(table);
    if (!table.isTable()) return;
    if (luaTable.isTable())
        for (const char* key : {"onShow", "onShowEnd", "onHide", "onHideEnd"}) {
            if (table.rawGetField(key).isNil()) continue;
            // A given callback is adopted; if the field then holds nothing callable it is cleared
            // with a raw set, so lookups fall back to the class's callback.
            luaTable.adoptCallback(table, key);
            // What the setup copied and no callable replaced leaves the
            // class's own.
            if (!luaTable.rawGetField(key).isCallable()) luaTable.rawSetField(key, LuaVar());
        }
    // Setup can turn the pop-in on but never off; unknown tip names keep the current choice.
    if (table.get("doPopIn").isTrue()) doPopIn_ = true;
    const int side = indexOfName(table.get("tipSide"), {"center", "left", "right"});
    if (side >= 0) tipSide_ = side;
    const int type = indexOfName(table.get("tipType"), {"none", "point", "mediumPoint", "longPoint", "bubble", "custom"});
    if (type >= 0) tipType_ = type;
    const LuaVar tip = table.get("customTip");
    if (tip.isString()) customTip_ = tip.toString();
    const LuaVar content = table.get("content");
    if (content.isTrue()) {
        Application* app = Application::instance;
        ObjectFactory* factory = app ? app->getObjectFactory().get() : nullptr;
        SmartPtr<GameNode> node = factory && content.isTable() ? factory->createFromTable(content) : nullptr;
        if (node) {
            // The old contents are marked obsolete here rather than removed; a true non-table
            // value or a factory failure keeps them and says so on the debugger output.
            if (contents_) contents_->setObsolete(true);
            contents_ = node;
            addChild(node.get());
        } else {
            debugPrintf("BalloonDialog \"%s\": its \"content\" makes no node; it keeps its empty contents\n",
                        getName().c_str());
        }
    }
    const LuaVar textId = table.get("textId");
    // Last, after the contents, so the message label it looks for may be one inside new contents.
    if (textId.isString()) setTextId(textId.toString());
}

// Searches descendants for the child named "message"; null when that child is not a Label.
Label* BalloonDialog::findMessageLabel() const { return dynamic_cast<Label*>(findChild("message", true)); }

void BalloonDialog::setTextId(const utf8string& id) {
    if (id.empty()) return;
    utf8string key = id;
    Application* app = Application::instance;
    DataManager* texts = app ? app->getDataManager().get() : nullptr;
    const LuaVar upgradeId = luaTable.isTable() ? luaTable.get("upgradeId") : LuaVar();
    // Example: id "intro" with variation "b" uses "intro_b" when that text exists, else "intro". A
    // missing text leaves the label's text as it was.
    if (upgradeId.isString() && LevelServices::current()) {
        const utf8string variation = LevelServices::current()->getUpgradeVariation(upgradeId.toString());
        if (!variation.empty()) {
            key = id + "_" + variation;
            if (!texts || !texts->hasText(key)) key = id;
        }
    }
    if (texts && texts->hasText(key)) {
        if (Label* label = findMessageLabel()) label->setTextId(key);
    } else {
        debugPrintf("This text id: \"%s\" could not be found.\n", key.c_str());
    }
}

void BalloonDialog::stopShowHideAnimation() {
    if (showHideAnimation_) showHideAnimation_->setObsolete(true);
    showHideAnimation_.reset();
}

void BalloonDialog::callEnd(const char* name, const ModifierPtr& group) {
    if (!luaTable.isTable()) return;
    const LuaVar function = luaTable.get(name);
    // With a group, the script function is queued to run when the group ends; without one it runs
    // at once, given the script table, when callable.
    if (group)
        group->atEnd(std::make_shared<ModifierLuaFunction>(luaTable, function));
    else if (function.isCallable())
        function.call(luaTable);
}

void BalloonDialog::onShow() {
    SmartPtr<BalloonDialog> self(this);  // the scripts called may drop the balloon
    if (LevelServices* level = LevelServices::current())
        if (GameNode* layer = level->getBalloonLayerNode()) layer->addChild(this);
    // Input and position rounding stay off until onShowEnd turns them back on.
    setChildrenInputActive(false);
    if (Label* label = findMessageLabel()) {
        label->setMaxWidth(std::min(label->getMaxWidth(), kMaxMessageWidth));
        label->setFlag(RoundPos, false);
    }
    // The contents' resting Y, taken before layoutMessage moves them relative to it.
    contentsBaseY_ = contents_ ? contents_->getY() : 0.0f;
    // A width request of -1 asks for no more than the label and contents need.
    layoutMessage(-1, false);
    fitMessage();
    stopShowHideAnimation();
    if (doPopIn_) showHideAnimation_ = createPopDialogInAnimation(this);
    callEnd("onShowEnd", showHideAnimation_);
}

void BalloonDialog::onShowEnd() {
    setChildrenInputActive(true);
    showHideAnimation_.reset();
    if (Label* label = findMessageLabel()) label->setFlag(RoundPos, true);
}

void BalloonDialog::onHide(int delay) {
    // Hiding runs once: later calls do nothing.
    if (hiding_) return;
    SmartPtr<BalloonDialog> self(this);
    hiding_ = true;
    setChildrenInputActive(false);
    if (Label* label = findMessageLabel()) label->setFlag(RoundPos, false);
    stopShowHideAnimation();
    if (doPopOut_) showHideAnimation_ = createPopDialogOutAnimation(this, delay);
    callEnd("onHideEnd", showHideAnimation_);
}

void BalloonDialog::onHideEnd() {
    SmartPtr<BalloonDialog> self(this);
    if (luaTable.isTable()) {
        const LuaVar owner = luaTable.get("owner");
        // The owner script's removeMessageDialog is called as a method with this balloon's
        // dialogId, before the balloon is marked obsolete.
        if (owner.isTrue() && owner.isTable() && owner.get("removeMessageDialog").isTrue())
            LuaTableRef(owner, LuaVar(owner.getState(), "removeMessageDialog")).callMethod(luaTable.get("dialogId"));
    }
    setObsolete(true);
    showHideAnimation_.reset();
}

std::shared_ptr<Image> BalloonDialog::buildBody(bool measureOnly, int tipShift, int& totalHeight) {
    BalloonBody::Request request;
    // Scripts may have set the size since the layout.
    request.width = int(std::ceil(clampBodySize(width_)));
    request.height = int(std::ceil(clampBodySize(height_)));
    request.tipType = tipType_;
    request.tipSide = tipSide_;
    request.tipShift = tipShift;
    request.measureOnly = measureOnly;
    request.customTip = customTip_;
    // Preset because BalloonBody leaves it unchanged when it builds nothing; the call also sets
    // tip_ and this balloon's image and size.
    totalHeight = request.height;
    return BalloonBody::create(this, bodyParts_, request, totalHeight, &tip_);
}

void BalloonDialog::pivotAtTip() {
    AnchorPoint point = pivot;
    point.mode = AnchorCustom;
    // The pivot moves to the tip's end in the balloon's own space.
    point.point = tip_;
    setPivot(point);
}

void BalloonDialog::layoutMessage(float widthRequest, bool measureOnly) {
    Label* label = findMessageLabel();
    const float s = label ? label->scaleY : 1.0f;
    float cw = 0, ch = 0;
    if (contents_) {
        const NodeBounds bounds = contents_->getBoundsRelativeTo(true, this);
        if (!bounds.isEmpty()) {
            cw = bounds.right - bounds.left;
            ch = bounds.bottom - bounds.top;
        }
    }
    const float w = std::max({label ? label->getWidth() : 0.0f, cw, widthRequest});
    if (label) label->setMaxWidth(w + 0.2f);
    // The body is the widest of label, contents and request, scaled by the label's vertical scale,
    // plus padding on both sides.
    width_ = clampBodySize(s * w + 2 * sidePadding_);

    const LuaVar forced = luaTable.isTable() ? luaTable.get("forcedHeight") : LuaVar();
    if (forced.isNumber()) {
        height_ = clampBodySize(float(forced.toNumber()));
    } else {
        // Example: topPadding_ 10 and a label 30 high at scale 1 give y = 40, and without contents
        // the height is bottomPadding_ + 40. Contents are placed 40 (scaled) above the label's
        // bottom, from their base Y, and the body ends 20 below them.
        float y = topPadding_;
        if (label) {
            label->setY(topPadding_);
            if (label->getHeight() > 0) y = label->getY() + label->getHeight() * s;
        }
        if (ch > 0) y -= 40 * s;
        if (contents_) contents_->setY(contentsBaseY_ + y);
        height_ = clampBodySize(ch <= 0 || !contents_ ? bottomPadding_ + y : contents_->getY() + ch + 20);
    }

    int totalHeight = 0;
    buildBody(measureOnly, 0, totalHeight);
    // The body is a whole number of tiles, so it can be taller than asked; label and contents move
    // down half the difference, floored.
    extraHeight_ = std::max(0.0f, float(totalHeight) - height_);
    for (GameNode* node : {static_cast<GameNode*>(label), contents_.get()})
        if (node) node->setY(std::floor(node->getY() + extraHeight_ * 0.5f));
    pivotAtTip();
}

void BalloonDialog::placeAtTarget(float dx, float dy) {
    // Puts the tip on the target, with the anchor point included, at whole units.
    setX(std::floor(target_.x + anchor.point.x - tip_.x + dx));
    setY(std::floor(target_.y + anchor.point.y - tip_.y + dy));
}

void BalloonDialog::fitMessage() {
    placeAtTarget(0, 0);
    // A target at 0, 0 counts as none: the balloon stays where placeAtTarget put it.
    if (target_.x == 0 && target_.y == 0) return;
    Label* label = findMessageLabel();
    if (!label) return;
    Application* app = Application::instance;
    LuaState* lua = app ? app->getLuaState().get() : nullptr;
    const LuaVar global = lua ? lua->getGlobals().get("defaultMessageBalloonWidth") : LuaVar();
    // A missing or non-finite global gives 0, leaving the label's own width as the first width.
    const float defaultWidth = global.isNumber() && std::isfinite(global.toNumber()) ? float(global.toNumber()) : 0.0f;

    // Fitted at scale 1; every way out gives the balloon its scale back.
    struct ScaleBack {
        BalloonDialog* balloon;
        float scale;
        ~ScaleBack() { balloon->setScaleY(scale); }
    } scaleBack{this, scaleY};
    setScaleY(1);

    const float levelScale = LevelServices::current() ? LevelServices::current()->getLevelScaleY() : 1.0f;
    // A negative margin means the balloon sits more than 8 units, at the level's scale, above the
    // screen's top edge.
    float margin = std::floor(getScreenY() - anchor.point.y) / levelScale + 8;
    const bool tooHigh = restrictScreenPosition_ && margin < 0;
    // With the screen rule kept and no line limit (below 1), there is nothing to fit.
    if (!tooHigh && maxLineCount_ < 1) return;
    int lines = label->getLineCount();
    if (!((tooHigh && lines > 1) || lines > maxLineCount_)) {
        if (tooHigh) placeAtTarget(0, -margin);
        return;
    }
    // The widths tried, in steps of 10 up to the first a body cannot have,
    // whatever the label's scale.
    std::vector<float> widths{std::max(defaultWidth, label->getWidth())};
    // Example: from 300 at scaleX 1, the widths run 300, 310 ... 1810 (152 steps, so last is 151),
    // unless kMaxBodySize stops them sooner.
    while (!(label->scaleX * widths.back() > 1800 || !(widths.back() < kMaxBodySize)))
        widths.push_back(widths.back() + 10);
    const int last = int(widths.size()) - 1;

    struct Fit {
        int lines;
        float margin;
    };
    // Within its lines and below the screen's top edge; or, failing that,
    // down to one line (then pushed down).
    const auto placed = [this](const Fit& f) {
        return !(restrictScreenPosition_ && f.margin < 0) && f.lines <= maxLineCount_;
    };
    const auto fits = [&placed](const Fit& f) { return placed(f) || f.lines <= 1; };
    // Laid out (measured only) at the k-th width and placed at the target.
    // The layout keeps the label's width when it is wider: the label is
    // first wrapped at that width, as the one before it in the steps left it.
    const auto measure = [&](int k) {
        label->setMaxWidth(widths[size_t(k)]);
        layoutMessage(widths[size_t(k)], true);
        placeAtTarget(0, 0);
        return Fit{label->getLineCount(), std::floor(getScreenY() - anchor.point.y) + 8};
    };
    const auto finish = [&](const Fit& f, float width) {
        if (!placed(f)) placeAtTarget(0, -f.margin);
        layoutMessage(width, false);
    };

    // A wider message never takes more lines, nor a higher body: the steps
    // are searched by halves, a few layouts for any message. firstStep is
    // the first step after the first one for which holds is true (false
    // before it, true from it on), the last step when none before it is.
    const auto firstStep = [last](const auto& holds) { return Kesh::firstHolding(1, last, holds); };
    const Fit first{lines, std::floor(getScreenY() - anchor.point.y) + 8};
    if (fits(first)) {
        // The starting width already fits, so it gets a final, non-measuring layout.
        finish(first, widths[0]);
        return;
    }
    Fit widest = first;
    if (last > 0) {
        widest = measure(last);
        if (fits(widest)) {
            // The widest fits, so the narrowest fitting step is found by halves and then laid out
            // again for real.
            const int k = firstStep([&](int step) { return fits(measure(step)); });
            finish(measure(k), widths[size_t(k)]);
            return;
        }
    }
    // Nothing fits: the narrowest width with the fewest lines, pushed down
    // by the widest one's margin.
    int best = 0;
    if (first.lines > widest.lines) {
        // When widening saves lines, this finds the narrowest step that reaches the widest's line
        // count; otherwise the starting width stays.
        best = firstStep([&](int step) { return measure(step).lines <= widest.lines; });
        if (best != last) measure(last);
    }
    label->setMaxWidth(widths[size_t(best)]);
    placeAtTarget(0, -widest.margin);
    layoutMessage(widths[size_t(best)], false);
}

void BalloonDialog::pointTo(GameNode* node, const PointF& point) {
    if (node) {
        GameNode* nodeParent = node->getParent();
        PointF p = GameNode::convertPoint(point, node, nodeParent);
        if (luaTable.isTable() && luaTable.get("offset").isTrue())
            p = p + static_cast<PointF>(LuaTableRef(luaTable, LuaVar(luaTable.getState(), "offset")));
        // The target is the point moved into the node's parent, plus the script's offset when set,
        // then moved into this balloon's parent.
        target_ = GameNode::convertPoint(p, nodeParent, getParent());
    }
    // This also runs with a null node, refitting to the target already held.
    fitMessage();
    GameNode* parent = getParent();
    Application* app = Application::instance;
    const GameWindow* window = app ? app->getWindow().get() : nullptr;
    // Without a parent there is no screen place to keep.
    if (!restrictScreenPosition_ || !parent || !window) return;
    const PointF screenTopLeft = parent->screenToLocal(0, 0);
    const PointF screenBottomRight = parent->screenToLocal(window->getUnitWidth(), window->getUnitHeight());
    const PointF topLeftNow = topLeft(), bottomRightNow = bottomRight();
    float d = 0;
    // Only one side is corrected, the left edge first. Example: the body's left at -15 with the
    // screen's left at 0 gives d = 15, so the balloon moves 15 right and tipShift_ drops by 15;
    // the rebuilt tip then sits 15 further left within the body, over the same target.
    if (topLeftNow.x < screenTopLeft.x)
        d = screenTopLeft.x - topLeftNow.x;
    else if (bottomRightNow.x > screenBottomRight.x)
        d = screenBottomRight.x - bottomRightNow.x;
    else
        return;
    setX(getX() + d);
    tipShift_ += std::floor(-d);
    int totalHeight = 0;
    // tipShift_ adds up over calls; the shift passed is clamped to the body limit, and a failed
    // build drops the image.
    const std::shared_ptr<Image> image = buildBody(false, int(std::clamp(tipShift_, -kMaxBodySize, kMaxBodySize)), totalHeight);
    if (!image) setImage(nullptr);
    pivotAtTip();
}
