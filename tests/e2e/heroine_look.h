#pragma once
// The heroine as the data draws her (tools/art.py): a nurse in a pink
// dress, the same in every pose. What she shows is read off the picture:
// where her dress is, which way her face looks (from behind only her hair
// shows), whether her feet stand apart (walking) and whether she wears her
// gloves (at work).

#include <algorithm>

#include "e2e/png_picture.h"

namespace KeshE2E {

constexpr KeshTest::Rgb kHeroineDress{204, 128, 178}, kHeroineSkin{240, 200, 165}, kHeroineHair{150, 80, 30},
    kHeroineShoes{250, 250, 252}, kHeroineGloves{120, 200, 235};

enum class Facing { Down, Left, Up, Right };

struct HeroineLook {
    KeshTest::ColourArea dress;
    Facing facing = Facing::Down;
    bool walking = false;  // her feet apart
    bool gloves = false;
    int middle() const { return int(dress.left + dress.right) / 2; }
};

// The heroine in the part of the picture from column fromX on (the only
// figure in that dress there); dress.count is 0 when she is not there.
inline HeroineLook heroineIn(const KeshTest::RgbPicture& picture, unsigned fromX = 0) {
    using KeshTest::findColour;
    HeroineLook look;
    look.dress = findColour(picture, kHeroineDress, 2, fromX);
    if (!look.dress.count) return look;
    // Her head above the dress (above her neck), her feet below it, a
    // little wider than it; lengths in pixels at the shift's scale (half
    // her size, where her dress is 35 pixels high), times k at hers.
    const double k = look.dress.height() / 35.0;
    auto scaled = [k](double pixels) { return unsigned(pixels * k + 0.5); };
    const unsigned left = look.dress.left > scaled(8) ? look.dress.left - scaled(8) : 0;
    const unsigned width = std::min(look.dress.width() + 2 * scaled(8), picture.width - left);
    const unsigned headTop = look.dress.top > scaled(28) ? look.dress.top - scaled(28) : 0;
    const KeshTest::RgbPicture head =
        KeshTest::partOf(picture, left, headTop, width, look.dress.top - scaled(7) - headTop);
    const KeshTest::ColourArea face = findColour(head, kHeroineSkin, 6), hair = findColour(head, kHeroineHair, 6);
    const int shift = int(face.left + face.right) - int(hair.left + hair.right), turned = int(scaled(3));
    look.facing = !face.count ? Facing::Up : shift < -turned ? Facing::Left : shift > turned ? Facing::Right : Facing::Down;
    // Her shoes: the first row of their white below her dress and the few
    // rows of their height from it (both feet stand on one line, a step only
    // moves them apart), so that something white further down (a station's
    // bubble just below her) is not read as a foot.
    const unsigned feetTop = look.dress.bottom, feetHeight = std::min(scaled(30), picture.height - feetTop);
    KeshTest::ColourArea shoes =
        findColour(KeshTest::partOf(picture, left, feetTop, width, feetHeight), kHeroineShoes, 4);
    if (shoes.count)
        shoes = findColour(KeshTest::partOf(picture, left, feetTop + shoes.top, width,
                                            std::min(scaled(6), feetHeight - shoes.top)),
                           kHeroineShoes, 4);
    look.walking = shoes.width() > scaled(18);
    look.gloves = findColour(KeshTest::partOf(picture, left, look.dress.top, width, look.dress.height()),
                             kHeroineGloves, 6)
                      .count > 0;
    return look;
}

}  // namespace KeshE2E
