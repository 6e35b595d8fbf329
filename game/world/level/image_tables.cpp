/*
 * Builds, for each resource section, the set of its resource names, and answers whether a section
 * holds a name. Names ending in "=layer" are stored without the suffix, and their full name goes
 * into the overlay map keyed by the base. has() records each successful lookup in confirmedNames_
 * and checks that set first on later calls.
 */
#include "game/world/level/image_tables.h"

#include <string>

#include "resources/resource_manager.h"
#include "script/application.h"

using namespace Kesh;

namespace {

constexpr const char kLayerSuffix[] = "=layer";
// sizeof counts the terminating null, so the suffix length is 6.
constexpr size_t kLayerSuffixLength = sizeof(kLayerSuffix) - 1;

// The size check comes first, so a name shorter than the suffix never reaches compare with an
// out-of-range position.
bool endsWithLayer(const std::string& name) {
    return name.size() >= kLayerSuffixLength &&
           name.compare(name.size() - kLayerSuffixLength, kLayerSuffixLength, kLayerSuffix) == 0;
}

}  // namespace

void ImageTables::build() {
    Application* app = Application::instance;
    ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
    if (!resources) return;
    sectionNames_.clear();
    for (const auto& [sectionName, section] : resources->getSections()) {
        if (!section) continue;
        // Sets are keyed by each section's own name, not by the key the manager uses.
        std::unordered_set<utf8string>& names = sectionNames_[section->getName()];
        for (const std::shared_ptr<ResourceObject>& resource : section->getResources()) {
            if (!resource) continue;
            const utf8string& name = resource->getId();
            if (endsWithLayer(name.bytes())) {
                // "door=layer" gives base "door": the map gets door → "door=layer", and the
                // section lists "door".
                const utf8string base(name.bytes().substr(0, name.bytes().size() - kLayerSuffixLength));
                layerImageMap_[base] = name;
                names.insert(base);
            } else {
                names.insert(name);
            }
        }
    }
}

bool ImageTables::has(const utf8string& name, const utf8string& section) {
    // An empty section name never holds anything.
    if (section.empty()) return false;
    auto confirmed = confirmedNames_.find(section);
    if (confirmed != confirmedNames_.end() && confirmed->second.count(name)) return true;
    auto all = sectionNames_.find(section);
    if (all == sectionNames_.end() || !all->second.count(name)) return false;
    // Only hits are recorded; a miss searches sectionNames_ again on each call.
    confirmedNames_[section].insert(name);
    return true;
}

utf8string ImageTables::layerImage(const utf8string& name) const {
    auto it = layerImageMap_.find(name);
    return it == layerImageMap_.end() ? utf8string() : it->second;
}
