// The flow of rows over pages: a row taller than a page over the pages it
// needs, rows of every kind mixed, and a heading left out where it would say
// again the heading a reader sees as current.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "../Composer.h"

namespace {

using ravo::print2::detail::Composer;
using ravo::print2::detail::DrawOp;
using ravo::print2::detail::Page;
using ravo::print2::detail::RectOp;
using ravo::print2::detail::RowBox;
using ravo::print2::detail::TextOp;

constexpr double kTop = 30.0;
constexpr double kBottom = 20.0;  // the margin below the running area

struct TallRowCase {
    const char* name;
    double lineHeight;
    double rowAbove;  // the height of a row placed before the tall one, 0 for none
    int lines;
};

// A tall row as a field's layout makes it: a box around the value, filled, and the value's lines in it.
RowBox tallRow(const TallRowCase& c) {
    RowBox row;
    row.before = 1.0;
    RectOp box;
    box.x = 100.0;
    box.y = 0.0;
    box.w = 60.0;
    box.h = c.lines * c.lineHeight + 1.0;
    box.fill = true;
    row.ops.emplace_back(box);
    for (int i = 0; i < c.lines; ++i) {
        TextOp line;
        line.x = 101.0;
        line.y = 0.5 + i * c.lineHeight;
        line.height = c.lineHeight;
        line.text = "line " + std::to_string(i);
        row.ops.emplace_back(line);
    }
    row.height = box.h;
    return row;
}

std::vector<Page> compose(const TallRowCase& c) {
    Composer composer;
    composer.setArea(kTop, kBottom, 15.0, 15.0, 0.0);
    if (c.rowAbove > 0.0) {
        RowBox above;
        above.height = c.rowAbove;
        TextOp label;
        label.y = 0.0;
        label.height = c.rowAbove;
        label.text = "above";
        above.ops.emplace_back(label);
        composer.place(std::move(above));
    }
    composer.place(tallRow(c));
    return composer.finish();
}

class TallRow : public testing::TestWithParam<TallRowCase> {};

// Every line stands once, in order, whole on its page and clear of the lines beside it; each page's part of
// the box frames the lines on that page and is drawn beneath them.
TEST_P(TallRow, GoesOnOverPagesWithEveryLineWholeAndClearOfTheNext) {
    const TallRowCase& c = GetParam();
    const std::vector<Page> pages = compose(c);
    const double bottom = ravo::print2::detail::kPageHeight - kBottom;
    ASSERT_GE(pages.size(), 2U);
    int expected = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const RectOp* box = nullptr;
        double previousEnd = 0.0;
        for (const DrawOp& op : pages[p].ops) {
            if (const auto* r = std::get_if<RectOp>(&op)) {
                EXPECT_EQ(box, nullptr) << "one part of the box a page";
                box = r;
                EXPECT_GE(r->y, kTop - 1e-6);
                EXPECT_LE(r->y + r->h, bottom + 1e-6);
                continue;
            }
            const auto& t = std::get<TextOp>(op);
            if (t.text == "above") continue;
            EXPECT_EQ(t.text, "line " + std::to_string(expected));
            ++expected;
            EXPECT_GE(t.y, previousEnd - 1e-6) << t.text << " overlaps the line before it";
            EXPECT_GE(t.y, kTop - 1e-6) << t.text;
            EXPECT_LE(t.y + t.height, bottom + 1e-6) << t.text;
            ASSERT_NE(box, nullptr) << t.text << " is drawn before its box";
            EXPECT_GE(t.y, box->y - 1e-6) << t.text;
            EXPECT_LE(t.y + t.height, box->y + box->h + 1e-6) << t.text;
            previousEnd = t.y + t.height;
        }
    }
    EXPECT_EQ(expected, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TallRow,
    testing::Values(TallRowCase{"lines_that_fill_a_page_exactly", 4.0, 0.0, 200},
                    TallRowCase{"lines_the_pages_end_cuts", 3.7, 0.0, 200},
                    TallRowCase{"starting_low_on_a_page", 3.7, 200.0, 150},
                    TallRowCase{"thousands_of_pages", 3.7, 0.0, 200000}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows of random heights and lines, some kept with the next, some taller than a page, in blocks: every line
// is drawn once, whole within the running area, and clear of the other lines of its row.
TEST(Composer, RowsOfEveryKindDrawEveryLineOnceWithinTheArea) {
    const double bottom = ravo::print2::detail::kPageHeight - kBottom;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        const auto uniform = [&](double from, double to) {
            return std::uniform_real_distribution<double>(from, to)(random);
        };
        Composer composer;
        composer.setArea(kTop, kBottom, 15.0, 15.0, 5.0);
        std::map<std::string, int> drawn;
        int rows = 0;
        const int count = 20 + static_cast<int>(random() % 60);
        for (int r = 0; r < count; ++r) {
            if (random() % 10 == 0) composer.beginBlock();
            RowBox row;
            row.before = uniform(0.0, 3.0);
            row.after = uniform(0.0, 2.0);
            row.keepWithNext = random() % 4 == 0;
            const double lineHeight = uniform(3.0, 6.0);
            const int lines = random() % 12 == 0 ? 30 + static_cast<int>(random() % 150) : 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < lines; ++i) {
                TextOp line;
                line.x = 20.0;
                line.y = i * lineHeight;
                line.height = lineHeight;
                line.text = std::to_string(r) + "/" + std::to_string(i);
                drawn[line.text] = 0;
                row.ops.emplace_back(line);
            }
            row.height = lines * lineHeight;
            composer.place(std::move(row));
            ++rows;
            if (random() % 10 == 0) composer.endBlock();
        }
        for (const Page& page : composer.finish()) {
            std::map<int, double> rowEnd;  // the lowest line of each row on the page so far
            for (const DrawOp& op : page.ops) {
                const auto* t = std::get_if<TextOp>(&op);
                if (t == nullptr) continue;
                ++drawn[t->text];
                EXPECT_GE(t->y, kTop - 1e-6) << t->text;
                EXPECT_LE(t->y + t->height, bottom + 1e-6) << t->text;
                const int row = std::stoi(t->text);
                if (const auto end = rowEnd.find(row); end != rowEnd.end()) {
                    EXPECT_GE(t->y, end->second - 1e-6) << t->text << " overlaps the line before it";
                }
                rowEnd[row] = t->y + t->height;
            }
        }
        for (const auto& [text, times] : drawn) EXPECT_EQ(times, 1) << text;
        EXPECT_GT(rows, 0);
    }
}

// Blocks nested at random, each with a heading that goes on at the top of every further page it goes on on:
// every line of the rows stands once, within the area and clear of every other line of its page; the
// continuation rows stand only at the tops of pages, one at most, the innermost open block's.
TEST(Composer, HeadingsThatGoOnStandAtTheTopOfPagesClearOfTheRowsBelow) {
    const double bottom = ravo::print2::detail::kPageHeight - kBottom;
    int continuedPages = 0;
    for (unsigned seed = 1; seed <= 80; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        const auto uniform = [&](double from, double to) {
            return std::uniform_real_distribution<double>(from, to)(random);
        };
        Composer composer;
        composer.setArea(kTop, kBottom, 15.0, 15.0, 5.0);
        std::map<std::string, int> drawn;
        const auto textRow = [&](const std::string& text, int lines, double lineHeight) {
            RowBox row;
            row.before = uniform(0.0, 2.0);
            row.after = uniform(0.0, 1.0);
            for (int i = 0; i < lines; ++i) {
                TextOp line;
                line.x = 20.0;
                line.y = i * lineHeight;
                line.height = lineHeight;
                line.text = text + "/" + std::to_string(i);
                row.ops.emplace_back(line);
            }
            row.height = lines * lineHeight;
            return row;
        };
        int open = 0;
        int blocks = 0;
        const int count = 60 + static_cast<int>(random() % 140);
        for (int r = 0; r < count; ++r) {
            if (open < 5 && random() % 6 == 0) {
                // A block and its heading, output in a scope of its own; the heading goes on for the block.
                const std::string name = "B" + std::to_string(++blocks);
                composer.beginBlock();
                composer.beginScope();
                composer.beginScope();
                RowBox heading = textRow(name, 1, 5.0);
                heading.keepWithNext = true;
                drawn[name + "/0"] = 0;
                composer.place(std::move(heading));
                composer.addContinuation(textRow("K" + name, 1 + static_cast<int>(random() % 2), 3.5), true, true);
                composer.endScope();
                ++open;
            }
            const std::string name = "R" + std::to_string(r);
            const int lines = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < lines; ++i) drawn[name + "/" + std::to_string(i)] = 0;
            RowBox row = textRow(name, lines, uniform(3.0, 5.0));
            row.keepWithNext = random() % 5 == 0;
            composer.place(std::move(row));
            if (open > 0 && random() % 5 == 0) {
                composer.endScope();
                composer.endBlock();
                --open;
            }
        }
        while (open-- > 0) {
            composer.endScope();
            composer.endBlock();
        }
        const std::vector<Page> pages = composer.finish();
        for (std::size_t p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            std::vector<const TextOp*> lines;
            std::string continued;  // the block whose heading goes on at the page's top
            for (const DrawOp& op : pages[p].ops) {
                const auto* t = std::get_if<TextOp>(&op);
                if (t == nullptr) continue;
                EXPECT_GE(t->y, kTop - 1e-6) << t->text;
                EXPECT_LE(t->y + t->height, bottom + 1e-6) << t->text;
                if (t->text[0] == 'K') {
                    const std::string block = t->text.substr(1, t->text.find('/') - 1);
                    EXPECT_TRUE(continued.empty() || continued == block) << t->text << " beside K" << continued;
                    continued = block;
                } else {
                    ++drawn[t->text];
                }
                lines.push_back(t);
            }
            std::sort(lines.begin(), lines.end(), [](const TextOp* a, const TextOp* b) { return a->y < b->y; });
            for (std::size_t i = 1; i < lines.size(); ++i) {
                EXPECT_GE(lines[i]->y, lines[i - 1]->y + lines[i - 1]->height - 1e-6)
                    << lines[i]->text << " overlaps " << lines[i - 1]->text;
                // Nothing of the page's own stands above its continued heading.
                if (lines[i]->text[0] == 'K') {
                    EXPECT_EQ(lines[i - 1]->text[0], 'K') << lines[i]->text;
                }
            }
            if (p == 0) {
                EXPECT_TRUE(continued.empty()) << continued;
            }
            if (!continued.empty()) ++continuedPages;
        }
        for (const auto& [text, times] : drawn) EXPECT_EQ(times, 1) << text;
    }
    EXPECT_GT(continuedPages, 100);
}

