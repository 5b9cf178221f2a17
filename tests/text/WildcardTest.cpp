// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Wildcard.h"

#include <gtest/gtest.h>

namespace skarvel {
namespace {

// A file search's masks: "*" any run of characters, "?" one character (not one byte), letters
// without regard to case in Latin and Cyrillic, several masks separated by ";".
TEST(MatchesMask, MatchesAsAFileSearchDoes) {
    // The masks field may hold several masks split by ";". In StarsGoBackToTheLastOne, the last
    // "*" has to skip past the first "b.c" to end on the final "c". WholeNameOnly shows that a
    // mask must cover the name to its end.
    const struct {
        const char* row;
        const char* name;
        const char* masks;
        bool matches;
    } rows[] = {
        {"StarTakesAll", "movie.avi", "*", true},
        {"StarTakesNothingToo", "", "*", true},
        {"StarBeforeTheExtension", "movie.avi", "*.avi", true},
        {"AnotherExtension", "movie.avi", "*.mkv", false},
        {"StarInTheMiddle", "movie.avi", "m*e.avi", true},
        {"StarsGoBackToTheLastOne", "a.b.c.b.c", "a*b*c", true},
        {"StarsNeedWhatFollowsThem", "a.b.c.b", "a*b*c", false},
        {"QuestionMarkIsOneCharacter", "movie.001", "movie.00?", true},
        {"QuestionMarkIsNotNothing", "movie.00", "movie.00?", false},
        {"QuestionMarkIsNotTwo", "movie.0011", "movie.00?", false},
        {"QuestionMarkIsACyrillicCharacterWhole", "ф.avi", "?.avi", true},
        {"QuestionMarkIsNotTwoCyrillicCharacters", "фф.avi", "?.avi", false},
        {"LatinCase", "MOVIE.AVI", "movie.*", true},
        {"LatinOneCapitals", "ÉTÉ.txt", "été.txt", true},
        {"MultiplicationSignIsNoCapital", "×", "÷", false},
        {"CyrillicCase", "ФИЛЬМ.avi", "фильм.*", true},
        {"CyrillicYo", "Ёлка.avi", "ёлка.avi", true},
        {"CyrillicLettersStayThemselves", "Фильм.avi", "Филм*", false},
        {"BracketsAreCharacters", "[ab]", "[ab]", true},
        {"BracketsAreNoSet", "a", "[ab]", false},
        {"SecondMaskMatches", "movie.avi", "*.mkv;*.avi", true},
        {"NoMaskMatches", "movie.avi", "*.mkv;*.mp4", false},
        {"EmptyMasksMatchNothing", "movie.avi", ";", false},
        {"AnEmptyMaskBeforeAnother", "movie.avi", ";*.AVI", true},
        {"NoMaskAtAll", "movie.avi", "", false},
        {"WholeNameOnly", "movie.avi.bak", "*.avi", false},
    };
    // SCOPED_TRACE tags every failure inside the loop with its row's name, since the rows share
    // one test.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        EXPECT_EQ(MatchesMask(row.name, row.masks), row.matches);
    }
}

// Only "*" and "?" make a name a mask. Brackets count as plain characters, as BracketsAreNoSet
// expects of the matcher.
TEST(HasWildcard, SeesStarsAndQuestionMarksOnly) {
    EXPECT_TRUE(HasWildcard("movie.*"));
    EXPECT_TRUE(HasWildcard("movie.00?"));
    EXPECT_FALSE(HasWildcard("movie.[01]"));
    EXPECT_FALSE(HasWildcard("фильм.avi"));
}

}  // namespace
}  // namespace skarvel
