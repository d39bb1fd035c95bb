/*
 * Checks the variables that the print fixations EUERVorbereitung and BaseFixation2 work out from a
 * tax declaration. A shared fixture builds a sample declaration, fills the class and global
 * variables, attaches the print data to a format state and reads results back from the state's
 * global or export variables. Tests of a whole evaluation change block, settings or globals first
 * and then call evaluate(); tests of a single step mostly call ready() and then the BaseFixation2
 * method. Steps that need no state get plain maps instead. The last groups cover the cleaning of
 * the PDF name and the sender blocks.
 */
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "PrintTestSupport.h"
#include "comp/ravozal2/print/PrintDaten.h"
#include "comp/ravozal2/print/fixations/BaseFixation2.h"
#include "comp/ravozal2/print/fixations/ErklVorbereitung.h"
#include "comp/ravozal2/print/fixations/EUERVorbereitung.h"
#include "ravo/print2/PrintException.h"
#include "util/RavoDate.h"
#include "testing/TestNames.h"

using namespace print_test;
using ravo::euer::EUERVorbereitung;
using ravo::print2::businesslogic::AbsenderAddressFields;
using ravo::print2::businesslogic::AbsenderNameFields;
using ravo::print2::businesslogic::BaseFixation2;
using ravo::print2::businesslogic::cleanFileNamePart;
using ravo::zal2::PrintDaten;

namespace {

// The class variables of the embedded template's fixation class.
void templateClassVariables(SimplyTypedMap& v) {
    // The two texts compete for one export variable: an unsigned declaration prints the 1030 text,
    // a signed one the 1031 text.
    v.setStringVariable("1030_kurz", "Ich versichere die Richtigkeit.");
    v.setStringVariable("1031_kurz", "Mit Authentifizierung übermittelt. Keine Unterschrift nötig. Danke");
    // The feldid entries hold field IDs, not values. The fixation looks the value up in the data,
    // so 6000016 and 6000011 lead to "Müller" and "Jürgen" from the fixture's block.
    v.setStringVariable("feldid.stpfl1.vorname", "6000011");
    v.setStringVariable("feldid.stpfl1.nachname", "6000016");
    v.setStringVariable("prefix.steuernummer", "Steuernummer ");
    v.setStringVariable("prefix.ordnungsbegriff", "Ordnungsbegriff ");
    v.setStringVariable("mitwirkung.telefon.feldid", "6000033");
    // Goes only before a number: the sample's "0211123456" comes out as "Telefon: 0211123456".
    v.setStringVariable("mitwirkung.telefon.prefixWennNumerisch", "Telefon: ");
    v.setStringVariable("prefix.beteiligter.name", " · ");
}

// Holds one declaration and all the objects its print data points to, so that a test can change
// any of them. The sample is unsigned and runs in live print mode and client operation unless a
// test says otherwise. Since the print data refers to block and settings by pointer, later changes
// to the settings or to the block's header are still seen. Fields added after ready() are followed
// by another ready() in the tests here.
class Fixations : public StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        block = erklaerung();
        feld(*block, "/EUER/AnlEÜR801/6000016", "Müller");
        feld(*block, "/EUER/AnlEÜR801/6000011", "Jürgen");
        feld(*block, "/EUER/MitwirkungSteuererklaerung/6000028", "Steuerbüro Weiß");
        feld(*block, "/EUER/MitwirkungSteuererklaerung/6000033", "0211123456");
        templateClassVariables(classVariables);
        // Four parts separated by commas are the raw form of a version. The program text prints
        // this one as 1.0.0.
        globals().setStringVariable("ravo.print.ravoPrintVersion", "1, 0, 0, 0");
        globals().setStringVariable("ravo.betriebsmodus", "2");
        // Print mode 2 is the live print; tests of the preview and debug modes overwrite it before
        // they evaluate.
        globals().setIntVariable(getRAVOPRINT2_CONTEXT_PRINT_MODE(), 2);
    }
    // Builds the print data of the block and attaches it to the state.
    void ready() {
        // PrintDaten gets plain pointers and owns none of these objects. A repeated call replaces
        // the earlier print data, so attach() has to follow at once to give the state the new
        // object.
        data = std::make_unique<PrintDaten>(block.get(), 0, 1, &validator, &settings, "T1.pdf", &converter);
        attach(data.get());
    }
    // Builds the print data afresh, so whatever a test did to the block beforehand takes part. A
    // test that wants a second run on the same data calls EUERVorbereitung directly instead.
    void evaluate() {
        ready();
        EUERVorbereitung fixation;
        fixation.evaluate(&state, {}, &classVariables, exports());
    }
    // The map belongs to the state; the plain pointer may be used only while the state keeps it.
    SimplyTypedMap* exports() { return state.getExportVariables().get(); }
    // The preset "<undefined>" survives when the variable does not exist. That keeps a missing
    // variable apart from one exported as an empty string, which is why the result of the lookup
    // can be dropped.
    std::string exported(const std::string& name) {
        std::string value = "<undefined>";
        static_cast<void>(exports()->getStringVariable(name, value));
        return value;
    }
    // The same lookup for the global variables, where the plugin's name and version, the signature
    // state and the operating mode end up.
    std::string global(const std::string& name) {
        std::string value = "<undefined>";
        static_cast<void>(globals().getStringVariable(name, value));
        return value;
    }

    MetaValidator validator{&tableMetadata()};
    PrintSettings settings;
    TaxNumberConverter converter;
    SimplyTypedMap classVariables;
    std::unique_ptr<ZALErklDaten> block;
    // Declared last and therefore destroyed first, while the block, validator, settings and
    // converter it points to still exist.
    std::unique_ptr<PrintDaten> data;
};

