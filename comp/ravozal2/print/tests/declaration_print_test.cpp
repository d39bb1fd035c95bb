// The bundled example declarations printed through the host's print engine
// with the embedded template and the module's print classes, read back with
// pdftotext.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PrintTestSupport.h"
#include "comp/ravozal2/print/PrintOperation.h"
#include "host/print2/tests/PrintTestSupport.h"
#include "io/ErklaerungssteuerReader.h"
#include "ravo/host/HostObjects.h"
#include "ravo/print2/HaruPdfCreator.h"

using namespace print_test;
using printtest::lineWith;
using printtest::fileText;
using printtest::pdfPages;

namespace {

std::string exampleText(const std::string& name) {
    const char* root = std::getenv("RAVO_TEST_DATA");
    return fileText(std::string(root != nullptr ? root : ".") + "/examples/" + name);
}

struct Example {
    std::string file;
    std::uint32_t mode;  // 0 fields by number, 1 fields by form
};

const Example kEinzelunternehmen{"euer2016_einzelunternehmen.xml", 0};
const Example kPersonengesellschaft{"euer2016_personengesellschaft.xml", 1};

class ExamplePrint : public model_test::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        directory = ::testing::TempDir() + "euer2016_print_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ::mkdir(directory.c_str(), 0700);
        settings.pattern = directory + "/euer2016.pdf";
    }
    void TearDown() override {
        for (const auto& file : files) std::remove(file.c_str());
        ::rmdir(directory.c_str());
        HostFixture::TearDown();
    }
    // Reads the examples into the request's block list.
    void read(const std::vector<Example>& examples) {
        auto list = std::make_unique<ravo::zal2::ZALNutzdatenListe>();
        for (const Example& example : examples) {
            auto block = std::make_unique<ZALErklDaten>();
            ravo::zal2::ErklaerungssteuerReader reader(nullptr);
            ASSERT_EQ(reader.readErklXmlDaten(*block, example.mode, exampleText(example.file), &tableMetadata()), 0U)
                << example.file << ": " << reader.getErrorText();
            list->add(std::move(block));
        }
        request.nutzdaten = std::move(list);
    }
    // Prints the request; the pages of each file written.
    std::vector<std::vector<std::string>> print() {
        ravo::print2::HaruPdfCreator creator;
        EXPECT_EQ(ravo::zal2::printRequest(&context, &request, &settings, &converter, &creator, {}, &validator), 0U)
            << creator.lastError();
        files = creator.writtenFiles();
        std::vector<std::vector<std::string>> documents;
        for (const auto& file : files) documents.push_back(pdfPages(fileText(file)));
        return documents;
    }
    static std::string joined(const std::vector<std::string>& pages) {
        std::string all;
        for (const auto& page : pages) all += page;
        return all;
    }

    std::string directory;
    ravo::host::HostContext context;
    ravo::host::Request request{""};
    PrintSettings settings;
    TaxNumberConverter converter;
    MetaValidator validator{&tableMetadata()};
    std::vector<std::string> files;
};

