/*
 * Tests the embedded template first as text and then in use. inflated() unpacks the module's bytes
 * for every test; the text tests compare them with the file and search them by regular expression,
 * and the last test renders them with a small set of values and searches the text of the PDF
 * pages. The numbers of layouts, outputs and variables are fixed here, so a change to the template
 * that alters them must change this file too.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "comp/ravozal2/print/template/EmbeddedPrintTemplate.h"
#include "host/print2/tests/PrintTestSupport.h"
#include "ravo/print2/PrintEngine.h"

using namespace printtest;

namespace {

// zlib's uncompress does not grow its target, so the string gets the full inflated size
// beforehand. length goes in as the room available and comes back as the bytes written.
std::string inflated() {
    std::string text(ravo::zal2::kEmbeddedPrintTemplateSize, '\0');
    uLongf length = static_cast<uLongf>(text.size());
    const int status = uncompress(reinterpret_cast<Bytef*>(text.data()), &length, ravo::zal2::kEmbeddedPrintTemplate,
                                  static_cast<uLong>(ravo::zal2::kEmbeddedPrintTemplateCompressedSize));
    // EXPECT and not ASSERT, because ASSERT may be used just in functions that return void.
    EXPECT_EQ(status, Z_OK);
    // Cuts the text to what was really written, so a short stream shows up as a difference in the
    // comparison and not as trailing zero bytes.
    text.resize(length);
    return text;
}

// The path starts at RAVO_TEST_DATA, or at the working directory if that is not set. Binary mode
// keeps the CRLF line ends as they are in the file. A file that cannot be opened yields the empty
// text, and the comparison then fails.
std::string committedFile() {
    const char* root = std::getenv("RAVO_TEST_DATA");
    std::ifstream in(std::string(root != nullptr ? root : ".") + "/comp/ravozal2/print/template/2016_77.xml",
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns what the first capture group matched, in text order and with duplicates kept. A pattern
// therefore needs exactly the wanted part in its first group; further grouping is written as
// (?:...).
std::vector<std::string> all(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) {
        found.push_back((*it)[1].str());
    }
    return found;
}

TEST(PrintTemplate, EmbeddedBytesInflateToTheCommittedTemplate) {
    // The two bytes of a zlib header: 0x78 for deflate with a 32 KiB window, 0xDA for the highest
    // compression level. Packing the template with another level would fail here even if the text
    // were the same.
    EXPECT_EQ(ravo::zal2::kEmbeddedPrintTemplate[0], 0x78);
    EXPECT_EQ(ravo::zal2::kEmbeddedPrintTemplate[1], 0xDA);
    const std::string text = inflated();
    EXPECT_EQ(text, committedFile());
    // rfind with position 0 can match just at the start, so this tests how the text begins without
    // searching the rest.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", 0), 0U);
    EXPECT_NE(
        text.find(R"~(<ravoprint template="euer" kx-veranlagungszeitraum="2016" kx-datenart="77" kx-label="6.0">)~"),
        std::string::npos);
    EXPECT_EQ(text.find("\n\n"), std::string::npos);  // CRLF throughout
    EXPECT_EQ(std::string(ravo::zal2::kPrintTemplateFileName) + "*" + ravo::zal2::kPrintTemplateVersion,
              "2016_77.xml*6.0");
}

TEST(PrintTemplate, VocabularyOfLayoutsOutputsAndVariables) {
    const std::string text = inflated();
    // The "<" directly before the element name keeps this pattern from also finding the
    // conditional layouts, whose element name ends in the same word.
    const auto plain = all(text, R"~(<vorlage id="([^"]+)")~");
    const auto conditional = all(text, R"~(<bedingtevorlage id="([^"]+)")~");
    // The line of who helped prepare the declaration is a choice: it prints only when someone did. A group's
    // fields after a sub-group have a heading of their own, the return to the group.
    EXPECT_EQ(plain.size(), 25U);
    // The set drops duplicates, so an equal size proves that no id is given twice.
    EXPECT_EQ(std::set<std::string>(plain.begin(), plain.end()).size(), 25U);
    EXPECT_EQ(conditional.size(), 17U);
    for (const char* id : {"vorlage_seitenraender", "neuerMzi", "neuerUntersachbereich", "Ende_des_Ausdrucks",
                           "blockEbene_6", "blockEbene_6_ueberschrift", "blockFortsetzung_ueberschrift",
                           "erlaeuternderText"}) {
        EXPECT_NE(std::find(plain.begin(), plain.end(), id), plain.end()) << id;
    }
    EXPECT_NE(std::find(conditional.begin(), conditional.end(), "vorlage_block1040"), conditional.end());
    const auto outputs = all(text, R"~(<ausgabe vorlageRef="([^"]+)")~");
    // ASSERT, since front() and back() below need a vector that is not empty.
    ASSERT_EQ(outputs.size(), 19U);
    EXPECT_EQ(outputs.front(), "vorlage_nichtFA_hinweis");
    EXPECT_EQ(outputs.back(), "vorlage_hashcode");
    const auto exports = all(text, R"~(exportvariablen="([^"]+)")~");
    ASSERT_EQ(exports.size(), 1U);
    EXPECT_EQ(exports[0].rfind("export.meta.programmversion,steuernummer_oder_ordnungsbegriff_seite1,", 0), 0U);
    // Twelve commas separate thirteen names.
    EXPECT_EQ(std::count(exports[0].begin(), exports[0].end(), ','), 12);
    const auto globalsBegin = text.find("<globalevariablen>");
    const auto globalsEnd = text.find("</globalevariablen>");
    // The 25 global variables of the print, and the print texts of yes/no values.
    const auto globals = all(text.substr(globalsBegin, globalsEnd - globalsBegin), R"~(<variable varname="([^"]+)")~");
    EXPECT_EQ(globals.size(), 27U);
    // These two must come last, and in this order.
    EXPECT_EQ(std::vector<std::string>(globals.end() - 2, globals.end()),
              (std::vector<std::string>{"k_true_drucktext", "k_false_drucktext"}));
    // In a raw string the backslashes are part of the text sought: the template writes the period
    // as a plain ${...} and the two page values as \${...}.
    EXPECT_NE(
        text.find(
            R"~(varstringwert="${export.meta.veranlagungszeitraum} Seite \${haru.seitennummer} von \${haru.seitengesamt}")~"),
        std::string::npos);

    // Every class the template names is the engine's or one the module registers.
    const std::set<std::string> known = {"PropertyPublisherAttendant",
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
                                         "Bedingung_mitSendAuthVersendet",
                                         "FormatTemplateRendererIndexed",
                                         "Bedingung_istWahr",
                                         "Bedingung_variablenWert",
                                         "Bedingung_istGesetzt",
                                         "Bedingung_arithmetisch"};
    // The three places a class can be named share one pattern. The alternatives do not capture, so
    // the class name is the sole result, and it is shown when the check fails.
    for (const auto& name :
         all(text, R"~((?:komponente name="[^"]+" klassenname|fixierungsklasse klassenname|auswerten)="([^"]+)")~")) {
        EXPECT_EQ(known.count(name), 1U) << name;
    }
    // Every conditional layout ends with an alternative that always holds.
    for (const auto& id : conditional) {
        // The closing quote belongs to the search text, so an id that is merely the beginning of
        // another one does not match it.
        const auto begin = text.find("<bedingtevorlage id=\"" + id + "\"");
        const auto end = text.find("</bedingtevorlage>", begin);
        const std::string body = text.substr(begin, end - begin);
        // The results are in text order, so back() is the last alternative of this layout.
        EXPECT_EQ(all(body, R"~(auswerten="([^"]+)")~").back(), "Bedingung_istWahr") << id;
    }
}

// GoogleTest builds a new fixture object for each test, so factory and data start fresh.
class SmallDeclaration : public ::testing::Test {
protected:
    void SetUp() override {
        // The transcript lives outside the fixture and would otherwise carry entries over from an
        // earlier test.
        transcript().clear();
        registerStandIns(factory);
    }
    // Adds one value to the print data. usb is the participant's number, and the default -2 stands
    // for none, as the fixation skips negative numbers. The second index tells repeated rows of
    // one field apart.
    void add(const std::string& name, const std::string& value, const std::string& sbKz = "",
             std::vector<int> indices = {1, 1}, int usb = -2, const std::string& type = "String") {
        Value v;
        v.name = name;
        v.value = value;
        v.sbKz = sbKz;
        v.indices = std::move(indices);
        v.usb = usb;
        v.feldtyp = type;
        data.values.push_back(v);
    }
    ObjectFactory factory;
    PrintDaten data;
};

TEST_F(SmallDeclaration, PrintsEveryFormWithItsValuesAtTheirFormLines) {
    add("/EUER/AnlEÜR801/6000016", "Müller");
    add("/EUER/AnlEÜR801/6000011", "Jürgen");
    add("/EUER/AnlEÜR801/6000022", "Büroservice – Straße & Söhne");
    add("/EUER/AnlEÜR801/6000502", "1", "15/111", {1, 1}, -2, "Ja");
    add("/EUER/AnlEÜR801/6000101", "12.345,67", "20/111", {1, 1}, -2, "GeldBetragMitCent");
    add("/EUER/AnlEÜR801/6001201", "12.345,67", "20/159", {1, 1}, -2, "GeldBetragMitCent");
    add("/EUER/AnlEÜR802/6003201", "890,12", "25/150", {1, 1}, -2, "GeldBetragMitCent");
    add("/EUER/AnlEÜR803/6007305", "Software für Büro & Lager (€ 500)", "", {1, 1});
    add("/EUER/AnlEÜR803/6007306", "500,00", "", {1, 1});
    // The same field as above with the second index raised to 2: a second row, which must print
    // after the first.
    add("/EUER/AnlEÜR803/6007305", "Zweites Wirtschaftsgut", "", {1, 2});
    add("/AVEUER/AnlEÜRAnlV811/6007011", "Grundstück Süd", "", {1, 1});
    add("/AVEUER/AnlEÜRAnlV811/6007012", "10.000,00", "", {1, 1});
    add("/SZE/AnlSZE821/6013001", "1.500,00", "41/310");
    // Two participants have an annex SE, but just the second has an annex ER. The headings checked
    // below depend on this difference.
    add("/SE/SE_Beteiligter/6300001", "Gesellschafterin Öztürk", "50/010", {1, 1}, 1);
    add("/SE/SE_Beteiligter/6300001", "Gesellschafter Weiß", "50/010", {1, 1}, 2);
    add("/SE/SE_Gewinnermittlung_Sonderbetriebseinnahmen/6300010", "2.000,00", "51/200", {1, 1}, 2);
    add("/ER/ER_Beteiligter/6600001", "Gesellschafter Weiß", "55/010", {1, 1}, 2);
    add("/ER/Mehrbetraege/Gesamtsumme/6600810", "300,00", "55/810", {1, 1}, 2);

    ravo::print2::PrintEngine engine;
    // Renders the bytes built into the module, not the file, so the test covers what the program
    // really uses.
    const std::string pdf = engine.render(inflated(), &data, &factory);
    {
        // Left beside the test for a person to open.
        std::ofstream out("euer2016_beispiel.pdf", std::ios::binary);
        // Written by length, because a PDF may contain zero bytes.
        out.write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
    }
    const auto pages = pdfPages(pdf);
    // The engine's own count must agree with the pages found in the PDF. ASSERT stops the test
    // here, as the checks below index pages.
    ASSERT_EQ(static_cast<int>(pages.size()), engine.pageCount());
    ASSERT_GE(pages.size(), 6U);
    // Hides the helper all() for the rest of this test. The pages are joined without a separator,
    // so their order in the text is the page order.
    std::string all;
    for (const auto& page : pages) all += page;

    for (const char* heading :
         {"Anlage EÜR – Einnahmenüberschussrechnung", "Allgemeine Angaben und Betriebseinnahmen", "Betriebsausgaben",
          "Anlage AVEÜR – Anlageverzeichnis", "Anlage SZE", "Anlage SE, Beteiligte(r) 1 – Sonderbetriebseinnahmen",
          "Anlage SE, Beteiligte(r) 2 – Sonderbetriebseinnahmen", "Anlage ER, Beteiligte(r) 2 – Ergänzungsrechnung",
          "– Ende des Ausdrucks –"}) {
        EXPECT_NE(all.find(heading), std::string::npos) << heading;
    }
    // Participant 1 has no value in the annex ER, so no heading may appear for it.
    EXPECT_EQ(all.find("Anlage ER, Beteiligte(r) 1"), std::string::npos);
    // Form line, label, Kennzahl and value on one line.
    EXPECT_NE(lineWith(all, {"11", "Betriebseinnahmen als umsatzsteuerlicher Kleinunternehmer", "111", "12.345,67"}),
              "")
        << pages[0];
    // The number after the slash in the added value returns on the printed line: "25/150" gives
    // 150 beside 890,12, and "41/310" below gives 310 beside 1.500,00.
    EXPECT_NE(lineWith(all, {"37", "Miete und Pacht für Geschäftsräume und betrieblich", "150", "890,12"}), "");
    EXPECT_NE(lineWith(all, {"14", "Überentnahmen der vorangegangenen Wirtschaftsjahre", "310", "1.500,00"}), "");
    EXPECT_NE(lineWith(all, {"1", "Name", "Müller"}), "");
    // The search text stops before the last word of the value, so a line break at that point does
    // not matter.
    EXPECT_NE(all.find("Büroservice – Straße &"), std::string::npos);
    EXPECT_NE(all.find("Software für Büro & Lager"), std::string::npos);
    EXPECT_NE(all.find("€"), std::string::npos);
    // The row with index 1 has to print before the row with index 2.
    EXPECT_LT(all.find("Software für Büro & Lager"), all.find("Zweites Wirtschaftsgut"));
    EXPECT_NE(all.find("Gesellschafterin Öztürk"), std::string::npos);
    // Page-fixed outputs: tax number, names, page numbers with the final count, signature block on the last page.
    const std::string total = std::to_string(pages.size());
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // p starts at 0 and the printed number at 1: with six pages the first shows "2016 Seite 1
        // von 6". The total must already be right on the first page, although it is known just
        // after the last one.
        EXPECT_NE(pages[p].find("2016 Seite " + std::to_string(p + 1) + " von " + total), std::string::npos) << p;
        // None of the values added above holds this number, so it has to come from the print
        // data's own header and pass through the tax number step.
        EXPECT_NE(pages[p].find("Steuernummer 181/815/08155"), std::string::npos) << p;
        EXPECT_NE(pages[p].find("Müller Jürgen"), std::string::npos) << p;
    }
    EXPECT_NE(pages[0].find("Finanzamt Musterstadt"), std::string::npos);
    EXPECT_NE(pages[0].find("Zur Vorlage beim Finanzamt"), std::string::npos);
    EXPECT_NE(pages.back().find("Versicherung"), std::string::npos);
    EXPECT_NE(pages.back().find("Datum, Unterschrift(en)"), std::string::npos);
    // The signature block may not stand on the first page. This differs from the last page because
    // at least six pages were required above.
    EXPECT_EQ(pages.front().find("Datum, Unterschrift(en)"), std::string::npos);
}

}  // namespace
