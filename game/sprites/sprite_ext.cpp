// SpriteExt: construction, copying and destruction, setup and its writing,
// the tick, drawing with the overlay layers, the depth order in the level's
// game layer, world positions, image changes and the sounds.

#include "game/sprites/sprite_ext.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "game/sprites/depth_index.h"
#include "game/sprites/level_services.h"
#include "geometry/random.h"
#include "graphics/graphics.h"
#include "graphics/image.h"
#include "media/sound/sound_manager.h"
#include "resources/resource_manager.h"
#include "resources/sound.h"
#include "script/application.h"
#include "script/lua_state.h"

using namespace Kesh;

namespace {

// A draw from 1 to 32767: 0 stands for "not drawn yet". The draws have a
// generator of their own, so that when the depth order asks for them (which
// depends on how a place is found) changes nothing the game draws.
int drawSortPrio() {
    static Random ties(1);
    return ties.nextInt(1, 32768);
}

// The application's resource and sound managers, when both run.
ResourceManager* soundResources() {
    Application* app = Application::instance;
    if (!app || !app->getResourceManager() || !app->getSoundManager()) return nullptr;
    return app->getResourceManager().get();
}

}  // namespace

// --- construction ---------------------------------------------------------------------

SpriteExt::SpriteExt(float x, float y, std::shared_ptr<Image> image)
    : Sprite(x, y, std::move(image)),
      currentAnimation_(utf8string(), 0, Animation::Stay, Animation::kDefaultFrameTime, false),
      defaultAnimation_(utf8string(), 0, Animation::Stay, 100.0f, false) {
    setLuaClass("SpriteExt");
    addKinds(kSpriteExtKind);
}

SpriteExt::SpriteExt(const SpriteExt& source)
    : Sprite(source),
      floaterOffset_(source.floaterOffset_),
      floor_(source.floor_),
      fixedFloor_(source.fixedFloor_),
      isInsidePriority_(source.isInsidePriority_),
      allowAutoHorizontalFlip_(source.allowAutoHorizontalFlip_),
      retainFrame_(source.retainFrame_),
      displayState_(source.displayState_),
      section_(source.section_),
      animationFull_(source.animationFull_),
      currentAnimation_(source.currentAnimation_),
      frameTimeAccumulator_(source.frameTimeAccumulator_),
      defaultAnimation_(source.defaultAnimation_),
      hintArrowOffset_(source.hintArrowOffset_),
      cyclePause_(source.cyclePause_),
      introductionTextId_(source.introductionTextId_),
      composer_(*this, source.composer_),
      shadow_(*this, source.shadow_),
      overhead_(*this, source.overhead_) {
    setLuaClass("SpriteExt");
}

SpriteExt::~SpriteExt() {
    shadow_.onObsolete();
    if (effect_) effect_->setObsolete(true);
    if (GameNode* overhead = overhead_.getNode()) overhead->setObsolete(true);
    stopLoopSample();
}

SmartPtr<SpriteExt> SpriteExt::createEmpty() const { return SmartPtr<SpriteExt>(new SpriteExt()); }

// --- setup ------------------------------------------------------------------------------

namespace {

// Strings and numbers as text, anything else empty.
utf8string asText(const LuaVar& v) { return v.isString() || v.isNumber() ? v.toString() : utf8string(); }
// Numbers and numeric strings, anything else 0.
double asNumber(const LuaVar& v) { return v.toNumber(); }

}  // namespace

uint32_t SpriteExt::worthFromNumber(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 9223372036854775807.0) return uint32_t(INT64_MAX);
    if (value <= -9223372036854775808.0) return uint32_t(INT64_MIN);
    return uint32_t(int64_t(value));
}

