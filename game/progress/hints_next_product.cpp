// Hints::hintNextProduct: the make-arrow for the hinted patient's next
// product (see hints.h).

#include <map>

#include "game/progress/hints.h"
#include "game/progress/player.h"
#include "game/world/characters/patient.h"
#include "game/world/level/game_level.h"
#include "game/world/objects/ingredient_button.h"
#include "game/world/stations/disease.h"
#include "game/world/stations/treatment_step.h"
#include "game/world/tasks/work_task.h"
#include "sprites/sprite.h"

using Kesh::KeshVector;
using Kesh::SmartPtr;
using Kesh::utf8string;

namespace {

// How many sprites bear exactly the name; null entries count as none.
int countNamed(const KeshVector<SmartPtr<Kesh::Sprite>>& sprites, const utf8string& name) {
    int count = 0;
    for (const SmartPtr<Kesh::Sprite>& sprite : sprites) count += sprite && sprite->getName() == name;
    return count;
}

// The queued icons that name a beginning of the product (not the product
// itself; an empty slot names nothing).
int countBeginnings(const KeshVector<SmartPtr<Kesh::Sprite>>& sprites, const utf8string& name) {
    const std::string& whole = name.bytes();
    int count = 0;
    for (const SmartPtr<Kesh::Sprite>& sprite : sprites) {
        if (!sprite) continue;
        const std::string& start = sprite->getName().bytes();
        // Example: for "#a#b" a queued "#a" counts, while "#a#b" itself and an empty name do not.
        count += !start.empty() && start != whole && whole.compare(0, start.size(), start) == 0;
    }
    return count;
}

bool contains(const KeshVector<utf8string>& names, const utf8string& name) {
    for (const utf8string& entry : names)
        if (entry == name) return true;
    return false;
}

// An object's Lua string of that key, empty when it has none.
utf8string luaString(const Kesh::LuaObject& object, const char* key) {
    utf8string text;
    object.getString(key, text);
    return text;
}

// The name up to its last "." (the whole name without one).
std::string beforeVariant(const std::string& name) { return name.substr(0, name.rfind('.')); }

// The part of the product not yet on its way (parts counted in order, each
// copy of a part against as many "#" + part names queued), -1 when every
// part is; matched is how many of the chosen part are on their way.
int chooseMissingPart(const KeshVector<utf8string>& parts, const KeshVector<utf8string>& ingredientNames,
                      int& matched) {
    // Example: parts a, a, b with "#a" named once: part 0 needs one "#a" and finds it; part 1
    // needs two and finds one, so 1 is returned with matched 1. A single-part product returns 0
    // with matched 0 without looking.
    std::map<std::string, int> partCount;
    for (int i = 0; i < parts.size(); ++i) {
        const int count = ++partCount[parts[i].bytes()];
        matched = 0;
        if (parts.size() == 1) return i;
        const utf8string wanted = "#" + parts[i];
        for (const utf8string& name : ingredientNames)
            if (name == wanted && ++matched >= count) break;
        if (matched < count) return i;
    }
    return -1;
}

}  // namespace

