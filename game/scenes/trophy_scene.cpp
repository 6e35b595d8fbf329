/*
 * Builds and drives the trophy room. onShow refreshes each trophy's progress, rebuilds one sprite
 * per trophy under "bg" with a timed reveal for newly awarded ones, lays the room out and saves
 * the profiles. layout scales the bar, its texts, the room and the back button to the window's
 * width. A mouse move picks the trophy under the pointer through trophyAt, using the hover
 * priorities that buildTrophies sets. highlightTrophy then fades an overlay copy in, and
 * showTrophyInfo fills the two texts. shownIndex_ is shared by these, so the same trophy is not
 * redone on every move.
 */
#include "game/scenes/trophy_scene.h"

#include <algorithm>

#include "application/player_manager.h"
#include "core/debug_output.h"
#include "files/data_manager.h"
#include "game/progress/player.h"
#include "game/progress/qx_trophy_manager.h"
#include "game/progress/trophy.h"
#include "game/world/level/level_notes.h"
#include "media/particles/particle_effect.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/modifier_delay.h"
#include "resources/resource_manager.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "sprites/label.h"
#include "widgets/button.h"
#include "window/game_window.h"
#include "window/input_messages.h"

using Kesh::utf8string;

namespace {

// Caps both the sprites built from "objects" and the progress refresh in onShow.
constexpr int kTrophyCount = QXTrophyManager::kTrophyCount;
constexpr const char* kCopy = "copy";
// Milliseconds of each highlight fade in or out.
constexpr int kFadeTime = 150;

// Without an application or window the art's own width is used, so layout's scale is then exactly
// 1.
float unitWidth() {
    Kesh::Application* app = Kesh::Application::instance;
    return app && app->getWindow() ? app->getWindow()->getUnitWidth() : SceneEx::kWidth;
}

float unitHeight() {
    Kesh::Application* app = Kesh::Application::instance;
    return app && app->getWindow() ? app->getWindow()->getUnitHeight() : SceneEx::kHeight;
}

// Whole numbers with the digit-grouping symbol every three digits.
utf8string grouped(int value) { return utf8string::fromIntGrouped(value, Kesh::getDigitGroupingSymbol()); }

// The fade runs on a new scene animation; when none can be made, the node simply keeps its alpha.
void fadeTo(Kesh::GameNode* node, float alpha) {
    if (Kesh::ModifierPtr animation = Kesh::newSceneAnimation(utf8string()))
        animation->add(Kesh::ModifierAlpha::create(node, alpha, kFadeTime));
}

}  // namespace

TrophyScene::TrophyScene() { setLuaClass("TrophyScene"); }

void TrophyScene::setup(const Kesh::LuaVar& table) {
    SceneEx::setup(table);
    backButton_ = getChild<Kesh::Button>("back");
    // A picture of the room that is no image leaves the room blank or
    // unscaled: named once.
    const Kesh::LuaVar components = table.isTable() ? table.get("components") : Kesh::LuaVar();
    // With no components table there is nothing to check.
    if (!components.isTable()) return;
    Kesh::ResourceManager* manager = SceneEx::resourceManager();
    for (const auto& entry : components) {
        const Kesh::LuaVar image = entry.value.isTable() ? entry.value.get("image") : Kesh::LuaVar();
        // Skips nil images and strings that the resource manager finds; without a manager every
        // string image is reported.
        if (image.isNil() || (image.isString() && manager && manager->findImage(image.toString()))) continue;
        const utf8string component = entry.value.get("name").asString();
        // The key holds the component's name, so each faulty component is reported at most once
        // however often setup runs.
        Kesh::outputDebugTextOnce("trophy room image " + component.bytes(),
                                  "Error: the trophy room (a \"TrophyScene\" of the scripts' scenes): the \"image\" of \"" +
                                      component + "\" is " +
                                      (image.isString() ? "\"" + image.toString() + "\"" : LevelNotes::describe(image)) +
                                      ", which names no image of the resource lists.\n");
    }
}