// Walks through a full evaluation of an unsigned live print. The transmission time
// "20170314101500" is split into 14.03.2017 and 10:15:00, and its date also becomes the
// preparation date.
TEST_F(Fixations, ExportVariablesOfASampleDeclaration) {
    settings.record.transmissionTime = "20170314101500";
    settings.record.hashCode = "HASH-1";
    settings.footer = "Fußtext";
    evaluate();
    EXPECT_EQ(global("ravo.print.PluginName"), "ravo_euer2016");
    // The global keeps the raw form with commas, while the program text in the table below prints
    // the same version as 43.2.4, without the last part.
    EXPECT_EQ(global("ravo.print.PluginVersion"), "43, 2, 4, 0");
    EXPECT_EQ(global("export.steuerfall.istSigniert"), "nein");
    EXPECT_EQ(global("export.ravoprint.betriebsmodus"), "client");
    // Several values are put together from others. The output file name joins the period 2016 and
    // the number 9198012345678, whereas the header shows that number in its print form
    // 198/123/45678. The signature line and the hint on the print mode are expected to exist with
    // an empty string and a single blank, which exported() tells apart from a missing variable.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"datensatz.testmerker", "0"},
        {"export.steuerfall.istTestfall", "nein"},
        {"export.druckmodus", "LIVE"},
        {"export.druckmodus.hinweis", " "},
        {"export.meta.fusstext", "Fußtext"},
        {"export.meta.programmversion", "gedruckt mit RaVo-Print 1.0.0/ravo_euer2016 43.2.4"},
        {"export.hashcode", "HASH-1"},
        {"export.meta.datenuebermittlung.datum", "14.03.2017"},
        {"export.meta.datenuebermittlung.zeit", "10:15:00"},
        {"export.meta.finanzamtname", "Musterstadt-Nord"},
        {"export.steuernamen", "Müller Jürgen"},
        {"export.meta.unterfallart", "77"},
        {"export.meta.ausfertigungsdatum", "14.03.2017"},
        {"export.block103031.beschreibung", "Ich versichere die Richtigkeit."},
        {"export.block1030.unterschriftlinie", ""},
        {"steuernummer_oder_ordnungsbegriff_seite1", "Steuernummer 198/123/45678"},
        {"steuernummer_oder_ordnungsbegriff_seite1_sb", "Steuernummer 198/123/45678"},
        {"steuernummer_oder_ordnungsbegriff_seite2ff", "Steuernummer 198/123/45678"},
        {"export.meta.telenummer", "XA12BC3"},
        {"export.meta.vorgang", "01"},
        {"export.meta.veranlagungszeitraum", "2016"},
        {"export.meta.veranlagungszeitraum.kurzform", "16"},
        {"export.mitwirkung.aufbereiteteTelefonNr", "Telefon: 0211123456"},
        {"export.meta.copyright", "(C) Probeprogramm"},
        {"ravoprint.output.filename", "2016_9198012345678.pdf"},
        {"export.mitwirkung.nachname", "Steuerbüro Weiß"},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(exported(name), value) << name;
    // The last name of the person assisting is exported, but the first name must be missing
    // altogether, not empty.
    EXPECT_EQ(exported("export.mitwirkung.vorname"), "<undefined>");
    // The "{{" and "}}" lines mark the start and the end of the evaluation; finding both shows
    // that it ran through to its end.
    EXPECT_TRUE(wasLogged(1, "{{ >>ravo::euer::EUERVorbereitung::evaluate<<"));
    EXPECT_TRUE(wasLogged(1, "}} >>ravo::euer::EUERVorbereitung::evaluate<<"));
}

// Turns round the choices of the sample: signed, a test case, and a preview. All changes come
// before evaluate(), because the signature state is fixed by the first evaluation.
TEST_F(Fixations, SignedTestCaseInPreview) {
    settings.record.signedFlag = true;
    settings.record.testMark = "700000004";
    // The settings' preview flag and the print mode global are separate inputs. Both are set here,
    // so the test does not tell which of them leads to which result.
    settings.preview = true;
    block->setID("04452397687");
    globals().setIntVariable(getRAVOPRINT2_CONTEXT_PRINT_MODE(), 1);
    evaluate();
    EXPECT_EQ(global("export.steuerfall.istSigniert"), "ja");
    EXPECT_EQ(exported("export.steuerfall.istTestfall"), "ja");
    EXPECT_EQ(exported("export.druckmodus"), "PREVIEW");
    EXPECT_EQ(exported("export.druckmodus.hinweis"), "*** Vorschau ***");
    EXPECT_EQ(exported("export.block103031.beschreibung"),
              "Mit Authentifizierung übermittelt. Keine Unterschrift nötig. Danke");
    // With an ID set on the block the name gains a third part, and the preview adds a fourth:
    // 2016, 9198012345678, 04452397687 and Preview, joined by underscores.
    EXPECT_EQ(exported("ravoprint.output.filename"), "2016_9198012345678_04452397687_Preview.pdf");
    // Without a transmission time the preparation date is today's.
    EXPECT_EQ(exported("export.meta.datenuebermittlung.datum"), "<undefined>");
    EXPECT_EQ(exported("export.meta.ausfertigungsdatum"), ravo::util::RavoDate().format("%d.%m.%Y"));
    EXPECT_TRUE(wasLogged(2, "Lokale Rechnerzeit ermitteln."));
}

