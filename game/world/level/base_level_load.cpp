// The load: a level builds itself from its description, the setup table
// that the level script gives. Both level classes run it first in their
// own setup and then add their own parts.

#include "application/player_manager.h"
#include "core/debug_output.h"
#include "files/data_manager.h"
#include "files/paths.h"
#include "game/world/level/base_level.h"
#include "game/world/level/level_profile.h"
#include "game/world/level/view.h"
#include "modifiers/modifier_blink.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_geometry.h"
#include "script/object_factory.h"
#include "sprites/label.h"
#include "widgets/button.h"

using namespace Kesh;

namespace {

Scene* currentScene() {
    Application* app = Application::instance;
    return app && app->getSceneManager() ? app->getSceneManager()->getCurrentScene() : nullptr;
}

// A node of a registered class, made without a setup; empty (after saying
// why) when the game registers no such class.
SmartPtr<GameNode> createRegistered(const char* className) {
    Application* app = Application::instance;
    if (!app || !app->getObjectFactory()) return SmartPtr<GameNode>();
    if (!app->getObjectFactory()->hasFactory(className)) {
        debugPrintf("Level: no class \"%s\" is registered\n", className);
        return SmartPtr<GameNode>();
    }
    return app->getObjectFactory()->create<GameNode>(className, LuaVar());
}

// A node made through the class registry from its description, or empty.
SmartPtr<GameNode> createNode(const LuaVar& description) {
    Application* app = Application::instance;
    if (!app || !app->getObjectFactory() || !description.isTable()) return SmartPtr<GameNode>();
    return app->getObjectFactory()->createFromTable<GameNode>(description);
}

// The blueprint as the class asked for; empty (after saying why) when it is
// missing or of another class.
template <typename T>
SmartPtr<T> createBlueprint(const char* name, const char* className) {
    Application* app = Application::instance;
    if (!app || !app->getDataManager()) return SmartPtr<T>();
    SmartPtr<GameNode> node = app->getDataManager()->createFromBlueprint<GameNode>(name);
    SmartPtr<T> typed(dynamic_cast<T*>(node.get()));
    if (!typed)
        debugPrintf("Level: the blueprint \"%s\" %s a %s\n", name, node ? "makes no" : "is missing; it must make",
                    className);
    return typed;
}

void setGlobal(const char* name, LuaObject* object) {
    Application* app = Application::instance;
    if (!app || !app->getLuaState()) return;
    if (object)
        app->getGlobal(name).assignObject(object);
    else
        app->getGlobal(name).setNil();
}

}  // namespace

void BaseLevel::setup(const LuaVar& table) {
    // 1. The queued level's bare name joins the level's names.
    if (LevelProfile* profile = LevelProfile::current()) {
        const utf8string name = getFileNameOnlyWithoutExtension(profile->getQueuedLevelScript());
        if (!name.empty()) upgrades_.addLevelName(name);
    }
    // 2. The sprite's setup (fields, children, "onTick"); a level reads none
    // of the input listener's keys.
    Sprite::setup(table);
    // 3. The input callbacks, also given as code.
    if (luaTable.isTable() && table.isTable())
        for (const char* key : {"onMouseDown", "onMouseUp", "onClick", "handleTrigger"})
            luaTable.adoptCallback(table, key);
    // 4 - 6. Task system, pulse, layers; a grid kept from an earlier load
    // moves into the new grid layer.
    createTaskSystem();
    createHighlightPulse();
    removeLayers();
    createLayers(kLayerCount);
    if (grid_ && gridLayer_) gridLayer_->addChild(grid_.get());
    if (!table.isTable()) return;
    // 7, 8. The grid before the objects, which hold its cells.
    if (table["grid"].isTrue()) createGrid(table["grid"]);
    const LuaVar objects = table["objects"];
    if (objects.isTrue() && objects.isTable())
        for (auto it = objects.begin(); !it.atEnd(); ++it) add(it.value);
    // 9 - 11. The view over the layers, then the interface placed relative
    // to layer 3, then the layout.
    createView();
    Scene* scene = currentScene();
    LuaVar hud, bar;
    if (scene && scene->getLuaTable().isTable()) {
        hud = scene->getLuaTable()["guiHud"];
        bar = scene->getLuaTable()["guiBar"];
    }
    createGui(hud, bar);
    layout();
    // 12. "hideGUI" exactly true hides layers 3 and 2.
    const LuaVar hide = (*this)["hideGUI"];
    if (hide.isBoolean() && hide.toBool()) {
        if (hudLayer_) hudLayer_->setVisible(false);
        if (guiLayer_) guiLayer_->setVisible(false);
    }
    // 13. The resident by name, when the level has none yet.
    if (!resident_) {
        const LuaVar residentId = (*this)["residentId"];
        if (residentId.isString() && !residentId.toString().empty()) {
            auto* found = dynamic_cast<Object*>(findChild(residentId.toString(), true));
            setResident(found && found->isCharacter() ? found : nullptr);
        }
    }
    // 14, 15. The resident's spot and the hints node.
    residentSpot_ = pointFromLua(table["residentSpot"]);
    if (!hints_) {
        hints_ = createRegistered("Hints");
        if (hints_) {
            addChild(hints_.get());
            setGlobal("hints", hints_.get());
        }
    }
}

