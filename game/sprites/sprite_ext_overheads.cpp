// SpriteExt: the overhead (a node hovering above the sprite, popping in and
// out, following the sprite's overhead point, faded with the level's story
// mode), the floater and hint-arrow points, and a node linked under the
// sprite's other children.

#include <cmath>
#include <cstdio>

#include "graphics/graphics_settings.h"
#include "graphics/image.h"
#include "level_services.h"
#include "modifiers/modifier.h"
#include "modifiers/modifier_calls.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_geometry.h"
#include "script/lua_object.h"
#include "sprite_ext.h"
#include "sprites/modifier_frame.h"
#include "sprites/pop_effects.h"

using namespace Kesh;

namespace {

// The native node a script value stands for, null for none.
GameNode* nodeFrom(const LuaVar& v) { return v.isNil() ? nullptr : dynamic_cast<GameNode*>(v.toCppObject()); }

// Strings and numbers as text, anything else empty.
utf8string textFrom(const LuaVar& v) { return v.isString() || v.isNumber() ? v.toString() : utf8string(); }

void setRoundPos(GameNode* node, bool on) {
    if (auto* settings = dynamic_cast<GraphicsSettings*>(node)) settings->setFlag(RoundPos, on);
}

const std::shared_ptr<Image>* shownImage(GameNode* node) {
    const auto* sprite = dynamic_cast<const Sprite*>(node);
    return sprite ? &sprite->getImage() : nullptr;
}

// Whether both nodes are sprites showing one image object.
bool showSameImage(GameNode* a, GameNode* b) {
    const std::shared_ptr<Image>* x = shownImage(a);
    const std::shared_ptr<Image>* y = shownImage(b);
    return x && y && *x && *x == *y;
}

}  // namespace

// --- making overheads -------------------------------------------------------------------------

void SpriteExt::createOverhead(const LuaVar& request) {
    if (request.isString()) {
        createOverheadFromImage(request.toString(), nullptr, PointF(), utf8string(), PopIfNew);
        return;
    }
    if (!request.isTable()) return;
    const utf8string doPopName = textFrom(request.get("doPop"));
    const int doPop = doPopName == "never" ? PopNever : doPopName == "always" ? PopAlways : PopIfNew;
    GameNode* parent = nodeFrom(request.get("parent"));
    const PointF offset = pointFromLua(request.get("offset"));
    const utf8string soundId = textFrom(request.get("soundId"));
    const utf8string image = textFrom(request.get("image"));
    if (request.get("balloon").isTrue()) {
        Application* app = Application::instance;
        ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
        std::shared_ptr<Image> picture = resources && resources->findResource(image) ? resources->getImage(image) : nullptr;
        SmartPtr<GameNode> balloon = overheadBalloonMaker_ ? overheadBalloonMaker_(picture) : SmartPtr<GameNode>();
        if (!dynamic_cast<SpriteExt*>(balloon.get()))
            std::fprintf(stderr, "createOverhead: no request balloon can be made for \"%s\"\n", image.c_str());
        else
            setOverhead(balloon, parent, offset, soundId, doPop);
    } else if (!image.empty()) {
        createOverheadFromImage(image, parent, offset, soundId, doPop);
    } else {
        GameNode* node = nodeFrom(request);
        if (!node) node = nodeFrom(request.get("sprite"));
        if (!node) node = nodeFrom(request.get(1));
        if (node) setOverhead(SmartPtr<GameNode>(node), parent, offset, soundId, doPop);
    }
    LuaVar showDuringStory = request.get("showDuringStory");
    if (showDuringStory.isNil()) showDuringStory = request.get(4);
    LuaVar table = overhead_ ? overhead_->getLuaTable() : LuaVar();
    if (showDuringStory.isBoolean() && table.isTable()) table["showDuringStory"] = showDuringStory.toBool();
}

