/*
 * Holds one day sprite and one pin sprite per day, looked up by a shift number counted from 1;
 * build ignores the map it is given.
 */
#include "app/episode_sprite.h"

EpisodeSprite::EpisodeSprite() {}

EpisodeSprite::~EpisodeSprite() {
    // Each held pointer is set to null in turn: the pins first, then the days.
    for (auto& pin : pins_) pin = nullptr;
    for (auto& day : days_) day = nullptr;
}

void EpisodeSprite::build(Kesh::GameNode* map) { (void)map; }

DaySprite* EpisodeSprite::getDay(int shift) const {
    // Shift 1 reads days_[0]; shift 0, a negative shift or one above kDays answers null.
    return shift >= 1 && shift <= kDays ? days_[shift - 1].get() : nullptr;
}

Kesh::Sprite* EpisodeSprite::getPin(int shift) const {
    return shift >= 1 && shift <= kDays ? pins_[shift - 1].get() : nullptr;
}
