#pragma once
// The picture of the window that a render device presented last, at the
// window's client size (ARGB, alpha opaque): what --screenshot writes and
// what tests look at. The software device converts its back buffer into
// it, the OpenGL device reads its framebuffer into it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kesh::Platform {

// A picture in memory: rows of ARGB words, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// Writes ARGB pixels as an 8-bit RGBA PNG. False, with the reason in
// error, when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const uint32_t* pixels, std::string* error);

class PresentedPicture {
public:
    // The one presented picture of the program.
    static PresentedPicture& instance();

    // Empty before the first present; alpha opaque.
    const Picture& picture() const;
    // A device takes the last picture to reuse its memory, fills it and
    // stores it back. A picture stored with opaque false has its alpha made
    // opaque when it is first read, so that a present nobody reads costs a
    // copy of the rows and nothing more.
    Picture take();
    void store(Picture picture, bool opaque = true);
    // A picture made only if something reads it: the device hands over how
    // to make it (alpha not yet opaque), and nothing is made when the next
    // present replaces it unread.
    void storeLater(std::function<Picture()> make);
    // Whether a picture waits to be made.
    bool waiting() const { return bool(make_); }

    // Whether presents keep the picture (on by default). The program turns
    // it off when nothing will read it (no --screenshot), which saves a
    // copy of the back buffer and its conversion every frame; turning it
    // off drops the picture.
    bool keep() const { return keep_; }
    void setKeep(bool keep);

    // Writes the picture for --screenshot (called at shutdown). False, with
    // the reason in error, when nothing was presented or the file cannot
    // be written.
    bool writeScreenshot(const std::string& path, std::string* error) const;

    // No picture, kept again.
    void reset();

private:
    mutable Picture picture_;
    mutable std::function<Picture()> make_;
    mutable bool alphaPending_ = false;
    bool keep_ = true;
};

}  // namespace Kesh::Platform