// A heading said again: a group's heading repeated for its fields after a sub-group prints only where the
// sub-group printed something between; right below the page's top that names the same heading it prints not
// at all. A heading left out takes no room and still goes on at the top of a further page for its block.
struct RepeatedHeadingCase {
    const char* name;
    bool subGroup;        // a sub-group's heading and a field of it between the group's fields and its trailing ones
    double fill;          // the height of the group's first field: near a page it puts the break before the trailing
    int trailing;         // the trailing fields, enough to go on over a page
    std::vector<std::string> expected;  // the texts of the pages, one string a page, in the order they stand
};

// A page's texts from top to bottom.
std::vector<const TextOp*> textsTopDown(const Page& page) {
    std::vector<const TextOp*> lines;
    for (const DrawOp& op : page.ops) {
        if (const auto* t = std::get_if<TextOp>(&op)) lines.push_back(t);
    }
    std::stable_sort(lines.begin(), lines.end(), [](const TextOp* a, const TextOp* b) { return a->y < b->y; });
    return lines;
}

// The texts of a page as one string, "a | b | c".
std::string joined(const std::vector<const TextOp*>& lines) {
    std::string text;
    for (const TextOp* t : lines) text += (text.empty() ? "" : " | ") + t->text;
    return text;
}

// A row of one text of the given height.
RowBox textRow(const std::string& text, double height) {
    RowBox row;
    TextOp t;
    t.height = height;
    t.text = text;
    row.ops.emplace_back(t);
    row.height = height;
    return row;
}

