#pragma once
// ThresholdSprite: shows a source image only where a grey mask (one byte a
// pixel) lies within a band that grows with a progress value from 0 to 1,
// so that a mask whose values grow round a centre sweeps like a clock hand
// and one that grows from left to right fills like a bar. Pixels outside the
// band keep their colour and become fully transparent. The picture is
// computed into a writable image of the sprite's own, and only when the
// sprite is drawn after the rounded threshold has changed.
//
// Lua class "ThresholdSprite" on "Sprite", created by that name through the
// game's class registry. A setup table gives the image to reveal as the
// sprite's "image" and the mask as "thresholdMask": a mask resource by its
// full name, or by a name and a "section".

#include <cstdint>
#include <memory>

#include "resources/mask.h"
#include "script/object_factory.h"
#include "sprites/sprite.h"

class ThresholdSprite : public Kesh::Sprite {
public:
    explicit ThresholdSprite(float minProgress = 0);
    ~ThresholdSprite() override;

    static void registerLuaClass(Kesh::LuaState* state);
    static void bindLuaApi(Kesh::LuaState* state, const Kesh::LuaVar& classTable);

    // The sprite's keys, then "thresholdMask"; a sprite given an image and
    // no source yet reveals that image.
    void setup(const Kesh::LuaVar& table) override;
    // Recomputes the picture when the rounded threshold has changed since
    // the last recomputation, then draws as every sprite does.
    void draw(Kesh::Graphics* graphics) override;

    // Clamped to 0..1; a value that is not a number becomes 1.
    void setProgress(float value);
    float getProgress() const { return progress_; }
    float getMinProgress() const { return minProgress_; }
    bool isInverse() const { return inverse_; }
    void setInverse(bool value) { inverse_ = value; }
    bool getCanShowWhite() const { return canShowWhite_; }
    void setCanShowWhite(bool value) { canShowWhite_ = value; }
    bool getCanShowBlack() const { return canShowBlack_; }
    void setCanShowBlack(bool value) { canShowBlack_ = value; }
    bool isDirty() const { return dirty_; }
    int getLastThreshold() const { return lastThreshold_; }

    // The image to reveal. A new source gets a writable picture of its
    // first frame's size, computed at the next draw.
    void setSourceImage(std::shared_ptr<Kesh::Image> image);
    const std::shared_ptr<Kesh::Image>& getSourceImage() const { return sourceImage_; }
    // Only a mask of one byte a pixel is taken; a bit mask is refused (said
    // on the debug output) and the mask stays as it was. Empty clears it.
    bool setThresholdMask(std::shared_ptr<Kesh::Mask> mask);
    const std::shared_ptr<Kesh::Mask>& getThresholdMask() const { return thresholdMask_; }

    // progress x 255 in single precision, rounded to the nearest integer,
    // halves to the even neighbour.
    static int thresholdOf(float progress);

    // Writes the picture for the band minThreshold..threshold: each pixel
    // is the source's, its alpha cleared outside the band. Keeps to the
    // part that the mask, the source's first frame and the picture's first
    // frame all cover. False when something is missing or a texture cannot
    // be locked (the picture is then left as it was).
    bool applyThreshold(int threshold, int minThreshold);

    // The name of the writable picture's image.
    static constexpr const char* kImageName = "ThresholdSprite image";

private:
    int lastThreshold_ = -1;
    float progress_ = 0;
    float minProgress_;
    std::shared_ptr<Kesh::Mask> thresholdMask_;
    std::shared_ptr<Kesh::Image> sourceImage_;
    bool dirty_ = false;
    bool inverse_ = false;
    bool canShowWhite_ = true;
    bool canShowBlack_ = false;
};