void TrophyScene::layout() {
    const float w = unitWidth(), h = unitHeight();
    // A window half as wide as SceneEx::kWidth gives a scale of 0.5, applied to the bar and to the
    // room alike.
    const float scale = w / SceneEx::kWidth;
    auto* bar = getChild<Kesh::Sprite>("bar");
    // Without a bar the room reaches down to the window's bottom edge.
    float roomBottom = h;
    if (bar) {
        bar->setScale(scale);
        bar->setPosition(Kesh::PointF(w / 2, h - bar->getHeight() * scale / 2));
        // roomBottom becomes the bar's top edge in window units; the room is centred above it.
        roomBottom = h - bar->getHeight() * scale;
        if (auto* header = getChild<Kesh::Label>("box_header"))
            header->setPosition(Kesh::PointF(w / 2, bar->getY() - 70 * scale));
        if (auto* text = getChild<Kesh::Label>("box_text"))
            text->setPosition(Kesh::PointF(w / 2, bar->getY() + 30 * scale));
    }
    if (auto* bg = getChild<Kesh::Sprite>("bg")) {
        // The trophies' rows (the picture's height without any) stand in
        // the middle of the room above the bar.
        float top = 0, bottom = bg->getHeight();
        // The rows' extent is measured in bg's own units: the smallest sprite y for the top and
        // the largest y plus height for the bottom.
        if (!trophySprites_.empty()) {
            top = bottom;
            bottom = 0;
            for (const auto& sprite : trophySprites_) {
                if (!sprite) continue;
                top = std::min(top, sprite->getY());
                bottom = std::max(bottom, sprite->getY() + sprite->getHeight());
            }
        }
        bg->setScale(scale);
        // Worked example: roomBottom 600, rows spanning 100 to 300 and scale 0.5 give y = 300 -
        // 100 = 200. The rows then land at 250 to 350, centred on 300.
        bg->setPosition(Kesh::PointF(w / 2 - bg->getWidth() * scale / 2, roomBottom / 2 - (top + bottom) / 2 * scale));
    }
    // The way back stands at the right end of the bar, clear of the trophies.
    if (Kesh::GameNode* back = findChild("back", true)) {
        back->setX(w - 20);
        // Only a sprite has a height to centre on the bar; that height is used unscaled.
        if (auto* button = dynamic_cast<Kesh::Sprite*>(back)) back->setY((roomBottom + h) / 2 - button->getHeight() / 2);
    }
}

void TrophyScene::onShow() {
    SceneEx::onShow();
    if (backButton_) {
        // The click handler holds only a weak reference, so a click that arrives after the scene
        // is gone does nothing.
        Kesh::WeakRef<TrophyScene> self(this);
        Kesh::setLuaFunction(backButton_->getOnClick(), [self]() {
            Kesh::SmartPtr<TrophyScene> scene = self.lock();
            Kesh::SceneManager* scenes = scene ? scene->getSceneManager() : nullptr;
            if (!scenes) return;
            // The transition is set first; if creating "map" fails, the next scene stays
            // unchanged.
            scenes->setTransition("defaultTransition");
            if (Kesh::Scene* map = scenes->createScene("map", utf8string()))
                scenes->setNextScene(Kesh::SmartPtr<Kesh::Scene>(map));
        });
    }
    Player* player = getCurrentPlayer();
    // Every trophy type is checked with true before buildTrophies reads each Trophy's state.
    if (player)
        for (int type = 0; type < kTrophyCount; ++type) player->getTrophyManager().checkTrophyProgress(type, true);
    buildTrophies();
    // The labels are fetched after the room is built, and layout then places them together with
    // the new sprites.
    boxHeader_ = getChild<Kesh::Label>("box_header");
    boxText_ = getChild<Kesh::Label>("box_text");
    layout();
    Kesh::Application* app = Kesh::Application::instance;
    // Saves the profiles as soon as the room is shown.
    if (app && app->getPlayerManager()) app->getPlayerManager()->save();
}

