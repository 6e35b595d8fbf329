#pragma once
// EndLevelInfo: the record of one finished shift. The shift level makes it
// when the shift ends and leaves it with the player profile (not saved);
// the level-done dialog shows it, the steps after the shift read its
// episode and shift, and the next level of the same visit to the shift
// scene takes its score over.

#include "core/object_model.h"
#include "core/utf8string.h"

class EndLevelInfo : public Kesh::BaseObject {
public:
    EndLevelInfo(int episode, int shift, bool won, int score, int star1Score, int star2Score, int star3Score,
                 int maximumScore, bool challengeCompleted, bool challengeTokenAwarded, int numStars, int money,
                 bool foundMouse)
        : episode(episode),
          shift(shift),
          challengeCompleted(challengeCompleted),
          challengeTokenAwarded(challengeTokenAwarded),
          score(score),
          star1Score(star1Score),
          star2Score(star2Score),
          star3Score(star3Score),
          maximumScore(maximumScore),
          numStars(numStars),
          money(money),
          won(won),
          foundMouse(foundMouse) {}

    int episode;
    int shift;
    bool challengeCompleted;
    bool challengeTokenAwarded;
    int score;
    int star1Score;
    int star2Score;
    int star3Score;
    int maximumScore;
    // 0 to 3.
    int numStars;
    // The player's money before this shift's earnings.
    int money;
    bool won;
    // The win unlocked a shift that was locked.
    bool nextShiftUnlocked = false;
    bool foundMouse;
    // The description of a lost challenge day's challenge (not met, or
    // met short of the star); empty on a day won, or on a story day.
    Kesh::utf8string missedChallenge;
    // The shift's best score before was below the star's threshold.
    bool firstStar1 = false;
    bool firstStar2 = false;
    bool firstStar3 = false;
    int shoppingMoneyPerStar = 100;
    // The level's stars earn money ("shoppingMoneyPerStar" above 0, or not
    // given): false where no shop comes, whose result shows no money.
    bool paysStarMoney = true;
    // The difficulty the player had chosen: "Easy", "Medium" or "Hard".
    const char* difficulty = "Medium";
};

// What the profile keeps of one shift for the results: whether its
// challenge token was earned, its best score (-1 before the first) and how
// often it was finished.
struct ShiftRecordValues {
    bool challengeCompleted = false;
    int highScore = -1;
    int timesPlayed = 0;
};