// The first evaluation stores both results as globals, and a second one on the same state keeps
// them. The signed flag does reach the second run, as the print data points to the settings, yet
// "nein" stands and is logged.
TEST_F(Fixations, SignatureStateAndOperatingModeAreFixedByTheFirstEvaluation) {
    evaluate();
    settings.record.signedFlag = true;
    globals().setStringVariable("ravo.betriebsmodus", "1");
    // Bypasses the fixture's evaluate() so that the state and the print data stay those of the
    // first run.
    EUERVorbereitung().evaluate(&state, {}, &classVariables, exports());
    EXPECT_EQ(global("export.steuerfall.istSigniert"), "nein");
    EXPECT_EQ(global("export.ravoprint.betriebsmodus"), "client");
    EXPECT_TRUE(wasLogged(1, "Ausdruck gilt bereits als signiert: nein"));
}

// Without print data the evaluation still sets the plugin's name, then logs at level 4 and returns
// with the export map empty. It does not throw, unlike the base fixation called on its own.
TEST_F(Fixations, WithoutPrintDataNothingIsExported) {
    attach(nullptr);
    EUERVorbereitung().evaluate(&state, {}, &classVariables, exports());
    EXPECT_EQ(global("ravo.print.PluginName"), "ravo_euer2016");
    EXPECT_EQ(exports()->size(), 0U);
    EXPECT_TRUE(wasLogged(4,
                          "Keine Steuerfalldaten vorhanden. Besteht eine RaVoData Anbindung? Klasse nicht "
                          "funktionsfaehig!"));
    // The base fixation alone refuses to run without them.
    EXPECT_THROW(BaseFixation2().evaluate(&state, {}, &classVariables, exports()), PrintException);
}

// The assessment period and its short form; a period too short for the short form prints as given.
struct PeriodCase {
    std::string zeitraum;
    std::string kurzform;
};

// Reuses the whole sample and changes nothing but the period of the block.
class Periods : public Fixations, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(Periods, ShortForm) {
    // Has to come before evaluate(), which works the short form out from the block's period.
    block->setZeitraum(GetParam().zeitraum);
    evaluate();
    EXPECT_EQ(exported("export.meta.veranlagungszeitraum"), GetParam().zeitraum);
    EXPECT_EQ(exported("export.meta.veranlagungszeitraum.kurzform"), GetParam().kurzform);
}

// The short form drops the first two characters: "2016" gives "16" and "201" gives "1". "20" is
// just long enough and leaves an empty string, while "1" cannot lose two characters and stays as
// it is.
INSTANTIATE_TEST_SUITE_P(Cases, Periods,
                         ::testing::Values(PeriodCase{"2016", "16"}, PeriodCase{"201", "1"}, PeriodCase{"20", ""},
                                           PeriodCase{"1", "1"}, PeriodCase{"", ""}),
                         [](const auto& info) { return testnames::from("Zeitraum", info.param.zeitraum); });

// Tax number, order term or file reference by the header's ordNrArt.
struct OrdNrCase {
    // Names the test case; the names must be unique within the suite, as gtest builds the test
    // names from them.
    const char* name;
    std::string ordNrArt;
    std::string page1;
    // Kept apart from page1 because the two differ for an order term: page 1 prints it, but this
    // variable gets a single blank.
    std::string page1Sb;
    std::string page2ff;
};

// Runs the sample with different kinds of reference number in the header and compares the three
// variables that print it.
class OrderTerms : public Fixations, public ::testing::WithParamInterface<OrdNrCase> {};

TEST_P(OrderTerms, HeaderVariables) {
    const OrdNrCase& c = GetParam();
    block->setOrdNrArt(c.ordNrArt);
    // Added for all cases, so that the kind set on the block, not the mere presence of a file
    // reference, must decide what is printed. The identifier is a temporary that ends with this
    // statement.
    block->addWert(std::make_unique<ZALIdentifier>("/Vorsatz/Aktenzeichen", true).get(), "2801-123");
    evaluate();
    EXPECT_EQ(exported("steuernummer_oder_ordnungsbegriff_seite1"), c.page1);
    EXPECT_EQ(exported("steuernummer_oder_ordnungsbegriff_seite1_sb"), c.page1Sb);
    EXPECT_EQ(exported("steuernummer_oder_ordnungsbegriff_seite2ff"), c.page2ff);
}