TaskSystem* BaseLevel::createTaskSystem() {
    SmartPtr<GameNode> node = createRegistered("TaskSystem");
    taskSystem_ = dynamic_cast<TaskSystem*>(node.get());
    setGlobal("taskSystem", taskSystem_.get());
    return taskSystem_.get();
}

const std::shared_ptr<ModifierBlink>& BaseLevel::createHighlightPulse() {
    if (highlightPulse_) highlightPulse_->setObsolete(true);
    highlightPulse_ = std::make_shared<ModifierBlink>(0.0f, 0.7f, 300, 300, 0, 0, 0, easeLinear);
    return highlightPulse_;
}

View* BaseLevel::createView() {
    // The old view leaves the tree with the layers it listed.
    if (view_) view_->setObsolete(true);
    view_ = new View();
    view_->setLevel(this);
    for (int index : {kGameLayer, kGridLayer, kBalloonLayer, kTopLayer, kFloaterLayer, kSystemLayer})
        if (LevelLayer* layer = getLayer(index)) view_->addNode(layer);
    addChild(view_.get());
    return view_.get();
}

Grid* BaseLevel::createGrid(const LuaVar& description) {
    if (grid_) grid_->setObsolete(true);
    grid_ = nullptr;
    SmartPtr<GameNode> node = createNode(description);
    grid_ = dynamic_cast<Grid*>(node.get());
    if (!grid_) {
        debugPrintf("Level: the \"grid\" description makes no grid\n");
        return nullptr;
    }
    grid_->setLevel(this);
    if (gridLayer_) gridLayer_->addChild(grid_.get());
    grid_->loadRows(description["flags"]);
    grid_->occupyFlaggedCells(flagCellLocks_);
    return grid_.get();
}

void BaseLevel::createGui(const LuaVar& hud, const LuaVar& bar) {
    if (hud_) hud_->setObsolete(true);
    if (bar_) bar_->setObsolete(true);
    hud_ = nullptr;
    bar_ = nullptr;
    Scene* scene = currentScene();
    auto place = [&](const LuaVar& description, SmartPtr<Sprite>& field, bool isBar) {
        if (!description.isTrue()) return;
        SmartPtr<GameNode> node = createNode(description);
        field = dynamic_cast<Sprite*>(node.get());
        if (!field) return;
        if (isBar) field->setTag(1);
        if (hudLayer_) hudLayer_->addChild(field.get());
        if (scene) scene->connectCommands(field.get());
    };
    place(hud, hud_, false);
    place(bar, bar_, true);

    menuButton_ = dynamic_cast<Button*>(findChild("menu", true));

    // The label, then the skip button, each right after layer 3: the button
    // ends up before the label.
    clickToContinueLabel_ = createBlueprint<Label>("click_to_continue", "label");
    if (clickToContinueLabel_ && hudLayer_ && hudLayer_->getNextSibling() != clickToContinueLabel_.get())
        GameNode::insertAfter(hudLayer_.get(), clickToContinueLabel_.get());

    skipButton_ = createBlueprint<Button>("skip_story", "button");
    if (!skipButton_) return;
    // Counted as shown, so that the first tick settles it, but drawn only
    // once a story offers the skip: a level that opens without a cover (the
    // intro's arrival) would show it for the half second of its fade out.
    skipButton_->setAlpha(0.0f);
    skipButton_->setEnabled(false);
    skipButton_->setTag(kSkipShown);
    LuaTableRef onClick = skipButton_->getOnClick();
    if (onClick.table.isTable()) {
        WeakRef<BaseLevel> self(this);
        setLuaFunction(LuaTableRef(onClick.table, onClick.key), [self]() {
            if (SmartPtr<BaseLevel> level = self.lock()) level->skipStory();
        });
    }
    if (hudLayer_ && hudLayer_->getNextSibling() != skipButton_.get())
        GameNode::insertAfter(hudLayer_.get(), skipButton_.get());
}

void BaseLevel::setHero(Object* hero) {
    hero_ = hero;
    setGlobal("hero", hero);
    if (hero && hero->getLuaTable().isTable())
        (*hero)["walkSpeed"].assignNumber(getDifficultyValue("heroWalkSpeed", nullptr, 0.0f));
}

void BaseLevel::setResident(Object* character) {
    resident_ = character;
    setGlobal("resident", character);
    if (character && character->getLuaTable().isTable()) {
        (*character)["patientPickup"].assignNumber(0);
        (*character)["residentActive"] = true;
    }
}
