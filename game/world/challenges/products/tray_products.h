#pragma once
// What the tray and product kinds look at: the level's default tray (the
// one that serves no particular object: the main tray, else the heroine's),
// the heroine's own tray, and the products on a tray that count (those a
// click can take off; fixed products and ones already leaving do not).

#include "core/kesh_vector.h"
#include "core/object_model.h"

namespace Kesh {
class Sprite;
}
class Tray;

namespace TrayProducts {

// Null without a shift level or such a tray.
Tray* defaultTray();
Tray* heroTray();
// The counted products, in the tray's order; none for no tray.
Kesh::KeshVector<Kesh::SmartPtr<Kesh::Sprite>> counted(const Tray* tray);
int count(const Tray* tray);
// Whether the node is still one of the tray's products.
bool holds(const Tray* tray, const Kesh::Sprite* node);

}  // namespace TrayProducts
