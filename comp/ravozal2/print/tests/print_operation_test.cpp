/*
 * Tests the print of a request's data blocks, the registration of the print classes and the choice
 * of the page description. The print tests fill one request with blocks, run the print and compare
 * three results: the returned status, the calls a recording creator received and the lines in the
 * host's logger. Faults are brought in from outside, by a creator that answers with an error or
 * throws, or by metadata that raises. The page tests put a text into the active host profile and
 * look at which template comes back. Logger and profile are reached through free functions, not
 * fixture members, so what one call leaves there can show up in a later check.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PrintTestSupport.h"
#include "comp/ravozal2/print/PrintOperation.h"
#include "comp/ravozal2/print/PrintUtils.h"
#include "comp/ravozal2/print/template/EmbeddedPrintTemplate.h"
#include "ravo/host/HostObjects.h"
#include "ravo/host/HostProfile.h"
#include "ravo/print2/FormatConditionalAssignmentPredicate.h"
#include "ravo/print2/FormatFixationExternalClass.h"
#include "ravo/print2/IteratorAttendant.h"

using namespace print_test;
using ravo::zal2::createPdfDocuments;
using ravo::zal2::PrintUtils;

namespace {

// The status for a print that fails without a code of its own: no block list, no creator, or a
// caught exception. An error code the creator returns is passed on instead.
constexpr std::uint32_t kFailure = 610001001;

// Holds all that a print call needs, so a test changes only the part it is about. Until blocks()
// is called the request has no list at all, which is a different case from an empty list.
class PrintLoop : public model_test::HostFixture {
protected:
    // A request whose block list holds blocks with the tickets.
    void blocks(const std::vector<std::string>& tickets) {
        auto list = std::make_unique<ravo::zal2::ZALNutzdatenListe>();
        for (const auto& ticket : tickets) {
            auto block = erklaerung(ticket);
            // Gives each block one value to print. PrintRequestReportsWhatTheEngineRaises makes
            // the metadata fail for this same path, so the two places must stay equal.
            feld(*block, "/EUER/AnlEÜR801/6000016", "Müller");
            list->add(std::move(block));
        }
        // Hands the list over to the request; a later call of blocks() replaces it as a whole.
        request.nutzdaten = std::move(list);
    }
    // Without an argument the fixture's validator over the table metadata is used; tests with
    // broken metadata pass their own.
    std::uint32_t run(const kavrelrules_54_0::IKXValidator* v = nullptr) {
        return createPdfDocuments(&request, &settings, creator, &factory, &converter, {}, "<?xml?>",
                                  v != nullptr ? v : &validator);
    }
    // The lines of levels 1, 2 and 4, in order.
    static std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (const auto& line : ravo::host::hostLogger().lines()) {
            // Lines of other levels are dropped, so the exact comparisons below do not depend on
            // them.
            if (line.level == 1 || line.level == 2 || line.level == 4) out.push_back(line.text);
        }
        return out;
    }

    ravo::host::Request request{""};
    PrintSettings settings;
    TaxNumberConverter converter;
    RecordingPdfCreator creator;
    ObjectFactory factory;
    MetaValidator validator{&tableMetadata()};
};

TEST_F(PrintLoop, NoBlockListIsRefused) {
    EXPECT_EQ(run(), kFailure);
    EXPECT_EQ(lines(), std::vector<std::string>{"Keine Nutzdaten vorhanden"});
    EXPECT_TRUE(creator.calls.empty());
}

// An empty list is a successful print: status 0 with a begin and an end line, whereas a missing
// list gives kFailure and neither of the two.
TEST_F(PrintLoop, ZeroBlocksPrintNothing) {
    blocks({});
    EXPECT_EQ(run(), 0U);
    EXPECT_TRUE(creator.calls.empty());
    EXPECT_EQ(lines(), (std::vector<std::string>{"Beginne PDF-Erstellung von 0 Nutzdatenbloecken",
                                                 "Beende PDF-Erstellung: Keine Fehler"}));
}

// A single block leaves the file name alone: even the "%t" reaches the creator unreplaced, and no
// ticket is added.
TEST_F(PrintLoop, OneBlockUsesThePatternAsGiven) {
    blocks({"T1"});
    settings.pattern = "/out/%t.pdf";
    EXPECT_EQ(run(), 0U);
    ASSERT_EQ(creator.calls.size(), 1U);
    EXPECT_EQ(creator.calls[0].fileName, "/out/%t.pdf");
    EXPECT_FALSE(creator.calls[0].multipleBlocks);
    EXPECT_EQ(creator.calls[0].count, 1U);
}

TEST_F(PrintLoop, ThreeBlocksOneFilePerBlock) {
    blocks({"T1", "T2", "T3"});
    settings.pattern = "/out/beleg.pdf";
    EXPECT_EQ(run(), 0U);
    ASSERT_EQ(creator.calls.size(), 3U);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(creator.calls[i].index, i);
        EXPECT_EQ(creator.calls[i].count, 3U);
        EXPECT_TRUE(creator.calls[i].multipleBlocks);
        // With several blocks the ticket goes between the name and its extension: index 1 has
        // ticket T2, so "/out/beleg.pdf" becomes "/out/beleg_T2.pdf". The index counts from 0 and
        // the tickets from 1, hence i + 1.
        EXPECT_EQ(creator.calls[i].fileName, "/out/beleg_T" + std::to_string(i + 1) + ".pdf");
    }
    // With a PDF target the host takes the name only.
    settings.target = "ziel";
    // The creator keeps adding to its calls. Without clearing, calls[1] would still be the second
    // call of the first run, with "/out/beleg_T2.pdf".
    creator.calls.clear();
    EXPECT_EQ(run(), 0U);
    EXPECT_EQ(creator.calls[1].fileName, "T2");
}

TEST_F(PrintLoop, SecondOfThreeFailsAndStopsThePrint) {
    blocks({"T1", "T2", "T3"});
    // The answers are used up call by call: block 0 succeeds, block 1 gets the error and block 2
    // is not tried. The creator's own code becomes the result, and the log has no end line for the
    // failed block, only the one for the whole print.
    creator.answers = {0, 610501004};
    EXPECT_EQ(run(), 610501004U);
    ASSERT_EQ(creator.calls.size(), 2U);
    EXPECT_EQ(lines(),
              (std::vector<std::string>{
                  "Beginne PDF-Erstellung von 3 Nutzdatenbloecken", "Beginn PDF-Erstellung des 0-ten Nutzdatenblocks",
                  "Beende PDF-Erstellung des 0-ten Nutzdatenblocks: Keine Fehler",
                  "Beginn PDF-Erstellung des 1-ten Nutzdatenblocks",
                  "Aufruf der PDF-Erstellung ist gescheitert, Fehlercode = RAVO_PRINT_UNGUELTIGER_DATEI_PFAD",
                  "Beende PDF-Erstellung: Fehler sind aufgetreten"}));
}

TEST_F(PrintLoop, ExceptionOfTheCreatorIsCaught) {
    blocks({"T1", "T2", "T3"});
    // Counted from 0, so the second call throws. That call is recorded too, which makes two calls,
    // and the third block is not reached.
    creator.throwAt = 1;
    EXPECT_EQ(run(), kFailure);
    EXPECT_EQ(creator.calls.size(), 2U);
    EXPECT_TRUE(
        wasLogged(4, "Es wurde eine Ausnahme beim Druck erzeugt und gefangen: Seite konnte nicht gesetzt werden"));
    EXPECT_EQ(lines().back(), "Beende PDF-Erstellung: Fehler sind aufgetreten");
}

// Metadata that cannot describe the block makes the print data fail; the
// print request reports it instead of passing it on.
TEST_F(PrintLoop, ExceptionWhileBuildingThePrintDataIsCaught) {
    blocks({"T1", "T2"});
    meta_test::FakeDatenart broken(kavrelrules_54_0::MetaDatenartKeys::keyList());
    // A text stands where the container list is expected. The print data then fails before the
    // creator is asked, so no call is recorded.
    broken.set("ContainerListe", std::string("keine Liste"));
    const MetaValidator brokenValidator(&broken);
    EXPECT_EQ(run(&brokenValidator), kFailure);
    EXPECT_TRUE(creator.calls.empty());
    const auto errors = logged(4);
    ASSERT_EQ(errors.size(), 1U);
    // A search from the back limited to position 0 finds the text only at the very start. The
    // reason after the colon is left open.
    EXPECT_EQ(errors[0].rfind("Es wurde eine Ausnahme beim Druck erzeugt und gefangen: ", 0), 0U);
}

TEST_F(PrintLoop, PrintRequestReportsWhatTheEngineRaises) {
    blocks({"T1"});
    meta_test::FakeDatenart broken(kavrelrules_54_0::MetaDatenartKeys::keyList());
    broken.failOn("/EUER/AnlEÜR801/6000016", "Metadaten nicht lesbar");
    broken.setContainers({});
    // The validator is given the address of the metadata, so the metadata is declared first and
    // outlives it.
    const MetaValidator brokenValidator(&broken);
    ravo::host::HostContext context;
    // An engine that reads the print data itself, since the exception has to arise inside
    // createPdf and travel out through it.
    class Engine : public IPdfCreator {
    public:
        std::uint32_t createPdf(iface::IRequest*, iface::IPrintDaten* printData, ObjectFactory*,
                                const std::map<std::string, std::string>&, const std::string&, bool, int,
                                bool) override {
            // The engine asks the print data about every value.
            std::unique_ptr<iface::IPrintDatenIterator> it(printData->createIterator());
            // Only the lookup counts, so its value is thrown away. It raises at the field named in
            // failOn, and the 0 below is then not returned; the iterator is still freed by its
            // unique_ptr.
            for (; it->hasNext(); it->next()) static_cast<void>(printData->getFeldtyp(it->getIdentifier()));
            return 0;
        }
    } engine;
    EXPECT_EQ(ravo::zal2::printRequest(&context, &request, &settings, &converter, &engine, {}, &brokenValidator),
              kFailure);
    EXPECT_TRUE(wasLogged(4, "Es wurde eine Ausnahme beim Druck erzeugt und gefangen: Metadaten nicht lesbar"));
    // A null creator is answered with the failure status too, not with a crash.
    EXPECT_EQ(ravo::zal2::printRequest(&context, &request, &settings, &converter, nullptr, {}, &brokenValidator),
              kFailure);
}

TEST(PrintClasses, AllFifteenAreRegistered) {
    ObjectFactory factory;
    ravo::zal2::registerPrintClasses(factory);
    const std::vector<std::string> names = factory.registeredNames();
    const std::set<std::string> expected = {"PropertyPublisherAttendant",
                                            "ErklIteratorAttendant",
                                            "EUERGenericIteratorAttendant",
                                            "EUERVorbereitung",
                                            "Bedingung_fuerFABestimmt",
                                            "Bedingung_nichtFuerFABestimmt",
                                            "Bedingung_istVorschau",
                                            "Bedingung_hatKennzahl_istSachbereichswechsel",
                                            "Bedingung_hatKennzahl_keinSachbereichswechsel",
                                            "Bedingung_hatMZI_1",
                                            "Bedingung_hatMZI_1_istSachbereichswechsel",
                                            "Bedingung_hatUSB",
                                            "Bedingung_hatUSB_hatKennzahl",
                                            "Bedingung_hatUSB_hatMZI_1_istSachbereichswechsel",
                                            "Bedingung_mitSendAuthVersendet"};
    // Compared as sets, so the order of registration does not matter, but a missing or an
    // additional name fails. A new print class must be entered in the list above.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
    for (const auto& name : expected) {
        const BaseIntrusivePtr<BaseObject> object = factory.create(name);
        ASSERT_TRUE(object) << name;
        // Each created object must be at least one of the three kinds tested here; a name that
        // yields some other object fails with that name in the message.
        const bool kind =
            dynamic_cast<IteratorAttendant*>(object.get()) != nullptr ||
            dynamic_cast<FormatFixationExternalClass*>(object.get()) != nullptr ||
            dynamic_cast<formatting::finder::FormatConditionalAssignmentPredicate*>(object.get()) != nullptr;
        EXPECT_TRUE(kind) << name;
    }
}

TEST(PrintTemplateInfo, FileNameAndVersion) {
    // The file name and the version are joined by an asterisk.
    EXPECT_EQ(ravo::zal2::makePrintTemplateInfo(ravo::zal2::kPrintTemplateFileName, ravo::zal2::kPrintTemplateVersion),
              "2016_77.xml*6.0");
    EXPECT_TRUE(ravo::zal2::isPlainAscii("T1_2016"));
    EXPECT_FALSE(ravo::zal2::isPlainAscii("Prüfung"));
    // The text with the umlaut is expected back byte for byte as it went in.
    EXPECT_EQ(ravo::zal2::convertUtf8ToAnsi("Prüfung"), "Prüfung");
}

// ---------------------------------------------------------------------------
// Page description.

class PageDescription : public model_test::HostFixture {
protected:
    // Starts from the default profile, so the template setting is the only difference, and makes
    // the result the active one.
    void setting(const std::string& value) {
        ravo::host::HostProfile profile = ravo::host::HostProfile::defaults();
        profile.settings[ravo::zal2::kDruckvorlageSettingKey] = value;
        ravo::host::setActiveProfile(profile);
    }
    bool describe(std::string& out) {
        return PrintUtils::getPageDescription(&context, ravo::zal2::kEmbeddedPrintTemplate,
                                              ravo::zal2::kEmbeddedPrintTemplateCompressedSize,
                                              ravo::zal2::kEmbeddedPrintTemplateSize, out);
    }
    // Called with no context, which still yields the built-in template, so it serves as a
    // reference apart from the fixture's context.
    static std::string embedded() {
        std::string out;
        EXPECT_TRUE(PrintUtils::getPageDescription(nullptr, ravo::zal2::kEmbeddedPrintTemplate,
                                                   ravo::zal2::kEmbeddedPrintTemplateCompressedSize,
                                                   ravo::zal2::kEmbeddedPrintTemplateSize, out));
        return out;
    }
    ravo::host::HostContext context;
};

TEST_F(PageDescription, WithoutSettingTheEmbeddedTemplate) {
    // The old content shows that the result replaces the text rather than being appended to it.
    std::string out = "alt";
    EXPECT_TRUE(describe(out));
    EXPECT_EQ(out.size(), ravo::zal2::kEmbeddedPrintTemplateSize);
    EXPECT_EQ(out.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0U);
    // The setting is unknown to the host; the empty text is no file.
    EXPECT_TRUE(wasLogged(4, "Die in den Einstellungen uebergebene Druckvorlage konnte nicht ausgelesen werden"));
    EXPECT_FALSE(wasLogged(2, "ravo::zal2::PrintUtils::getPageDescription  Externe Druckvorlage verwendet"));
}

TEST_F(PageDescription, TemplateTextInTheSetting) {
    // Blanks before the XML preamble do not turn the text into a file path, and they are kept in
    // the result.
    setting("  <?xml version=\"1.0\"?><ravoprint/>");
    std::string out;
    EXPECT_TRUE(describe(out));
    EXPECT_EQ(out, "  <?xml version=\"1.0\"?><ravoprint/>");
    EXPECT_TRUE(wasLogged(2, "ravo::zal2::PrintUtils::getPageDescription  Externe Druckvorlage verwendet"));
}

TEST_F(PageDescription, TemplateFileNamedInTheSetting) {
    const std::string path = ::testing::TempDir() + "vorlage_test.xml";
    {
        // The inner block closes the file, so its content is written out before describe() reads
        // it.
        std::ofstream file(path, std::ios::binary);
        file << "<?xml version=\"1.0\"?><ravoprint/>";
    }
    setting(path);
    std::string out;
    EXPECT_TRUE(describe(out));
    EXPECT_EQ(out, "<?xml version=\"1.0\"?><ravoprint/>");
    EXPECT_TRUE(wasLogged(2,
                          "Die in den Einstellungen uebergebene Druckvorlage enthaelt keine XML-Praeambel. "
                          "Interpretiere sie als Dateipfad."));
    std::remove(path.c_str());
    // A missing file: the setting's text itself, nothing logged about the path.
    ravo::host::hostLogger().clear();
    EXPECT_TRUE(describe(out));
    EXPECT_EQ(out, path);
    EXPECT_FALSE(wasLogged(2,
                           "Die in den Einstellungen uebergebene Druckvorlage enthaelt keine XML-Praeambel. "
                           "Interpretiere sie als Dateipfad."));
}

TEST_F(PageDescription, DamagedEmbeddedTemplateGivesNoText) {
    // Only the first 100 bytes of the compressed template are kept, while the full unpacked size
    // is still asked for. Unpacking fails, and the old text is emptied rather than left standing.
    const std::vector<std::uint8_t> damaged(ravo::zal2::kEmbeddedPrintTemplate,
                                            ravo::zal2::kEmbeddedPrintTemplate + 100);
    std::string out = "alt";
    EXPECT_FALSE(PrintUtils::getPageDescription(&context, damaged.data(), damaged.size(),
                                                ravo::zal2::kEmbeddedPrintTemplateSize, out));
    EXPECT_EQ(out, "");
    // The intact template still unpacks to its full size afterwards, so the failed call leaves
    // nothing behind that disturbs the next.
    EXPECT_EQ(embedded().size(), ravo::zal2::kEmbeddedPrintTemplateSize);
}

}  // namespace