void TrophyScene::buildTrophies() {
    // A room is built once per showing: the sprites of an earlier one go.
    for (const auto& sprite : trophySprites_)
        if (sprite) sprite->setObsolete(true);
    trophySprites_.clear();
    hoverPriority_.clear();
    // After a rebuild no trophy is shown, so the next move over any trophy fills the texts again.
    shownIndex_ = -1;

    const Kesh::LuaVar objects = luaMember("objects").toLuaVar();
    auto* bg = getChild<Kesh::Sprite>("bg");
    // One scene animation chains every reveal in sequence; each add returns the link that the next
    // step follows.
    Kesh::ModifierPtr chain = newAnimation(utf8string());
    if (!objects.isTable()) return;
    Kesh::ResourceManager* manager = SceneEx::resourceManager();
    bool firstReveal = true;
    // Entry k becomes trophy type k, since the type is the count of sprites built so far.
    for (auto it = objects.begin(); !it.atEnd() && trophySprites_.size() < kTrophyCount; ++it) {
        const int type = trophySprites_.size();
        const Trophy trophy(type);
        Kesh::SmartPtr<Kesh::Sprite> sprite(new Kesh::Sprite());
        sprite->setup(it.value);
        // A sprite named "cup" shows "cup:trophy" once awarded and "cup_locked:trophy" before.
        const utf8string image = sprite->getName() + (trophy.isAwarded() ? ":trophy" : "_locked:trophy");
        if (manager) sprite->setImage(manager->getImage(image));
        if (bg) bg->addChild(sprite.get());
        sprite->setObsolete(false);
        trophySprites_.pushBack(sprite);
        // Only trophies in state kAwarded get a reveal, and only when the animation exists; all
        // others appear at once with their setup alpha.
        if (trophy.getState() != Trophy::kAwarded || !chain) continue;

        Kesh::SmartPtr<Kesh::ParticleEffect> burst(
            new Kesh::ParticleEffect(manager ? manager->getParticleLibrary("effects:particles") : nullptr));
        burst->setPosition(Kesh::PointF(sprite->getLocalCenterX(), sprite->getLocalCenterY()));
        sprite->addChild(burst.get());
        // Hidden until its own fade-in step in the chain.
        sprite->setAlpha(0.0f);
        // The burst is held weakly, so a step firing after the sprite is gone does nothing.
        Kesh::WeakRef<Kesh::ParticleEffect> weakBurst(burst.get());
        // Timing: the first reveal starts at 700 ms, fades in over 100 ms and is followed by a 430
        // ms pause. Each later reveal adds 20 ms, so reveals start at 700, 1250, 1800 ms and so
        // on.
        chain = chain->add(Kesh::ModifierDelay::create(firstReveal ? 700 : 20));
        chain = chain->add(Kesh::ModifierFunction::createDetached([weakBurst] {
            if (Kesh::SmartPtr<Kesh::ParticleEffect> effect = weakBurst.lock()) effect->play();
        }));
        chain = chain->add(Kesh::ModifierAlpha::create(sprite.get(), 0.0f, 1.0f, 100));
        // The type is captured by value and marked revealed only after its fade-in has run.
        chain = chain->add(Kesh::ModifierFunction::createDetached([type] { Trophy(type).setRevealed(true); }));
        chain = chain->add(Kesh::ModifierDelay::create(430));
        firstReveal = false;
    }
    const int count = trophySprites_.size();
    // Every trophy starts at hover priority 0.
    for (int k = 0; k < count; ++k) hoverPriority_.pushBack(0);
    // The last trophy and the fourth-last lie behind their neighbours.
    if (count >= 1) hoverPriority_[count - 1] = -1;
    if (count >= 4) hoverPriority_[count - 4] = -1;
}

int TrophyScene::trophyAt(float x, float y) const {
    int chosen = -1;
    for (int k = 0; k < trophySprites_.size(); ++k) {
        Kesh::Sprite* sprite = trophySprites_[k].get();
        if (!sprite || !sprite->isVisible() || !sprite->isInside(x, y)) continue;
        // Uses >=, so among equal priorities the later sprite wins; -1 loses to 0. Example: if
        // trophies 3 and 4 overlap at 0, 4 is picked; with 4 at -1, 3 is picked.
        if (chosen < 0 || hoverPriority_[k] >= hoverPriority_[chosen]) chosen = k;
    }
    return chosen;
}

