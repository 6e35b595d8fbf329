// Hints::updateAutomaticHints: the automatic gameplay hints (see hints.h).

#include "game/progress/hints.h"
#include "game/progress/player.h"
#include "game/world/characters/patient.h"
#include "game/world/characters/request_balloon.h"
#include "game/world/level/game_level.h"
#include "game/world/objects/ingredient_button.h"
#include "game/world/stations/disease.h"
#include "game/world/stations/station.h"
#include "game/world/stations/tray.h"
#include "game/world/stations/tray_queue.h"
#include "game/world/stations/treatment_step.h"
#include "game/world/tasks/task_system.h"
#include "game/world/tasks/work_task.h"
#include "script/lua_class.h"
#include "sprites/sprite.h"

using Kesh::KeshVector;
using Kesh::LuaVar;
using Kesh::SmartPtr;
using Kesh::utf8string;

namespace {

// Importance of an arrow that a script asks for, and of a restock arrow.
constexpr float kScriptArrowImportance = 999999.0f;
constexpr float kRestockImportance = 100000000.0f;
// Added to the importance of the patient the pass keeps guiding.
constexpr float kKeptPatientBonus = 100.0f;

// The step of the disease, null without either.
std::shared_ptr<TreatmentStep> currentStep(const std::shared_ptr<Disease>& disease) {
    return disease ? disease->getCurrentStep() : nullptr;
}

// A patient the pass may guide: waiting in a station, not done with hints,
// with a step to prepare.
bool guidable(const Patient& patient) {
    return patient.getState() == CharacterState::kWaitingInStation && !patient.getNoMoreHints() &&
           currentStep(patient.getDisease());
}

bool stepNeeds(const TreatmentStep& step, const utf8string& name) {
    for (const std::shared_ptr<Product>& product : step.getWantedProducts())
        if (product->name == name) return true;
    return false;
}

// The Lua value of the key when it is a boolean, else the fallback.
bool luaFlag(const Kesh::LuaObject& object, const char* key, bool fallback) {
    const LuaVar value = object.luaMember(key);
    return value.isBoolean() ? value.toBool() : fallback;
}

// The object's fields of the keys, from its own table or its classes. The
// pass reads them on every object of the layer and most have none of them:
// what a class chain lacks of them is kept per class (one list of keys and
// its absences a call site).
template <int N>
void readFields(const Object& object, const char* const (&keys)[N], LuaVar (&out)[N],
                Kesh::ClassChainAbsences& absences) {
    object.getLuaTable().getFields(keys, N, out, &absences);
}

// An empty source the player should restock: it keeps a stock and shows
// none left.
bool needsRestock(Object& source) { return source.maxStock() >= 1 && source.getDisplayStock() <= 0; }

// Whether the product's settings let it be reported as wrong on the tray.
bool mayBeWrong(const LuaVar& productSettings, const utf8string& name) {
    const LuaVar entry = productSettings.isTable() ? productSettings.get(name) : LuaVar();
    if (!entry.isTrue()) return true;
    if (!entry.isTable()) return true;
    return !(entry.get("noWrongItemHint") == true) && !(entry.get("diseaseable").isBoolean() &&
                                                        !entry.get("diseaseable").toBool());
}

}  // namespace