// "S" uses the converted number 198/123/45678, "O" the unconverted 9198012345678 and "A" the file
// reference added by the test. An unknown kind such as "X" exports none of the three variables,
// rather than empty ones.
INSTANTIATE_TEST_SUITE_P(Cases, OrderTerms,
                         ::testing::Values(OrdNrCase{"TaxNumber", "S", "Steuernummer 198/123/45678",
                                                     "Steuernummer 198/123/45678", "Steuernummer 198/123/45678"},
                                           OrdNrCase{"OrderTerm", "O", "Ordnungsbegriff 9198012345678", " ",
                                                     "Ordnungsbegriff 9198012345678"},
                                           OrdNrCase{"FileReference", "A", "Aktenzeichen: EW 2801-123",
                                                     "Aktenzeichen: EW 2801-123", "Aktenzeichen: EW 2801-123"},
                                           OrdNrCase{"Other", "X", "<undefined>", "<undefined>", "<undefined>"}),
                         [](const ::testing::TestParamInfo<OrdNrCase>& info) { return std::string(info.param.name); });

// A converter may pad its result; without trimming, the prefix "Steuernummer " and the padded
// number would give two blanks in a row and one at the end.
TEST_F(Fixations, PrintFormOfTheTaxNumberIsTrimmed) {
    class Padding : public TaxNumberConverter {
    public:
        std::uint32_t convertTaxNumber(const std::string&, std::string& printForm) override {
            printForm = " 198/123/45678 ";
            return 0;
        }
    } padding;
    // Built by hand because ready() passes the fixture's own converter.
    data = std::make_unique<PrintDaten>(block.get(), 0, 1, &validator, &settings, "", &padding);
    attach(data.get());
    EUERVorbereitung().evaluate(&state, {}, &classVariables, exports());
    EXPECT_EQ(exported("steuernummer_oder_ordnungsbegriff_seite1"), "Steuernummer 198/123/45678");
}

// ---------------------------------------------------------------------------
// Base fixation steps.

TEST(BaseFixationSteps, PrintModes) {
    // Mode 0 is a known value with the text UNKNOWN, whereas numbers outside 0 to 3 are invalid: 4
    // and -1 test both ends of the range. The live print gets a single blank as its notice, not an
    // empty string.
    const std::vector<std::tuple<int, std::string, std::string>> modes = {{0, "UNKNOWN", "Unbekannter Druckmodus"},
                                                                          {1, "PREVIEW", "*** Vorschau ***"},
                                                                          {2, "LIVE", " "},
                                                                          {3, "DEBUG", "*** Debugversion ***"},
                                                                          {4, "UNGUELTIG", "Ungueltiger Druckmodus"},
                                                                          {-1, "UNGUELTIG", "Ungueltiger Druckmodus"}};
    for (const auto& [mode, text, notice] : modes) {
        // A new map for each mode, so that a value left from the previous one cannot satisfy the
        // checks.
        SimplyTypedMap exports;
        BaseFixation2().exportPrintMode(mode, &exports);
        std::string value;
        EXPECT_TRUE(exports.getStringVariable("export.druckmodus", value));
        EXPECT_EQ(value, text) << mode;
        EXPECT_TRUE(exports.getStringVariable("export.druckmodus.hinweis", value));
        EXPECT_EQ(value, notice) << mode;
    }
}

// A version with commas loses its last part and is joined by dots: "2, 0, 5, 1" becomes "2.0.5"
// and "1,0" becomes "1". Text without a comma passes unchanged, as does an empty one. The prefix
// is removed only at the start and only in lower case, so "Abccheck" and "Check" stay whole, while
// "check" alone leaves nothing.
TEST(BaseFixationSteps, VersionTexts) {
    BaseFixation2 base;
    EXPECT_EQ(base.normalizeVersion("2, 0, 5, 1"), "2.0.5");
    EXPECT_EQ(base.normalizeVersion("1,0"), "1");
    EXPECT_EQ(base.normalizeVersion("2.5"), "2.5");
    EXPECT_EQ(base.normalizeVersion(""), "");
    EXPECT_EQ(base.stripCheckPrefix("checkAbc"), "Abc");
    EXPECT_EQ(base.stripCheckPrefix("Abccheck"), "Abccheck");
    EXPECT_EQ(base.stripCheckPrefix("Check"), "Check");
    EXPECT_EQ(base.stripCheckPrefix("check"), "");
}

// The mark is compared as text, not as a number: nine zeros, a single zero and an empty mark mean
// no test case, but "00" does. The mark itself is exported unchanged in each case.
TEST_F(Fixations, TestMarks) {
    ready();
    for (const auto& [mark, testCase] : std::vector<std::pair<std::string, std::string>>{
             {"000000000", "nein"}, {"0", "nein"}, {"", "nein"}, {"123", "ja"}, {"00", "ja"}}) {
        // Changing the settings is enough, without another ready(), since the print data points to
        // them.
        settings.record.testMark = mark;
        BaseFixation2().exportTestMark(service, exports());
        EXPECT_EQ(exported("datensatz.testmerker"), mark);
        EXPECT_EQ(exported("export.steuerfall.istTestfall"), testCase) << mark;
    }
}