// Adds at most one make arrow, for the first wanted product that is neither on the tray nor queued
// enough and whose hint the player still allows; returns true for an added arrow, for a full tray
// already holding a wanted product, or when all wanted products are ready and the tray is not
// full.
bool Hints::hintNextProduct(float importance, Patient* patient, const ProductHintInputs& inputs) {
    if (!patient) return false;
    const SmartPtr<Patient> heldPatient(patient);
    // No arrow while the patient is itself the object of queued work.
    for (const std::shared_ptr<WorkTask>& task : inputs.workTasks)
        if (task && task->getWorkObject() == patient) return false;
    Player* player = getCurrentPlayer();
    GameLevel* level = GameLevel::getCurrentGameLevel();
    const std::shared_ptr<Disease> disease = patient->getDisease();
    const std::shared_ptr<TreatmentStep> step = disease ? disease->getCurrentStep() : nullptr;
    const KeshVector<std::shared_ptr<Product>> products =
        step ? step->getWantedProducts() : KeshVector<std::shared_ptr<Product>>();

    // The nth copy of a name needs n of it: products x, x make the second x need two on the tray
    // or queued.
    std::map<std::string, int> needCount;
    bool allReady = true;
    int learned = 0;
    for (const std::shared_ptr<Product>& product : products) {
        const utf8string& name = product->name;
        const int need = ++needCount[name.bytes()];
        const int onTrayCount = countNamed(inputs.onTray, name);
        const int queuedCount = countNamed(inputs.queued, name);
        const int prefixCount = countBeginnings(inputs.queued, name);
        // With the heroine's tray full only the tray matters: a wanted product on it ends the call
        // with true and no arrow.
        if (inputs.trayFull) {
            if (onTrayCount > 0) return true;
            allReady = false;
            continue;
        }
        if (onTrayCount < need) allReady = false;
        const utf8string id = "make " + name;
        // A make hint the player no longer sees counts as learned and gets no arrow.
        if (player && !player->canShowHint(id)) {
            ++learned;
            continue;
        }
        if (queuedCount + onTrayCount >= need) continue;

        KeshVector<utf8string> parts;
        name.splitNonEmpty(parts, "#");
        int matched = 0;
        const int chosen = chooseMissingPart(parts, inputs.ingredientNames, matched);
        if (chosen < 0) continue;
        // first is the first part equal to the chosen one, so the walk below starts at a part's
        // first copy.
        int first = 0;
        while (!(parts[first] == parts[chosen])) ++first;

        const std::string& whole = name.bytes();
        const size_t lastHash = whole.rfind('#'), lastDot = whole.rfind('.');
        // A variant has a "." after its last "#": for "#a#b.x" the prefix is "#a#b".
        const bool variant = lastHash != std::string::npos && lastDot != std::string::npos && lastDot > lastHash;
        utf8string suffix;
        // Walks back towards the first part, growing the asked-for suffix a part at a time: for
        // parts a, b, c from 2 it asks for "#c", then "#b#c", then "#a#b#c".
        for (int j = first; j >= 0; --j) {
            SmartPtr<SpriteExt> maker;
            // Only when none of the chosen part is on its way, a button whose ingredient before
            // its variant matches the prefix is the maker; the last such button is kept, and any
            // of them already preparing ends the call with false.
            if (matched == 0 && variant) {
                const std::string prefix = whole.substr(0, lastDot);
                for (const SmartPtr<IngredientButton>& button : inputs.buttons) {
                    if (!button || beforeVariant(luaString(*button, "ingredientName").bytes()) != prefix) continue;
                    maker = button;
                    if (button->getState() == IngredientButton::kPrepare) return false;
                }
            }
            if (!maker) {
                suffix = "#" + parts[j] + suffix;
                // Otherwise the level script names the maker of the suffix for this product; only
                // a result holding a SpriteExt counts.
                if (level && level->getLuaTable().isTable()) {
                    const Kesh::LuaVar made = level->luaMember("getObjectThatCanMakeIngredient")
                                                  .callMethodIfCallableWith({Kesh::LuaVar(level->getLuaState(), suffix),
                                                                             Kesh::LuaVar(level->getLuaState(), name)});
                    SpriteExt* object = nullptr;
                    if (made.getCppObject(object)) maker = object;
                }
            }
            if (!maker) continue;
            const utf8string ingredient = luaString(*maker, "ingredientName");
            // A maker whose ingredient is already on its way is passed over, unless that
            // ingredient is the very suffix asked for.
            if (contains(inputs.ingredientNames, ingredient) && !(ingredient == suffix)) continue;
            // Each queued beginning of the product adds 101 to the importance: two with 350 give
            // 552; with any of them it passes true where script arrows pass their
            // mayCancelCurrentHint flag.
            addArrow(id, maker.get(), patient, -1, prefixCount > 0, false, -1, 1.0f, Kesh::PointF(), true,
                     float(prefixCount) * 101.0f + importance);
            return true;
        }
    }

    // Counts queued and tray sprites whose names match any wanted product; for products x, y with
    // x on the tray and y queued it counts 2 and stays ready.
    if (allReady) {
        int ready = 0;
        for (const KeshVector<SmartPtr<Kesh::Sprite>>* sprites : {&inputs.queued, &inputs.onTray})
            for (const SmartPtr<Kesh::Sprite>& sprite : *sprites) {
                bool needed = false;
                for (const std::shared_ptr<Product>& product : products)
                    needed = needed || (sprite && sprite->getName() == product->name);
                ready += needed;
            }
        allReady = ready >= products.size();
    }
    if (allReady) return !inputs.trayFull;
    // Otherwise the patient gets no more hints once the player has declined the make hint of every
    // wanted copy.
    if (!disease || learned >= products.size()) patient->setNoMoreHints(true);
    return false;
}
