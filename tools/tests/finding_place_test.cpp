// Where a finding stands, as the location column shows it: the form, its
// line, the participant and the row, so that two findings of one rule in
// two rows or for two participants never read alike.
#include <gtest/gtest.h>

#include <string>

#include "cli/FieldTable.h"
#include "cli/FindingView.h"

namespace {

using ravo::cli::FieldInfo;

const FieldInfo kRepeated{"6007011", "AVEÜR", "3", "", 99, ""};
const FieldInfo kSingle{"6000401", "EÜR", "14", "112", 1, ""};

struct Case {
    const char* name;
    const FieldInfo* field;  // null: a field the table does not know
    const char* lastIndex;
    const char* row;  // the row as the column names it
};

class FindingRows : public testing::TestWithParam<Case> {};

TEST_P(FindingRows, NameTheRowWhereItTellsFindingsApart) {
    const Case& c = GetParam();
    EXPECT_EQ(ravo::cli::rowText(c.field, c.lastIndex), c.row);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindingRows,
    testing::Values(Case{"RepeatedFieldFirstRow", &kRepeated, "1", "Index 1"},
                    Case{"RepeatedFieldLaterRow", &kRepeated, "5", "Index 5"},
                    Case{"SingleFieldRowOne", &kSingle, "1", ""},
                    // A row beyond the first is named even where the table says the field does not repeat.
                    Case{"SingleFieldLaterRow", &kSingle, "2", "Index 2"},
                    Case{"UnknownFieldLaterRow", nullptr, "3", "Index 3"}, Case{"UnknownFieldRowOne", nullptr, "1", ""},
                    Case{"NoRow", &kRepeated, "", ""}, Case{"NoNumber", &kRepeated, "5a", ""},
                    Case{"RowZero", &kRepeated, "0", ""}, Case{"Negative", &kRepeated, "-2", ""}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

ravo::cli::ShownFinding at(const char* form, const char* line, const char* participant, const char* row) {
    ravo::cli::ShownFinding f;
    f.form = form;
    f.formLine = line;
    f.participant = participant;
    f.row = row;
    return f;
}

TEST(FindingPlace, JoinsFormLineParticipantAndRow) {
    EXPECT_EQ(ravo::cli::placeText(at("AVEÜR", "3", "", "Index 5")), "AVEÜR Zeile 3, Index 5");
    EXPECT_EQ(ravo::cli::placeText(at("AVSE", "12", "Beteiligte(r) 1", "Index 2")),
              "AVSE Zeile 12, Beteiligte(r) 1, Index 2");
    EXPECT_EQ(ravo::cli::placeText(at("SE", "5", "Beteiligte(r) 3", "")), "SE Zeile 5, Beteiligte(r) 3");
    EXPECT_EQ(ravo::cli::placeText(at("EÜR", "14", "", "")), "EÜR Zeile 14");
    EXPECT_EQ(ravo::cli::placeText(at("", "", "", "Index 4")), "Index 4");
    EXPECT_EQ(ravo::cli::placeText(at("", "", "", "")), "");
}

}  // namespace
