/*
 * Builds and serves the registry of named resources. loadResourceList runs each list file so that
 * it assigns the global resourceList, and readEntry turns each table entry into either a script
 * entry or a factory-made resource added to every section it names. Lookups go through
 * findResource by bare id or "id:section", and getLoadedResource loads on first use inside a
 * CurrentFolderScope, writing each missing name once. The decode-ahead and load-ahead queues hold
 * weak pointers, and each loadDecodedAheadStep call drains them by at most one load. shareLoader
 * hands out one live loader per file.
 */
#include "resources/resource_manager.h"

#include <algorithm>

#include "core/debug_output.h"
#include "script/application.h"
#include "window/game_window.h"
#include "script/lua_safe.h"
#include "script/lua_state.h"
#include "script/object_factory.h"
#include "platform/win32.h"
#include "resources/sound.h"
#include "resources/streaming_audio.h"
#include "graphics/bitmap_font.h"
#include "graphics/image.h"
#include "resources/image_loader.h"
#include "resources/image_resource.h"
#include "resources/mask_resource.h"
#include "resources/sound_resource.h"

namespace Kesh {

namespace {

// Makes a folder current for its lifetime and brings the previous current
// folder back when it ends, whatever path the load took.
class CurrentFolderScope {
public:
    explicit CurrentFolderScope(const utf8string& folder) {
        // An empty folder changes nothing; a folder equal to the current one leaves changed_
        // false, so the destructor does not set the folder again.
        if (folder.empty()) return;
        previous_ = Platform::GetCurrentDirectory();
        if (folder.bytes() == previous_) return;
        changed_ = true;
        Platform::SetCurrentDirectory(folder.bytes());
    }
    ~CurrentFolderScope() {
        if (changed_) Platform::SetCurrentDirectory(previous_);
    }
    CurrentFolderScope(const CurrentFolderScope&) = delete;
    CurrentFolderScope& operator=(const CurrentFolderScope&) = delete;

private:
    std::string previous_;
    bool changed_ = false;
};

// Why a resource list cannot make a class: a kind whose service has not
// been set up yet, or no such kind.
utf8string unknownKindHint(const utf8string& className) {
    // Image and Font map to Renderer, Sound and Stream to SoundManager; any other name gets the
    // no-such-kind text.
    const char* service = className == "Image" || className == "Font"    ? "Renderer"
                          : className == "Sound" || className == "Stream" ? "SoundManager"
                                                                         : nullptr;
    if (!service)
        return "is no resource kind (\"Image\", \"Font\", \"Mask\", \"Pyro\", \"Sound\", \"Stream\" or \"Lua\")";
    return utf8string("is known only once the \"") + service + "\" entry of the application script has run";
}

int truncatedField(const LuaVar& table, const char* key) {
    LuaVar value = table.get(key);
    // A missing or non-numeric field gives 0, which the caller treats as not set.
    return value.isNumber() ? value.toInt() : 0;
}

}  // namespace

ResourceManager::~ResourceManager() {
    sections_.clear();
    scriptEntries_.clear();
    // The listener is removed only when application_ is still the live Application::instance.
    if (Application::instance && Application::instance == application_) application_->removeListener(this);
}

void ResourceManager::addResourceListFile(const utf8string& file) {
    // Dropping the earlier copy keeps each file once and moves it last: adding a, b, a leaves b,
    // a.
    for (int i = 0; i < listFiles_.size(); ++i) {
        if (listFiles_[i] == file) {
            listFiles_.erase(i);
            break;
        }
    }
    listFiles_.pushBack(file);
}

void ResourceManager::loadResourceList() {
    LuaState* state = application_ ? application_->getLuaState().get() : nullptr;
    if (!state || !state->getInterpreter()) return;
    // A list may add further list files while it runs: walk a copy.
    const KeshVector<utf8string> files(listFiles_);
    for (int i = 0; i < files.size(); ++i) {
        LuaTableRef global = state->getGlobal("resourceList");
        // Cleared before each run, so a list file that fails or assigns nothing leaves no table,
        // and the previous file's list is not read a second time.
        global.setNil();
        // The run priority grows with the file's place in the copy: the first file runs with 100,
        // the second with 101.
        state->runFile(files[i], false, static_cast<float>(i) + 100.0f);
        LuaVar list = state->getGlobal("resourceList");
        if (!list.isTable()) continue;

        const int builtForWidth = truncatedField(list, "builtForWidth");
        const int builtForHeight = truncatedField(list, "builtForHeight");
        // Either dimension alone is enough; the window's last argument is true only when a width
        // was given.
        if (builtForWidth > 0 || builtForHeight > 0) {
            application_->setBuiltFor(builtForWidth, builtForHeight);
            if (const auto& window = application_->getWindow())
                window->setBuiltFor(builtForWidth, builtForHeight, builtForWidth > 0);
        }
        for (auto it = list.begin(); !it.atEnd(); ++it) {
            // Non-table values, such as builtForWidth, are skipped here.
            if (it.value.isTable()) readEntry(files[i], it.key, it.value);
        }
    }
    // After the last file, no list table is left in the global state.
    state->getGlobal("resourceList").setNil();
}

void ResourceManager::readEntry(const utf8string& listFile, const LuaVar& key, LuaVar entry) {
    if (entry.fieldIsTrue("ignored")) return;
    // A mistake in an entry shows only much later, as a resource that no
    // list names: it is named here, with the list and the entry.
    auto report = [&](const utf8string& what) {
        outputDebugText("Resource list \"" + listFile + "\": the entry \"" + key.toString() + "\" " + what + "\n");
    };
    utf8string className;
    if (!entry.getString("class", className)) {
        report("has no \"class\"; it is passed over.");
        return;
    }
    // These classes and copy-only entries make no resource and are skipped without a report.
    if (className == "ResourceFolder" || className == "ResourceFile" || className == "Video") return;
    if (entry.fieldIsTrue("onlyCopy")) return;
    // With no SKU set, skipSkus is not read; with one set, an entry whose skipSkus table holds
    // that SKU is dropped.
    if (!sku_.empty()) {
        LuaVar skip = entry.get("skipSkus");
        if (skip.isTable()) {
            for (auto it = skip.begin(); !it.atEnd(); ++it) {
                if (it.value == sku_) return;
            }
        }
    }
    // Without a file field, the entry's key becomes its file: an entry keyed logo gets file =
    // logo.
    if (entry.fieldType("file") == LuaVar::TNil) {
        key.push();
        entry.setFieldFromStackTop("file");
    }

    // Lua entries are kept for runScripts with exeOrder 9999 unless given, and they skip the
    // class, section and id checks below.
    if (className == "Lua") {
        ScriptEntry script;
        readFloatField(entry, "exeOrder", script.exeOrder);
        script.entry = entry;
        scriptEntries_.pushBack(script);
        return;
    }

    ObjectFactory* factory = application_->getObjectFactory().get();
    if (!factory) return;
    // Asked before creating, so an unknown or not-yet-registered class gets a hint instead of a
    // failed create.
    if (!factory->canCreateShared(className)) {
        report("names the class \"" + className + "\", which " + unknownKindHint(className) + "; it is passed over.");
        return;
    }
    auto resource = std::dynamic_pointer_cast<ResourceObject>(factory->createShared(className, entry));
    if (!resource) {
        report("names the class \"" + className + "\", which is no resource; it is passed over.");
        return;
    }
    utf8string sectionList;
    entry.getString("sections", sectionList);
    KeshVector<utf8string> names;
    sectionList.splitNonEmpty(names, "|");
    const bool noId = entry.fieldType("id") != LuaVar::TString;
    // With neither field the text reads has no "id" and no "sections". Without sections the entry
    // is dropped. With sections but no string id it is still added, so the text only warns.
    if (names.empty() || noId) {
        utf8string lacks = noId ? "has no \"id\"" : "";
        if (names.empty()) lacks += utf8string(noId ? " and " : "has ") + "no \"sections\"";
        if (entry.fieldIsTrue("section")) lacks += " (\"section\" is not read)";
        report(lacks + (names.empty() ? "; it is passed over." : "; no script can name it."));
        if (names.empty()) return;
    }
    KeshVector<utf8string> unique;
    // Duplicate names such as "a|a" add the resource to section a once.
    for (const utf8string& name : names) unique.pushUnique(name);
    for (const utf8string& name : unique) {
        auto& section = sections_[name];
        // A section is made on its first mention and shared by every later entry that names it.
        if (!section) section = std::make_shared<ResourceSection>(name);
        section->add(resource);
    }
}

void ResourceManager::runScripts() {
    LuaState* state = application_ ? application_->getLuaState().get() : nullptr;
    if (!state) return;
    // stable_sort keeps list order among equal exeOrder values, so entries left at the default
    // 9999 run in the order they were read.
    std::stable_sort(scriptEntries_.begin(), scriptEntries_.end(),
                     [](const ScriptEntry& a, const ScriptEntry& b) { return a.exeOrder < b.exeOrder; });
    // A script may read further lists: run a copy of the entries.
    const KeshVector<ScriptEntry> entries(scriptEntries_);
    for (const ScriptEntry& script : entries) {
        const utf8string file = script.entry.get("file").toString();
        // reloadable = false passes priority -1 instead of exeOrder. mustExist is true unless it
        // is exactly false, so an absent field counts as true.
        const float priority = script.entry.get("reloadable") == false ? -1.0f : script.exeOrder;
        const bool mustExist = !(script.entry.get("mustExist") == false);
        state->runFile(file, mustExist, priority);
    }
}

std::shared_ptr<ResourceObject> ResourceManager::findResource(const utf8string& name) const {
    // Splits at the first colon: "btn:ui:main" gives the id btn and the section ui:main.
    const size_t colon = name.bytes().find(':');
    if (colon == std::string::npos) {
        // A bare id returns the first match in unordered_map order, which is unspecified when
        // several sections hold that id.
        for (const auto& [sectionName, section] : sections_) {
            if (auto found = section->find(name)) return found;
        }
        return nullptr;
    }
    const utf8string id(name.bytes().substr(0, colon));
    const utf8string sectionName(name.bytes().substr(colon + 1));
    auto it = sections_.find(sectionName);
    return it == sections_.end() ? nullptr : it->second->find(id);
}

utf8string ResourceManager::folderOf(const ResourceObject& resource) const {
    utf8string folder = resource.getWorkDir();
    // An empty working folder falls back to the data folder; with no application it stays empty,
    // and CurrentFolderScope then changes nothing.
    if (folder.empty() && application_) folder = application_->getDataFolder();
    return folder;
}

void ResourceManager::loadResource(const std::shared_ptr<ResourceObject>& resource) {
    if (!resource) return;
    // The scope's destructor brings the previous folder back even if load throws.
    CurrentFolderScope scope(folderOf(*resource));
    resource->load(this);
}

void ResourceManager::decodeAhead(const utf8string& section) {
    const auto found = sections_.find(section);
    if (found == sections_.end() || !found->second) return;
    for (const auto& resource : found->second->getResources()) decodeResourceAhead(resource);
}

void ResourceManager::decodeImageAhead(const utf8string& name) { decodeResourceAhead(findResource(name)); }

void ResourceManager::decodeResourceAhead(const std::shared_ptr<ResourceObject>& resource) {
    auto* image = dynamic_cast<ImageResource*>(resource.get());
    // Only image resources that are not loaded yet are decoded ahead; anything else, including the
    // null of an unknown name, is ignored.
    if (!image || image->isLoaded()) return;
    CurrentFolderScope scope(folderOf(*resource));
    image->decodeAhead(this);
    // Queued only when DecodeAhead took the file, so loadDecodedAheadStep waits only on pictures
    // that are really decoding.
    if (decodeAhead_.isRequested(image->getFile())) decodingAhead_.push_back(resource);
}

void ResourceManager::loadAhead(const utf8string& name) {
    // Resources that are unknown or already loaded are not queued. One that loads in between is
    // skipped when the queue reaches it.
    if (std::shared_ptr<ResourceObject> resource = findResource(name); resource && !resource->isLoaded())
        loadingAhead_.push_back(resource);
}

bool ResourceManager::loadDecodedAheadStep() {
    // A pending head blocks the queue, keeping request order. Heads that expired, are loaded or
    // have any stage besides Pending and Decoded are popped, and the loop goes on.
    while (!decodingAhead_.empty()) {
        const std::shared_ptr<ResourceObject> resource = decodingAhead_.front().lock();
        const DecodeAhead::Stage stage =
            resource && !resource->isLoaded() ? decodeAhead_.stageOf(resource->getFile()) : DecodeAhead::Stage::None;
        if (stage == DecodeAhead::Stage::Pending) break;
        decodingAhead_.pop_front();
        if (stage == DecodeAhead::Stage::Decoded) {
            loadResource(resource);
            return true;
        }
    }
    // Reached only when no decoded picture was loaded in this call, so each call loads at most one
    // resource.
    while (!loadingAhead_.empty()) {
        const std::shared_ptr<ResourceObject> resource = loadingAhead_.front().lock();
        loadingAhead_.pop_front();
        if (resource && !resource->isLoaded()) {
            loadResource(resource);
            return true;
        }
    }
    return false;
}

std::shared_ptr<ResourceObject> ResourceManager::getLoadedResource(const utf8string& name) {
    auto resource = findResource(name);
    if (!resource) {
        // Named once for each place that asks: a scene that asks every
        // frame must not fill the output.
        LuaState* state = application_ ? application_->getLuaState().get() : nullptr;
        // The script position becomes part of the message text.
        const std::string where = state ? LuaSafe::scriptPosition(state->getInterpreter()) : std::string();
        utf8string text = "Resource \"" + name + "\" not found: no resource list names it";
        if (!where.empty()) text += " (asked for at " + utf8string(where) + ")";
        text += ".\n";
        // The whole line, position included, is the key: a name asked for from two places is
        // written twice, from one place once.
        if (reportedMissing_.insert(text.bytes()).second) outputDebugText(text);
        return nullptr;
    }
    // Loaded only when not yet loaded, so a resource that loaded with an error is not retried;
    // each call reaches reportFailure instead.
    if (!resource->isLoaded()) loadResource(resource);
    if (resource->isLoaded() && resource->getErrorCode() == ResourceErrorNone) return resource;
    resource->reportFailure(name);
    return nullptr;
}

template <typename Kind>
std::shared_ptr<Kind> ResourceManager::getLoadedAs(const utf8string& name, const char* kind) {
    auto resource = getLoadedResource(name);
    auto typed = std::dynamic_pointer_cast<Kind>(resource);
    // Missing and failed resources were already reported by getLoadedResource; only a resource of
    // another kind is written here, once for each text.
    if (resource && !typed) {
        const utf8string text = "Resource \"" + name + "\" is not " + kind + ".\n";
        if (reportedMissing_.insert(text.bytes()).second) outputDebugText(text);
    }
    return typed;
}

std::shared_ptr<Image> ResourceManager::getImage(const utf8string& name) {
    auto resource = getLoadedAs<ImageResource>(name, "an image");
    return resource ? resource->getImage() : nullptr;
}

std::shared_ptr<Font> ResourceManager::getFont(const utf8string& name) {
    auto resource = getLoadedAs<FontResource>(name, "a font");
    return resource ? resource->getBitmapFont() : nullptr;
}

std::shared_ptr<Mask> ResourceManager::getMask(const utf8string& name) {
    auto resource = getLoadedAs<MaskResource>(name, "a mask");
    return resource ? resource->getMask() : nullptr;
}

std::shared_ptr<ParticleLibrary> ResourceManager::getParticleLibrary(const utf8string& name) {
    auto resource = getLoadedAs<ParticleResource>(name, "a particle library");
    return resource ? resource->getParticleLibrary() : nullptr;
}

std::shared_ptr<Sound> ResourceManager::getSound(const utf8string& name) {
    auto resource = getLoadedAs<SoundResource>(name, "a sound");
    return resource ? resource->getSound() : nullptr;
}

std::shared_ptr<StreamingAudio> ResourceManager::getStreamingAudio(const utf8string& name) {
    auto resource = getLoadedAs<StreamingAudioResource>(name, "a music stream");
    return resource ? resource->getStreamingAudio() : nullptr;
}

std::shared_ptr<Loader> ResourceManager::shareLoader(const std::shared_ptr<Loader>& loader) {
    if (!loader) return loader;
    // i advances only on a live entry, because erase shifts the next entry into slot i.
    for (int i = 0; i < loaders_.size();) {
        if (auto live = loaders_[i].lock()) {
            // The first live loader that isSameAs matches is returned, and the new loader is not
            // stored.
            if (live->isSameAs(*loader)) return live;
            ++i;
        } else {
            // Forget loaders that are gone, so the list stays short.
            loaders_.erase(i);
        }
    }
    // Only a weak pointer is kept, so the manager never keeps a loader alive.
    loaders_.pushBack(loader);
    return loader;
}

}  // namespace Kesh
