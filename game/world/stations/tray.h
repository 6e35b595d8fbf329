#pragma once
// Tray: the level object on which products are carried (Lua class "Tray" on
// "Object", created by that name through the game's class registry). So far
// it keeps its capacity and shows the tray picture that fits it: "tray" +
// the capacity + ":game", with "side_" in front in the side layout, or no
// picture when it is not displayed. A new tray holds 3, is displayed, is
// not the level's main tray and has the side layout.

#include "game/world/objects/object.h"
#include "script/object_factory.h"

class Tray : public Object {
public:
    Tray();
    static void registerLuaClass(Kesh::LuaState* state);
    int getMaxSize() const { return maxSize_; }
    void setMaxSize(int size) { maxSize_ = size; }
    bool showsImage() const { return showsImage_; }
    void setShowsImage(bool shows) { showsImage_ = shows; }
    bool isMainTray() const { return isMainTray_; }
    void setMainTray(bool main) { isMainTray_ = main; }
    bool isSideLayout() const { return sideLayout_; }
    // Stores the layout and shows its picture.
    void setSideLayout(bool side);
    // The picture that fits the capacity and the layout.
    void updateImage();

private:
    int maxSize_ = 3;
    bool showsImage_ = true;
    bool isMainTray_ = false;
    bool sideLayout_ = true;
};
