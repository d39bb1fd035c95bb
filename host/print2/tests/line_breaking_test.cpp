// Breaking and shortening texts to their box, with a measure of one unit per
// character, so every width below counts characters.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../LineBreaking.h"

using ravo::print2::detail::breakLines;
using ravo::print2::detail::isPlainParagraph;
using ravo::print2::detail::shortenToFit;
using ravo::print2::detail::TextMeasure;

namespace {

double characters(const std::string& text) {
    double n = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U) ++n;
    }
    return n;
}

const TextMeasure kMeasure = characters;

TEST(LineBreaking, BreaksAtBlanksAndAfterSlashAndHyphenInsideWords) {
    struct Case {
        const char* text;
        double width;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        // A blank is the first place to break; it does not reach either line.
        {"Summe der Betriebsausgaben", 20, {"Summe der", "Betriebsausgaben"}},
        // The words of a value with several parts break after their slashes, never inside a word.
        {"Steuerpflichtige Person/Ehemann/Lebenspartner(in) A",
         24,
         {"Steuerpflichtige Person/", "Ehemann/", "Lebenspartner(in) A"}},
        {"Anschaffungs-/Herstellungskosten/Einlagewert", 20, {"Anschaffungs-/", "Herstellungskosten/", "Einlagewert"}},
        {"Sonderbetriebseinnahmen und -ausgaben", 30, {"Sonderbetriebseinnahmen und", "-ausgaben"}},
        // A sign in front of a number, or a slash at a word's end, is no place to break.
        {"-3.000,00 EUR", 9, {"-3.000,00", "EUR"}},
        {"a/ b", 2, {"a/", "b"}},
        // Only a word with no place to break is hyphenated, each broken line ending in "-".
        {"Summe der Betriebsausgaben", 12, {"Summe der", "Betriebsaus-", "gaben"}},
        {"Grundstücksgemeinschaft", 10, {"Grundstüc-", "ksgemeins-", "chaft"}},
        // Paragraphs stay; an empty text is one empty line; runs of blanks count once.
        {"Zeile eins\nzwei", 40, {"Zeile eins", "zwei"}},
        {"", 10, {""}},
        {"a   b", 10, {"a b"}},
    };
    for (const Case& c : cases) {
        const auto lines = breakLines(c.text, c.width, kMeasure);
        EXPECT_EQ(lines, c.lines) << c.text;
        for (const auto& line : lines) EXPECT_LE(characters(line), c.width) << c.text << ": " << line;
    }
}

TEST(LineBreaking, TooWideTextIsShortenedWithAnEllipsisOrLeftOut) {
    EXPECT_EQ(shortenToFit("9181024680138", 13, kMeasure), "9181024680138");
    EXPECT_EQ(shortenToFit("9181024680138", 8, kMeasure), "9181024…");
    // Blanks before the ellipsis are dropped; a multi-byte character is never cut.
    EXPECT_EQ(shortenToFit("Grund und Boden", 7, kMeasure), "Grund…");
    EXPECT_EQ(shortenToFit("Büroausstattung", 3, kMeasure), "Bü…");
    EXPECT_EQ(shortenToFit("Büroausstattung", 0.5, kMeasure), "");
}

// A plain paragraph is one that breaking gives back as it stands when it fits: each one below that is
// not plain would come back changed.
TEST(LineBreaking, APlainParagraphHasNoRunOfBlanksNoTabAndNoBlankAtItsEnds) {
    struct Case {
        const char* text;
        bool plain;
    };
    const Case cases[] = {
        {"", true},      {"a", true},   {"a b c", true},  {"Zeile 26 / Kz 110", true},
        {"a  b", false}, {" a", false}, {"a ", false},    {" ", false},
        {"a\tb", false}, {"\t", false}, {"a b  ", false}, {"a b\t c", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isPlainParagraph(c.text), c.plain) << '"' << c.text << '"';
        if (c.plain) {
            EXPECT_EQ(breakLines(c.text, 100.0, kMeasure), std::vector<std::string>{c.text}) << c.text;
        } else {
            EXPECT_NE(breakLines(c.text, 100.0, kMeasure), std::vector<std::string>{c.text}) << c.text;
        }
    }
}

}  // namespace