// The mode arrives as text. "1" and "2" are known; "3" is reported with its number, and "x", which
// is no number, is reported as 0. Both unknown values still export a mode, "unbekannt".
TEST_F(Fixations, OperatingModes) {
    ready();
    const std::vector<std::tuple<std::string, std::string, std::string>> modes = {
        {"1", "server", ""},
        {"2", "client", ""},
        {"3", "unbekannt", "Unbekannter Betriebsmodus von ravoprint: 3"},
        {"x", "unbekannt", "Unbekannter Betriebsmodus von ravoprint: 0"}};
    for (const auto& [given, mode, error] : modes) {
        // A mode already exported is kept by later evaluations, so each value needs a state of its
        // own. The fixture's data set service is registered again to give that state the same
        // data.
        FormatState fresh;
        fresh.registerService(DataSetServiceRaVoDataImpl::getDataSetServiceName(), service);
        BaseIntrusivePtr<FormatStateVariables> g;
        ASSERT_TRUE(fresh.getVariables(SCOPE_GLOBAL, g));
        g->setStringVariable("ravo.betriebsmodus", given);
        // The log is shared between the rounds; clearing it lets the comparison below demand
        // exactly this round's messages.
        ravo::host::hostLogger().clear();
        BaseFixation2().exportOperatingMode(&fresh, g);
        std::string value;
        EXPECT_TRUE(g->getStringVariable("export.ravoprint.betriebsmodus", value));
        EXPECT_EQ(value, mode) << given;
        EXPECT_EQ(logged(4), error.empty() ? std::vector<std::string>{} : std::vector<std::string>{error});
    }
    // The variable is missing here rather than wrong: the client mode is assumed and logged at
    // level 3, not reported as an unknown mode at level 4.
    FormatState absent;
    absent.registerService(DataSetServiceRaVoDataImpl::getDataSetServiceName(), service);
    BaseIntrusivePtr<FormatStateVariables> g;
    ASSERT_TRUE(absent.getVariables(SCOPE_GLOBAL, g));
    BaseFixation2().exportOperatingMode(&absent, g);
    std::string value;
    EXPECT_TRUE(g->getStringVariable("export.ravoprint.betriebsmodus", value));
    EXPECT_EQ(value, "client");
    EXPECT_TRUE(
        wasLogged(3, "Betriebsmodus per Variable ravo.betriebsmodus NICHT angegeben - Annahme: Client - Betrieb"));
}

// A time may be cut short: "2017031410" stops after the hour, and minutes and seconds become 00. A
// time of blanks counts as the current moment, while an empty one exports nothing at all.
TEST_F(Fixations, TransmissionTimes) {
    ready();
    const ravo::util::RavoDate now;
    const std::vector<std::tuple<std::string, std::string, std::string>> times = {
        {"20170314101530", "14.03.2017", "10:15:30"},
        {"2017031410", "14.03.2017", "10:00:00"},
        {"      ", now.format("%d.%m.%Y"), ""}};
    for (const auto& [given, date, time] : times) {
        settings.record.transmissionTime = given;
        SimplyTypedMap out;
        BaseFixation2().exportTransmissionTime(data.get(), &out);
        std::string value;
        EXPECT_TRUE(out.getStringVariable("export.meta.datenuebermittlung.datum", value));
        EXPECT_EQ(value, date) << given;
        // An empty expectation marks the row that takes the computer's own time, which cannot be
        // known beforehand; only its date is compared.
        if (!time.empty()) {
            EXPECT_TRUE(out.getStringVariable("export.meta.datenuebermittlung.zeit", value));
            EXPECT_EQ(value, time) << given;
        }
    }
    settings.record.transmissionTime = "";
    SimplyTypedMap out;
    BaseFixation2().exportTransmissionTime(data.get(), &out);
    EXPECT_EQ(out.size(), 0U);
}

// The class variable lists field IDs separated by commas, with blanks around them allowed. Each
// value found is exported under the prefix plus the ID, so 6000016 becomes "feld.6000016". The
// optional list names a field that the data lacks, and no variable may appear for it.
TEST_F(Fixations, FieldVariablesOfTheClassVariables) {
    ready();
    classVariables.setStringVariable("feldvariablen.feldids", "6000016, 6000011");
    classVariables.setStringVariable("feldvariablen.feldids.optional", "6000099");
    classVariables.setStringVariable("prefix.feldvariablen", "feld.");
    BaseFixation2 base;
    base.exportFieldVariables(&state, &classVariables, exports(), "feldvariablen.feldids", false);
    base.exportFieldVariables(&state, &classVariables, exports(), "feldvariablen.feldids.optional", true);
    EXPECT_EQ(exported("feld.6000016"), "Müller");
    EXPECT_EQ(exported("feld.6000011"), "Jürgen");
    EXPECT_EQ(exported("feld.6000099"), "<undefined>");
}

// The data decide the names of the debug variables: only the debug print mode looks at them.
TEST_F(Fixations, DebugVariablesOnlyInTheDebugPrintMode) {
    feld(*block, "/EUER/AnlEÜR801/RavoPrintDebugVariable.1", "geheim");
    ready();
    for (const int mode : {1, 2, 0}) {
        globals().setIntVariable(getRAVOPRINT2_CONTEXT_PRINT_MODE(), mode);
        ravo::host::hostLogger().clear();
        // Comparing the size of the map catches a new variable under any name, which a lookup by
        // name would miss.
        const std::size_t before = exports()->size();
        BaseFixation2().exportDebugVariables(&state, exports(), "RavoPrintDebugVariable");
        EXPECT_EQ(exports()->size(), before) << mode;
        EXPECT_TRUE(logged(4).empty()) << mode;
        EXPECT_TRUE(wasLogged(1,
                              "Debug-Variablen wurden nicht gesetzt, da diese Funktionalitaet nur im Druckmodus "
                              ">DEBUG< moeglich ist!"))
            << mode;
    }
    // The same call in the debug mode does look at the field, and reports a problem with one of
    // its properties at level 4. This shows that the silence in the other modes comes from the
    // mode, not from missing data.
    globals().setIntVariable(getRAVOPRINT2_CONTEXT_PRINT_MODE(), 3);
    ravo::host::hostLogger().clear();
    BaseFixation2().exportDebugVariables(&state, exports(), "RavoPrintDebugVariable");
    const auto errors = logged(4);
    // Stops the test unless there is exactly one message, because the next line reads the first
    // element.
    ASSERT_EQ(errors.size(), 1U);
    // rfind with position 0 tests the start of the text only, leaving the rest of the message
    // open.
    EXPECT_EQ(errors[0].rfind("Bei Feld mit ID >RavoPrintDebugVariable< ist die Eigenschaft >", 0), 0U);
}