class RepeatedHeading : public testing::TestWithParam<RepeatedHeadingCase> {};

TEST_P(RepeatedHeading, PrintsOnlyWhereSomethingElseStandsBetween) {
    const RepeatedHeadingCase& c = GetParam();
    Composer composer;
    composer.setArea(kTop, kBottom, 15.0, 15.0, 0.0);
    // A block with its heading, as the engine outputs it: the heading in a scope of its own, continued for the
    // block, its row kept with the next.
    const auto heading = [&](const std::string& text, const std::string& chain) {
        composer.beginBlock();
        composer.beginScope();
        composer.beginHeading();
        RowBox row = textRow(text, 5.0);
        row.keepWithNext = true;
        composer.place(std::move(row));
        composer.addContinuation(textRow(chain + " (Fortsetzung)", 3.0), true, true);
        composer.endHeading();
    };
    const auto end = [&] {
        composer.endScope();
        composer.endBlock();
    };
    heading("Gewinn", "Gewinn");
    composer.place(textRow("71", c.fill));
    if (c.subGroup) {
        heading("Hinzurechnung", "Gewinn › Hinzurechnung");
        composer.place(textRow("78", 5.0));
        end();
    }
    heading("Gewinn", "Gewinn");  // the trailing fields' block, headed as their group
    for (int i = 0; i < c.trailing; ++i) composer.place(textRow("8" + std::to_string(i), 5.0));
    end();
    end();
    const std::vector<Page> pages = composer.finish();
    std::vector<std::string> texts;
    for (const Page& page : pages) {
        const std::vector<const TextOp*> lines = textsTopDown(page);
        const std::string text = joined(lines);
        texts.push_back(text);
        // What is left out takes no room: the rows follow each other without a gap.
        for (std::size_t i = 1; i < lines.size(); ++i) {
            EXPECT_NEAR(lines[i]->y, lines[i - 1]->y + lines[i - 1]->height, 1e-6) << text;
        }
    }
    EXPECT_EQ(texts, c.expected);
}

