// The trophy award popup: a box with the trophy's picture, title and
// description that slides in from the left edge over every scene, stays two
// seconds with a sound and a burst of stars on the picture, and slides back
// out. Its animation runs on the application's animation tree, so it goes
// on across scene changes, and it stays drawn over a scene that opens while
// it shows; a popup waits for the one before it.

#include "files/data_manager.h"
#include "game/progress/player.h"
#include "game/progress/qx_trophy_manager.h"
#include "game/sprites/sprite_ext.h"
#include "media/particles/modifier_particles.h"
#include "media/particles/particle_effect.h"
#include "modifiers/anim_tree.h"
#include "modifiers/easing.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_position.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "sprites/label.h"

using namespace Kesh;

namespace {

constexpr int kSlideTime = 2000;
constexpr int kHoldTime = 2000;
constexpr int kGapAfter = 250;
constexpr float kShownX = 20.0f;
constexpr float kTop = 160.0f;

std::shared_ptr<Image> image(const utf8string& name) {
    Application* app = Application::instance;
    return app && app->getResourceManager() ? app->getResourceManager()->getImage(name) : nullptr;
}

// The text of the key with every "%g" the goal and every "%s" the progress,
// both with digit grouping.
utf8string popupText(const utf8string& key, int goal, int progress) {
    Application* app = Application::instance;
    utf8string text = app && app->getDataManager() ? app->getDataManager()->getText(key) : utf8string();
    const utf8string group = getDigitGroupingSymbol();
    text.replaceAll("%g", utf8string::fromIntGrouped(goal, group));
    text.replaceAll("%s", utf8string::fromIntGrouped(progress, group));
    return text;
}

SmartPtr<Label> popupLabel(float size, float x, float y, const utf8string& text) {
    Application* app = Application::instance;
    SmartPtr<Label> label(new Label(x, y, app && app->getResourceManager()
                                              ? app->getResourceManager()->getFont("corbel:default")
                                              : nullptr));
    label->setFontSize(size);
    label->setFlag(RoundPos, false);
    label->setLayerColor(Color(1, 0, 0, 0), 0);
    label->setAnchorMode(AnchorTopLeft);
    label->setText(text);
    return label;
}

// Keeps its client the last child of the client's parent while the client
// is in the tree, so that it is drawn over whatever joins that parent after
// it: a scene is added as the game tree's last child when it is created.
class ModifierKeepInFront : public Modifier {
public:
    int update(int dt) override {
        const SmartPtr<GameNode> node = getTarget();
        GameNode* parent = node ? node->getParent() : nullptr;
        if (!parent || node->isObsolete()) {
            finish();
            return dt;
        }
        if (parent->getLastChild() != node.get()) node->bringToFront();
        return -1;
    }
};

void setRoundPos(const std::initializer_list<WeakRef<GameNode>>& nodes, bool on) {
    for (const WeakRef<GameNode>& ref : nodes)
        if (auto* settings = dynamic_cast<GraphicsSettings*>(ref.lock().get())) settings->setFlag(RoundPos, on);
}

}  // namespace

void QXTrophyManager::showAwardPopup(int type, GameNode* parent) {
    if (type < 0 || type >= kTrophyCount || !parent) return;
    Application* app = Application::instance;
    if (!app) return;
    Player* player = getCurrentPlayer();
    QXTrophyManager& manager = player ? player->getTrophyManager() : *this;
    const int goal = manager.getGoal(type), progress = manager.checkTrophyProgress(type, false);
    const utf8string n = utf8string::fromInt(type + 1);

    SmartPtr<Sprite> box(new Sprite(0, kTop, image("message_box:trophy")));
    box->setAnchorMode(AnchorLeft);
    parent->addChild(box.get());
    SmartPtr<Sprite> icon(new Sprite(189.0f, -11.4f, image("trophy" + n + "_popup:trophy")));
    icon->setAnchorMode(AnchorCenter);
    box->addChild(icon.get());

    utf8string titleKey = "TROPHY_" + n + "_TITLE";
    if (app->getDataManager() && app->getDataManager()->hasText(titleKey + "_ACHIEVED")) titleKey = titleKey + "_ACHIEVED";
    SmartPtr<Label> title = popupLabel(40, 355.8f, -12.6f, popupText(titleKey, goal, progress));
    title->setLayerColor(Color(1, 1, 1, 1), 1);
    box->addChild(title.get());
    SmartPtr<Label> description =
        popupLabel(30, 357.2f, 54.8f, popupText("TROPHY_" + n + "_DESCRIPTION_ACHIEVED", goal, progress));
    description->setLayerAlpha(0.0f, 1);
    description->setWrapStyle(1);
    description->setMaxWidth(800);
    box->addChild(description.get());
    box->setFlag(RoundPos, true);
    icon->setFlag(RoundPos, true);

    // Behind the popup before it, or at once.
    ModifierPtr group;
    if (popupChain_ && popupChain_->hasContents())
        group = popupChain_->atEndGroup(utf8string());
    else if (app->getAnimTree())
        group = app->getAnimTree()->addGroup(utf8string());
    popupChain_ = group;
    const float hidden = -box->getWidth();
    box->setX(hidden);
    if (!group) return;

    auto slideIn = ModifierPositionLine::create(box.get(), kShownX, kSlideTime);
    slideIn->setCurve(easeOut);
    group->add(slideIn);
    auto inFront = std::make_shared<ModifierKeepInFront>();
    inFront->setClient(box.get());
    group->add(inFront);
    const WeakRef<GameNode> titleRef(title.get()), descriptionRef(description.get());
    ModifierPtr shown = slideIn->atEnd(ModifierFunction::createDetached([titleRef, descriptionRef] {
        playSound("trophy_unlocked:sound", 1.0f, 0.0f, 1.0f);
        setRoundPos({titleRef, descriptionRef}, true);
    }));
    shown->also(makeModifierParticles(icon.get(), ParticleEffect::findLibrary("effects:particles"), "map_star_unlock",
                                      0, 0, 2.0f));
    ModifierPtr hold = shown->also(ModifierDelay::create(kHoldTime));
    auto slideOut = ModifierPositionLine::create(box.get(), hidden, kSlideTime);
    slideOut->setCurve(easeIn);
    hold->atEnd(ModifierFunction::createDetached(
        [titleRef, descriptionRef] { setRoundPos({titleRef, descriptionRef}, false); }));
    hold->atEnd(slideOut);
    slideOut->atEnd(makeModifierObsolete(box.get()))->atEnd(ModifierDelay::create(kGapAfter));
}