void SpriteExt::setup(const LuaVar& table) {
    Sprite::setup(table);
    if (!table.isTable()) return;
    LuaVar v = table.get("base");
    if (v.isString()) setBase(v.toString());
    v = table.get("section");
    if (v.isString()) section_ = v.toString();
    v = table.get("defaultAnimation");
    if (v.isTrue()) defaultAnimation_.setName(asText(v));
    v = table.get("defaultFrameTime");
    if (v.isTrue()) defaultAnimation_.setFrameTime(float(asNumber(v)));
    v = table.get("defaultCycles");
    if (v.isTrue()) defaultAnimation_.setCycles(v.toInt());
    v = table.get("overheadPosition");
    if (v.isTable())
        overhead_.setPosition(PointF(LuaTableRef(table, LuaVar(table.getState(), "overheadPosition"))));
    v = table.get("floaterPosition");
    if (v.isTable()) floaterOffset_ = PointF(LuaTableRef(table, LuaVar(table.getState(), "floaterPosition")));
    v = table.get("overheadFrameTime");
    if (v.isNumber()) setOverheadFrameTime(float(v.toNumber()));
    if (!getBase().empty()) playAnimation(defaultAnimation_);
    v = table.get("initialVisible");
    if (v.isBoolean()) setVisible(v.toBool());
    // The effect keys may stand in the setup table itself.
    if (!table.get("effect").isString() || table.get("effectId").isString()) setEffect(table);
    v = table.get("appearances");
    if (v.isTrue() && v.isTable()) {
        for (auto it = v.begin(); !it.atEnd(); ++it) {
            if (!it.value.isTable()) continue;
            const uint32_t worth = worthFromNumber(asNumber(it.value.get("worth")));
            const LuaVar id = it.value.get("id"), value = it.value.get("value");
            if (id.isTrue() && value.isTrue()) setAppearance(asText(id), asText(value), worth);
        }
    }
    v = table.get("animation");
    if (v.isTrue()) currentAnimation_.setup(v);
    if (luaTable.isTable()) {
        const LuaVar fixed = luaTable.get("isFixedFloor");
        if (fixed.isBoolean()) fixedFloor_ = fixed.toBool();
    }
    copyValueTables();
}

void SpriteExt::copyValueTables() {
    if (!luaTable.isTable()) return;
    for (const char* key : {"valueAdders", "valueMultipliers", "timedValueMultipliers"}) {
        const LuaVar value = luaTable.get(key);
        if (value.isTable()) luaTable[key] = value.clone();
    }
}

LuaVar SpriteExt::writeSetup(LuaVar table) {
    table = Sprite::writeSetup(table);
    if (!table.isTable()) return table;
    LuaState* state = table.getState();
    table["base"] = getBase();
    table["section"] = section_;
    table["defaultAnimation"] = defaultAnimation_.getName();
    table["defaultFrameTime"].assignNumber(defaultAnimation_.getFrameTime());
    table["defaultCycles"].assignNumber(defaultAnimation_.getCycles());
    LuaVar list = state->newTable();
    for (const AppearanceEntry& entry : composer_.getEntries()) {
        LuaVar item = list.appendNewTable();
        item["id"] = entry.category;
        item["value"] = entry.value;
        item["worth"].assignNumber(double(entry.worth));
    }
    table["appearances"] = list;
    LuaVar animation = state->newTable();
    currentAnimation_.writeSetup(animation);
    table["animation"] = animation;
    return table;
}

void SpriteExt::writeSetup(LuaVar& table) const { table = const_cast<SpriteExt*>(this)->writeSetup(LuaVar(table)); }

// --- tick and drawing ------------------------------------------------------------------------

void SpriteExt::tick(int dt) {
    // Scripts may tick with any number: a step back in time counts as none.
    dt = std::max(dt, 0);
    if (!timedMultipliers_.empty() || !timedAdders_.empty()) expireTimedValues(dt);
    // A sprite that plays nothing has no frames to step.
    if (currentAnimation_.getCycles() != 0) stepFrames(dt);
    if (overhead_.getNode()) updateOverheadAlpha();
}

void SpriteExt::drawSprite(Graphics* graphics) { graphics->drawImage(); }

void SpriteExt::draw(Graphics* graphics) {
    if (!graphics) return;
    graphics->copySettings(*this);
    drawSprite(graphics);
    if (layerOverlays_.empty()) return;
    // Overlays sit centred on the sprite's frame and stand on its bottom
    // edge; only the frame and the quad differ from the sprite's drawing.
    const std::shared_ptr<ImageFrame> base = imageFrame;
    const float frameW = float(getImageWidth()), frameH = float(getImageHeight());
    for (const std::shared_ptr<Image>& overlay : layerOverlays_) {
        std::shared_ptr<ImageFrame> frame = overlay ? overlay->getFrame(getFrame()) : nullptr;
        if (!frame) continue;
        graphics->setImageFrame(frame);
        const float w = float(graphics->getImageWidth()), h = float(graphics->getImageHeight());
        const float dx = std::floor((frameW - w) * 0.5f), dy = frameH - h;
        graphics->setQuadRect(RectangleF(dx, dy, w, h));
        graphics->tileRect = RectangleF(0, 0, 1, 1);
        drawSprite(graphics);
    }
    graphics->setImageFrame(base);
}

// --- floors and depth order ---------------------------------------------------------------

