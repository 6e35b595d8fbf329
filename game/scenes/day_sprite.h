#pragma once
// DaySprite: one day (shift) of an episode page on the map: a switch whose
// tag is its shift number 1..15 and whose node name is that number's text,
// centred on its position. It keeps counted references to the parts that
// the episode page adds as its children: its stars (three on a story day,
// one on a challenge or guest day), the label with its number, the
// challenge and mouse icons (story days only) and the glow shown while the
// day is checked.

#include "core/kesh_vector.h"
#include "game/scenes/day_button_state.h"
#include "sprites/label.h"
#include "widgets/switch.h"

class DaySprite : public Kesh::Switch {
public:
    DaySprite(float x = 0, float y = 0);
    ~DaySprite() override;

    int getShift() const { return getTag(); }
    DayButtonState::Kind getKind() const { return kind_; }
    void setKind(DayButtonState::Kind kind) { kind_ = kind; }

    int getStarCount() const { return stars_.size(); }
    // The star by index from 0; null outside the stars.
    Kesh::Sprite* getStar(int index) const;
    void addStar(Kesh::Sprite* star);
    Kesh::Label* getNumberLabel() const { return numberLabel_.get(); }
    void setNumberLabel(Kesh::Label* label) { numberLabel_ = label; }
    Kesh::Sprite* getChallengeIcon() const { return challengeIcon_.get(); }
    void setChallengeIcon(Kesh::Sprite* icon) { challengeIcon_ = icon; }
    Kesh::Sprite* getMouseIcon() const { return mouseIcon_.get(); }
    void setMouseIcon(Kesh::Sprite* icon) { mouseIcon_ = icon; }
    Kesh::Sprite* getGlow() const { return glow_.get(); }
    void setGlow(Kesh::Sprite* glow) { glow_ = glow; }

    // The image of the look's kind, unlocked or locked, and the icons the
    // look shows (the stars and the pin are the presentation's).
    void applyLook(const DayButtonState& look);

private:
    DayButtonState::Kind kind_ = DayButtonState::Story;
    Kesh::KeshVector<Kesh::SmartPtr<Kesh::Sprite>> stars_;
    Kesh::SmartPtr<Kesh::Label> numberLabel_;
    Kesh::SmartPtr<Kesh::Sprite> challengeIcon_;
    Kesh::SmartPtr<Kesh::Sprite> mouseIcon_;
    Kesh::SmartPtr<Kesh::Sprite> glow_;
};

// The image of the application's resources by its "id:section" key; null
// without resources or when there is no such image.
std::shared_ptr<Kesh::Image> mapImage(const Kesh::utf8string& key);