TEST_F(ExamplePrint, SoleTraderLivePrint) {
    read({kEinzelunternehmen});
    const auto documents = print();
    ASSERT_EQ(files, std::vector<std::string>{directory + "/euer2016.pdf"});
    const auto& pages = documents.at(0);
    ASSERT_GE(pages.size(), 2U);
    const std::string all = joined(pages);
    {
        // Left beside the test for a person to open.
        std::ofstream copy("euer2016_einzelunternehmen.pdf", std::ios::binary);
        copy << fileText(files[0]);
    }

    // Header of every page: taxpayer's name, tax number in print form, period and page.
    const std::string total = std::to_string(pages.size());
    for (std::size_t p = 0; p < pages.size(); ++p) {
        EXPECT_NE(pages[p].find("Müller Jürgen"), std::string::npos) << p;
        EXPECT_NE(pages[p].find("Steuernummer 198/123/45675"), std::string::npos) << p;
        EXPECT_NE(pages[p].find("2016 Seite " + std::to_string(p + 1) + " von " + total), std::string::npos) << p;
    }
    EXPECT_NE(pages[0].find("Finanzamt Musterstadt-Nord"), std::string::npos);
    EXPECT_NE(pages[0].find("Zur Vorlage beim Finanzamt"), std::string::npos);
    EXPECT_EQ(all.find("Vorschau"), std::string::npos);
    EXPECT_EQ(all.find("Testfall"), std::string::npos);

    // Values at their form lines, formatted: money, dates, yes/no, legal form, tax number.
    EXPECT_NE(lineWith(all, {"14", "Umsatzsteuerpflichtige Betriebseinnahmen", "112", "42.500,00"}), "") << all;
    EXPECT_NE(lineWith(all, {"16", "Vereinnahmte Umsatzsteuer", "140", "8.075,00"}), "");
    EXPECT_NE(lineWith(all, {"37", "Miete und Pacht für Geschäftsräume und betrieblich", "150", "890,12"}), "");
    EXPECT_NE(lineWith(all, {"4", "Beginn des Wirtschaftsjahres", "131", "01.01.2016"}), "");
    EXPECT_NE(lineWith(all, {"9", "Betrieb im Kalenderjahr/Wirtschaftsjahr veräußert", "Ja"}), "");
    EXPECT_NE(lineWith(all, {"10", "Im Kalenderjahr/Wirtschaftsjahr Grundstücke/", "Ja"}), "");
    EXPECT_NE(lineWith(all, {"7", "Zuordnung zur Einkunftsart", "103", "Selbständige Arbeit"}), "");
    EXPECT_NE(lineWith(all, {"6", "Rechtsform des Betriebs", "Angehörige(r) der freien"}), "");
    // A value of several parts breaks after its slashes, never inside a word.
    EXPECT_NE(all.find("Ehemann/Lebenspartner(in)"), std::string::npos) << all;
    EXPECT_NE(all.find("A/Gesellschaft/Körperschaft"), std::string::npos) << all;
    EXPECT_NE(all.find("198/123/45675"), std::string::npos);
    // The rows of a list in their order, each with its own values.
    EXPECT_LT(all.find("Übersetzungssoftware"), all.find("Büromöbel"));
    EXPECT_LT(all.find("2.500,00"), all.find("1.500,00"));
    EXPECT_NE(lineWith(all, {"80", "Korrigierter Gewinn/Verlust", "290", "32.075,00"}), "");
    EXPECT_NE(all.find("Grundstück Lindenweg"), std::string::npos);
    // The interest added back in the annex SZE reaches the taxable profit of the main form.
    EXPECT_NE(lineWith(all, {"26", "Nicht abziehbare Schuldzinsen", "325,50"}), "");
    EXPECT_NE(lineWith(all, {"83", "Hinzurechnungsbetrag nach § 4 Absatz 4a EStG", "271", "325,50"}), "");
    EXPECT_NE(lineWith(all, {"85", "Anzusetzender steuerpflichtiger Gewinn/Verlust", "32.400,50"}), "");
    // Each annex begins a page of its own.
    ASSERT_EQ(pages.size(), 4U);
    EXPECT_NE(pages[2].find("Anlage AVEÜR"), std::string::npos);
    EXPECT_NE(pages[3].find("Anlage SZE"), std::string::npos);
    // Footer: copyright and program version, signature block on the last page.
    EXPECT_NE(all.find("(C) Probeprogramm 2017 gedruckt mit RaVo-Print 1.0.0/ravo_euer2016 43.2.4"), std::string::npos);
    EXPECT_NE(pages.back().find("Datum, Unterschrift(en)"), std::string::npos);
    EXPECT_NE(pages.back().find("Steuerbüro Weiß"), std::string::npos);
    EXPECT_EQ(pages.front().find("Datum, Unterschrift(en)"), std::string::npos);
}

