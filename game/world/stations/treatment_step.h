#pragma once
// TreatmentStep: one step of a patient's treatment (Lua class
// "TreatmentStep" on "LuaObject", created by that name through the game's
// class registry). So far it holds what a work station matches: its kind
// ("work", "minigame", "product", "gesture", "autotreatment"), the name of
// its treatment, and for a product step the treatments of the products it
// waits for, in order.

#include "core/kesh_vector.h"
#include "core/object_model.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class TreatmentStep : public Kesh::LuaObject, public Kesh::BaseObject {
public:
    enum Type { Work = 0, Minigame = 1, Product = 2, Gesture = 3, AutoTreatment = 4 };

    TreatmentStep();
    static void registerLuaClass(Kesh::LuaState* state);

    Type getType() const { return type_; }
    void setType(Type type) { type_ = type; }
    const Kesh::utf8string& getName() const { return name_; }
    void setName(const Kesh::utf8string& name) { name_ = name; }
    // The treatments of the wanted products, in order.
    const Kesh::KeshVector<Kesh::utf8string>& getWantedTreatments() const { return wantedTreatments_; }
    void addWantedTreatment(const Kesh::utf8string& treatment) { wantedTreatments_.pushBack(treatment); }

private:
    Type type_ = Work;
    Kesh::utf8string name_;
    Kesh::KeshVector<Kesh::utf8string> wantedTreatments_;
};