// The area holds 247 mm: 49 rows of 5 mm and 2 mm more.
const RepeatedHeadingCase kRepeatedHeadingCases[] = {
    {"SubGroupEmpty", false, 5.0, 2, {"Gewinn | 71 | 80 | 81"}},
    {"SubGroupBetween", true, 5.0, 1, {"Gewinn | 71 | Hinzurechnung | 78 | Gewinn | 80"}},
    // The sub-group ends its page; the next begins with the group's chain, which the trailing heading says.
    {"SubGroupEndsThePage", true, 232.0, 1,
     {"Gewinn | 71 | Hinzurechnung | 78", "Gewinn (Fortsetzung) | 80"}},
    // Room for the trailing field but not for the heading with it: the heading held back takes no room, so the
    // field stands on the page (placed and left out only then, it would take the field to the next page).
    {"RoomForTheTrailingFieldAlone", false, 237.0, 1, {"Gewinn | 71 | 80"}},
    // The trailing fields go on over a page: the heading left out goes on for them all the same.
    {"TrailingFieldsGoOnOverAPage", false, 5.0, 50,
     {"Gewinn | 71 | 80 | 81 | 82 | 83 | 84 | 85 | 86 | 87 | 88 | 89 | 810 | 811 | 812 | 813 | 814 | 815 | 816 | "
      "817 | 818 | 819 | 820 | 821 | 822 | 823 | 824 | 825 | 826 | 827 | 828 | 829 | 830 | 831 | 832 | 833 | 834 | "
      "835 | 836 | 837 | 838 | 839 | 840 | 841 | 842 | 843 | 844 | 845 | 846",
      "Gewinn (Fortsetzung) | 847 | 848 | 849"}},
};

INSTANTIATE_TEST_SUITE_P(Composer, RepeatedHeading, testing::ValuesIn(kRepeatedHeadingCases),
                         [](const testing::TestParamInfo<RepeatedHeadingCase>& info) { return info.param.name; });

// A group of single fields (a block's fields after its heading): on its page where it fits, else whole on the
// next; one taller than a page breaks with at least two of its fields on each side. Without the group the rows
// break where the page ends.
struct GroupCase {
    const char* name;
    bool group;
    double fill;   // the height of a row before the block, 0 for none
    int fields;    // of 5 mm each, below a heading of 5 mm
    bool sbLine;   // the first field is preceded by a line kept with it (a Sachbereich's), which counts with it
    bool more;     // a row of the block follows the group ("next")
    std::vector<std::string> expected;  // the texts of the pages, one string a page, in the order they stand
};

