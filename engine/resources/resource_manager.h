#pragma once
// The resource registry. So far it keeps what the application's setup gives
// it: the edition name and the compiled resource-list files in the order
// they were added. Reading the lists and the resource kinds come with the
// resource subsystem.

#include "core/kesh_vector.h"
#include "core/messages.h"
#include "core/utf8string.h"

namespace Kesh {

class Application;

class ResourceManager : public iMessageListener {
public:
    explicit ResourceManager(Application* application) : application_(application) {}

    void setSku(const utf8string& sku) { sku_ = sku; }
    const utf8string& getSku() const { return sku_; }

    void addResourceListFile(const utf8string& file) { listFiles_.pushBack(file); }
    const KeshVector<utf8string>& getResourceListFiles() const { return listFiles_; }

    // Reads the list files in the order added.
    virtual void loadResourceList() {}
    // Runs the scripts the resource lists name.
    virtual void runScripts() {}

    void onMessage(const Message&) override {}

private:
    Application* application_;
    utf8string sku_;
    KeshVector<utf8string> listFiles_;
};

}  // namespace Kesh
