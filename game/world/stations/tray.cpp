#include "game/world/stations/tray.h"

#include "game/world/level/game_level.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"

using namespace Kesh;

Tray::Tray() {
    setLuaClass("Tray");
    setSideLayout(true);
}

Tray::~Tray() = default;

void Tray::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<Object>(state, "Tray", "Object");
    if (!cls.isTable()) return;
    LuaClassBinder<Tray>(state, cls)
        .readOnly("maxSize", &Tray::getMaxSize)
        .readOnly("ingredientCount", &Tray::ingredientCount)
        .method("addIngredient", [](Tray* tray, utf8string name, Object* takenFrom, Object* feeder) {
            tray->addIngredient(name, takenFrom, feeder);
        })
        .method("clearIngredients", [](Tray* tray) { tray->clearIngredients(); });
}

void Tray::setSideLayout(bool side) {
    sideLayout_ = side;
    updateImage();
    placeItems();
}

void Tray::updateImage() {
    Application* app = Application::instance;
    ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
    if (!showsImage_ || !resources) {
        setImage(nullptr);
        return;
    }
    setImage(resources->getImage((sideLayout_ ? "side_tray" : "tray") + utf8string::fromInt(maxSize_) + ":game"));
}

TrayQueue& Tray::queueFor(Object* feeder) {
    if (!queuePerSource_) feeder = nullptr;
    for (TrayQueue& queue : queues_)
        if (queue.source.lock().get() == feeder) return queue;
    queues_.pushBack(TrayQueue{});
    queues_.back().source = feeder;
    return queues_.back();
}

void Tray::addIngredient(const utf8string& name, Object* takenFrom, Object* feeder) {
    TrayIngredient ingredient;
    ingredient.name = name;
    ingredient.source = takenFrom;
    GameLevel* level = GameLevel::getCurrentGameLevel();
    ingredient.icon = new Sprite(0, 0, level ? level->getProductIcon(name) : nullptr);
    ingredient.icon->setAnchorMode(4);
    addChild(ingredient.icon.get());
    queueFor(feeder).ingredients.pushBack(ingredient);
    placeItems();
}

void Tray::clearIngredients() {
    for (TrayQueue& queue : queues_) {
        for (TrayIngredient& ingredient : queue.ingredients)
            if (ingredient.icon) ingredient.icon->setObsolete(true);
        queue.ingredients = KeshVector<TrayIngredient>();
    }
}

int Tray::ingredientCount() const {
    int count = 0;
    for (const TrayQueue& queue : queues_) count += queue.ingredients.size();
    return count;
}

bool Tray::holdsIngredientFrom(Object* feeder, Object* source) const {
    if (!source) return false;
    for (const TrayQueue& queue : queues_) {
        if (queue.source.lock().get() != feeder) continue;
        for (const TrayIngredient& ingredient : queue.ingredients)
            if (ingredient.source.lock().get() == source) return true;
    }
    return false;
}

void Tray::placeItems() {
    int index = 0;
    for (const TrayQueue& queue : queues_) {
        for (const TrayIngredient& ingredient : queue.ingredients) {
            if (!ingredient.icon) continue;
            if (sideLayout_)
                ingredient.icon->setPosition(PointF(66.0f, getHeight() - 91.0f - 105.0f * float(index)));
            else
                ingredient.icon->setPosition(PointF(66.0f + 105.0f * float(index), 66.0f));
            ++index;
        }
    }
}
