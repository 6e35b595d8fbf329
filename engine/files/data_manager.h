#pragma once
// The native side of the scripts' data tables: the localized texts
// ("texts") and the named descriptions of nodes ("blueprints"), dialogs
// ("dialogs") and scenes ("scenes").

#include "foundation/utf8string.h"

namespace Kesh {

class LuaState;
class ObjectFactory;

class DataManager {
public:
    DataManager(ObjectFactory* registry, LuaState* state) : registry_(registry), state_(state) {}

    // texts[id] when it is a string, else texts[id + "_WIN"] when that is a
    // string, else the empty text. The plain id wins over the platform one.
    utf8string getText(const utf8string& id) const;
    // Whether getText finds a string.
    bool hasText(const utf8string& id) const;

    ObjectFactory* getObjectFactory() const { return registry_; }
    LuaState* getLuaState() const { return state_; }

private:
    bool lookup(const utf8string& id, utf8string* out) const;

    ObjectFactory* registry_;
    LuaState* state_;
};

}  // namespace Kesh
