#pragma once
// What every asset of the resource manager is: a small record naming a
// file that, once loaded, holds its content (an image, font, mask,
// particle library, sound or music stream). A resource records whether it
// is loaded and the code of its last error; failures are never thrown.
//
// Resources are grouped in named sections; within a section ids are unique.

#include <functional>
#include <memory>
#include <string>

#include "core/kesh_vector.h"
#include "script/lua_var.h"
#include "script/object_factory.h"
#include "core/object_model.h"
#include "core/utf8string.h"

namespace Kesh {

class LuaState;
class ResourceManager;

enum eResourceError {
    ResourceErrorNone = -1,
    ResourceErrorUnspecified = 0,
    ResourceErrorOutOfMemory = 1,
    ResourceErrorPrerequisites = 2,
    ResourceErrorFileNotFound = 3,
    ResourceErrorEmptyFileName = 4,
    ResourceErrorInvalidFormat = 5,
    ResourceErrorSubResource = 6,
    ResourceErrorTooBig = 7,
};

class ResourceObject : public BaseObject, public ToStringable {
public:
    ResourceObject() = default;
    // A resource made directly for one file: the path is normalised
    // (forward slashes, no "./" steps, no doubled or leading separator).
    explicit ResourceObject(const utf8string& file);

    // Reads "id", "workDir" (strings only) and "file" (a string, normalised)
    // from the entry; absent keys keep the fields.
    virtual void setup(const LuaVar& entry);
    virtual void onCreated() {}
    virtual void prepare(ResourceManager*) {}
    virtual void load(ResourceManager* manager) = 0;
    virtual void unload();
    // Same non-empty file, byte for byte.
    virtual bool isSameAs(const ResourceObject& other) const;
    // Whether the content object exists.
    virtual bool isLoaded() const = 0;
    // "\"file\"", then " Loaded." when loaded, then " Error: TEXT [CODE]"
    // when there is an error code.
    virtual utf8string getDescription() const;
    virtual void markLoaded() { loaded = true; }
    virtual void setErrorCode(int code) { errorCode = code; }

    const utf8string& getId() const { return id; }
    const utf8string& getFile() const { return file; }
    const utf8string& getWorkDir() const { return workDir; }
    void setFile(const utf8string& path) { file = path; }
    bool isMarkedLoaded() const { return loaded; }
    int getErrorCode() const { return errorCode; }
    utf8string getErrorText() const { return errorText(errorCode); }
    static const char* errorText(int code);
    // What went wrong in the last load, in words (the file missing, not a
    // PNG image, a damaged sound ...): the debug output says it in place of
    // the error code's text. Empty when the load gave no reason.
    void setFailureReason(const utf8string& reason) { failureReason_ = reason; }
    const utf8string& getFailureReason() const { return failureReason_; }
    // Writes to the debug output that the resource of that name (its file
    // when the name is not the file) did not load, and why: the failure's
    // reason, else the error's text. The same line is written once, however
    // often the resource is asked for again.
    void reportFailure(const utf8string& name) const;

    utf8string toString() const override { return getDescription(); }

    // The Lua class "ResourceObject" (no base, nothing bound).
    static void registerLuaClass(LuaState* state);
    // The Lua class of a kind, on the base "ResourceObject".
    static void registerKindLuaClass(LuaState* state, const char* className);

protected:
    utf8string id;
    utf8string file;
    utf8string workDir;
    bool loaded = false;
    int errorCode = ResourceErrorNone;

private:
    utf8string failureReason_;
    mutable std::string reportedFailure_;
};

class ResourceSection : public BaseObject {
public:
    explicit ResourceSection(const utf8string& name) : name_(name) {}

    // A resource with the same id takes the earlier one's place; any other
    // is appended.
    void add(const std::shared_ptr<ResourceObject>& resource);
    // The resource with exactly this id, else empty.
    std::shared_ptr<ResourceObject> find(const utf8string& id) const;

    const utf8string& getName() const { return name_; }
    const KeshVector<std::shared_ptr<ResourceObject>>& getResources() const { return resources_; }

private:
    KeshVector<std::shared_ptr<ResourceObject>> resources_;
    utf8string name_;
};

// A number field as a float (clamped to the float range); false when the
// field holds no number.
bool readFloatField(const LuaVar& table, const char* key, float& out);

// The shared factory of a resource kind: constructs it, applies the list
// entry through the resource's setup, then onCreated. Registering the
// factory registers the kind's Lua class.
template <typename T>
class ResourceFactory : public SharedFactory {
public:
    ResourceFactory(const char* luaClass, std::function<T*()> make) : luaClass_(luaClass), make_(std::move(make)) {}
    void registerLua(LuaState* state) override { ResourceObject::registerKindLuaClass(state, luaClass_); }
    std::shared_ptr<BaseObject> create(const LuaVar& setup) override {
        std::shared_ptr<T> resource(make_());
        resource->setup(setup);
        resource->onCreated();
        return resource;
    }

private:
    const char* luaClass_;
    std::function<T*()> make_;
};

}  // namespace Kesh
