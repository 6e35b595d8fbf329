// GameLevel's trays and its catalogue of the products the room can make:
// which tray serves an object, the tests of names against the catalogue
// (a product, the start of one, a prefix of ingredients), the icons of
// products and ingredients, and the catalogue's build from the icon
// section's "product..." pictures and the ingredients the room's objects
// offer.

#include <algorithm>
#include <set>
#include <string>

#include "game/world/challenges/challenge.h"
#include "game/world/level/game_level.h"
#include "game/world/stations/tray.h"
#include "resources/resource_manager.h"
#include "script/application.h"

using namespace Kesh;

namespace {

// Cut from resource ids as its sizeof minus one characters, leaving out the terminating zero;
// catalogue pictures are looked up under this prefix followed by the product's name.
constexpr char kProductPrefix[] = "product";

// Each name test retries with bracketed parts removed only when this finds a "[", so a name
// without one is tested once.
bool hasBracket(const std::string& name) { return name.find('[') != std::string::npos; }

// The token of an ingredient name's piece: "#" + the piece up to its first
// ".".
std::string productToken(const std::string& piece) {
    // "milk.hot" gives "#milk"; a piece without "." is copied whole, because find returns npos and
    // append then copies to the end.
    std::string token(1, '#');
    token.append(piece, 0, piece.find('.'));
    return token;
}

// The pieces of text between the separators, empty ones dropped.
std::vector<std::string> splitPieces(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t begin = 0;
    // The bound is <= rather than < so the text after the last separator is still read: "a##b"
    // split on '#' gives "a" and "b", and an empty text gives no pieces.
    while (begin <= text.size()) {
        size_t end = text.find(separator, begin);
        if (end == std::string::npos) end = text.size();
        if (end > begin) pieces.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return pieces;
}

}  // namespace

// --- trays ----------------------------------------------------------------------------

Tray* GameLevel::addTray(Object* object, bool showsImage, int maxSize) {
    (void)object;
    SmartPtr<Tray> tray(new Tray());
    tray->setShowsImage(showsImage);
    tray->setMaxSize(maxSize);
    // The image is set up before the tray is listed in trays_ and added to the HUD layer; if there
    // is no HUD layer, the tray is only listed.
    tray->updateImage();
    trays_.pushBack(tray);
    if (LevelLayer* layer = getLayer(kHudLayer)) layer->addChild(tray.get());
    return tray.get();
}

// A queue whose carrier is the object wins at once, so a null object matches the first queue with
// no carrier. Otherwise a main tray is returned, the last one scanned if there are several.
// Failing that, the first tray with a carrierless or hero-carried queue is returned, else null.
Tray* GameLevel::findTrayFor(Object* object) {
    Tray* fallback = nullptr;
    for (const SmartPtr<Tray>& tray : trays_) {
        if (tray->isMainTray()) fallback = tray.get();
        for (const std::unique_ptr<TrayQueue>& queue : tray->getQueues()) {
            // A dead carrier reads as none.
            Object* source = queue->getCarrier();
            if (source == object) return tray.get();
            if (!fallback && (!source || source == hero_.get())) fallback = tray.get();
        }
    }
    return fallback;
}

// --- names against the catalogue -----------------------------------------------------------

utf8string GameLevel::stripBracketedParts(const utf8string& name) {
    std::string text = name.bytes();
    // Each pass erases from the first "[" through the next "]" and then searches again from the
    // start: "tea[2]cup" becomes "teacup", and an unclosed "[" drops the rest of the text.
    for (size_t open = text.find('['); open != std::string::npos; open = text.find('[')) {
        const size_t close = text.find(']', open);
        text.erase(open, close == std::string::npos ? std::string::npos : close - open + 1);
    }
    return utf8string(text);
}

template <typename Visit>
bool GameLevel::anyEntryWithPrefix(const std::string& prefix, Visit visit) const {
    // After addPossibleProduct the order is no longer known, so the whole catalogue is scanned in
    // stored order.
    if (!catalogueSorted_) {
        for (const ProductEntry& entry : possibleProducts_)
            if (entry.name.bytes().compare(0, prefix.size(), prefix) == 0 && visit(entry)) return true;
        return false;
    }
    // In name order the names with the prefix stand together, from the
    // first name not below it.
    const ProductEntry* it = std::lower_bound(
        possibleProducts_.begin(), possibleProducts_.end(), prefix,
        [](const ProductEntry& entry, const std::string& key) { return entry.name.bytes() < key; });
    // The lower_bound key compares bytes just as the stable_sort in buildPossibleProductsFrom
    // does, so the first name without the prefix ends the run.
    for (; it != possibleProducts_.end() && it->name.bytes().compare(0, prefix.size(), prefix) == 0; ++it)
        if (visit(*it)) return true;
    return false;
}

// An exact match: a name with the prefix that is also the prefix's length. The pointer points into
// possibleProducts_.
const GameLevel::ProductEntry* GameLevel::findProduct(const std::string& name) const {
    const ProductEntry* found = nullptr;
    anyEntryWithPrefix(name, [&](const ProductEntry& entry) {
        if (entry.name.bytes().size() != name.size()) return false;
        found = &entry;
        return true;
    });
    return found;
}

// With forTray, the entry must also have validForTray, which defaults to true and is set from
// productSettings after a build.
bool GameLevel::isValidProduct(const utf8string& name, bool forTray) {
    auto test = [this, forTray](const std::string& wanted) {
        const ProductEntry* found = findProduct(wanted);
        return found && (!forTray || found->validForTray);
    };
    return test(name.bytes()) || (hasBracket(name.bytes()) && test(stripBracketedParts(name).bytes()));
}

// True only if some entry is strictly longer than the start, so a complete name with no longer
// relative does not count; an empty start never counts.
bool GameLevel::isValidProductStart(const utf8string& name) {
    auto test = [this](const std::string& start) {
        return !start.empty() &&
               anyEntryWithPrefix(start, [&](const ProductEntry& e) { return e.name.bytes().size() > start.size(); });
    };
    return test(name.bytes()) || (hasBracket(name.bytes()) && test(stripBracketedParts(name).bytes()));
}

// Accepts a whole name or a start ending at a boundary: with the entry "milk#sugar", "milk" passes
// because the next character is '#', but "mil" fails because it is 'k'.
bool GameLevel::isValidProductOrStart(const utf8string& name, bool forTray) {
    if (forTray) return isValidProductStart(name) || isValidProduct(name, true);
    auto test = [this](const std::string& start) {
        return !start.empty() && anyEntryWithPrefix(start, [&](const ProductEntry& e) {
                   const std::string& n = e.name.bytes();
                   return n.size() == start.size() || n[start.size()] == '#' || n[start.size()] == '.';
               });
    };
    return test(name.bytes()) || (hasBracket(name.bytes()) && test(stripBracketedParts(name).bytes()));
}

// True when some entry continues with '#' right after the given text; with "milk#sugar", "milk"
// passes but "milk#sugar" itself does not.
bool GameLevel::isProductPrefix(const utf8string& ingredients) {
    auto test = [this](const std::string& start) {
        return anyEntryWithPrefix(start, [&](const ProductEntry& e) {
            const std::string& n = e.name.bytes();
            return n.size() > start.size() && n[start.size()] == '#';
        });
    };
    return test(ingredients.bytes()) ||
           (hasBracket(ingredients.bytes()) && test(stripBracketedParts(ingredients).bytes()));
}

// Only the first occurrence of the ingredient counts, and it must not be at position 0 of the
// entry's name.
bool GameLevel::matchProductIngredients(const utf8string& start, const utf8string& ingredient) {
    const std::string& wanted = ingredient.bytes();
    auto test = [this, &wanted](const std::string& begin) {
        return anyEntryWithPrefix(begin, [&](const ProductEntry& e) {
            const size_t at = e.name.bytes().find(wanted);
            return !e.name.empty() && at != std::string::npos && at > 0;
        });
    };
    return test(start.bytes()) || (hasBracket(start.bytes()) && test(stripBracketedParts(start).bytes()));
}

// --- icons and settings --------------------------------------------------------------------

utf8string GameLevel::getProductIconId(const utf8string& name) {
    // Picks "product" + name for an exact catalogue entry and "icon" + name otherwise; brackets
    // are not stripped here.
    return (findProduct(name.bytes()) ? kProductPrefix : "icon") + name;
}

std::shared_ptr<Image> GameLevel::getProductIcon(const utf8string& name) {
    Application* app = Application::instance;
    ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
    if (!resources) return nullptr;
    const utf8string section = getIconSection();
    // A catalogue product's picture is requested without checking that it exists; other names need
    // hasImageInSection first.
    if (findProduct(name.bytes()))
        return resources->getImage(kProductPrefix + name + ":" + section);
    if (hasImageInSection("icon" + name, section)) return resources->getImage("icon" + name + ":" + section);
    return nullptr;
}

void GameLevel::addPossibleProduct(const utf8string& name) {
    // Appends with validForTray true; the next buildPossibleProductsFrom resets the catalogue and
    // drops this entry unless an icon name and the offered ingredients bring it back.
    possibleProducts_.pushBack(ProductEntry{name, true});
    // The append may break the name order, so the prefix search falls back to a linear scan.
    catalogueSorted_ = false;
}

LuaVar GameLevel::getProductSettings(const utf8string& name) {
    LuaVar settings = (*this)["productSettings"];
    if (!settings.isTable()) {
        // The table is created and stored on first use, so later calls and scripts share it; the
        // entry for the name may still be nil.
        settings = luaTable.newTable();
        luaMember("productSettings") = settings;
    }
    return settings.get(name);
}

utf8string GameLevel::getProductCategory(const utf8string& name) {
    const LuaVar settings = getProductSettings(name);
    const LuaVar category = settings.isTable() ? settings.get("category") : LuaVar();
    return category.isString() ? category.toString() : utf8string();
}

LuaVar GameLevel::getPossibleProductsForLua() {
    LuaVar list = luaTable.newTable();
    // After a build this is name order, because the catalogue is sorted then.
    for (const ProductEntry& entry : possibleProducts_) list.append(entry.name);
    return list;
}

// --- the catalogue's build ---------------------------------------------------------------------

KeshVector<utf8string> GameLevel::listProductImageNames() {
    KeshVector<utf8string> names;
    Application* app = Application::instance;
    ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
    if (!resources) return names;
    const utf8string section = getIconSection();
    for (const auto& [key, found] : resources->getSections()) {
        // Only sections whose name equals the icon section are read; "productmilk#sugar" there
        // becomes "milk#sugar".
        if (!found || found->getName() != section) continue;
        for (const std::shared_ptr<ResourceObject>& resource : found->getResources()) {
            const std::string& id = resource ? resource->getId().bytes() : std::string();
            if (id.compare(0, sizeof(kProductPrefix) - 1, kProductPrefix) == 0)
                names.pushBack(utf8string(id.substr(sizeof(kProductPrefix) - 1)));
        }
    }
    return names;
}

// Collects a token for every '+' part of every '#' piece of the catalogue names. A giver's text is
// split on '#' only, and it counts as known when each piece's token is used: the catalogue entry
// "milk+honey#tea" makes "milk.hot" known.
void GameLevel::noteProductsOutsideCatalogue(const std::vector<std::pair<std::string, std::string>>& givers) {
    std::set<std::string> used;
    for (const ProductEntry& entry : possibleProducts_)
        for (const std::string& piece : splitPieces(entry.name.bytes(), '#'))
            for (const std::string& part : splitPieces(piece, '+')) used.insert(productToken(part));
    // A product is known by the catalogue, or by its own picture ("icon" +
    // its name) in the icon section.
    for (const auto& [object, text] : givers) {
        bool known = true;
        for (const std::string& piece : splitPieces(text, '#')) known = known && used.count(productToken(piece)) != 0;
        if (!known && !getProductIcon(utf8string(text.c_str())))
            notes().noteOnce("product " + text, "\"" + utf8string(object.c_str()) + "\" gives the product \"" +
                                                   utf8string(text.c_str()) +
                                                   "\", which no product of the catalogue is made of and the icon "
                                                   "section has no picture of");
    }
    const LuaVar treatments = (*this)["treatments"];
    if (!treatments.isTable()) return;
    for (const auto& treatment : treatments) {
        const LuaVar products = treatment.value.isTable() ? treatment.value.get("products") : LuaVar();
        if (!products.isTable()) continue;
        for (const auto& product : products) {
            if (!product.value.isString()) continue;
            const utf8string name = product.value.toString();
            // A product counts as given if the catalogue has it, or a start of it ending at a
            // boundary, or some object offers that exact text.
            const bool given = isValidProductOrStart(name, false) ||
                               std::any_of(givers.begin(), givers.end(),
                                           [&name](const auto& giver) { return giver.second == name.bytes(); });
            if (given) continue;
            // Having a picture but no giver gets a different note from having nothing at all.
            if (getProductIcon(name)) {
                notes().noteOnce("product given " + name.bytes(),
                                 "the treatment \"" + treatment.key.asString() + "\" asks for the product \"" + name +
                                     "\", which no dispenser or other object of the room gives; nobody can bring "
                                     "it");
                continue;
            }
            notes().noteOnce("product " + name.bytes(), "the treatment \"" + treatment.key.asString() +
                                                           "\" asks for the product \"" + name +
                                                           "\", which neither the catalogue nor the icon section has");
        }
    }
}

void GameLevel::buildPossibleProducts() { buildPossibleProductsFrom(listProductImageNames()); }

// This must run after the game layer's objects exist: nothing offered means no product is
// possible.
void GameLevel::buildPossibleProductsFrom(const KeshVector<utf8string>& imageNames) {
    const LuaVar settings = (*this)["productSettings"];
    // The ingredients the room's objects offer.
    std::vector<Object*> found;
    if (gameLayer_) collectLiveNodes(gameLayer_.get(), found);
    // Held: a script asked for its ingredients may release other nodes.
    const std::vector<SmartPtr<Object>> objects(found.begin(), found.end());
    std::set<std::string> offered;
    // Who offers what, for the notes below.
    std::vector<std::pair<std::string, std::string>> givers;
    for (const SmartPtr<Object>& object : objects) {
        if (LuaVar((*object)["dontUseInLevel"]) == true) continue;
        const LuaVar list = (*object)["listPossibleIngredients"];
        if (!list.isTrue()) continue;
        // The object's own table is passed as the first argument, as a method call would pass it;
        // entries with empty text are skipped.
        const LuaVar ingredients = list.call(object->getLuaTable());
        if (!ingredients.isTable()) continue;
        for (const auto& item : ingredients) {
            const utf8string text = item.value.toString();
            if (text.empty()) continue;
            offered.insert(text.bytes());
            givers.emplace_back(object->getName().bytes(), text.bytes());
        }
    }
    // The old catalogue, including entries from addPossibleProduct, is dropped.
    possibleProducts_ = KeshVector<ProductEntry>();
    for (const utf8string& name : imageNames) {
        std::vector<std::string> needed;
        for (const std::string& piece : splitPieces(name.bytes(), '#'))
            for (const std::string& part : splitPieces(piece, '+')) needed.push_back(productToken(part));
        bool possible = false;
        // Offered texts are walked in set order, and each '#' piece removes every copy of its
        // token. For "milk+honey#tea", with "honey" and "milk.hot#tea" offered, "honey" leaves
        // #milk and #tea, and then "#milk" and "#tea" empty the list.
        for (auto ingredient = offered.begin(); ingredient != offered.end() && !possible; ++ingredient) {
            for (const std::string& piece : splitPieces(*ingredient, '#')) {
                const std::string token = productToken(piece);
                needed.erase(std::remove(needed.begin(), needed.end(), token), needed.end());
                if (needed.empty()) {
                    possible = true;
                    break;
                }
            }
        }
        if (!possible) continue;
        possibleProducts_.pushBack(ProductEntry{name, true});
        if (settings.isTable()) {
            LuaVar entry = settings.get(name);
            // Only names that already have a settings table get a productGroups table ensured.
            if (entry.isTable()) entry["productGroups"].ensureTable();
        }
    }
    std::stable_sort(possibleProducts_.begin(), possibleProducts_.end(),
                     [](const ProductEntry& a, const ProductEntry& b) { return a.name.bytes() < b.name.bytes(); });
    // The flag is set only after the sort, since findProduct and the prefix tests depend on the
    // order.
    catalogueSorted_ = true;
    // Runs after the sort, because its checks search the finished catalogue.
    noteProductsOutsideCatalogue(givers);
    if (const std::shared_ptr<Challenge> challenge = currentChallenge()) challenge->onPossibleProductsChanged();
    if (!settings.isTable()) return;
    for (const auto& item : settings) {
        auto* entry = const_cast<ProductEntry*>(findProduct(item.key.toString().bytes()));
        bool valid = true;
        // The settings are applied last, because findProduct needs the sorted catalogue; keys that
        // name no catalogue entry are ignored.
        if (entry && item.value.getBool("validForTray", valid)) entry->validForTray = valid;
    }
}