void SpriteExt::createOverheadFromImage(const utf8string& image, GameNode* parent, const PointF& offset,
                                        const utf8string& soundId, int doPop) {
    if (image.empty()) return;
    SmartPtr<SpriteExt> sprite = createEmpty();
    sprite->setName(image);
    const std::string& text = image.bytes();
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
        sprite->setSection("game");
        sprite->setBase(image);
    } else {
        sprite->setSection(utf8string(text.substr(colon + 1)));
        sprite->setBase(utf8string(text.substr(0, colon)));
    }
    sprite->setAnchorMode(AnchorBottom);
    setOverhead(sprite, parent, offset, soundId, doPop);
}

void SpriteExt::createChildSprite(const std::shared_ptr<Image>& image, GameNode* parent, const PointF& offset,
                                  const utf8string& soundId, int doPop) {
    SmartPtr<SpriteExt> sprite = createEmpty();
    sprite->setImage(image);
    sprite->setAnchorMode(AnchorBottom);
    setOverhead(sprite, parent, offset, soundId, doPop);
}

bool SpriteExt::acceptsOverhead(GameNode* node, GameNode* parent) const {
    const char* why = nullptr;
    if (node == this)
        why = "is the sprite itself";
    else if (isInSubtreeOf(node))
        why = "holds the sprite";
    else if (parent && parent->isInSubtreeOf(node))
        why = "holds the parent it would join";
    if (!why) return true;
    std::fprintf(stderr, "overhead of \"%s\": the node \"%s\" %s; refused\n", getName().c_str(),
                 node->getName().c_str(), why);
    return false;
}

GameNode* SpriteExt::overheadParentFor(GameNode* parent) const {
    if (parent) return parent;
    if (SmartPtr<GameNode> own = overheadParent_.lock()) return own.get();
    if (LevelServices* level = LevelServices::current())
        if (GameNode* layer = level->getBalloonLayerNode()) return layer;
    return getParent();
}

void SpriteExt::setOverhead(const SmartPtr<GameNode>& node, GameNode* parent, const PointF& offset,
                            const utf8string& soundId, int doPop) {
    if (!node) return;
    GameNode* target = overheadParentFor(parent);
    if (!acceptsOverhead(node.get(), target)) return;
    const bool sameImage = overhead_ && (overhead_ == node || showSameImage(overhead_.get(), node.get()));
    bool popIn = doPop != PopNever;
    int delay = 0;
    if (overhead_ && !sameImage) {
        popIn = doPop == PopAlways;
        removeOverhead(doPop == PopAlways);
        delay = kOverheadPopDelay;
    }
    if (!sameImage) {
        overhead_ = node;
        ModifierPtr pop;
        if (popIn) {
            playSound("treatment_balloon:sound", 1, 0, 1);
            if (auto* settings = dynamic_cast<GraphicsSettings*>(node.get())) settings->setScale(0);
            setRoundPos(node.get(), false);
            pop = createPopAnimation(node.get(), delay, 0, false, true, false, false);
            if (pop) {
                WeakRef<GameNode> popped(node);
                pop->atEnd(ModifierFunction::create([popped] { setRoundPos(popped.lock().get(), true); }));
            } else if (auto* settings = dynamic_cast<GraphicsSettings*>(node.get())) {
                // No scene runs the pop: the overhead shows at once.
                settings->setScale(1);
            }
        }
        if (!pop) setRoundPos(node.get(), true);
        LevelServices* level = LevelServices::current();
        if (!soundId.empty() && level && !level->isStoryMode()) playSound(soundId, 1, screenPan(), 1);
    }
    if (overheadFrameTime_ > 0) setOverheadFrameTime(overheadFrameTime_);
    if (target && overhead_->getParent() != target) target->addChild(overhead_.get());
    overheadShift_ = offset;
    updateOverheadPosition();
}

void SpriteExt::removeOverhead(bool popOut) {
    if (!overhead_) return;
    removeWithPop(overhead_, popOut);
    overhead_ = nullptr;
}

// --- following the sprite ---------------------------------------------------------------------

