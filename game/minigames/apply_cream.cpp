/*
 * A minigame panel where touches stamp a cream imprint onto a cream picture laid over shape
 * sprites. onShow builds it once: the cream sprite with its imprint mask and source picture, then
 * a sprite and a byte mask for each entry of the Lua "shapes" table, handed to the cream. A touch
 * that begins, or moves while the minigame container is pressed, stamps at its point and calls the
 * script's "onCreamage". Each tick scores once every shape whose coverage has reached 1, raising
 * the minigame score and showing an effect and a checkmark. progress averages the shapes'
 * coverage.
 */
#include "game/minigames/apply_cream.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/debug_output.h"
#include "game/minigames/minigame.h"
#include "game/sprites/pop_effects.h"
#include "game/world/characters/character.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_geometry.h"

using namespace Kesh;

namespace {

// Positions are whole pixels of the picture; far beyond it they all stamp
// and count alike, so they are kept within a range whose arithmetic cannot
// overflow.
constexpr float kFarOut = 16777216.0f;

// Clamps before truncating, so huge or infinite values still fit an int: 3.7 becomes 3 and -1e30
// becomes -16777216; fmin and fmax pass over a NaN, so NaN becomes 16777216.
int toPixel(float value) { return int(std::fmax(-kFarOut, std::fmin(kFarOut, value))); }

// Null without an application; callers then go on without masks or images.
ResourceManager* creamResources() {
    Application* app = Application::instance;
    return app ? app->getResourceManager().get() : nullptr;
}

// The mask of that name when it has one byte a pixel; a bit mask is named
// on the debug output and not taken.
std::shared_ptr<Mask> byteMask(const utf8string& name) {
    ResourceManager* manager = creamResources();
    std::shared_ptr<Mask> mask = manager ? manager->getMask(name) : nullptr;
    // A missing mask passes through as null, with no message.
    if (mask && mask->getKind() != Mask::AlphaMask) {
        debugPrintf("ApplyCream: the mask \"%s\" is a bit mask, not one of one byte a pixel; it is not used.\n",
                    name.c_str());
        return nullptr;
    }
    return mask;
}

}  // namespace

ApplyCream::ApplyCream() : Sprite(0, 0, nullptr) { setLuaClass("ApplyCream"); }

ApplyCream::~ApplyCream() = default;

// With creamImage "blue" and what "imprint" this gives "cream_blue_imprint:minigames"; an empty
// creamImage gives "cream_imprint:minigames".
utf8string ApplyCream::resourceName(const utf8string& creamImage, const char* what) {
    const utf8string part = creamImage.empty() ? utf8string() : creamImage + "_";
    return "cream_" + part + what + ":minigames";
}

// Reads the Lua field "minigame"; null when it is missing or holds no Minigame object.
Minigame* ApplyCream::minigame() const {
    Minigame* game = nullptr;
    LuaVar(luaMember("minigame")).getCppObject(game);
    return game;
}

// A built cream marks the game as built, so a second show only reports and returns; without a
// minigame container nothing is built, and a later show tries again.
void ApplyCream::onShow() {
    if (cream_) {
        debugPrintf("ApplyCream \"%s\": shown again; the game is built once.\n", getName().c_str());
        return;
    }
    Minigame* game = minigame();
    if (!game) {
        debugPrintf("ApplyCream \"%s\": \"minigame\" is no minigame container; the game is not built.\n",
                    getName().c_str());
        return;
    }
    const LuaVar table = getLuaTable();
    const LuaVar creamImage = table.get("creamImage");
    const utf8string part = creamImage.isString() ? creamImage.toString() : utf8string();

    // The imprint and the source are set before createCreamImage makes the picture the shapes are
    // measured against; a missing picture is only reported.
    cream_ = new CreamSprite();
    cream_->setImprint(byteMask(resourceName(part, "imprint")));
    ResourceManager* manager = creamResources();
    cream_->setCreamSource(manager ? manager->getImage(resourceName(part, "creampie")) : nullptr);
    cream_->createCreamImage();
    if (!cream_->getImage())
        debugPrintf("ApplyCream \"%s\": no cream picture from \"%s\"; no shape counts.\n", getName().c_str(),
                    resourceName(part, "creampie").c_str());

    // The shapes: each entry becomes its sprite, under the cream.
    const LuaVar shapes = table.get("shapes");
    // The entries are copied out first because the loop writes back into the shapes table, which
    // would disturb a walk over it.
    std::vector<std::pair<LuaVar, LuaVar>> entries;
    if (shapes.isTable())
        for (auto it = shapes.begin(); it != shapes.end(); ++it) entries.emplace_back(it.key, it.value);
    Application* app = Application::instance;
    ObjectFactory* factory = app ? app->getObjectFactory().get() : nullptr;
    for (auto& [key, entry] : entries) {
        const LuaVar image = entry.isTable() ? entry.get("image") : LuaVar();
        if (!image.isString()) {
            debugPrintf("ApplyCream \"%s\": the shape %s has no \"image\"; it is left out.\n", getName().c_str(),
                        key.asString().c_str());
            continue;
        }
        const utf8string imageName = image.toString();
        // The entry itself becomes the sprite's description, with class "Sprite" and the image
        // name given the ":minigames" suffix; its other fields reach the factory as they are.
        entry["class"] = "Sprite";
        entry["image"] = imageName + ":minigames";
        SmartPtr<Sprite> sprite = factory ? factory->createFromTable<Sprite>(entry) : nullptr;
        if (!sprite) continue;
        addChild(sprite.get());
        // From here the shapes table holds the sprite's Lua table in place of the description.
        shapes[key] = sprite->getLuaTable();

        const LuaVar maskName = entry.get("mask");
        // Without a "mask" field the mask name is the image name plus "_": image "heart" uses the
        // mask "heart_:minigames".
        const utf8string mask = (maskName.isString() ? maskName.toString() : imageName + "_") + ":minigames";
        CreamSprite::Shape shape;
        shape.mask = byteMask(mask);
        // Without a byte mask the sprite stays shown, but the shape is never handed to the cream,
        // so it adds no coverage and no score.
        if (!shape.mask) continue;
        const PointF position = pointFromLua(entry);
        shape.x = toPixel(position.x);
        shape.y = toPixel(position.y);
        shape.flipHorizontal = entry.get("flipHorizontal").isTrue();
        shape.flipVertical = entry.get("flipVertical").isTrue();
        shape.node = sprite.get();
        // A false answer means no pixel of the mask lands on the picture; the message shows only
        // when a picture exists, since a missing one was reported already.
        if (!cream_->addShape(std::move(shape)) && cream_->getImage())
            debugPrintf("ApplyCream \"%s\": no pixel of the shape \"%s\" (mask \"%s\") lies on the cream picture; "
                        "it does not count.\n",
                        getName().c_str(), imageName.c_str(), mask.c_str());
    }
    // Added after the shape sprites, so the cream is drawn above them.
    addChild(cream_.get());

    // The container's background shows the patient's skin.
    Character* patient = game->getPatient();
    // Without a patient the tone "dark" is used; the background image becomes skin[tone], or nil
    // when "skin" is no table.
    const utf8string tone = patient ? patient->getSkinTone() : utf8string("dark");
    const LuaVar skin = table.get("skin");
    LuaVar back = game->luaMember("back");
    if (back.isTable()) back["image"] = skin.isTable() ? LuaVar(skin.get(tone)) : LuaVar();
}

