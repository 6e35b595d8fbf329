/*
 * Implements the common resource record and the named section that holds resources by id. Setup
 * takes a resource's id, work folder and normalised file from a list entry, and unload clears its
 * loaded flag, error code and failure reason. The error state becomes text for descriptions and
 * for the failure line in the debug output. A section keeps resources in insertion order and finds
 * them by a linear scan of ids.
 */
#include "resources/resource_object.h"

#include <cfloat>
#include <cmath>

#include "core/debug_output.h"
#include "files/paths.h"
#include "script/lua_binding.h"

namespace Kesh {

ResourceObject::ResourceObject(const utf8string& path) : file(normalizeRelativePath(path)) {}

void ResourceObject::setup(const LuaVar& entry) {
    entry.getString("id", id);
    entry.getString("workDir", workDir);
    // Only a real string: a number (say the key of an entry stored under a
    // numeric index) is not a file name.
    utf8string path;
    if (entry.getString("file", path)) file = normalizeRelativePath(path);
}

void ResourceObject::unload() {
    loaded = false;
    errorCode = ResourceErrorNone;
    failureReason_.clear();
}

// Two resources without a file name never match, not even each other.
bool ResourceObject::isSameAs(const ResourceObject& other) const { return !file.empty() && file == other.file; }

const char* ResourceObject::errorText(int code) {
    switch (code) {
        case ResourceErrorNone: return "None.";
        case ResourceErrorUnspecified: return "Unspecified.";
        case ResourceErrorOutOfMemory: return "Out of memory.";
        case ResourceErrorPrerequisites: return "Prerequisites not fulfilled.";
        case ResourceErrorFileNotFound: return "File not found.";
        case ResourceErrorEmptyFileName: return "Filename is empty.";
        case ResourceErrorInvalidFormat: return "Invalid format.";
        case ResourceErrorSubResource: return "A sub-resource didn't load.";
        case ResourceErrorTooBig: return "The file or the dimensions is too big.";
        default: return "Unknown.";
    }
}

utf8string ResourceObject::getDescription() const {
    utf8string text = "\"" + file + "\"";
    if (loaded) text += " Loaded.";
    if (errorCode != ResourceErrorNone)
        text += utf8string::format(" Error: %s [%d]", errorText(errorCode), errorCode);
    return text;
}

void ResourceObject::reportFailure(const utf8string& name) const {
    utf8string text = "Resource \"" + name + "\"";
    if (name != file) text += " (file \"" + file + "\")";
    utf8string reason = failureReason_;
    // Without a stated reason the error's text is used, and a None code still reads
    // "Unspecified.", since a failure is being reported.
    if (reason.empty()) reason = errorCode == ResourceErrorNone ? "Unspecified." : errorText(errorCode);
    if (!reason.endsWith(".")) reason += ".";
    text += " did not load: " + reason + "\n";
    // Only the last line written is remembered, so the same text again is skipped, while a changed
    // name or reason writes a new line.
    if (text.bytes() == reportedFailure_) return;
    reportedFailure_ = text.bytes();
    outputDebugText(text);
}

void ResourceObject::registerLuaClass(LuaState* state) { Kesh::registerLuaClass(state, "ResourceObject", ""); }

void ResourceObject::registerKindLuaClass(LuaState* state, const char* className) {
    registerDerivedLuaClass<ResourceObject>(state, className, "ResourceObject");
}

bool readFloatField(const LuaVar& table, const char* key, float& out) {
    LuaVar value = table.get(key);
    if (!value.isNumber()) return false;
    const double number = value.toNumber();
    // NaN gives 0 and values beyond the float range clamp, so 1e300 becomes FLT_MAX and -1e300
    // becomes -FLT_MAX.
    out = std::isnan(number) ? 0.0f : static_cast<float>(std::fmax(-FLT_MAX, std::fmin(FLT_MAX, number)));
    return true;
}

void ResourceSection::add(const std::shared_ptr<ResourceObject>& resource) {
    if (!resource) return;
    for (auto& held : resources_) {
        // Null entries are skipped and the first match is replaced in place, keeping its position;
        // resources without an id match each other, so only the last of them stays.
        if (held && held->getId() == resource->getId()) {
            held = resource;
            return;
        }
    }
    resources_.pushBack(resource);
}

std::shared_ptr<ResourceObject> ResourceSection::find(const utf8string& id) const {
    for (const auto& held : resources_) {
        if (held && held->getId() == id) return held;
    }
    return nullptr;
}

}  // namespace Kesh
