// The command's line on a declaration that holds fields the module fills in
// itself: the fields as the module's log names them, each once, by number
// and label, and whether the declaration is a data block written by write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/ModuleFilledFields.h"

namespace {

std::string logged(const std::string& path) {
    return "Nutzdaten enthalten das Feld \"" + path + "\" mit dem Eingefuegt-Kennzeichen \"J\" oder \"P\"";
}

TEST(ModuleFilledFieldsLogged, TheFieldsTheLogNamesInOrderEachOnce) {
    const std::vector<std::string> log{
        "Telenummer wird generiert",
        logged("/Vorsatzdat/Vorsatzdaten/Bundesfinanzamtsnummer"),
        logged("/EUER/AnlEÜR801/6000027"),
        // Another row of the same field.
        logged("/EUER/AnlEÜR801/6000027"),
        // A field the metadata knows by no path stays under its number.
        logged("6000027x"),
        // Not the whole line of such a field.
        "Nutzdaten enthalten das Feld \"/ESt1A/Allgemeine_Angaben/0100070\"",
        "Unbekanntes Feld \"9000000\" - Meta-Informationen nicht gefunden, evtl. ist der XML-Datensatz nicht korrekt "
        "aufgebaut.",
    };
    EXPECT_EQ(ravo::cli::moduleFilledFieldsLogged(log),
              (std::vector<std::string>{"Bundesfinanzamtsnummer", "6000027", "6000027x"}));
    EXPECT_TRUE(ravo::cli::moduleFilledFieldsLogged({"XML Reader: Zeile 1"}).empty());
}

struct NoteCase {
    const char* name;
    const char* form;
    std::vector<std::string> fields;
    const char* note;
};

class ModuleFilledFieldsNote : public testing::TestWithParam<NoteCase> {};

TEST_P(ModuleFilledFieldsNote, NamesTheFieldsAndWhy) {
    const NoteCase& c = GetParam();
    EXPECT_EQ(ravo::cli::moduleFilledFieldsNote("d.xml", c.form, c.fields), c.note);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleFilledFieldsNote,
    testing::Values(
        NoteCase{"OneFieldWithItsLabel",
                 "full",
                 {"6000027"},
                 "the declaration \"d.xml\" holds the field 6000027 \"Steuernummer\", which the module fills in "
                 "itself: leave it out of the declaration"},
        NoteCase{"FieldsWithoutLabelByName",
                 "full",
                 {"Bundesfinanzamtsnummer", "0100071", "6000027"},
                 "the declaration \"d.xml\" holds the fields Bundesfinanzamtsnummer, 0100071 and 6000027 "
                 "\"Steuernummer\", which the module fills in itself: leave them out of the declaration"},
        // A grouped declaration of a tax program that gives the print tax number is no data block of write.
        NoteCase{"GroupedWithoutTheTeleNummer",
                 "reduced",
                 {"6000027", "0100076"},
                 "the declaration \"d.xml\" holds the fields 6000027 \"Steuernummer\" and 0100076, which the module "
                 "fills in itself: leave them out of the declaration"},
        // Write adds the TeleNummer to every block it writes, in the grouped form.
        NoteCase{"WrittenBlock",
                 "reduced",
                 {"0100070", "0100076", "6000027"},
                 "the declaration \"d.xml\" holds the fields 0100070, 0100076 and 6000027 \"Steuernummer\", which "
                 "the module fills in itself, as a data block written by write does; the module takes no such block "
                 "as a declaration"},
        NoteCase{"TeleNummerInTheFullForm",
                 "full",
                 {"0100070"},
                 "the declaration \"d.xml\" holds the field 0100070, which the module fills in itself: leave it out "
                 "of the declaration"},
        NoteCase{"NoField", "full", {}, ""}),
    [](const testing::TestParamInfo<NoteCase>& info) { return std::string(info.param.name); });

}  // namespace