// Fields whose neighbours on the form are easily confused: each value must stand beside the label of its own
// field (form line, label, Kennzahl where the field has one, value). A field without a label of its own prints
// its form line and number instead.
TEST_F(ExamplePrint, FieldsPrintBesideTheirOwnLabels) {
    struct Case {
        const char* field;
        std::vector<std::string> line;
    };
    const std::vector<Case> cases = {
        {"6000023", {"2", "Straße und Hausnummer des Betriebs", "Hauptstraße 12"}},
        {"6000017", {"5", "Art des Betriebes", "100", "Übersetzungsbüro"}},
        {"6002201", {"31", "Sonderabschreibungen nach § 7g EStG", "134", "800,00"}},
        {"6003201", {"37", "Miete und Pacht für Geschäftsräume und betrieblich", "150", "890,12"}},
        {"6003901", {"40", "Aufwendungen für Telekommunikation", "280", "1.150,00"}},
        {"6007302", {"73", "Hinzurechnung der Investitionsabzugsbeträge", "180", "250,00"}},
        {"6007305", {"73", "Das einzelne Wirtschaftsgut", "Übersetzungssoftware"}},
        {"6007306", {"73", "Tatsächliche Anschaffungs-/Herstellungskosten", "2.500,00"}},
        {"6007012", {"3", "Anschaffungs-/Herstellungskosten/Einlagewert", "10.000,00"}},
        {"6007013", {"3", "Summe Anschaffungs-/Herstellungskosten/Einlagewert", "100", "14.000,00"}},
        {"6013001", {"14", "Überentnahmen der vorangegangenen Wirtschaftsjahre", "310", "1.500,00"}},
        // Labels taken from the table of the expense lines, from the rule messages and from the sources
        // of the other annexes.
        {"6001701", {"26", "Bezogene Fremdleistungen", "110", "6.400,00"}},
        {"6004801", {"43", "Rechts- und Steuerberatung, Buchführung", "194", "1.800,00"}},
        {"6004402", {"45", "Beiträge, Gebühren, Abgaben und Versicherungen", "223", "950,00"}},
        {"6004303", {"48", "Übrige Schuldzinsen", "234", "2.600,00"}},
        {"6005001", {"49", "Gezahlte Vorsteuerbeträge", "185", "2.850,00"}},
        {"6004901", {"52", "Übrige unbeschränkt abziehbare Betriebsausgaben", "183", "2.159,88"}},
        {"6002101", {"30", "AfA auf bewegliche Wirtschaftsgüter", "130", "400,00"}},
        {"6000604", {"8", "Zuordnung zum Betriebsinhaber", "104", "Steuerpflichtige Person/"}},
        {"6005501", {"71", "Summe der Betriebseinnahmen (Übertrag aus Zeile 22)", "50.575,00"}},
        {"6006706", {"78", "Wert", "1.250,00"}},
        {"6006601", {"94", "Entnahmen einschließlich Sach-, Leistungs- und", "122", "36.000,00"}},
        {"6000033", {"Telefon", "0211123456"}},
    };
    read({kEinzelunternehmen});
    const auto documents = print();
    const std::string all = joined(documents.at(0));
    for (const Case& c : cases) {
        EXPECT_NE(lineWith(all, c.line), "") << c.field << "\n" << all;
    }
}

