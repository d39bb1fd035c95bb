// Where a finding stands, as the location column shows it, and how its text
// names the field: the form, its line, the participant as the declaration
// gives it, the occurrence ("Exemplar") and the row ("lfd. Nr."), so that two
// findings of one rule in two rows, two occurrences or for two participants
// never read alike, and the place and the text use the same words.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/FieldTable.h"
#include "cli/FindingView.h"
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
        FindingCase{"OccurrenceAndRow", "6007014", "3", "2", "", ", Exemplar 3, lfd. Nr. 2",
                    ", lfd. Nr. 2, Exemplar 3"},
        // An occurrence below 1 is a fault the text names; the place names occurrences from 2 on.
        FindingCase{"OccurrenceZero", "6000601", "0", "1", "", "", ", Exemplar 0"},
        FindingCase{"Participant", "6600001", "1", "1", "3", ", Beteiligte(r) 3", ", Beteiligte(r) 3"},
        // Participants the declaration gives that the module refuses, named as given.
        FindingCase{"ParticipantZero", "6600001", "1", "1", "0", ", Beteiligte(r) 0", ", Beteiligte(r) 0"},
        FindingCase{"ParticipantMinusOne", "6600001", "1", "1", "-1", ", Beteiligte(r) -1", ", Beteiligte(r) -1"},
        FindingCase{"ParticipantMinusTwo", "6600001", "1", "1", "-2", ", Beteiligte(r) -2", ", Beteiligte(r) -2"},
        FindingCase{"ParticipantOccurrenceAndRow", "6607051", "2", "3", "2",
                    ", Beteiligte(r) 2, Exemplar 2, lfd. Nr. 3", ", lfd. Nr. 3, Exemplar 2, Beteiligte(r) 2"}),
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

TEST(FindingPlace, JoinsFormLineParticipantOccurrenceAndRow) {
    EXPECT_EQ(ravo::cli::placeText(at("AVEÜR", "3", "", "", "lfd. Nr. 5")), "AVEÜR Zeile 3, lfd. Nr. 5");
    EXPECT_EQ(ravo::cli::placeText(at("AVSE", "12", "Beteiligte(r) 1", "", "lfd. Nr. 2")),
              "AVSE Zeile 12, Beteiligte(r) 1, lfd. Nr. 2");
    EXPECT_EQ(ravo::cli::placeText(at("SE", "5", "Beteiligte(r) 3", "", "")), "SE Zeile 5, Beteiligte(r) 3");
    EXPECT_EQ(ravo::cli::placeText(at("EÜR", "14", "", "Exemplar 2", "")), "EÜR Zeile 14, Exemplar 2");
    EXPECT_EQ(ravo::cli::placeText(at("EÜR", "14", "", "", "")), "EÜR Zeile 14");
    EXPECT_EQ(ravo::cli::placeText(at("", "", "", "", "lfd. Nr. 4")), "lfd. Nr. 4");
    EXPECT_EQ(ravo::cli::placeText(at("", "", "Beteiligte(r) x", "", "")), "Beteiligte(r) x");
    EXPECT_EQ(ravo::cli::placeText(at("", "", "", "", "")), "");
}

}  // namespace
