// The command's own line before a failed step's message: what it says the
// failure is, by the status and the module's text.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "cli/FailureText.h"
#include "cli/ReadRefusal.h"
#include "ravo/host/ModuleLoader.h"

namespace {

struct Case {
    const char* name;
    const char* step;
    std::uint32_t status;
    const char* detail;
    const char* firstLine;  // the command's own line
};

class StepFailureLines : public testing::TestWithParam<Case> {};

TEST_P(StepFailureLines, SayWhatWentWrong) {
    const Case& c = GetParam();
    std::ostringstream err;
    ravo::cli::writeStepFailure(err, c.step, "d.xml", c.status, c.detail);
    const std::string text = err.str();
    const std::string first = text.substr(0, text.find('\n'));
    EXPECT_EQ(first, c.firstLine) << text;
    // The module's text always follows on the step's own line.
    EXPECT_NE(text.find(std::string("ended with status ") + std::to_string(c.status)), std::string::npos) << text;
    EXPECT_NE(text.find(c.detail), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StepFailureLines,
    testing::Values(
        // A declaration too large for the print engine is no fault of the module.
        Case{"PageBound", "print", 610001001,
             "Es wurde eine Ausnahme beim Druck erzeugt und gefangen: Druckvorlage: mehr als 20000 Seiten",
             "euer2016: the declaration \"d.xml\" needs more than 20000 pages, the most the print engine makes of "
             "one data block; it is not printed"},
        // Another fault of the print engine is.
        Case{"OtherPrintFault", "print", 610001001,
             "Es wurde eine Ausnahme beim Druck erzeugt und gefangen: Druckvorlage: keine Konfiguration",
             "euer2016: printing the declaration \"d.xml\" failed on a fault inside the module, not in the "
             "declaration; the module's message follows"},
        // A heap used up is said in words, whether the module quotes the
        // exception or says it in its own.
        Case{"PrintOutOfMemory", "print", 610001001,
             "Es wurde eine Ausnahme beim Druck erzeugt und gefangen: std::bad_alloc",
             "euer2016: printing the declaration \"d.xml\" ran out of memory; the module's message follows"},
        Case{"ReadOutOfMemory", "read", 610001001,
             "Unerwartete Ausnahme beim Lesen der Erklaerung: nicht genuegend Arbeitsspeicher",
             "euer2016: reading the declaration \"d.xml\" ran out of memory; the module's message follows"},
        Case{"ReaderOutOfMemory", "read", 610301006, "XML Reader: std::bad_alloc",
             "euer2016: reading the declaration \"d.xml\" ran out of memory; the module's message follows"},
        // Words that only look like the bound are no bound.
        Case{"NoNumber", "print", 610001001,
             "Es wurde eine Ausnahme beim Druck erzeugt und gefangen: Druckvorlage: mehr als viele Seiten",
             "euer2016: printing the declaration \"d.xml\" failed on a fault inside the module, not in the "
             "declaration; the module's message follows"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A print template of the host profile that cannot be used is the profile's
// fault: the line says which template, unless the print failed otherwise.
struct TemplateCase {
    const char* name;
    const char* detail;
    std::string setting;  // the host profile's druck.vorlage
    const char* note;
};

class PrintTemplateNotes : public testing::TestWithParam<TemplateCase> {};

TEST_P(PrintTemplateNotes, NameTheHostProfilesTemplate) {
    EXPECT_EQ(ravo::cli::printTemplateNote(GetParam().detail, GetParam().setting), GetParam().note);
}

constexpr const char* kTemplateFault =
    "Es wurde eine Ausnahme beim Druck erzeugt und gefangen: Druckvorlage: kein wohlgeformtes XML: invalid document "
    "structure (Zeile 1)";

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintTemplateNotes,
    testing::Values(
        TemplateCase{"NoFile", kTemplateFault, "/none/tmpl.xml",
                     "the host profile's setting \"druck.vorlage\" names no print template: \"/none/tmpl.xml\" is no "
                     "file, and no template text either"},
        TemplateCase{"Directory", kTemplateFault, "/",
                     "the host profile's setting \"druck.vorlage\" names no print template: \"/\" is no file, and no "
                     "template text either"},
        TemplateCase{"File", kTemplateFault, "/proc/self/status",
                     "the print template \"/proc/self/status\" that the host profile's setting \"druck.vorlage\" names "
                     "cannot be used"},
        TemplateCase{"Text", kTemplateFault, "<?xml version=\"1.0\"?><v>",
                     "the print template that the host profile's setting \"druck.vorlage\" holds cannot be used"},
        // The embedded template: the module's own fault.
        TemplateCase{"NoSetting", kTemplateFault, "", ""},
        // A declaration too large for the print engine, whatever its template.
        TemplateCase{"PageBound",
                     "Es wurde eine Ausnahme beim Druck erzeugt und gefangen: Druckvorlage: mehr als 20000 Seiten",
                     "tmpl.xml", ""},
        TemplateCase{"OtherFault", "Es wurde eine Ausnahme beim Druck erzeugt und gefangen: std::bad_alloc", "tmpl.xml",
                     ""}),
    [](const testing::TestParamInfo<TemplateCase>& info) { return std::string(info.param.name); });

// A refused read: the command's line says what the reader found, and the
// JSON's note is that line.
struct ReadCase {
    const char* name;
    std::uint32_t status;
    const char* detail;
    const char* note;  // behind "the declaration \"d.xml\" "
};

class ReadRefusalLines : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadRefusalLines, NameWhatTheReaderFound) {
    const ReadCase& c = GetParam();
    const std::string note = std::string("the declaration \"d.xml\" ") + c.note;
    EXPECT_EQ(ravo::cli::stepFailureNote("read", "d.xml", c.status, c.detail), note);
    std::ostringstream err;
    ravo::cli::writeStepFailure(err, "read", "d.xml", c.status, c.detail);
    EXPECT_EQ(err.str(), "euer2016: " + note + "; the module's message follows\neuer2016: reading the declaration "
                         "\"d.xml\" ended with status " + std::to_string(c.status) + " (" +
                         (c.status == 610301006 ? "RAVO_IO_PARSE_FEHLER" : "RAVO_IO_READER_MEHRFACHE_NUTZDATENBLOCK_ELEMENTE") +
                         "): " + c.detail + "\n");
}

constexpr const char* kNotWellFormed = "is not well-formed XML";
constexpr const char* kContent = "is well-formed XML, but its content breaks the format";
constexpr const char* kNoDeclaration =
    "is XML, but no declaration of this data type in the full or the reduced form";

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadRefusalLines,
    testing::Values(
        ReadCase{"ParserMessage", 610301006, "XML Reader: Zeile 1 (Spalte 9) : expected end of tag 'b'", kNotWellFormed},
        ReadCase{"NoDocument", 610301006, "XML Reader: Zeile 1 (Spalte 1) : invalid document structure",
                 kNotWellFormed},
        ReadCase{"BrokenUtf8", 610301006, "XML Reader: Zeile 3 (Spalte 4): Ungültige UTF-8-Bytefolge C3 28",
                 kNotWellFormed},
        ReadCase{"FieldTwice", 610301006,
                 "XML Reader: Zeile 46 (Spalte 123): Feld 6000401 lfdNr 1 Index 1 doppelt vorhanden", kContent},
        ReadCase{"FieldTwiceInAnInstance", 610301006,
                 "XML Reader: Zeile 9 (Spalte 3): Feld 6300004Usb 2 lfdNr 1 Index 1 doppelt vorhanden", kContent},
        ReadCase{"NoSerialNumber", 610301006, "XML Reader: Zeile 46 (Spalte 57): Feld 6000401 hat kein Attribut lfdNr.",
                 kContent},
        ReadCase{"IndexNoNumber", 610301006, "XML Reader: Zeile 5 (Spalte 2): Index in Feld 6000401 nicht numerisch",
                 kContent},
        ReadCase{"Nested", 610301006, "XML Reader: Zeile 5 (Spalte 2): Element Feld darf nicht verschachtelt werden",
                 kContent},
        ReadCase{"NumberAsPath", 610301006, "XML Reader: Zeile 46 (Spalte 60): Feld /6000016 ist keine Feldnummer",
                 kContent},
        ReadCase{"HeaderFieldInAnotherRow", 610301006,
                 "XML Reader: Zeile 46 (Spalte 64): Feld AbsOrt gehört zum Vorsatz und steht nur in lfdNr 1 Index 1 "
                 "ohne Usb, nicht in lfdNr 1 Index 2",
                 kContent},
        ReadCase{"SecondBlock", 610301110,
                 "XML Reader: Zeile 60 (Spalte 18): Mehr als ein Nutzdatenblock gefunden. Sammeldaten sind bei dieser "
                 "Datenart nicht erlaubt.",
                 kContent},
        ReadCase{"DocumentType", 610301006, "XML Reader: Zeile 2 (Spalte 1): Dokumenttyp-Deklarationen sind nicht zulässig",
                 kNoDeclaration}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Only a read is told apart so; another step's text that names no caught
// exception needs no line of the command's own.
TEST(StepFailureNote, OnlyWhereTheModuleTextNeedsOne) {
    EXPECT_EQ(ravo::cli::stepFailureNote("process", "d.xml", 610001032, "Feldkennung ungültig"), "");
    EXPECT_EQ(ravo::cli::stepFailureNote("print", "d.xml", 610001001,
                                         "Es wurde eine Ausnahme beim Druck erzeugt und gefangen: std::bad_alloc"),
              "printing the declaration \"d.xml\" ran out of memory");
}

// A run that fails outside a step: the memory running out is said in words,
// also where the module could not be mapped for the lack of it, and the
// library's text follows only when asked for.
TEST(RunFailureLines, SayThatTheMemoryRanOut) {
    using ravo::cli::runFailureLines;
    using Lines = std::vector<std::string>;
    EXPECT_EQ(runFailureLines(std::bad_alloc(), false), Lines{"the run ran out of memory"});
    const ravo::host::ModuleLoadError unmapped(
        "cannot load module \"m.so\": not enough memory to map it (m.so: failed to map segment from shared object)",
        true);
    EXPECT_EQ(runFailureLines(unmapped, false), Lines{"the run ran out of memory"});
    EXPECT_EQ(runFailureLines(unmapped, true), (Lines{"the run ran out of memory", unmapped.what()}));
    // A module that cannot be loaded for another reason is named as it is.
    const ravo::host::ModuleLoadError missing("cannot load module \"m.so\": m.so: cannot open shared object file");
    EXPECT_EQ(runFailureLines(missing, false), Lines{missing.what()});
}

}  // namespace