// Complements the step test above: the whole evaluation in live mode must not let the value
// through under any name, so all exported values are searched for it.
TEST_F(Fixations, LivePrintIgnoresDebugVariablesInTheWholeEvaluation) {
    feld(*block, "/EUER/AnlEÜR801/RavoPrintDebugVariable.1", "geheim");
    evaluate();
    for (const std::string& name : exports()->getNames()) {
        std::string value;
        static_cast<void>(exports()->getStringVariable(name, value));
        EXPECT_NE(value, "geheim") << name;
    }
}

// The converter's table is keyed by the office number 9198, and the two parts of the name are
// joined by a blank.
TEST_F(Fixations, TaxOfficeName) {
    ready();
    converter.offices["9198"] = {"Musterstadt", "Abteilung 2"};
    BaseFixation2 base;
    base.exportTaxOfficeName(data.get(), exports());
    EXPECT_EQ(exported("export.meta.finanzamtname"), "Musterstadt Abteilung 2");
    // For this recipient no name is found. The number 9198 then replaces the name exported before,
    // and the failure is logged at level 4.
    block->setEmpfaengerId("L");
    base.exportTaxOfficeName(data.get(), exports());
    EXPECT_EQ(exported("export.meta.finanzamtname"), "9198");
    EXPECT_TRUE(wasLogged(4, "Kann Namen fuer Finanzamt mit Nr=9198 nicht ermitteln - vermerke Nummer"));
}

// Each taxpayer is printed as last name and first name, the two taxpayers joined by " und ". In
// the first round neither field of taxpayer 2 is in the data, so nothing is added for them, not
// even the joining word.
TEST_F(Fixations, TaxpayerNames) {
    ready();
    BaseFixation2 base;
    classVariables.setStringVariable("feldid.stpfl2.nachname", "6000099");
    classVariables.setStringVariable("feldid.stpfl2.vorname", "6000025");
    base.exportTaxpayerNames(service, &classVariables, exports());
    EXPECT_EQ(exported("export.steuernamen"), "Müller Jürgen");
    // Taxpayer 2 with a first name only.
    feld(*block, "/EUER/AnlEÜR801/6000025", "Eva");
    // Attaches new print data so that the field just added is found.
    ready();
    base.exportTaxpayerNames(service, &classVariables, exports());
    EXPECT_EQ(exported("export.steuernamen"), "Müller Jürgen und Eva");
    // Neither field of taxpayer 1 in the data.
    SimplyTypedMap others;
    others.setStringVariable("feldid.stpfl1.nachname", "6000097");
    others.setStringVariable("feldid.stpfl1.vorname", "6000098");
    // A separate map, as the fixture's own already holds the name exported above and could not
    // show that nothing was written.
    SimplyTypedMap out;
    base.exportTaxpayerNames(service, &others, &out);
    EXPECT_EQ(out.size(), 0U);
    EXPECT_TRUE(wasLogged(4,
                          "Name(n) fuer Steuerpflichtige(r) nicht exportierbar! Entweder >6000097< oder >6000098< "
                          "muss im Nutzdatensatz vorhanden sein."));
    // With the name marked as optional the same missing fields lead to an empty string instead of
    // a missing variable.
    others.setStringVariable("stpfl.name.optional", "ja");
    base.exportTaxpayerNames(service, &others, &out);
    std::string names = "<undefined>";
    EXPECT_TRUE(out.getStringVariable("export.steuernamen", names));
    EXPECT_EQ(names, "");
}

// Each participant's name by number, as the annex SE names it, or else the AVSE or the ER; blanks around it
// trimmed; none for a participant that no annex names.
TEST_F(Fixations, ParticipantNames) {
    // The last argument is the participant's number. The ER name goes in before the SE name for
    // participant 1, so the choice cannot depend on the order of insertion.
    feld(*block, "/ER/ER_Beteiligter/6600001", "Berger, Anna (ER)", 1, 1);
    feld(*block, "/SE/SE_Beteiligter/6300001", " Berger, Anna ", 1, 1);
    feld(*block, "/ER/ER_Beteiligter/6600001", "Berger, Paul", 1, 2);
    feld(*block, "/AVSE/AVSE_Beteiligter/6500001", "Berger, Paul (AVSE)", 1, 2);
    // An AVSE field, but not the one that holds the name, so participant 3 stays without a name.
    feld(*block, "/AVSE/AnlAVSE851/6507011", "Acker", 1, 3);
    // Only a blank, which trimming turns into an empty name; participant 4 then gets no variable
    // rather than the bare prefix.
    feld(*block, "/SE/SE_Beteiligter/6300001", " ", 1, 4);
    // A number with two digits after a gap: the search must not end at the first participant
    // without a name.
    feld(*block, "/ER/ER_Beteiligter/6600001", "Hofmann, Lea", 1, 12);
    evaluate();
    // Only the name is trimmed; the blanks of the prefix " · " remain.
    EXPECT_EQ(exported("export.beteiligter.1.name"), " · Berger, Anna");
    EXPECT_EQ(exported("export.beteiligter.2.name"), " · Berger, Paul (AVSE)");
    EXPECT_EQ(exported("export.beteiligter.3.name"), "<undefined>");
    EXPECT_EQ(exported("export.beteiligter.4.name"), "<undefined>");
    EXPECT_EQ(exported("export.beteiligter.12.name"), " · Hofmann, Lea");
}