PointF SpriteExt::getOverheadPosition() {
    PointF p = overheadPosition_;
    if (p.x == 0 && p.y == 0) p = PointF(getWidth() / 2 - anchor.point.x, -anchor.point.y + 4);
    return PointF(p.x + overheadShift_.x, p.y + overheadShift_.y);
}

void SpriteExt::updateOverheadPosition() {
    if (!overhead_) return;
    GameNode* space = overhead_->getParent() ? overhead_->getParent() : getParent();
    overhead_->setPosition(GameNode::convertPoint(getOverheadPosition(), this, space));
    if (overheadFloor_ == 0) return;
    LevelServices* level = LevelServices::current();
    auto* sprite = dynamic_cast<SpriteExt*>(overhead_.get());
    GameNode* layer = overhead_->getParent();
    if (!sprite || !level || !layer || layer != level->getGameLayer()) return;
    sprite->setWorldFloor(getWorldFloor() + overheadFloor_);
    sprite->placeInDepthOrder(sprite->getWorldFloor(), layer->getFirstChild());
}

void SpriteExt::setOverheadPosition(const PointF& point) {
    overheadPosition_ = point;
    updateOverheadPosition();
}

void SpriteExt::setOverheadFloor(float floor) {
    overheadFloor_ = floor;
    updateOverheadPosition();
}

void SpriteExt::setOverheadFrameTime(float ms) {
    overheadFrameTime_ = ms;
    if (!overhead_) return;
    if (overheadFrameModifier_)
        if (ModifierPtr holder = overheadFrameModifier_->getParent()) holder->removeChild(overheadFrameModifier_.get());
    overheadFrameModifier_ = ModifierFrame::create(overhead_.get(), ms, -1, Forward);
    runUnderLevelOrScene(overheadFrameModifier_, "Overhead frames " + getName());
}

void SpriteExt::updateOverheadAlpha() {
    auto* settings = dynamic_cast<GraphicsSettings*>(overhead_.get());
    if (!settings) return;
    float alpha = 1;
    LevelServices* level = LevelServices::current();
    if (level && level->isStoryMode()) {
        const LuaVar& table = overhead_->getLuaTable();
        const bool shown = table.isTable() && table.get("showDuringStory").isTrue();
        if (!shown) alpha = level->getStoryFadeValue();
    }
    settings->setAlpha(alpha);
}

// --- points ------------------------------------------------------------------------------------

PointF SpriteExt::getFloaterPosition() {
    if (floaterOffset_.x != 0 || floaterOffset_.y != 0)
        return PointF(getX() + floaterOffset_.x, getY() + floaterOffset_.y);
    return PointF(getLeft() + getWidth() / 2, getTop() + getHeight() / 2);
}

PointF SpriteExt::getHintArrowPosition() {
    if (hintArrowOffset_.x != 0 || hintArrowOffset_.y != 0)
        return PointF(hintArrowOffset_.x + anchor.point.x, hintArrowOffset_.y + anchor.point.y);
    float y = 0;
    if (overhead_ && overhead_->isVisible()) {
        const float above = 20 - overhead_->getHeight();
        if (above < 0) y = above;
    }
    return PointF(std::floor(getWidth() / 2 * scaleX), y);
}

void SpriteExt::setPositionByTarget(const LuaVar& target) {
    if (targetPositionFinder_) setPosition(targetPositionFinder_(target));
}

// --- linking -----------------------------------------------------------------------------------

void SpriteExt::linkNodeUnderAtFront(GameNode* node) {
    if (!node || node == this || isInSubtreeOf(node)) {
        if (node)
            std::fprintf(stderr, "linkNodeUnderAtFront on \"%s\": the node \"%s\" holds the sprite; refused\n",
                         getName().c_str(), node->getName().c_str());
        return;
    }
    if (GameNode* first = getFirstChild(); first && first != node)
        GameNode::insertBefore(first, node);
    else if (!first)
        GameNode::attachChild(this, node);
    node->setObsolete(false);
}
