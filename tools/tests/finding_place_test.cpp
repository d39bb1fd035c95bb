// Where a finding stands, as the location column shows it, and how its text
// names the field: the form, its line, the row ("lfd. Nr."), the occurrence
// ("Exemplar") and the participant as the declaration gives it, so that two
// findings of one rule in two rows, two occurrences or for two participants
// never read alike, and the place and the text use the same words in the
// same order. Whatever the participant's text, the line keeps its five
// columns.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/FieldTable.h"
#include "cli/FindingView.h"
#include "cli/TextReport.h"
#include "ravo/host/HostRequest.h"

namespace {

using ravo::cli::FieldInfo;

const FieldInfo kRepeated{"6007011", "AVEÜR", "3", "", 99, ""};
const FieldInfo kSingle{"6000401", "EÜR", "14", "112", 1, ""};

struct RowCase {
    const char* name;
    const FieldInfo* field;  // null: a field the table does not know
    const char* lastIndex;
    const char* row;  // the row as the column names it
};

// A case is shown by its name (in the test's name too).
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class FindingRows : public testing::TestWithParam<RowCase> {};

TEST_P(FindingRows, NameTheRowWhereItTellsFindingsApart) {
    const RowCase& c = GetParam();
    EXPECT_EQ(ravo::cli::rowText(c.field, c.lastIndex), c.row);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindingRows,
    testing::Values(RowCase{"RepeatedFieldFirstRow", &kRepeated, "1", "lfd. Nr. 1"},
                    RowCase{"RepeatedFieldLaterRow", &kRepeated, "5", "lfd. Nr. 5"},
                    RowCase{"SingleFieldRowOne", &kSingle, "1", ""},
                    // A row beyond the first is named even where the table says the field does not repeat.
                    RowCase{"SingleFieldLaterRow", &kSingle, "2", "lfd. Nr. 2"},
                    RowCase{"UnknownFieldLaterRow", nullptr, "3", "lfd. Nr. 3"},
                    RowCase{"UnknownFieldRowOne", nullptr, "1", ""}, RowCase{"NoRow", &kRepeated, "", ""},
                    RowCase{"NoNumber", &kRepeated, "5a", ""}, RowCase{"RowZero", &kRepeated, "0", ""},
                    RowCase{"Negative", &kRepeated, "-2", ""}),
    [](const testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

// A finding as the module reports it: the record's values, and its text with
// the reference to its field that the module writes ("$6007014/1.5@3$").
struct FindingCase {
    const char* name;
    const char* field;
    const char* occurrence;  // the first index
    const char* row;         // the last index
    const char* usb;         // the participant as the record gives it, or empty
    const char* place;       // what the place adds after form and line
    const char* named;       // what the text adds after the field's label
};

void PrintTo(const FindingCase& c, std::ostream* os) { *os << c.name; }

// The collector's findings as shown, in order.
std::vector<ravo::cli::ShownFinding> shownOf(const ravo::host::ErrorCollector& collector) {
    std::vector<ravo::cli::ShownFinding> shown;
    ravo::cli::forEachShownFinding(collector, [&](const ravo::cli::ShownFinding& f) { shown.push_back(f); });
    return shown;
}

// The shown finding of one record in a collector of its own.
ravo::cli::ShownFinding shownRecord(const char* field, const char* occurrence, const char* row, const char* usb,
                                    const std::string& text) {
    ravo::host::ErrorCollector collector;
    std::unique_ptr<ravo::plugin2::iface::IErrorRecord> record;
    collector.newRecord(record);
    record->setFieldName(field);
    record->setFirstIndex(occurrence);
    record->setLastIndex(row);
    if (const FieldInfo* info = ravo::cli::findField(field)) record->setFormLine(info->line);
    if (*usb != '\0') record->setUsb(usb);
    record->setRuleName("formalePruefung");
    record->setText(text);
    collector.addError(*record);
    const auto shown = shownOf(collector);
    EXPECT_EQ(shown.size(), 1U);
    return shown.empty() ? ravo::cli::ShownFinding() : shown.front();
}

class FindingPlaces : public testing::TestWithParam<FindingCase> {};

TEST_P(FindingPlaces, PlaceAndTextNameRowOccurrenceAndParticipantAlike) {
    const FindingCase& c = GetParam();
    const FieldInfo* info = ravo::cli::findField(c.field);
    ASSERT_NE(info, nullptr);
    const std::string reference = std::string("$") + c.field + "/" + c.occurrence + "." + c.row +
                                  (*c.usb != '\0' ? std::string("@") + c.usb : std::string()) + "$";
    const ravo::cli::ShownFinding f =
        shownRecord(c.field, c.occurrence, c.row, c.usb, "Feld '" + reference + "': Format");
    EXPECT_EQ(ravo::cli::placeText(f), std::string(info->form) + " Zeile " + info->line + c.place);
    EXPECT_EQ(f.text, std::string("Feld '") + info->label + c.named + "': Format");
    EXPECT_EQ(f.rule, "formale Prüfung");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindingPlaces,
    testing::Values(
        FindingCase{"Single", "6000601", "1", "1", "", "", ""},
        FindingCase{"RowOfARepeatedField", "6007014", "1", "5", "", ", lfd. Nr. 5", ", lfd. Nr. 5"},
        FindingCase{"FirstRowOfARepeatedField", "6007014", "1", "1", "", ", lfd. Nr. 1", ", lfd. Nr. 1"},
        FindingCase{"SecondOccurrence", "6000601", "2", "1", "", ", Exemplar 2", ", Exemplar 2"},
        FindingCase{"OccurrenceAndRow", "6007014", "3", "2", "", ", lfd. Nr. 2, Exemplar 3",
                    ", lfd. Nr. 2, Exemplar 3"},
        // An occurrence below 1 is a fault the text names; the place names occurrences from 2 on.
        FindingCase{"OccurrenceZero", "6000601", "0", "1", "", "", ", Exemplar 0"},
        FindingCase{"Participant", "6600001", "1", "1", "3", ", Beteiligte(r) 3", ", Beteiligte(r) 3"},
        // Participants the declaration gives that the module refuses, named as given.
        FindingCase{"ParticipantZero", "6600001", "1", "1", "0", ", Beteiligte(r) 0", ", Beteiligte(r) 0"},
        FindingCase{"ParticipantMinusOne", "6600001", "1", "1", "-1", ", Beteiligte(r) -1", ", Beteiligte(r) -1"},
        FindingCase{"ParticipantMinusTwo", "6600001", "1", "1", "-2", ", Beteiligte(r) -2", ", Beteiligte(r) -2"},
        FindingCase{"ParticipantOccurrenceAndRow", "6607051", "2", "3", "2",
                    ", lfd. Nr. 3, Exemplar 2, Beteiligte(r) 2", ", lfd. Nr. 3, Exemplar 2, Beteiligte(r) 2"},
        FindingCase{"ParticipantAndRow", "6507244", "1", "2", "1", ", lfd. Nr. 2, Beteiligte(r) 1",
                    ", lfd. Nr. 2, Beteiligte(r) 1"}),
    [](const testing::TestParamInfo<FindingCase>& info) { return std::string(info.param.name); });

// The finding of a participant that is no number ("keinUsbAngegeben"): a
// detailed finding, whose field value is the participant as given and which
// carries no form line of its own.
struct OddParticipantCase {
    const char* name;
    const char* field;
    const char* usb;
    const char* place;
    const char* text;  // the resolved text; "LABEL" stands for the field's label
};

void PrintTo(const OddParticipantCase& c, std::ostream* os) { *os << c.name; }

class OddParticipants : public testing::TestWithParam<OddParticipantCase> {};

TEST_P(OddParticipants, AreNamedAsTheDeclarationGivesThem) {
    const OddParticipantCase& c = GetParam();
    ravo::host::ErrorCollector collector;
    ravo::plugin2::iface::DetailedFinding d;
    d.ticket = "T";
    d.fieldName = c.field;
    d.lastIndex = "1";
    d.firstIndex = "1";
    d.fieldValue = c.usb;
    d.checkKind = "formalePruefung";
    d.findingCode = "keinUsbAngegeben";
    d.message =
        std::string("Für das Feld '$") + c.field + "/1.1@" + c.usb + "$' wurde kein oder ein ungültiger USB angegeben.";
    collector.addDetailedFinding(d);
    const auto shown = shownOf(collector);
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(ravo::cli::placeText(shown[0]), c.place);
    std::string text = c.text;
    if (const auto at = text.find("LABEL"); at != std::string::npos) {
        text.replace(at, 5, ravo::cli::findField(c.field)->label);
    }
    EXPECT_EQ(shown[0].text, "Für das Feld '" + text + "' wurde kein oder ein ungültiger USB angegeben.");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OddParticipants,
    testing::Values(
        OddParticipantCase{"Letter", "6600001", "x", "ER Zeile 4, Beteiligte(r) x", "LABEL, Beteiligte(r) x"},
        OddParticipantCase{"Fraction", "6300001", "1.5", "SE Zeile 4, Beteiligte(r) 1.5", "LABEL, Beteiligte(r) 1.5"},
        OddParticipantCase{"Slash", "6300001", "1/2", "SE Zeile 4, Beteiligte(r) 1/2", "LABEL, Beteiligte(r) 1/2"},
        OddParticipantCase{"BeyondInt32", "6300001", "99999999999", "SE Zeile 4, Beteiligte(r) 99999999999",
                           "LABEL, Beteiligte(r) 99999999999"},
        OddParticipantCase{"UnknownField", "9000000", "x", "Beteiligte(r) x", "9000000, Beteiligte(r) x"}),
    [](const testing::TestParamInfo<OddParticipantCase>& info) { return std::string(info.param.name); });

// A field the data type does not know is reported once, whatever
// participants give it, at occurrence 0, row 0 and participant 0: no
// participant is named then.
TEST(FindingPlace, AnUnknownFieldOfAnAnnexNamesNoParticipant) {
    const auto f = shownRecord("8300001", "0", "0", "0", "Das Feld '$8300001/0.0@0$' wird nicht unterstützt.");
    EXPECT_EQ(ravo::cli::placeText(f), "");
    EXPECT_EQ(f.text, "Das Feld '8300001' wird nicht unterstützt.");
}

ravo::cli::ShownFinding at(const char* form, const char* line, const char* participant, const char* occurrence,
                           const char* row) {
    ravo::cli::ShownFinding f;
    f.form = form;
    f.formLine = line;
    f.participant = participant;
    f.occurrence = occurrence;
    f.row = row;
    return f;
}

TEST(FindingPlace, JoinsFormLineRowOccurrenceAndParticipant) {
    EXPECT_EQ(ravo::cli::placeText(at("AVEÜR", "3", "", "", "lfd. Nr. 5")), "AVEÜR Zeile 3, lfd. Nr. 5");
    EXPECT_EQ(ravo::cli::placeText(at("AVSE", "12", "Beteiligte(r) 1", "", "lfd. Nr. 2")),
              "AVSE Zeile 12, lfd. Nr. 2, Beteiligte(r) 1");
    EXPECT_EQ(ravo::cli::placeText(at("AVSE", "12", "Beteiligte(r) 1", "Exemplar 2", "lfd. Nr. 2")),
              "AVSE Zeile 12, lfd. Nr. 2, Exemplar 2, Beteiligte(r) 1");
    EXPECT_EQ(ravo::cli::placeText(at("SE", "5", "Beteiligte(r) 3", "", "")), "SE Zeile 5, Beteiligte(r) 3");
    EXPECT_EQ(ravo::cli::placeText(at("EÜR", "14", "", "Exemplar 2", "")), "EÜR Zeile 14, Exemplar 2");
    EXPECT_EQ(ravo::cli::placeText(at("EÜR", "14", "", "", "")), "EÜR Zeile 14");
    EXPECT_EQ(ravo::cli::placeText(at("", "", "", "", "lfd. Nr. 4")), "lfd. Nr. 4");
    EXPECT_EQ(ravo::cli::placeText(at("", "", "Beteiligte(r) x", "", "")), "Beteiligte(r) x");
    EXPECT_EQ(ravo::cli::placeText(at("", "", "", "", "")), "");
}

// Participant texts as the declaration may give them, through the text
// report: the line keeps its five columns two blanks apart and stays one
// line, and the place and the text name the participant alike, as it is
// where that keeps the line whole, else quoted. A reader that splits the
// place at ", " finds the participant whole.
struct ParticipantTextCase {
    const char* name;
    std::string usb;
    const char* shown;  // after "Beteiligte(r) "
};

void PrintTo(const ParticipantTextCase& c, std::ostream* os) { *os << c.name; }

// The line's columns, split at each two blanks.
std::vector<std::string> columnsOf(const std::string& line) {
    std::vector<std::string> columns;
    std::size_t from = 0;
    for (std::size_t at = line.find("  "); at != std::string::npos; at = line.find("  ", from)) {
        columns.push_back(line.substr(from, at - from));
        from = at + 2;
    }
    columns.push_back(line.substr(from));
    return columns;
}

// The finding lines of the text report of a checked run with that collector.
std::vector<std::string> reportLines(ravo::host::ErrorCollector collector) {
    ravo::cli::DeclarationRun run;
    run.checked = true;
    run.status = 610001002;
    run.rules = "all";
    run.collector = std::move(collector);
    std::ostringstream out;
    ravo::cli::writeFindingsText(out, run);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_FALSE(lines.empty());
    if (!lines.empty()) lines.pop_back();  // the summary
    return lines;
}

// The one finding line's place and text, checked for its five columns.
void expectNamed(const std::vector<std::string>& lines, const std::string& place, const std::string& field,
                 const std::string& named) {
    ASSERT_EQ(lines.size(), 1U) << (lines.empty() ? "" : lines[0]);
    const std::vector<std::string> columns = columnsOf(lines[0]);
    ASSERT_EQ(columns.size(), 5U) << lines[0];
    EXPECT_EQ(columns[0], "error");
    EXPECT_EQ(columns[1], place);
    EXPECT_EQ(columns[2], field);
    EXPECT_EQ(columns[3], "formale Prüfung");
    EXPECT_NE(columns[4].find(named), std::string::npos) << columns[4];
    EXPECT_EQ(lines[0].find_first_of("\t\r"), std::string::npos) << lines[0];
}

class ParticipantTexts : public testing::TestWithParam<ParticipantTextCase> {};

TEST_P(ParticipantTexts, KeepTheLineAndItsFiveColumns) {
    const ParticipantTextCase& c = GetParam();
    const std::string participant = std::string("Beteiligte(r) ") + c.shown;
    const std::string label = ravo::cli::findField("6600001")->label;
    // The module's finding of a participant that is no number: a detailed
    // finding that gives it as its field value and after "@" in its text.
    ravo::host::ErrorCollector detailed;
    ravo::plugin2::iface::DetailedFinding d;
    d.fieldName = "6600001";
    d.firstIndex = "1";
    d.lastIndex = "1";
    d.fieldValue = c.usb;
    d.checkKind = "formalePruefung";
    d.findingCode = "keinUsbAngegeben";
    d.message = "Für das Feld '$6600001/1.1@" + c.usb + "$' wurde kein oder ein ungültiger USB angegeben.";
    detailed.addDetailedFinding(d);
    expectNamed(reportLines(std::move(detailed)), "ER Zeile 4, " + participant, "6600001",
                "'" + label + ", " + participant + "' wurde");
    // A rule's finding in a later row of that participant: the row first, the participant last.
    ravo::host::ErrorCollector records;
    std::unique_ptr<ravo::plugin2::iface::IErrorRecord> record;
    records.newRecord(record);
    record->setFieldName("6507244");
    record->setFirstIndex("1");
    record->setLastIndex("2");
    record->setUsb(c.usb);
    record->setRuleName("formalePruefung");
    record->setText("Feld '$6507244/1.2@" + c.usb + "$': Format");
    records.addError(*record);
    const auto* avse = ravo::cli::findField("6507244");
    expectNamed(reportLines(std::move(records)),
                std::string(avse->form) + " Zeile " + avse->line + ", lfd. Nr. 2, " + participant, "6507244",
                std::string("Feld '") + avse->label + ", lfd. Nr. 2, " + participant + "': Format");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParticipantTexts,
    testing::Values(
        // As the declaration gives them, where they keep the line whole.
        ParticipantTextCase{"Number", "3", "3"}, ParticipantTextCase{"Letter", "x", "x"},
        ParticipantTextCase{"OneBlankInside", "a b", "a b"}, ParticipantTextCase{"QuoteInside", "x\"y", "x\"y"},
        ParticipantTextCase{"Backslash", "a\\b", "a\\b"}, ParticipantTextCase{"Dollar", "$1", "$1"},
        ParticipantTextCase{"DollarInside", "a$b", "a$b"}, ParticipantTextCase{"Comma", "1,5", "1,5"},
        ParticipantTextCase{"Umlaut", "Ä", "Ä"},
        // Quoted, with what would break the line or a column escaped.
        ParticipantTextCase{"Empty", "", "\"\""}, ParticipantTextCase{"LeadingBlank", " 3", "\" 3\""},
        ParticipantTextCase{"TrailingBlank", "3 ", "\"3 \""}, ParticipantTextCase{"OnlyABlank", " ", "\" \""},
        ParticipantTextCase{"TwoBlanks", "a  b", "\"a \\u0020b\""},
        ParticipantTextCase{"ThreeBlanks", "a   b", "\"a \\u0020 b\""}, ParticipantTextCase{"Tab", "a\tb", "\"a\\tb\""},
        ParticipantTextCase{"LineFeed", "a\nb", "\"a\\nb\""},
        ParticipantTextCase{"CarriageReturnLineFeed", "a\r\nb", "\"a\\r\\nb\""},
        ParticipantTextCase{"OtherControl",
                            std::string("a\x01"
                                        "b"),
                            "\"a\\u0001b\""},
        ParticipantTextCase{"Delete", "a\x7F", "\"a\\u007F\""},
        ParticipantTextCase{"NextLine", "a\u0085b", "\"a\\u0085b\""},
        ParticipantTextCase{"LineSeparator", "a\u2028b", "\"a\\u2028b\""},
        ParticipantTextCase{"ParagraphSeparator", "a\u2029b", "\"a\\u2029b\""},
        ParticipantTextCase{"QuoteFirst", "\"x", "\"\\\"x\""}, ParticipantTextCase{"TwoQuotes", "\"\"", "\"\\\"\\\"\""},
        ParticipantTextCase{"BackslashWhenQuoted", " \\", "\" \\\\\""},
        ParticipantTextCase{"CommaBlank", "a, lfd. Nr. 9", "\"a,\\u0020lfd. Nr. 9\""},
        ParticipantTextCase{"DollarWhenQuoted", " $1", "\" $1\""}),
    [](const testing::TestParamInfo<ParticipantTextCase>& info) { return std::string(info.param.name); });

// The module's finding of a field given with an empty participant (Usb
// nr="", Kz usb="", which its reader takes for none) carries none and its
// text gives none: the line names the empty one.
TEST(FindingPlace, NamesTheEmptyParticipantOfTheModulesFinding) {
    ravo::host::ErrorCollector collector;
    std::unique_ptr<ravo::plugin2::iface::IErrorRecord> record;
    collector.newRecord(record);
    record->setFieldName("6600001");
    record->setFirstIndex("1");
    record->setLastIndex("1");
    record->setFormLine("4");
    record->setRuleName("formalePruefung");
    record->setErrorId("keinUsbAngegeben");
    record->setText("Für das Feld '$6600001/1.1$' wurde kein oder ein ungültiger USB angegeben.");
    collector.addError(*record);
    expectNamed(reportLines(std::move(collector)), "ER Zeile 4, Beteiligte(r) \"\"", "6600001",
                "des Beteiligten, Beteiligte(r) \"\"' wurde");
}

// The number of a field the data type does not know, as the declaration
// gives it, in the field column and the text alike.
TEST(FindingPlace, AnUnknownFieldNumberKeepsTheLineWhole) {
    for (const auto& [given, shown] : std::vector<std::pair<std::string, std::string>>{{"8000000", "8000000"},
                                                                                       {"a b", "a b"},
                                                                                       {" 9", "\" 9\""},
                                                                                       {"a  b", "\"a \\u0020b\""},
                                                                                       {"1\n2", "\"1\\n2\""},
                                                                                       {"1, 2", "1, 2"}}) {
        ravo::host::ErrorCollector collector;
        std::unique_ptr<ravo::plugin2::iface::IErrorRecord> record;
        collector.newRecord(record);
        record->setFieldName(given);
        record->setFirstIndex("0");
        record->setLastIndex("0");
        record->setRuleName("formalePruefung");
        record->setText("Das Feld '$" + given + "/0.0$' wird nicht unterstützt.");
        collector.addError(*record);
        const auto lines = reportLines(std::move(collector));
        ASSERT_EQ(lines.size(), 1U) << given;
        const auto columns = columnsOf(lines[0]);
        ASSERT_EQ(columns.size(), 5U) << lines[0];
        EXPECT_EQ(columns[1], "-");
        EXPECT_EQ(columns[2], shown);
        EXPECT_EQ(columns[4], "Das Feld '" + shown + "' wird nicht unterstützt.");
    }
}

}  // namespace
