#pragma once
// A file in the saved-data folder whose changes an outside observer (a
// synchronising service of the platform) may report. No such observer
// exists here, so the hooks are never called by the engine itself; derived
// classes take a lock of their own in them, as a report may come from
// another thread.

#include "core/object_model.h"
#include "core/utf8string.h"

namespace Kesh {

class ObservedFile : public Interface {
public:
    ObservedFile(const utf8string& name, const utf8string& path, const utf8string& extra)
        : name(name), path(path), extra(extra) {}

    // A file of the given name changed; true when the report was taken.
    virtual bool reportChange(const char* fileName, int length, int value) {
        (void)fileName, (void)length, (void)value;
        return true;
    }
    virtual bool acceptsCount(int count) { return count > 0; }
    virtual bool reportChangeEx(int value, const char* fileName, int length, int further) {
        (void)value, (void)fileName, (void)length, (void)further;
        return true;
    }

    const utf8string& getName() const { return name; }
    const utf8string& getPath() const { return path; }

protected:
    int state = 0;
    utf8string name;
    utf8string path;
    utf8string extra;
    int flags = 0;
};

}  // namespace Kesh