// For these document types the text is split into numbered variables, one for each sentence and
// each keeping its full stop, and the usual variable, if looked at, holds just "-". The second
// flag picks the text: false takes the short one, true the long one.
TEST(BaseFixationSteps, InsuranceTextAsSentencesForSpecialDocuments) {
    SimplyTypedMap classes;
    classes.setStringVariable("1031_kurz", "Erster Satz. Zweiter Satz. Dritter ohne Punkt");
    classes.setStringVariable("1031_lang", "Ein Satz. ");
    SimplyTypedMap exports;
    // The document type is read from the export map itself and must be there before the call.
    exports.setStringVariable("export.dokument.typ", "FZD");
    BaseFixation2 base;
    base.exportBlock103031(true, false, "1031_lang", "1031_kurz", "1030_lang", "1030_kurz", "linie", &classes,
                           &exports);
    std::string v;
    const auto text = [&](const std::string& name) { return exports.getStringVariable(name, v) ? v : "<undefined>"; };
    EXPECT_EQ(text("export.block103031.beschreibung.1"), "Erster Satz.");
    EXPECT_EQ(text("export.block103031.beschreibung.2"), "Zweiter Satz.");
    EXPECT_EQ(text("export.block103031.beschreibung.3"), "Dritter ohne Punkt");
    EXPECT_EQ(text("export.block103031.beschreibung"), "-");
    SimplyTypedMap longText;
    longText.setStringVariable("export.dokument.typ", "KEeU");
    base.exportBlock103031(true, true, "1031_lang", "1031_kurz", "1030_lang", "1030_kurz", "linie", &classes,
                           &longText);
    EXPECT_TRUE(longText.getStringVariable("export.block103031.beschreibung.1", v));
    // The blank after the only sentence of "Ein Satz. " leaves an empty remainder, which is
    // exported as an empty second sentence.
    EXPECT_EQ(v, "Ein Satz.");
    EXPECT_TRUE(longText.getStringVariable("export.block103031.beschreibung.2", v));
    EXPECT_EQ(v, "");
}

// The code chooses the words before the year: "3" gives the month, "42" the second quarter, and
// "19" or no code the whole year. An unknown code such as "20" still returns true and leaves the
// year behind a blank.
TEST(BaseFixationSteps, AssessmentPeriods) {
    BaseFixation2 base;
    SimplyTypedMap exports;
    std::string v;
    for (const auto& [code, text] :
         std::vector<std::pair<std::string, std::string>>{{"", "Kalenderjahr 2016"},
                                                          {"3", "März 2016"},
                                                          {"19", "Kalenderjahr 2016"},
                                                          {"42", "2. Kalendervierteljahr 2016"},
                                                          {"20", " 2016"}}) {
        EXPECT_TRUE(base.exportAssessmentPeriod(&exports, "zeitraum", "2016", code));
        EXPECT_TRUE(exports.getStringVariable("zeitraum", v));
        EXPECT_EQ(v, text) << code;
    }
}

// ---------------------------------------------------------------------------
// The PDF name: parts from the declaration cannot lead out of the directory.

TEST(PdfName, DeclarationPartsAreCleaned) {
    // Slash, backslash and colon each become an underscore, and a run of two or more dots becomes
    // a single one. Thus "../../etc/passwd" starts with four underscores, for two runs of dots and
    // two slashes. A lone dot as in "1.2" stays, control characters are dropped and umlauts are
    // kept.
    EXPECT_EQ(cleanFileNamePart("2016"), "2016");
    EXPECT_EQ(cleanFileNamePart("../../etc/passwd"), "____etc_passwd");
    EXPECT_EQ(cleanFileNamePart("a\\b:c"), "a_b_c");
    // The length 6 is given because the text holds a zero byte, where a plain literal would end.
    // The literal is split so that the "c" is not read as part of the hexadecimal escape.
    EXPECT_EQ(cleanFileNamePart(std::string("a\0b\n\x7F"
                                            "c",
                                            6)),
              "abc");
    EXPECT_EQ(cleanFileNamePart("1.2"), "1.2");
    EXPECT_EQ(cleanFileNamePart("..."), "_");
    EXPECT_EQ(cleanFileNamePart("Müller"), "Müller");

    PrintSettings settings;
    settings.record.pdfNameText = "_";
    SimplyTypedMap exports;
    // Both parts are cleaned before they are joined: "../2016" becomes "__2016" and
    // "9198/../../x_.." becomes "9198_____x__", with an underscore between them.
    BaseFixation2().exportPdfName(&settings, "../2016", "9198/../../x_..", &exports);
    std::string name;
    EXPECT_TRUE(exports.getStringVariable("ravoprint.output.filename", name));
    EXPECT_EQ(name, "__2016_9198_____x__.pdf");
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_EQ(name.find(".."), std::string::npos);
}