namespace {

// A plain node's "sortPrio" (a game sprite keeps its own), drawn and
// stored in its table the first time it is asked for when draw is set; 0
// without one otherwise.
float tablePriority(GameNode* node, bool draw) {
    LuaVar table = node->getLuaTable();
    if (!table.isTable()) return 0;
    const LuaVar value = table.get("sortPrio");
    float p = value.isNumber() ? float(value.toNumber()) : 0.0f;
    if (p == 0 && draw) {
        p = float(drawSortPrio());
        table["sortPrio"].assignNumber(p);
    }
    return p;
}

// A re-placed sprite walks this many live siblings along the list at most;
// farther, the layer's depth index finds its place.
constexpr int kShortWalk = 8;

// The node itself or the first one from it that is not obsolete, in the
// direction given.
GameNode* liveFrom(GameNode* node, bool forward) {
    while (node && node->isObsolete()) node = forward ? node->getNextSibling() : node->getPreviousSibling();
    return node;
}

}  // namespace

float SpriteExt::findDepthPriority(bool draw) {
    // None assigned or drawn yet: the class chain may give one.
    const LuaVar& table = getLuaTable();
    if (!table.isTable()) return 0;
    const LuaVar value = table.get("sortPrio");
    const float p = value.isNumber() ? float(value.toNumber()) : 0.0f;
    if (p != 0 || !draw) return p;
    sortPrio_ = float(drawSortPrio());
    sortPrioField_ = LuaVar::fromNumber(getLuaState(), sortPrio_);
    return sortPrio_;
}

void SpriteExt::setSortPrioFromLua(const LuaVar& value) {
    sortPrioField_ = value;
    sortPrio_ = value.isNumber() ? float(value.toNumber()) : 0.0f;
}

float SpriteExt::compareDepthOnOneFloor(GameNode* other, SpriteExt* sprite) {
    const std::string& a = getName().bytes();
    const std::string& b = other->getName().bytes();
    const size_t n = std::min(a.size(), b.size());
    const int c = std::memcmp(a.data(), b.data(), n);
    if (c != 0) return c < 0 ? -1.0f : 1.0f;
    if (a.size() != b.size()) return a.size() < b.size() ? -1.0f : 1.0f;
    // This sprite's priority first: a draw for each goes in that order.
    const float p = depthPriority(true);
    return p - (sprite ? sprite->depthPriority(true) : tablePriority(other, true));
}

void SpriteExt::placeInDepthOrder(float floor, GameNode* start) {
    if (!start || isObsolete()) return;
    if (SpriteExt* layer = fromNode(getParent()); layer && start == layer->getFirstChild() && !layer->holdsPlainNodes()) {
        layer->placeChildInDepthOrder(*this, floor, 0);
        return;
    }
    // The list is singly linked: linking after the sibling walked last
    // spares it a second walk from the first child to find the place's
    // predecessor (before the first sibling walked there is none to use).
    GameNode* previous = nullptr;
    for (GameNode* sibling = start; sibling; previous = sibling, sibling = sibling->getNextSibling()) {
        if (sibling == this) return;
        if (sibling->isObsolete()) continue;
        if (compareDepth(sibling, floor) <= 0) {
            if (previous)
                GameNode::insertAfter(previous, this);
            else
                GameNode::insertBefore(sibling, this);
            return;
        }
    }
    if (previous)
        GameNode::insertAfter(previous, this);
    else if (getParent())
        GameNode::attachChild(getParent(), this);
}

bool SpriteExt::holdsPlainNodes() {
    if (!mayHoldPlainNodes_) return false;
    for (GameNode* node = getFirstChild(); node; node = node->getNextSibling())
        if (!node->isObsolete() && !fromNode(node)) return true;
    mayHoldPlainNodes_ = false;
    return false;
}

void SpriteExt::placeChildInDepthOrder(SpriteExt& child, float floor, int direction) {
    // Plain nodes stand where they were added, out of the order: among
    // them the walks go as far as they must, and the index is not asked.
    const int shortWalk = holdsPlainNodes() ? INT_MAX : kShortWalk;
    enum { Stays, Walked, Far } outcome = Stays;
    GameNode* place = nullptr;  // the sibling it goes before; null: the end
    // Back before the siblings it does not go after...
    if (direction <= 0) {
        GameNode* before = liveFrom(child.getPreviousSibling(), false);
        for (int steps = 0; before && child.compareDepth(before, floor) <= 0; ++steps) {
            if (steps == shortWalk) {
                outcome = Far;
                break;
            }
            outcome = Walked;
            place = before;
            before = liveFrom(before->getPreviousSibling(), false);
        }
    }
    // ... or on past those it goes after.
    if (outcome == Stays && direction >= 0) {
        GameNode* after = liveFrom(child.getNextSibling(), true);
        for (int steps = 0; after && child.compareDepth(after, floor) > 0; ++steps) {
            if (steps == shortWalk) {
                outcome = Far;
                break;
            }
            outcome = Walked;
            after = liveFrom(after->getNextSibling(), true);
        }
        if (outcome == Walked) place = after;
    }
    if (!depthIndex_) depthIndex_ = std::make_unique<DepthIndex>();
    if (outcome == Far) place = depthIndex_->placeBefore(child, floor, *this);
    if (outcome != Stays) {
        if (place)
            GameNode::insertBefore(place, &child);
        else
            GameNode::attachChild(this, &child);
    }
    // A sprite placed anew, or one the index placed, is indexed at its key.
    if (direction == 0 || outcome == Far) depthIndex_->add(child, floor);
}

