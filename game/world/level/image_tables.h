#pragma once
// ImageTables: which image names each resource section holds, and the
// overlay layers ("name=layer") of image names, taken from the resource
// manager when a level starts; a part of the level, which answers the
// sprites' questions about images from it.

#include <unordered_map>
#include <unordered_set>

#include "core/utf8string.h"

class ImageTables {
public:
    // Takes the names of every resource of every section from the resource
    // manager (a name ending in "=layer" without that ending, and into the
    // overlay map); nothing without a resource manager.
    void build();
    // Whether the section held the image when the tables were built.
    bool has(const Kesh::utf8string& name, const Kesh::utf8string& section);
    // The full name of the overlay layer of an image name, empty when it
    // has none.
    Kesh::utf8string layerImage(const Kesh::utf8string& name) const;
    const std::unordered_map<Kesh::utf8string, Kesh::utf8string>& getLayerImageMap() const { return layerImageMap_; }

private:
    using NameTable = std::unordered_map<Kesh::utf8string, std::unordered_set<Kesh::utf8string>>;
    // Every name of every section, and the names a lookup has confirmed.
    NameTable sectionNames_;
    NameTable confirmedNames_;
    // Image name -> its overlay's full resource name ("name=layer").
    std::unordered_map<Kesh::utf8string, Kesh::utf8string> layerImageMap_;
};