bool TrophyScene::onMouseMove(Kesh::MouseMessageData* mouse) {
    if (!mouse) return false;
    const int chosen = trophyAt(mouse->x, mouse->y);
    // Moving off all trophies keeps the last highlight and texts; only a different trophy replaces
    // them.
    if (chosen >= 0 && chosen != shownIndex_) {
        highlightTrophy(chosen);
        showTrophyInfo(chosen);
    }
    return chosen >= 0;
}

bool TrophyScene::onMouseLeftDown(Kesh::MouseMessageData* mouse) {
    // A press acts as a move to its point. Returning false leaves the press unconsumed.
    onMouseMove(mouse);
    return false;
}

bool TrophyScene::onMouseLeftUp(Kesh::MouseMessageData* mouse) {
    (void)mouse;
    return true;
}

void TrophyScene::highlightTrophy(int index) {
    // The previous copy fades out before index is checked, so index -1 only clears the highlight.
    if (shownIndex_ >= 0 && shownIndex_ < trophySprites_.size() && trophySprites_[shownIndex_])
        if (Kesh::GameNode* copy = trophySprites_[shownIndex_]->findChild(kCopy, false)) fadeTo(copy, 0.0f);
    if (index < 0 || index >= trophySprites_.size() || !trophySprites_[index]) return;
    Kesh::Sprite* sprite = trophySprites_[index].get();
    Kesh::GameNode* copy = sprite->findChild(kCopy, false);
    // The copy is made once per sprite, kept as its child and reused on later highlights.
    if (!copy) {
        Kesh::SmartPtr<Kesh::Sprite> made(new Kesh::Sprite(*sprite));
        made->setName(kCopy);
        // At 0,0 inside the sprite it lies exactly over it.
        made->setPosition(Kesh::PointF(0, 0));
        made->setBlendMode(1);
        // It starts invisible and fadeTo raises it.
        made->setAlpha(0.0f);
        sprite->addChild(made.get());
        copy = made.get();
    }
    // Awarded trophies glow to 0.8 and locked ones to 0.3.
    fadeTo(copy, Trophy(index).isAwarded() ? 0.8f : 0.3f);
}

utf8string TrophyScene::description(int type) const {
    Kesh::Application* app = Kesh::Application::instance;
    // Without a data manager the description is empty.
    if (!app || !app->getDataManager()) return utf8string();
    const Trophy trophy(type);
    // Type 0 reads "TROPHY_trophy1_DESCRIPTION", or "TROPHY_trophy1_DESCRIPTION_ACHIEVED" once
    // awarded.
    utf8string id = utf8string::format("TROPHY_trophy%d_DESCRIPTION", type + 1);
    if (trophy.isAwarded()) id = id + "_ACHIEVED";
    utf8string text = app->getDataManager()->getText(id);
    Player* player = getCurrentPlayer();
    // Without a player both goal and progress read 0.
    const int goal = player ? player->getTrophyManager().getGoal(type) : 0;
    const int progress = player ? player->getTrophyManager().checkTrophyProgress(type, false) : 0;
    // A goal of 10000, with a comma as the grouping symbol, becomes "10,000".
    text.replaceAll("%g", grouped(goal));
    text.replaceAll("%p", grouped(progress));
    return text;
}

void TrophyScene::showTrophyInfo(int index) {
    if (index == shownIndex_) return;
    // Recorded before the checks, so an invalid or nameless index also counts as shown and is not
    // retried.
    shownIndex_ = index;
    if (index < 0 || index >= trophySprites_.size() || !trophySprites_[index]) return;
    // A nameless sprite leaves the texts as they were.
    if (trophySprites_[index]->getName().empty()) return;
    // Index 2 shows the title text id "TROPHY_trophy3_TITLE".
    if (boxHeader_) boxHeader_->setTextId(utf8string::format("TROPHY_trophy%d_TITLE", index + 1));
    if (boxText_) boxText_->setText(description(index));
}

void TrophyScene::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<SceneEx>(state, "TrophyScene", "SceneEx");
}
