#pragma once
// The registry of every named asset of the game: images, bitmap fonts, hit
// masks, particle libraries, sounds and music streams. It is built from
// compiled resource lists (Lua files assigning the global "resourceList")
// and answers lookups by "id:section". Resources are created when a list is
// read and load on first use, in their working folder; the manager also
// collects the lists' script entries and runs them on request.

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/kesh_vector.h"
#include "core/messages.h"
#include "core/utf8string.h"
#include "resources/decode_ahead.h"
#include "resources/resource_object.h"
#include "script/lua_var.h"

namespace Kesh {

class Application;
class Font;
class Image;
class Loader;
class Mask;
class ParticleLibrary;
class Sound;
class StreamingAudio;

class ResourceManager : public iMessageListener {
public:
    struct ScriptEntry {
        float exeOrder = 9999.0f;
        LuaVar entry;
    };

    explicit ResourceManager(Application* application) : application_(application) {}
    ~ResourceManager() override;
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    void onMessage(const Message&) override {}

    // Reads every list file in order; see the source for the entry rules.
    virtual void loadResourceList();
    // Runs the collected "Lua" entries by ascending "exeOrder"; a second
    // call runs them again.
    void runScripts();

    // Moves an already listed file to the end, else appends it.
    void addResourceListFile(const utf8string& file);
    const KeshVector<utf8string>& getResourceListFiles() const { return listFiles_; }
    void setSku(const utf8string& sku) { sku_ = sku; }
    const utf8string& getSku() const { return sku_; }

    // "id:section" (further colons belong to the section), or a bare id
    // searched in every section. Does not load.
    std::shared_ptr<ResourceObject> findResource(const utf8string& name) const;
    // Loads the resource with its working folder (else the data folder)
    // made current; the previous current folder comes back afterwards.
    void loadResource(const std::shared_ptr<ResourceObject>& resource);
    // The resource, loaded now when needed; empty unless it loaded without
    // an error. A name that finds no resource, and a resource that fails to
    // load, write a line naming it and the reason to the debug output.
    std::shared_ptr<ResourceObject> getLoadedResource(const utf8string& name);

    // Typed getters: empty when the resource is missing, failed or of
    // another kind (each written to the debug output).
    std::shared_ptr<Image> getImage(const utf8string& name);
    // The image when a resource of that name is listed; empty, with nothing
    // written, when none is (a listed one that fails is written as above).
    std::shared_ptr<Image> findImage(const utf8string& name) { return findResource(name) ? getImage(name) : nullptr; }
    std::shared_ptr<Font> getFont(const utf8string& name);
    std::shared_ptr<Mask> getMask(const utf8string& name);
    std::shared_ptr<ParticleLibrary> getParticleLibrary(const utf8string& name);
    std::shared_ptr<Sound> getSound(const utf8string& name);
    std::shared_ptr<StreamingAudio> getStreamingAudio(const utf8string& name);

    // Has the pictures of a section that are not loaded yet decoded on a
    // worker thread (DecodeAhead), in the section's order, so that their
    // loads later find their pixels ready; loads nothing. A picture that
    // does not decode there is decoded by its load, which names the fault.
    void decodeAhead(const utf8string& section);
    // The same for one image resource ("id:section"); nothing for a name no
    // list has or for another kind of resource.
    void decodeImageAhead(const utf8string& name);
    // Has the resource ("id:section") loaded by a later step below, after
    // the pictures asked for ahead, so that the frame that first uses it
    // finds it loaded (a font, a sound, a particle library); nothing for a
    // name no list has. A load that fails there says nothing: the resource's
    // first use names it, as without the load ahead.
    void loadAhead(const utf8string& name);
    // Loads the first picture asked for ahead once its decode has ended
    // (its texture made from the decoded pixels), so that the frame that
    // uses it has it loaded; pictures still decoding are waited for in the
    // order they were asked for, and one whose decode failed is left to its
    // own load. With none ready, loads the first resource asked for by
    // loadAhead that is not loaded yet. False when nothing was loaded.
    bool loadDecodedAheadStep();
    // The pictures decoded ahead of their loads.
    DecodeAhead& getDecodeAhead() { return decodeAhead_; }

    // The live loader already handed out for the same file, else the given
    // one, which is remembered.
    std::shared_ptr<Loader> shareLoader(const std::shared_ptr<Loader>& loader);

    Application* getApplication() const { return application_; }
    const std::unordered_map<utf8string, std::shared_ptr<ResourceSection>>& getSections() const { return sections_; }
    const KeshVector<ScriptEntry>& getScriptEntries() const { return scriptEntries_; }

private:
    template <typename Kind>
    std::shared_ptr<Kind> getLoadedAs(const utf8string& name, const char* kind);
    // One table entry of the list file; an entry that is of no use (no
    // class, an unknown class, no sections) or cannot be named (no id) is
    // named on the debug output with what it lacks.
    void readEntry(const utf8string& listFile, const LuaVar& key, LuaVar entry);
    // The folder a resource loads in: its working folder, else the data
    // folder.
    utf8string folderOf(const ResourceObject& resource) const;
    void decodeResourceAhead(const std::shared_ptr<ResourceObject>& resource);

    Application* application_;
    std::unordered_map<utf8string, std::shared_ptr<ResourceSection>> sections_;
    KeshVector<utf8string> listFiles_;
    KeshVector<std::weak_ptr<Loader>> loaders_;
    KeshVector<ScriptEntry> scriptEntries_;
    utf8string sku_;
    // The lines of names no list has, and of resources of another kind,
    // already written: each is written once.
    std::unordered_set<std::string> reportedMissing_;
    // The pictures asked for ahead, in that order, for loadDecodedAheadStep.
    std::deque<std::weak_ptr<ResourceObject>> decodingAhead_;
    // The resources asked for by loadAhead, in that order.
    std::deque<std::weak_ptr<ResourceObject>> loadingAhead_;
    // Last, so that its worker is joined first.
    DecodeAhead decodeAhead_;
};

}  // namespace Kesh