void SpriteExt::correctDepthOrder(float delta) {
    LevelServices* level = LevelServices::current();
    if (delta == 0 || isObsolete() || !level || !getParent() || getParent() != level->getGameLayer()) return;
    SpriteExt* layer = fromNode(getParent());
    if (!layer) return;
    layer->placeChildInDepthOrder(*this, getWorldFloor(), delta > 0 ? 1 : -1);
}

const SpriteExt* SpriteExt::worldParent() const {
    // Most sprites stand in the game layer itself: known without a cast.
    const GameNode* node = getParent();
    if (!node) return nullptr;
    LevelServices* level = LevelServices::current();
    if (level && node == level->getGameLayer()) return nullptr;
    return dynamic_cast<const SpriteExt*>(node);
}

float SpriteExt::worldX() const {
    const SpriteExt* parent = worldParent();
    return parent ? getX() + parent->worldX() : getX();
}

float SpriteExt::worldY() const {
    const SpriteExt* parent = worldParent();
    return parent ? getY() + parent->worldY() : getY();
}

PointF SpriteExt::worldPosition() const {
    const SpriteExt* parent = worldParent();
    if (!parent) return PointF(getX(), getY());
    const PointF above = parent->worldPosition();
    return PointF(getX() + above.x, getY() + above.y);
}

// --- image --------------------------------------------------------------------------------------

void SpriteExt::setImage(std::shared_ptr<Image> image) {
    // An image without frames has no size to compare: it counts as a change.
    const std::shared_ptr<Image>& old = getImage();
    const std::shared_ptr<ImageFrame> before = old ? old->firstFrame() : nullptr;
    const std::shared_ptr<ImageFrame> after = image ? image->firstFrame() : nullptr;
    const bool changed = !before || !after || before->untrimmedSize.x != after->untrimmedSize.x ||
                         before->untrimmedSize.y != after->untrimmedSize.y;
    const float floorBefore = changed ? getWorldFloor() : 0.0f;
    Sprite::setImage(std::move(image));
    if (changed) correctDepthOrder(getWorldFloor() - floorBefore);
}

std::shared_ptr<Image> SpriteExt::findImage(const utf8string& fullName) { return imageIfListed(fullName); }

std::shared_ptr<Image> SpriteExt::imageIfListed(const utf8string& name) {
    Application* app = Application::instance;
    ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
    return resources ? resources->findImage(name) : nullptr;
}

utf8string SpriteExt::fullName(const utf8string& name) const {
    return section_.empty() ? name : name + ":" + section_;
}

// --- sound ----------------------------------------------------------------------------------------

void SpriteExt::startLoopSample(const utf8string& name, float volume, float pan, float pitch) {
    ResourceManager* resources = soundResources();
    if (!resources) return;
    stopLoopSample();
    std::shared_ptr<Sound> sound = resources->findResource(name) ? resources->getSound(name) : nullptr;
    if (!sound) return;
    if (soundAvailable) sound->stopNamedLoop(name);
    const int channel = sound->play(volume, pan, pitch, true);
    sound->getLoopChannels()[name] = channel;
    loopSampleName_ = name;
}

void SpriteExt::stopLoopSample() {
    ResourceManager* resources = soundResources();
    if (!resources || loopSampleName_.empty()) return;
    std::shared_ptr<Sound> sound =
        resources->findResource(loopSampleName_) ? resources->getSound(loopSampleName_) : nullptr;
    if (sound) sound->stopNamedLoop(loopSampleName_);
    loopSampleName_.clear();
}

void playSound(const utf8string& name, float volume, float pan, float pitch) {
    ResourceManager* resources = soundResources();
    if (!resources || !resources->findResource(name)) return;
    if (std::shared_ptr<Sound> sound = resources->getSound(name)) sound->play(volume, pan, pitch, false);
}

// --- small setters ------------------------------------------------------------------------------

void SpriteExt::setIntroductionTextId(const utf8string& id) { introductionTextId_ = id == "none" ? utf8string() : id; }

void SpriteExt::setAllowAutoHorizontalFlip(bool on) {
    if (on == allowAutoHorizontalFlip_) return;
    allowAutoHorizontalFlip_ = on;
    replayCurrentAnimation();
}
