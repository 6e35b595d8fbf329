#pragma once
// Kesh::AbstractPainter: what a dialog asks of the thing that paints its
// background. A painter keeps up to nine piece images by name (top left,
// top, top right, left, centre, right, bottom left, bottom, bottom right)
// in one resource section, looks them up once, makes the image a dialog
// of a given size shows, paints into it, and fits requested sizes to its
// pieces. The dialog shares its painter and asks for a new image whenever
// the painter is dirty or the dialog's size changed.
//
// Painters paint at the art's own density: the texture is the size in game
// units times the art scale, while the image's frame reports the size in
// game units.

#include <memory>

#include "core/kesh_vector.h"
#include "core/object_model.h"
#include "core/utf8string.h"
#include "script/lua_object.h"

namespace Kesh {

class Image;
class ImageFrame;
class LuaState;

class AbstractPainter : public BaseObject, public LuaObject {
public:
    enum Piece { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight, PieceCount };

    AbstractPainter();
    ~AbstractPainter() override;

    // The copy of the table into the painter's own, then "section",
    // "images" (the piece names in the table's order; strings and numbers
    // as text, anything else an absent piece) and "clearImageOnLock". Keys
    // of another type are ignored.
    void setup(const LuaVar& table) override;
    // Painters lay nothing out.
    void layout() override {}
    // Paints the background into the frame's texture; true when done,
    // which also clears the dirty flag.
    virtual bool paint(ImageFrame& frame) = 0;
    // An image over a new texture of ceil(width) x ceil(height) pixels;
    // empty without a renderer.
    virtual std::shared_ptr<Image> createImage(float width, float height);
    // The piece at the index (looked up first when the painter is not
    // loaded); empty for an absent piece.
    virtual std::shared_ptr<ImageFrame> getImage(int index);
    // The size the painter wants a dialog to have for a requested one.
    virtual float fitWidth(float requested) = 0;
    virtual float fitHeight(float requested) = 0;

    // Both mark the painter dirty and not loaded. An index past the names
    // is ignored.
    void setImageName(int index, const utf8string& name);
    void setSection(const utf8string& section);
    const utf8string& getSection() const { return section_; }
    const KeshVector<utf8string>& getImageNames() const { return imageNames_; }

    bool isDirty() const { return dirty_; }
    void setDirty(bool value) { dirty_ = value; }
    bool isLoaded() const { return loaded_; }

    // The pixel size of a piece: its nominal size scaled by the share of
    // its full size the texture area holds, rounded up; 0 for an absent
    // piece or one whose sizes give none.
    static int pieceWidth(const ImageFrame* piece);
    static int pieceHeight(const ImageFrame* piece);
    // The larger of the window's built-for sizes over its unit sizes; 1
    // without an application or a window.
    static float artScale();
    // A size in pixels from a float: 0 for anything not above 0, at most
    // kMaxPixels.
    static int pixels(double value);
    static constexpr int kMaxPixels = 1 << 20;

    // Registers the Lua class "AbstractPainter", which has no base.
    static void registerLuaClass(LuaState* state);

protected:
    void loadImages();

    bool dirty_ = true;
    bool loaded_ = false;
    utf8string section_;
    KeshVector<utf8string> imageNames_;
    KeshVector<std::shared_ptr<ImageFrame>> frames_;
    bool clearImageOnLock_ = false;
};

}  // namespace Kesh