class Group : public testing::TestWithParam<GroupCase> {};

// The texts of the fields from `from` to `to` as a page shows them: "1 | 2 | … | 48".
std::string numbers(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) text += (text.empty() ? "" : " | ") + std::to_string(i);
    return text;
}

TEST_P(Group, StaysOnOnePageOrBreaksWithTwoFieldsOnEachSide) {
    const GroupCase& c = GetParam();
    Composer composer;
    composer.setArea(kTop, kBottom, 15.0, 15.0, 0.0);
    if (c.fill > 0.0) composer.place(textRow("fill", c.fill));
    composer.beginBlock();
    composer.beginScope();
    if (c.group) composer.beginGroup();
    composer.beginHeading();
    RowBox heading = textRow("G", 5.0);
    heading.keepWithNext = true;
    composer.place(std::move(heading));
    composer.addContinuation(textRow("G (Fortsetzung)", 3.0), true, true);
    composer.endHeading();
    for (int i = 1; i <= c.fields; ++i) {
        if (i == 1 && c.sbLine) {
            RowBox line = textRow("SB", 5.0);
            line.keepWithNext = true;
            composer.place(std::move(line));
        }
        composer.place(textRow(std::to_string(i), 5.0));
    }
    if (c.group) composer.endGroup();
    if (c.more) composer.place(textRow("next", 5.0));
    composer.endScope();
    composer.endBlock();
    std::vector<std::string> texts;
    for (const Page& page : composer.finish()) {
        texts.push_back(joined(textsTopDown(page)));
    }
    EXPECT_EQ(texts, c.expected);
}

// The area holds 247 mm: 49 rows of 5 mm and 2 mm more; a page that goes on with the block begins with its
// continuation row of 3 mm.
const GroupCase kGroupCases[] = {
    {"FitsWhereItStands", true, 200.0, 4, false, false, {"fill | G | 1 | 2 | 3 | 4"}},
    {"MovesWholeToTheNextPage", true, 230.0, 4, false, false, {"fill", "G | 1 | 2 | 3 | 4"}},
    {"WithoutGroupBreaksWhereThePageEnds", false, 230.0, 4, false, false,
     {"fill | G | 1 | 2", "G (Fortsetzung) | 3 | 4"}},
    // Taller than a page: the heading and the first field alone at the foot go on to the next page.
    {"TallerThanAPageLeavesNoFieldAloneAtTheFoot", true, 233.0, 60, false, false,
     {"fill", "G | " + numbers(1, 48), "G (Fortsetzung) | " + numbers(49, 60)}},
    {"TallerThanAPageLeavesTwoAtTheFoot", true, 227.0, 60, false, false,
     {"fill | G | 1 | 2 | 3", "G (Fortsetzung) | " + numbers(4, 51), "G (Fortsetzung) | " + numbers(52, 60)}},
    // The last field alone on a page takes the one before it along, where the block ends with it and where
    // something else of the block follows.
    {"TallerThanAPageLeavesTheLastNotAlone", true, 0.0, 49, false, false,
     {"G | " + numbers(1, 47), "G (Fortsetzung) | 48 | 49"}},
    {"TallerThanAPageLeavesTheLastNotAloneBeforeWhatFollows", true, 0.0, 49, false, true,
     {"G | " + numbers(1, 47), "G (Fortsetzung) | 48 | 49 | next"}},
    // A field and the line kept with it are one: with the heading they fill the foot, the next field does not fit.
    {"RowsKeptTogetherCountAsOneField", true, 230.0, 60, true, false,
     {"fill", "G | SB | " + numbers(1, 47), "G (Fortsetzung) | " + numbers(48, 60)}},
};

INSTANTIATE_TEST_SUITE_P(Composer, Group, testing::ValuesIn(kGroupCases),
                         [](const testing::TestParamInfo<GroupCase>& info) { return info.param.name; });

}  // namespace