void ApplyCream::stamp(float x, float y) {
    // A NaN coordinate or a missing cream skips the stamp, but "onCreamage" is still called.
    if (cream_ && !std::isnan(x) && !std::isnan(y)) cream_->addStamp(cream_->getImprint(), toPixel(x), toPixel(y));
    luaMember("onCreamage").callMethod();
}

void ApplyCream::onTouchBegin(float x, float y) { stamp(x, y); }

// A move stamps only while the container reports a press, so a move without a press leaves the
// cream as it is.
void ApplyCream::onTouchMove(float x, float y) {
    Minigame* game = minigame();
    if (game && game->isPressed()) stamp(x, y);
}

void ApplyCream::tick(int) {
    Minigame* game = minigame();
    if (!cream_ || !game) return;
    // Held: the score may end the game, and its scripts may let go of either.
    const SmartPtr<CreamSprite> cream = cream_;
    const SmartPtr<Minigame> hold(game);
    // Shapes below full coverage, or already set to kHandled, are skipped, so each shape scores on
    // one tick only.
    for (int k = 0; k < cream->getShapes().size(); ++k) {
        CreamSprite::Shape& shape = cream->getShapes()[k];
        if (shape.coverage < 1.0f || shape.coverage >= CreamSprite::kHandled) continue;
        shape.coverage = CreamSprite::kHandled;
        // The node is taken only while its weak reference is alive; a removed sprite still scores,
        // but gets no checkmark.
        SmartPtr<GameNode> node(shape.node.alive() ? shape.node.getUnchecked() : nullptr);
        game->incMinigameScore(1);
        showScored(*game, node.get());
    }
}

void ApplyCream::showScored(Minigame& game, GameNode* node) {
    game.scoreEffect(node, PointF(0, 0), 2.0f, true);
    const LuaVar checkmarks = getLuaTable().get("checkmarks");
    // Only an explicit false in "checkmarks" turns the marks off; nil or any other value keeps
    // them.
    if ((checkmarks.type() == LuaVar::TBoolean && !checkmarks.toBool()) || !node) return;
    ResourceManager* manager = creamResources();
    SmartPtr<Sprite> mark(new Sprite(0, 0, manager ? manager->getImage("ultrasound_checkbox:minigames") : nullptr));
    mark->setPosition(node->center());
    mark->setFrame(1);
    mark->setAnchorMode(AnchorCenter);
    createPopAnimation(mark.get(), 0, 0, false, true, false, false);
    addChild(mark.get());
}

float ApplyCream::progress() const {
    // 0 without a cream or without shapes; with coverages 1.0 and 0.5 the result is 0.75.
    if (!cream_ || cream_->getShapes().empty()) return 0;
    double sum = 0;
    for (const CreamSprite::Shape& shape : cream_->getShapes()) sum += shape.coverage;
    return float(sum / cream_->getShapes().size());
}

// The Lua API is bound only when registration answered a class table.
void ApplyCream::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<Sprite>(state, "ApplyCream", "Sprite");
    if (cls.isTable()) bindLuaApi(state, cls);
}

// Gives Lua "progress" as a getter, and the show and touch handlers as methods.
void ApplyCream::bindLuaApi(LuaState* state, const LuaVar& classTable) {
    LuaClassBinder<ApplyCream>(state, classTable)
        .getter("progress", [](ApplyCream* self) { return self->progress(); })
        .method("onShow", [](ApplyCream* self) { self->onShow(); })
        .method("onTouchBegin", [](ApplyCream* self, float x, float y) { self->onTouchBegin(x, y); })
        .method("onTouchMove", [](ApplyCream* self, float x, float y) { self->onTouchMove(x, y); });
}