TEST_F(ExamplePrint, PartnershipPrintsEachParticipant) {
    read({kPersonengesellschaft});
    const auto documents = print();
    const std::string all = joined(documents.at(0));
    EXPECT_NE(all.find("Öztürk & Weiß GbR"), std::string::npos);
    EXPECT_NE(all.find("Steuernummer 181/815/08155"), std::string::npos);
    EXPECT_NE(all.find("Finanzamt Probstadt Außenstelle Süd"), std::string::npos);
    EXPECT_NE(all.find("Telenummer: 0211 123456"), std::string::npos);
    EXPECT_NE(lineWith(all, {"6", "Rechtsform des Betriebs", "Gesellschaft des"}), "");
    EXPECT_NE(lineWith(all, {"10", "Im Kalenderjahr/Wirtschaftsjahr Grundstücke/", "Nein"}), "");
    EXPECT_NE(all.find("Anlage SE, Beteiligte(r) 1 · Anna Öztürk"), std::string::npos);
    EXPECT_NE(all.find("Anlage SE, Beteiligte(r) 2 · Bernd Weiß"), std::string::npos);
    EXPECT_NE(all.find("Anlage ER, Beteiligte(r) 2 · Bernd Weiß"), std::string::npos);
    EXPECT_EQ(all.find("Anlage ER, Beteiligte(r) 1"), std::string::npos);
    // Every page after the first names its form, and on a participant's annex the participant; the first field
    // of each Sachbereich names its Sachbereich and the participant.
    const auto& pages = documents.at(0);
    const std::vector<std::string> owners = {"Anlage EÜR", "Anlage SE · Beteiligte(r) 1 · Anna Öztürk",
                                             "Anlage SE · Beteiligte(r) 2 · Bernd Weiß",
                                             "Anlage ER · Beteiligte(r) 2 · Bernd Weiß"};
    std::size_t owner = 0;
    for (std::size_t p = 1; p < pages.size(); ++p) {
        while (owner < owners.size() && pages[p].find(owners[owner]) == std::string::npos) ++owner;
        EXPECT_LT(owner, owners.size()) << "page " << p + 1 << ":\n" << pages[p];
    }
    EXPECT_EQ(owner, owners.size() - 1);
    EXPECT_NE(all.find("Sachbereich 50 (Schlüssel 99), Beteiligte(r) 2"), std::string::npos);
    EXPECT_NE(all.find("Sachbereich 20 (Schlüssel 99)\n"), std::string::npos);
    EXPECT_NE(lineWith(all, {"4", "(Firmen-) Name des Beteiligten", "010", "Anna Öztürk"}), "");
    // The participant's tax number in print form; the stored form is too wide for the small Kennzahl value
    // under its Kennzahl and is left out there rather than run into the value box.
    EXPECT_NE(lineWith(all, {"5", "Steuernummer des Beteiligten", "012", "181/246/80138"}), "");
    EXPECT_EQ(all.find("9181024680138"), std::string::npos);
    EXPECT_NE(lineWith(all, {"7", "Vergütungen für die Tätigkeit im Dienst der Gesellschaft", "200", "18.000,00"}), "");
    EXPECT_NE(lineWith(all, {"20", "Gesamtsumme der gewinnwirksamen Erhöhungen", "810", "-3.000,00"}), "");
}

// Each participant's profit (SE lines 71 to 85) stands under a heading of its own after the special
// expenses, as the main form's profit does.
TEST_F(ExamplePrint, ParticipantsProfitStandsUnderItsOwnHeading) {
    read({kPersonengesellschaft});
    const std::string all = joined(print().at(0));
    for (const char* participant : {"Anlage SE, Beteiligte(r) 1", "Anlage SE, Beteiligte(r) 2"}) {
        SCOPED_TRACE(participant);
        const auto form = all.find(participant);
        ASSERT_NE(form, std::string::npos);
        const auto expenses = all.find("\nSonderbetriebsausgaben\n", form);
        const auto lastExpense = all.find("64 Summe der Sonderbetriebsausgaben", form);
        const auto heading = all.find("\nErmittlung des Gewinns\n", form);
        const auto firstProfitLine = all.find("71 Summe der Sonderbetriebseinnahmen (Übertrag)", form);
        ASSERT_NE(firstProfitLine, std::string::npos);
        EXPECT_LT(expenses, lastExpense);
        EXPECT_LT(lastExpense, heading);
        EXPECT_LT(heading, firstProfitLine);
    }
}