// ---------------------------------------------------------------------------
// Sender blocks.

class Senders : public Fixations {
protected:
    void SetUp() override {
        Fixations::SetUp();
        feld(*block, "/A/B/S_Vorname", "Erika");
        feld(*block, "/A/B/S_Name", "Beispiel");
        feld(*block, "/A/B/S_Ort", "Musterstadt");
        feld(*block, "/A/B/S_Zusatz", "OT Nord");
        feld(*block, "/A/B/S_Postfach", "4711");
        feld(*block, "/A/B/S_Hausnr", "007");
        feld(*block, "/A/B/S_Strasse", "Lindenweg");
        // Comes last, after the sender's fields are in the block.
        ready();
    }
    // Slots 0, 3 and 4 are filled. "Mitte" has no field in the block, so it tests a part that is
    // named but missing from the data.
    AbsenderNameFields name() {
        AbsenderNameFields n;
        n.felder[0] = "Vorname";
        n.felder[3] = "Mitte";
        n.felder[4] = "Name";
        return n;
    }
};

// The missing middle part still contributes its blank, hence two blanks in "Erika  Beispiel". With
// no address named, the town variable is exported as an empty string.
TEST_F(Senders, NamePartsKeepTheirBlanks) {
    AbsenderAddressFields none;
    EXPECT_TRUE(BaseFixation2().exportAbsender(&state, &classVariables, exports(), 1, "Absender", 0, "S_", name(), none,
                                               none, none));
    EXPECT_EQ(exported("export.absender.1.ueberschrift"), "Absender");
    EXPECT_EQ(exported("export.absender.1.name"), "Erika  Beispiel");
    EXPECT_EQ(exported("export.absender.1.plzort"), "");
}

TEST_F(Senders, AddressRecordsAndPostOfficeBox) {
    AbsenderAddressFields first;
    // Names a field that the data lacks, which makes the first address record empty and lets the
    // second one be used.
    first.felder[4] = "Fehlt";
    AbsenderAddressFields second;
    second.felder[4] = "Ort";
    second.felder[6] = "Zusatz";
    AbsenderAddressFields box;
    box.felder[7] = "Postfach";
    BaseFixation2 base;
    EXPECT_TRUE(base.exportAbsender(&state, &classVariables, exports(), 2, "", 1, "S_", name(), first, second, box));
    EXPECT_EQ(exported("export.absender.2.name"), "Beispiel");
    // The addition from slot 6 goes before the town from slot 4.
    EXPECT_EQ(exported("export.absender.2.plzort"), "OT Nord Musterstadt");
    AbsenderAddressFields missing;
    // With both address records empty the post office box takes the place of the street, and the
    // town stays empty.
    EXPECT_TRUE(base.exportAbsender(&state, &classVariables, exports(), 3, "", 1, "S_", name(), missing, missing, box));
    EXPECT_EQ(exported("export.absender.3.strasseMitHausNr"), "Postfach 4711");
    EXPECT_EQ(exported("export.absender.3.plzort"), "");
    AbsenderNameFields noName;
    EXPECT_TRUE(
        base.exportAbsender(&state, &classVariables, exports(), 4, "Kopf", 1, "S_", noName, first, second, box));
    // The heading is exported even when no part of a name is given, but the name variable is then
    // missing.
    EXPECT_EQ(exported("export.absender.4.ueberschrift"), "Kopf");
    EXPECT_EQ(exported("export.absender.4.name"), "<undefined>");
}

TEST_F(Senders, ByFieldIdsAndSimple) {
    // The position in the array decides the role of a field; slots left empty stand for parts
    // without a field.
    std::array<std::string, 16> ids;
    ids[0] = "S_Vorname";
    ids[2] = "S_Name";
    ids[3] = "S_Strasse";
    ids[4] = "S_Hausnr";
    ids[6] = "S_Ort";
    BaseFixation2 base;
    EXPECT_TRUE(base.exportAbsenderByFieldIds(&state, &classVariables, exports(), 1, "Absender", ids));
    EXPECT_EQ(exported("export.absender.1.name"), "Erika  Beispiel");
    // The house number "007" from the data loses its leading zeros.
    EXPECT_EQ(exported("export.absender.1.strasseMitHausNr"), "Lindenweg 7");
    EXPECT_EQ(exported("export.absender.1.plzort"), "Musterstadt");
    // With no field ID at all the call reports false, so the result tells whether a sender was
    // exported.
    EXPECT_FALSE(base.exportAbsenderByFieldIds(&state, &classVariables, exports(), 2, "", {}));

    base.exportAbsenderSimple(&state, &classVariables, exports(), 5, "Kopf", "S_Name", "S_Strasse", "", "S_Ort", "",
                              "");
    EXPECT_EQ(exported("export.absender.5.plzort"), "Musterstadt");
    // An empty field ID for the telephone number exports no variable, rather than an empty one.
    EXPECT_EQ(exported("export.absender.5.telefonnr"), "<undefined>");
}

}  // namespace
