// Field references of finding texts resolved as a host resolves them.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "hostside/FieldReferences.h"
#include "cli/FieldTable.h"

namespace {

using ravo::cli::describeField;
using ravo::cli::FieldInfo;
using ravo::cli::findField;
using ravo::cli::resolveFieldReferences;

// How a field is named; made-up fields, so that labels added to the print's
// list change nothing here.
struct DescribeCase {
    const char* name;
    FieldInfo field;
    int occurrence, row;
    const char* participant;
    const char* text;
};

// A case is shown by its name (in the test's name too).
void PrintTo(const DescribeCase& c, std::ostream* os) { *os << c.name; }

class Describe : public testing::TestWithParam<DescribeCase> {};

TEST_P(Describe, ByLabelElseLineAndKennzahl) {
    const auto& c = GetParam();
    EXPECT_EQ(describeField(c.field, c.occurrence, c.row, c.participant), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, Describe,
    testing::Values(
        DescribeCase{"label", {"6000401", "EÜR", "14", "112", 1, "Umsätze"}, 1, 1, "", "Umsätze"},
        DescribeCase{"line_kz", {"6000401", "EÜR", "14", "112", 1, ""}, 1, 1, "", "Zeile 14, Kz 112 (6000401)"},
        DescribeCase{"line_only", {"6006706", "EÜR", "78", "", 99, ""}, 1, 3, "", "Zeile 78 (6006706), lfd. Nr. 3"},
        DescribeCase{"kz_only", {"6000026", "EÜR", "", "104", 1, ""}, 1, 1, "", "Kz 104 (6000026)"},
        DescribeCase{"neither", {"StNr", "Vorsatz", "", "", 1, ""}, 1, 1, "", "StNr"},
        DescribeCase{
            "participant", {"6300004", "SE", "5", "014", 1, ""}, 1, 1, "3", "Zeile 5, Kz 014 (6300004), Beteiligte(r) 3"},
        DescribeCase{"label_participant", {"6300001", "SE", "4", "", 1, "Name"}, 1, 1, "2", "Name, Beteiligte(r) 2"},
        DescribeCase{"no_participant", {"6300004", "SE", "5", "014", 1, ""}, 1, 1, "", "Zeile 5, Kz 014 (6300004)"},
        DescribeCase{"participant_zero", {"6300001", "SE", "4", "", 1, "Name"}, 1, 1, "0", "Name, Beteiligte(r) 0"},
        DescribeCase{"participant_negative", {"6300001", "SE", "4", "", 1, "Name"}, 1, 1, "-1", "Name, Beteiligte(r) -1"},
        DescribeCase{"occurrence", {"6000401", "EÜR", "14", "112", 1, "Umsätze"}, 2, 1, "", "Umsätze, Exemplar 2"},
        DescribeCase{"row_occurrence_participant", {"6507244", "AVSE", "12", "", 99, "Bezeichnung"}, 3, 2, "4",
                     "Bezeichnung, lfd. Nr. 2, Exemplar 3, Beteiligte(r) 4"},
        DescribeCase{"row_of_single", {"6000401", "EÜR", "14", "112", 1, "Umsätze"}, 1, 1, "", "Umsätze"}),
    [](const auto& info) { return std::string(info.param.name); });

// The references of a text, each named as describeField names its field.
std::string named(const char* field, int occurrence, int row, const char* participant) {
    return describeField(*findField(field), occurrence, row, participant);
}

struct Case {
    const char* name;
    std::string text;
    std::string resolved;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Resolve : public testing::TestWithParam<Case> {};

TEST_P(Resolve, AsTheHostShowsIt) {
    EXPECT_EQ(resolveFieldReferences(GetParam().text, findField), GetParam().resolved);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Resolve,
    testing::Values(Case{"field", "Feld '$6000401/1.1$': Format", "Feld '" + named("6000401", 1, 1, "") + "': Format"},
                    Case{"participant", "'$6300004/1.1@3$'", "'" + named("6300004", 1, 1, "3") + "'"},
                    Case{"row", "'$6006706/1.3$'", "'" + named("6006706", 1, 3, "") + "'"},
                    Case{"occurrence", "'$6000401/2.1$'", "'" + named("6000401", 2, 1, "") + "'"},
                    Case{"two", "$6000024/1.1$ und $6000025/1.1$",
                         named("6000024", 1, 1, "") + " und " + named("6000025", 1, 1, "")},
                    // Participants as the declaration gives them: numbers the module refuses, the
                    // held form of -2, and Usb texts that are no number (a slash, a dot or an at sign in them).
                    Case{"participant_zero", "'$6300004/1.1@0$'", "'" + named("6300004", 1, 1, "0") + "'"},
                    Case{"participant_negative", "'$6300004/1.1@-1$'", "'" + named("6300004", 1, 1, "-1") + "'"},
                    Case{"participant_minus_two", "'$6300004/1.1@-2$'", "'" + named("6300004", 1, 1, "-2") + "'"},
                    Case{"participant_slash", "'$6300004/1.1@1/2$'", "'" + named("6300004", 1, 1, "1/2") + "'"},
                    Case{"participant_dot", "'$6300004/1.1@1.5$'", "'" + named("6300004", 1, 1, "1.5") + "'"},
                    Case{"participant_at", "'$6300004/1.1@a@b$'", "'" + named("6300004", 1, 1, "a@b") + "'"},
                    Case{"participant_blank", "'$6300004/1.1@ 2$'", "'" + named("6300004", 1, 1, " 2") + "'"},
                    // A dollar sign in the Usb text ends the reference there.
                    Case{"participant_dollar", "'$6300004/1.1@a$b$'", "'" + named("6300004", 1, 1, "a") + "b$'"},
                    Case{"bare_name", "Das Feld '$Copyright$' enthält", "Das Feld 'Copyright' enthält"},
                    Case{"unknown_field", "'$9999999/1.1$'", "'9999999'"},
                    Case{"unknown_field_no_row", "Das Feld '$8000000/0.0$' wird", "Das Feld '8000000' wird"},
                    Case{"unknown_field_of_participant", "'$8300001/1.2@4$'", "'8300001, Beteiligte(r) 4'"},
                    // The module's own numbers for a field it does not know, given in a participant's annex.
                    Case{"unknown_field_in_an_annex", "Das Feld '$8300001/0.0@0$' wird", "Das Feld '8300001' wird"},
                    // Numbers as the declaration gave them, however odd.
                    Case{"unknown_odd_name", "'$a b/1.1$'", "'a b'"},
                    Case{"unknown_empty_name", "Das Feld '$/0.0$' wird", "Das Feld '' wird"},
                    Case{"unknown_name_with_slashes", "'$6307002/EUER/AnlEÜR801/6000019/0.0$'",
                         "'6307002/EUER/AnlEÜR801/6000019'"},
                    Case{"unknown_name_with_blanks", "'$ 6000016 /0.0$'", "' 6000016 '"},
                    Case{"unknown_negative_row", "'$-1/-3.1@-1$'", "'-1, Beteiligte(r) -1'"},
                    Case{"unknown_name_with_numbers_and_slash", "'$6000401/x/1.1@2/3$'",
                         "'6000401/x, Beteiligte(r) 2/3'"},
                    // A sub-area the reader could not take, as given.
                    Case{"odd_participant", "'$6000401/1.1@x$'", "'" + named("6000401", 1, 1, "x") + "'"},
                    Case{"unknown_field_odd_participant", "'$9000000/1.1@x$'", "'9000000, Beteiligte(r) x'"},
                    Case{"not_a_reference", "5 $ und 6 $ mehr", "5 $ und 6 $ mehr"},
                    Case{"dollar_then_reference", "1 $ $6000025/1.1$", "1 $ " + named("6000025", 1, 1, "")},
                    Case{"unclosed", "Betrag $6000401/1.1", "Betrag $6000401/1.1"},
                    Case{"malformed_index", "'$6000401/1.x$'", "'$6000401/1.x$'"}, Case{"empty", "", ""},
                    Case{"empty_reference", "$$", "$$"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same text for the JSON report, which gives a participant as the
// declaration does, and for a line of the text report, where a participant
// or an unknown field's number that would break the line stands quoted; and
// with what the finding itself says of its participant.
struct WhereCase {
    const char* name;
    std::string text;
    ravo::cli::TextFor where;
    std::optional<std::string_view> participant;  // the finding's own
    std::optional<std::string_view> leftOut;      // the finding's participant that its text leaves out
    std::string resolved;
};

void PrintTo(const WhereCase& c, std::ostream* os) { *os << c.name; }

class ResolveFor : public testing::TestWithParam<WhereCase> {};

TEST_P(ResolveFor, JsonOrLine) {
    const WhereCase& c = GetParam();
    EXPECT_EQ(resolveFieldReferences(c.text, findField, c.where, c.participant, c.leftOut), c.resolved);
}

constexpr auto kJson = ravo::cli::TextFor::Json;
constexpr auto kLine = ravo::cli::TextFor::Line;
// How the references below name field 6300004 without a participant.
const std::string kSe4 = named("6300004", 1, 1, "");

INSTANTIATE_TEST_SUITE_P(
    Texts, ResolveFor,
    testing::Values(WhereCase{"json_blank", "'$6300004/1.1@ 2$'", kJson, std::nullopt, std::nullopt,
                              "'" + kSe4 + ", Beteiligte(r)  2'"},
                    WhereCase{"line_blank", "'$6300004/1.1@ 2$'", kLine, std::nullopt, std::nullopt,
                              "'" + kSe4 + ", Beteiligte(r) \" 2\"'"},
                    WhereCase{"line_plain", "'$6300004/1.1@x$'", kLine, std::nullopt, std::nullopt,
                              "'" + kSe4 + ", Beteiligte(r) x'"},
                    WhereCase{"json_empty", "'$6300004/1.1@$'", kJson, std::nullopt, std::nullopt,
                              "'" + kSe4 + ", Beteiligte(r) \"\"'"},
                    WhereCase{"line_empty", "'$6300004/1.1@$'", kLine, std::nullopt, std::nullopt,
                              "'" + kSe4 + ", Beteiligte(r) \"\"'"},
                    // The finding's own participant holds a dollar sign: the reference ends after it.
                    WhereCase{"json_own_dollar", "'$6300004/1.1@a$b$'", kJson, "a$b", std::nullopt,
                              "'" + kSe4 + ", Beteiligte(r) a$b'"},
                    WhereCase{"line_own_dollar_first", "'$6300004/1.1@$1$' und $6000025/1.1$", kLine, "$1",
                              std::nullopt, "'" + kSe4 + ", Beteiligte(r) $1' und " + named("6000025", 1, 1, "")},
                    WhereCase{"other_dollar_participant", "'$6300004/1.1@a$b$'", kJson, "c$d", std::nullopt,
                              "'" + kSe4 + ", Beteiligte(r) ab$'"},
                    // The module's finding of a field given with an empty participant, whose text gives none.
                    WhereCase{"left_out", "'$6300004/1.1$'", kLine, std::string_view(), std::string_view(),
                              "'" + kSe4 + ", Beteiligte(r) \"\"'"},
                    WhereCase{"left_out_not_over_a_given_one", "'$6300004/1.1@2$'", kLine, "2", std::string_view(),
                              "'" + kSe4 + ", Beteiligte(r) 2'"},
                    WhereCase{"line_unknown_number", "Das Feld '$ 9/0.0$' wird", kLine, std::nullopt, std::nullopt,
                              "Das Feld '\" 9\"' wird"},
                    WhereCase{"json_unknown_number", "Das Feld '$ 9/0.0$' wird", kJson, std::nullopt, std::nullopt,
                              "Das Feld ' 9' wird"},
                    WhereCase{"line_unknown_participant", "'$9000000/1.1@a\tb$'", kLine, std::nullopt, std::nullopt,
                              "'9000000, Beteiligte(r) \"a\\tb\"'"}),
    [](const auto& info) { return std::string(info.param.name); });

// The generated table: ordered for the binary search, every field found.
TEST(FieldTable, EveryFieldIsFoundByName) {
    const auto table = ravo::cli::fieldTable();
    ASSERT_FALSE(table.empty());
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(std::string_view(table[i - 1].name), std::string_view(table[i].name));
        }
        EXPECT_EQ(ravo::cli::findField(table[i].name), &table[i]);
    }
    EXPECT_EQ(ravo::cli::findField("6000401")->kz, std::string("112"));
    EXPECT_EQ(ravo::cli::findField("6000401")->form, std::string("EÜR"));
    EXPECT_EQ(ravo::cli::findField("nope"), nullptr);
}

}  // namespace