// The last page says who helped prepare the declaration, and says nothing of it when no one did.
TEST_F(ExamplePrint, PreparerLineOnlyWhereThereIsAPreparer) {
    struct Case {
        Example example;
        std::string line;  // empty: no preparer
    };
    const Case cases[] = {
        {kEinzelunternehmen, "Bei der Anfertigung hat mitgewirkt: Steuerbüro Weiß Telefon: 0211123456"},
        {kPersonengesellschaft, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.example.file);
        read({c.example});
        const auto documents = print();
        const std::string all = joined(documents.at(0));
        if (c.line.empty()) {
            EXPECT_EQ(all.find("mitgewirkt"), std::string::npos) << documents.at(0).back();
        } else {
            EXPECT_NE(documents.at(0).back().find(c.line), std::string::npos) << documents.at(0).back();
        }
    }
}

TEST_F(ExamplePrint, PreviewOfATestCase) {
    read({kEinzelunternehmen});
    settings.preview = true;
    settings.record.testMark = "700000004";
    const auto documents = print();
    const auto& pages = documents.at(0);
    const std::string all = joined(pages);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        EXPECT_NE(pages[p].find("*** Testfall ***"), std::string::npos) << p;
        EXPECT_NE(pages[p].find("-- Vorschau - Vorschau - Vorschau --"), std::string::npos) << p;
    }
    // The footer of a preview carries the notice in place of the copyright.
    EXPECT_NE(all.find("-- Vorschau - Vorschau - Vorschau -- gedruckt mit RaVo-Print"), std::string::npos);
    EXPECT_EQ(all.find("Zur Vorlage beim Finanzamt"), std::string::npos);
    EXPECT_EQ(all.find("(C) Probeprogramm 2017"), std::string::npos);
}

// The host's footer text stands on every page above the copyright and the program version.
TEST_F(ExamplePrint, FooterCarriesTheHostsFooterText) {
    read({kEinzelunternehmen});
    settings.footer = "Steuerbüro Weiß, Lindenweg 7, 12345 Musterstadt";
    const auto documents = print();
    const auto& pages = documents.at(0);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const auto footer = pages[p].find("Steuerbüro Weiß, Lindenweg 7, 12345 Musterstadt");
        const auto copyright = pages[p].find("(C) Probeprogramm 2017 gedruckt mit RaVo-Print");
        ASSERT_NE(footer, std::string::npos) << p << "\n" << pages[p];
        EXPECT_LT(footer, copyright) << p;
    }
}

TEST_F(ExamplePrint, SignedCaseIsTheTaxpayersCopy) {
    read({kEinzelunternehmen});
    settings.record.signedFlag = true;
    settings.record.transmissionTime = "20170315093000";
    const auto documents = print();
    const auto& pages = documents.at(0);
    EXPECT_NE(pages[0].find("Für Ihre Unterlagen"), std::string::npos);
    EXPECT_NE(pages[0].find("am 15.03.2017 um 09:30:00 Uhr"), std::string::npos);
    EXPECT_NE(pages.back().find("Hinweis bei Authentifizierung"), std::string::npos);
    EXPECT_EQ(joined(pages).find("Datum, Unterschrift(en)"), std::string::npos);
}

TEST_F(ExamplePrint, OneFilePerDataBlockNamedByTicket) {
    read({kEinzelunternehmen, kPersonengesellschaft});
    const auto documents = print();
    ASSERT_EQ(files, (std::vector<std::string>{directory + "/euer2016_EUER-2016-0001.pdf",
                                               directory + "/euer2016_EUER-2016-0002.pdf"}));
    EXPECT_NE(joined(documents[0]).find("Müller Jürgen"), std::string::npos);
    EXPECT_EQ(joined(documents[0]).find("Öztürk"), std::string::npos);
    EXPECT_NE(joined(documents[1]).find("Anna Öztürk"), std::string::npos);
}

}  // namespace