void Hints::updateAutomaticHints() {
    const SmartPtr<GameLevel> level(GameLevel::getCurrentGameLevel());
    Player* player = getCurrentPlayer();
    if (!level || !player) return;
    // Held for the pass, whatever the scripts it calls do to the level.
    const SmartPtr<Hints> self(this);

    for (const ArrowPtr& arrow : arrows_)
        if (arrow->autoRemove) arrow->active = false;

    // The objects of the game layer.
    KeshVector<SmartPtr<Object>> objects;
    if (Kesh::GameNode* layer = level->getGameLayer())
        Kesh::GameNode::findNodeIf(layer, [&objects](Kesh::GameNode* node) {
            if (Object* object = Object::fromNode(node)) objects.pushBack(SmartPtr<Object>(object));
            return 0;
        });

    // The queued work with a live actor and a work object, running first,
    // and what the work objects report to be on its way. The lists are
    // copied before any script runs.
    ProductHintInputs inputs;
    if (TaskSystem* tasks = level->getTaskSystem()) {
        KeshVector<std::shared_ptr<Task>> all;
        for (const auto* list : {&tasks->runningTasks(), &tasks->pendingTasks()})
            for (const std::shared_ptr<Task>& task : *list) all.pushBack(task);
        for (const std::shared_ptr<Task>& task : all) {
            auto work = std::dynamic_pointer_cast<WorkTask>(task);
            if (work && work->getActor() && work->getWorkObject()) inputs.workTasks.pushBack(work);
        }
    }
    for (const std::shared_ptr<WorkTask>& task : inputs.workTasks) {
        const SmartPtr<Object> workObject(task->getWorkObject());
        if (!workObject) continue;
        static const char* const kNameKeys[] = {"getIngredientNameForHints"};
        static Kesh::ClassChainAbsences nameAbsences;
        LuaVar nameOf[1];
        readFields(*workObject, kNameKeys, nameOf, nameAbsences);
        if (!nameOf[0].isTrue()) continue;
        const LuaVar name = nameOf[0].call(workObject->getLuaTable());
        if (name.isTrue()) inputs.ingredientNames.pushBack(name.isString() ? name.toString() : name.asString());
    }

    // Script arrows, restock arrows, candidates, stations and dispensers.
    KeshVector<SmartPtr<Object>> candidates;
    KeshVector<Object*> stations;
    const auto restockArrow = [this](const utf8string& id, Object* target) {
        addArrow(id, target, nullptr, -1, true, false, -1, 1.0f, Kesh::PointF(), true, kRestockImportance);
    };
    for (const SmartPtr<Object>& o : objects) {
        static const char* const kArrowKeys[] = {"needsHintArrow"};
        static Kesh::ClassChainAbsences arrowAbsences;
        LuaVar arrow[1];
        readFields(*o, kArrowKeys, arrow, arrowAbsences);
        if (arrow[0].isTrue() && arrow[0].call(o->getLuaTable()).isTrue()) {
            utf8string id;
            if (!o->getString("hintArrowId", id) || id.empty()) id = "Manual arrow for '" + o->getName() + "'";
            float importance = kScriptArrowImportance;
            if (o->luaMember("hintArrowImportance").isNumber()) o->getFloat("hintArrowImportance", importance);
            addArrow(id, o.get(), nullptr, -1, luaFlag(*o, "mayCancelCurrentHint", true),
                     luaFlag(*o, "mayBeCancelledByOtherHint", false), -1, 1.0f, Kesh::PointF(), true, importance);
        }
        // Read after the arrow's script has run, which may set them.
        static const char* const kKeys[] = {"notifyObjectId", "shelfForHints", "preventDiseaseHints"};
        static Kesh::ClassChainAbsences absences;
        LuaVar fields[3];
        readFields(*o, kKeys, fields, absences);
        const LuaVar &notifyObjectId = fields[0], &shelfForHints = fields[1], &preventDiseaseHints = fields[2];
        utf8string source;
        if (notifyObjectId.isString() && o->getString("notifyObjectId", source) &&
            player->canShowHint("Stock" + o->getName())) {
            const SmartPtr<Object> named(level->findObject(source, true));
            if (named && needsRestock(*named)) restockArrow("Stock" + o->getName(), o.get());
        }
        if (shelfForHints == true) {
            const LuaVar items = o->luaMember("items");
            KeshVector<SmartPtr<IngredientButton>> shelved;
            if (items.isTable())
                for (const Kesh::LuaVarIterator& item : items) {
                    IngredientButton* button = nullptr;
                    if (item.value.getCppObject(button) && button) shelved.pushBack(SmartPtr<IngredientButton>(button));
                }
            for (const SmartPtr<IngredientButton>& button : shelved)
                if (player->canShowHint("Stock" + button->getName()) && needsRestock(*button))
                    restockArrow("Stock" + button->getName(), o.get());
        }
        // Patients, and objects asking for products in a shown balloon, may
        // be guided unless their scripts say no.
        const bool patient = dynamic_cast<Patient*>(o.get()) != nullptr;
        const std::shared_ptr<TreatmentStep> step = o->getDisease() ? currentStep(o->getDisease()) : nullptr;
        auto* balloon = step ? dynamic_cast<RequestBalloon*>(o->getOverhead()) : nullptr;
        const bool asks = step && (!step->getWantedProducts().empty() || !step->getDeliveredProducts().empty()) &&
                          balloon && balloon->isVisible() && balloon->isRequestShown();
        if ((patient || asks) && !preventDiseaseHints.isTrue()) candidates.pushBack(o);
        if (dynamic_cast<Station*>(o.get())) {
            stations.pushBack(o.get());
        } else if (auto* button = dynamic_cast<IngredientButton*>(o.get())) {
            const IngredientButton::State state = button->getState();
            utf8string ingredient;
            button->getString("ingredientName", ingredient);
            if (state == IngredientButton::kPrepare ||
                (state == IngredientButton::kAvailable && ingredient.bytes().find('.') != std::string::npos))
                inputs.buttons.pushBack(SmartPtr<IngredientButton>(button));
        }
    }

    // The patient guided in the last pass stays so while it waits in its
    // station with a step to prepare.
    SmartPtr<Patient> hinted;
    {
        const SmartPtr<Kesh::GameNode> kept = hintedPatient_.lock();
        auto* patient = dynamic_cast<Patient*>(kept.get());
        bool listed = false;
        for (const SmartPtr<Object>& c : candidates) listed = listed || c.get() == patient;
        if (patient && listed && guidable(*patient))
            hinted = patient;
        else
            hintedPatient_ = nullptr;
    }
    const float bonus = hinted ? kKeptPatientBonus : 0.0f;

    // The heroine works at a station with someone in it.
    Object* hero = level->getHero();
    bool heroBusy = false;
    for (const std::shared_ptr<WorkTask>& task : inputs.workTasks) {
        Object* at = task->getWorkObject();
        if (!hero || task->getActor() != hero || !stations.contains(at)) continue;
        if (static_cast<Station*>(at)->getOccupant(0)) heroBusy = true;
    }
    const SmartPtr<Tray> heroTray(hero ? level->findTrayFor(hero) : nullptr);
    if (heroTray && !heroBusy)
        for (const std::unique_ptr<TrayQueue>& queue : heroTray->getQueues())
            if (queue->getCarrier() == hero && queue->isTrayFull()) inputs.trayFull = true;
    const bool wrongAllowed = player->canShowHint("WrongItemOnTray");

    // What lies on the trays and what is on its way to them.
    KeshVector<SmartPtr<Kesh::Sprite>> wrongCandidates;
    const KeshVector<SmartPtr<Tray>> trays = level->getTrays();
    for (const SmartPtr<Tray>& tray : trays) {
        for (const SmartPtr<Kesh::Sprite>& product : tray->getProducts()) {
            inputs.onTray.pushBack(product);
            if (wrongAllowed) wrongCandidates.pushBack(product);
        }
        for (const std::unique_ptr<TrayQueue>& queue : tray->getQueues())
            for (const SmartPtr<Kesh::Sprite>& slot : queue->getIconSlots()) {
                if (!slot || slot->getName().empty()) continue;
                inputs.queued.pushBack(slot);
                KeshVector<utf8string> parts;
                slot->getName().splitNonEmpty(parts, "#");
                for (const utf8string& part : parts) inputs.ingredientNames.pushBack("#" + part);
            }
    }

    // A product some candidate's step needs is not wrong; the first patient
    // waiting to be prepared is guided when none is kept and the heroine is
    // free. Only patients are guided: the next product is read from a
    // patient's own disease.
    for (const SmartPtr<Object>& c : candidates) {
        auto* patient = dynamic_cast<Patient*>(c.get());
        const std::shared_ptr<TreatmentStep> step = currentStep(c->getDisease());
        if (!step) continue;
        for (int i = 0; i < wrongCandidates.size();) {
            if (stepNeeds(*step, wrongCandidates[i]->getName()))
                wrongCandidates.erase(i);
            else
                ++i;
        }
        if (!heroBusy && !hinted && patient && guidable(*patient)) hinted = patient;
    }

    if (hinted) {
        const float importance = float(9 - hinted->getHearts()) * 10.0f + 300.0f + bonus;
        hintNextProduct(importance, hinted.get(), inputs);
        hintedPatient_ = hinted.get();
    }

    if (wrongAllowed && !wrongCandidates.empty()) {
        const LuaVar productSettings = level->getLuaTable().isTable() ? level->getLuaTable().get("productSettings")
                                                                      : LuaVar();
        for (const SmartPtr<Kesh::Sprite>& product : wrongCandidates) {
            if (!mayBeWrong(productSettings, product->getName())) continue;
            // A product still fading in or out is left for a later pass.
            auto* icon = dynamic_cast<Kesh::Sprite*>(product->findChild("icon", false));
            if (icon && icon->color.a == 1.0f)
                queueHintDialog("WrongItemOnTray", product.get(), 10, Kesh::PointF(), true);
            break;
        }
    }

    if (inputs.trayFull && !heroBusy && player->canShowHint("TrayFull"))
        queueHintDialog("TrayFull", heroTray.get(), 4, Kesh::PointF(), true);
}
