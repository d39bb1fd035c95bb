#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PrintTestSupport.h"
#include "ravo/host/HostProfile.h"
#include "ravo/host/HostRequest.h"
#include "ravo/print2/HaruPdfCreator.h"
#include "ravo/print2/PrintEngine.h"
#include "ravo/print2/PrintException.h"

using namespace printtest;

namespace {

const char* const kHead = R"(<?xml version="1.0" encoding="UTF-8"?>
<ravoprint template="t" kx-veranlagungszeitraum="2016" kx-datenart="77" kx-label="1">
  <registrierklasse klassenname="XMLHaruDruckText" elementname="Text"/>
  <registrierklasse klassenname="XMLHaruDruckZeile" elementname="Zeile"/>
  <registrierklasse klassenname="XMLHaruLaufdatenbereich" elementname="Bereich"/>
  <konfigurationen>
    <konfiguration name="c" typ="pdf" klienten="swhersteller">
      <komponente name="R" klassenname="FormatTemplateRendererIndexed">
        <variable varname="benutzeKomponenten" varstringwert="PropertyPublisherAttendant,Main"/>
      </komponente>
      <komponente name="PropertyPublisherAttendant" klassenname="PropertyPublisherAttendant">
        <variable varname="exportModus" varstringwert="MAPPING"/>
      </komponente>
      <komponente name="Main" klassenname="ErklIteratorAttendant"/>
    </konfiguration>
  </konfigurationen>
  <fixierungen typ="PDF">
    <fixierungsklasse klassenname="EUERVorbereitung" exportvariablen="a,b">
      <variable varname="prefix.steuernummer" varstringwert="StNr "/>
    </fixierungsklasse>
    <globalevariablen>
      <variable varname="k_global" varstringwert="G"/>
      <variable varname="layout.pdf.zeilenabstand.erstesFeldImBlock" varstringwert="2"/>
      <variable varname="k_seite" varstringwert="${export.meta.veranlagungszeitraum} Seite \${haru.seitennummer} von \${haru.seitengesamt}"/>
    </globalevariablen>
    <ausgabe vorlageRef="kopf"/>
  </fixierungen>
)";

const char* const kLayouts = R"(
  <formatvorlagen typ="PDF">
    <vorlage id="kopf">
      <Bereich randOben="20" randUnten="20" randLinks="20" randRechts="20"/>
      <Zeile xpos="20" ypos="8"><Text inhalt="k_seite" breite="170" ausrichtung="rechts"/></Zeile>
    </vorlage>
    <vorlage id="leer"/>
    <vorlage id="ueberschrift">
      <Zeile zusammenMit="ja" platzDavor="2"><Text inhalt="block.text" breite="170" fontgroesse="12" fett="ja"/></Zeile>
    </vorlage>
    <vorlage id="spalte">
      <Zeile platzDavor="${haru.platzDavor}">
        <Text inhalt="zeilennummer" breite="10"/>
        <Text inhalt="feldtext" xpos="12" breite="100" textumbruch="ja"/>
        <Text inhalt="feld.wert" xpos="120" breite="50" ausrichtung="rechts"/>
      </Zeile>
    </vorlage>
    <vorlage id="schmal">
      <Zeile>
        <Text inhalt="feldtext" breite="36" textumbruch="ja"/>
        <Text inhalt="feld.wert" xpos="40" breite="25"/>
        <Text inhalt="feld.wert" xpos="80" breite="25" zuBreit="weglassen"/>
        <Text inhalt="zeilennummer" xpos="120" breite="25" zuBreit="weglassen"/>
      </Zeile>
    </vorlage>
    <vorlage id="ende"><Zeile><Text inhalt="${k_global} Ende"/></Zeile></vorlage>
  </formatvorlagen>
</ravoprint>
)";

std::string templateWith(const std::string& run) { return std::string(kHead) + run + kLayouts; }

// The same with layouts of the test's own beside the others.
std::string templateWith(const std::string& run, const std::string& layouts) {
    std::string text = templateWith(run);
    const std::string empty = R"(<vorlage id="leer"/>)";
    text.insert(text.find(empty), layouts + "\n    ");
    return text;
}

const char* const kSmallRun = R"(
  <laufdaten>
    <vordruck name="Leer" vorlageRef="leer">
      <block name="0" uid="9" vorlageRef="leer"><feld id="/L/X/1" vorlageRef="spalte" zeilennummer="1"/></block>
    </vordruck>
    <vordruck name="A" vorlageRef="leer">
      <block name="1" uid="1" vorlageRef="leer">
        <statischerinhalt vorlageRef="ueberschrift"><textvariable varname="block.text">Größe und Maße</textvariable></statischerinhalt>
        <feld id="/A/B/100" vorlageRef="spalte" zeilennummer="3"><textvariable varname="feldtext">Erster Wert</textvariable></feld>
        <feld id="/A/B/101" vorlageRef="spalte" zeilennummer="4"><textvariable varname="feldtext">Fehlt</textvariable></feld>
        <mzi max="99" felderanzahl="1" vorlageRef="leer">
          <feld id="/A/B/200" vorlageRef="spalte" zeilennummer="5"><textvariable varname="feldtext">Zeile</textvariable></feld>
        </mzi>
      </block>
    </vordruck>
    <untersachbereich vorlageRef="leer">
      <vordruck name="S" vorlageRef="leer">
        <block name="2" uid="2" vorlageRef="leer">
          <feld id="/S/T/300" vorlageRef="spalte" zeilennummer="7"><textvariable varname="feldtext">Beteiligt</textvariable></feld>
        </block>
      </vordruck>
    </untersachbereich>
    <vorlagentrigger name="Ende" vorlageRef="ende"/>
  </laufdaten>
)";

class PrintEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        transcript().clear();
        registerStandIns(factory);
    }
    std::string render(const std::string& text) { return engine.render(text, &data, &factory); }

    void add(const std::string& name, const std::string& value, std::vector<int> indices = {1, 1}, int usb = -2,
             const std::string& sbKz = "") {
        Value v;
        v.name = name;
        v.value = value;
        v.indices = std::move(indices);
        v.usb = usb;
        v.sbKz = sbKz;
        data.values.push_back(v);
    }

    ObjectFactory factory;
    PrintDaten data;
    PrintEngine engine;
};

TEST_F(PrintEngineTest, WalkCallsTheHooksInPrintOrderWithTheVariablesOfEachElement) {
    add("/A/B/100", "1.234,56", {1, 1}, -2, "20/111");
    add("/A/B/200", "zwei", {1, 2});
    add("/A/B/200", "eins", {1, 1});
    add("/S/T/300", "P2", {1, 1}, 2);
    add("/S/T/300", "P1", {1, 1}, 1);
    const std::string pdf = render(templateWith(kSmallRun));
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0U);

    const std::vector<std::string> expected = {
        "publisher.onInit exportModus=MAPPING",
        "main.onInit",
        "fixation.evaluate exports=2 prefix=StNr ",
        "main.onVordruckBegin A 1",
        "main.onBlockBegin",
        "publisher.onField /A/B/100",
        "main.onField /A/B/100 zeile=3 text=Erster Wert platz=2 vz=2016 global=G current",
        "main.onFieldEnd /A/B/100",
        "main.onMziBegin 1",
        "publisher.onField /A/B/200",
        "main.onField /A/B/200 zeile=5 text=Zeile platz=2 vz=2016 global=G current",
        "main.onFieldEnd /A/B/200",
        "main.onMziBegin 2",
        "publisher.onField /A/B/200",
        "main.onField /A/B/200 zeile=5 text=Zeile platz=2 vz=2016 global=G current",
        "main.onFieldEnd /A/B/200",
        "main.onUntersachbereichBegin 1",
        "main.onVordruckBegin S 2",
        "main.onBlockBegin",
        "publisher.onField /S/T/300",
        "main.onField /S/T/300 zeile=7 text=Beteiligt platz=2 vz=2016 global=G current",
        "main.onFieldEnd /S/T/300",
        "main.onUntersachbereichBegin 2",
        "main.onVordruckBegin S 3",
        "main.onBlockBegin",
        "publisher.onField /S/T/300",
        "main.onField /S/T/300 zeile=7 text=Beteiligt platz=2 vz=2016 global=G current",
        "main.onFieldEnd /S/T/300",
        "fixation.evaluateAfterLayout",
    };
    EXPECT_EQ(transcript(), expected);

    // Forms start on new pages; the page numbers are the final ones; the
    // participants come in instance order; umlauts survive.
    const auto pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 3U);
    EXPECT_NE(pages[0].find("2016 Seite 1 von 3"), std::string::npos) << pages[0];
    EXPECT_NE(pages[2].find("2016 Seite 3 von 3"), std::string::npos);
    EXPECT_NE(pages[0].find("Größe und Maße"), std::string::npos) << pages[0];
    EXPECT_NE(lineWith(pages[0], {"3", "Erster Wert", "1.234,56"}), "") << pages[0];
    EXPECT_EQ(pages[0].find("Fehlt"), std::string::npos);
    EXPECT_LT(pages[0].find("eins"), pages[0].find("zwei"));
    EXPECT_NE(pages[1].find("P1"), std::string::npos);
    EXPECT_NE(pages[2].find("P2"), std::string::npos);
    EXPECT_NE(pages[2].find("G Ende"), std::string::npos);
}

// Texts in narrow boxes: a label wraps after a slash rather than inside a word; a value too wide for a box
// that does not wrap is shortened with an ellipsis, or left out where the layout says so; what fits stays.
TEST_F(PrintEngineTest, TextsStayInsideTheirBoxes) {
    add("/A/B/100", "Grundstücksverwaltungsgesellschaft");
    const std::string pdf = render(templateWith(R"(
  <laufdaten>
    <vordruck name="A" vorlageRef="leer">
      <block name="1" uid="1" vorlageRef="leer">
        <feld id="/A/B/100" vorlageRef="schmal" zeilennummer="82a">
          <textvariable varname="feldtext">Ehemann/Lebenspartner(in) A</textvariable>
        </feld>
      </block>
    </vordruck>
  </laufdaten>
)"));
    const auto pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1U);
    const std::string& page = pages[0];
    EXPECT_NE(page.find("Ehemann/"), std::string::npos) << page;
    EXPECT_NE(page.find("Lebenspartner(in)"), std::string::npos) << page;
    EXPECT_NE(page.find("Grundstücks"), std::string::npos) << page;
    EXPECT_NE(page.find("…"), std::string::npos) << page;
    EXPECT_EQ(page.find("Grundstücksverwaltungsgesellschaft"), std::string::npos) << page;
    EXPECT_NE(page.find("82a"), std::string::npos) << page;
}

// A wrapped text that may not grow past a height ("hoeheMax") is set smaller until it fits, down to its
// smallest size ("fontgroesseMin"); what does not fit even then is cut off behind "…".
TEST_F(PrintEngineTest, ATextThatMayNotGrowIsSetSmallerOrCutOff) {
    struct Case {
        std::string value;
        bool whole;
    };
    std::string words;
    for (int i = 1; i <= 6; ++i) words += " Wort" + std::to_string(i);
    std::string many;
    for (int i = 1; i <= 60; ++i) many += " Teil" + std::to_string(i);
    const Case cases[] = {{"Kurz", true}, {"Drei Zeilen bei neun Punkt:" + words, true}, {"Viel zu lang:" + many, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        data.values.clear();
        add("/A/B/100", c.value);
        const std::string text = templateWith(R"(
  <laufdaten>
    <vordruck name="A" vorlageRef="leer"><block name="1" uid="1" vorlageRef="leer">
      <feld id="/A/B/100" vorlageRef="knapp" zeilennummer="1"/>
    </block></vordruck>
  </laufdaten>
)",
                                              R"(<vorlage id="knapp">
      <Zeile><Text inhalt="feld.wert" breite="40" fontgroesse="9" textumbruch="ja" hoeheMax="8" fontgroesseMin="6"/></Zeile>
    </vorlage>)");
        const auto pages = pdfPages(render(text));
        ASSERT_EQ(pages.size(), 1U);
        std::string flat = pages[0];
        for (char& c : flat) c = c == '\n' ? ' ' : c;
        EXPECT_EQ(flat.find("…") == std::string::npos, c.whole) << pages[0];
        const std::string last = c.whole ? c.value.substr(c.value.rfind(' ') + 1) : "Teil60";
        EXPECT_EQ(flat.find(last) != std::string::npos, c.whole) << pages[0];
    }
}

// A label that wraps is wrapped by the width of its box, whatever the same label gave in another box: a
// label too long for either box, in a narrow and in a wide one, each twice, starts on a line that holds its
// first words in the wide box and on a shorter one in the narrow box every time.
TEST_F(PrintEngineTest, TheSameLabelWrapsByTheWidthOfEachBox) {
    const std::vector<std::string> ids = {"/A/B/100", "/A/B/101", "/A/B/102", "/A/B/103"};
    for (const auto& id : ids) add(id, "1");
    const std::string label =
        "Andere (zum Beispiel grundstücksgleiche Rechte): Mehrbeträge zu Beginn des Gewinnermittlungszeitraums, "
        "Summe der Mehrbeträge";
    std::string fields;
    for (const auto& id : ids) {
        const std::string layout = id.back() % 2 == 0 ? "schmal" : "spalte";
        fields += "<feld id=\"" + id + "\" vorlageRef=\"" + layout +
                  "\" zeilennummer=\"1\"><textvariable varname=\"feldtext\">" + label + "</textvariable></feld>\n";
    }
    const std::string pdf = render(templateWith(R"(
  <laufdaten>
    <vordruck name="A" vorlageRef="leer">
      <block name="1" uid="1" vorlageRef="leer">)" + fields + R"(</block>
    </vordruck>
  </laufdaten>
)"));
    const auto pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1U);
    const std::string& page = pages[0];
    int wide = 0;
    int narrow = 0;
    std::istringstream in(page);
    for (std::string line; std::getline(in, line);) {
        if (line.find("Andere") == std::string::npos) continue;
        if (line.find("grundstücksgleiche Rechte):") != std::string::npos) {
            ++wide;
        } else {
            ++narrow;
        }
    }
    EXPECT_EQ(wide, 2) << page;
    EXPECT_EQ(narrow, 2) << page;
}

TEST_F(PrintEngineTest, ConditionalLayoutsTakeTheFirstAlternativeThatHolds) {
    const std::string run = R"(
  <laufdaten>
    <vordruck name="A" vorlageRef="wahl"><block name="1" uid="1"><feld id="/A/B/1" vorlageRef="leer"/></block></vordruck>
  </laufdaten>)";
    struct Case {
        const char* condition;
        const char* expected;
    };
    const Case cases[] = {
        {R"(auswerten="Bedingung_variablenWert" varname="export.druckmodus" varstringwert="LIVE")", "wahl: 1"},
        {R"(auswerten="Bedingung_variablenWert" varname="export.druckmodus" varstringwert="LIVE" negiert="ja")",
         "wahl: 2"},
        {R"(auswerten="Bedingung_variablenWert" varname="unbekannt" varstringwert="")", "wahl: 2"},
        {R"(auswerten="Bedingung_istGesetzt" varname="k_global")", "wahl: 1"},
        {R"(auswerten="Bedingung_istGesetzt" varname="export.steuerfall.istSigniert")", "wahl: 1"},
        {R"(auswerten="Bedingung_istGesetzt" varname="nichtda")", "wahl: 2"},
        {R"(auswerten="Bedingung_arithmetisch" wert1="${export.meta.veranlagungszeitraum}" operation="groesser" wert2="2015")",
         "wahl: 1"},
        {R"(auswerten="Bedingung_arithmetisch" wert1="${export.meta.veranlagungszeitraum}" operation="kleiner" wert2="2015")",
         "wahl: 2"},
        {R"(auswerten="Bedingung_arithmetisch" wert1="abc" operation="gleich" wert2="1")", "wahl: 2"},
        {R"(auswerten="Bedingung_arithmetisch" wert1="abc" operation="gleich" wert2="1" negiert="ja")", "wahl: 1"},
        {R"(auswerten="Bedingung_arithmetisch" wert1=" 1 000,5" operation="Gleich" wert2="1000.5")", "wahl: 1"},
        {R"(auswerten="Bedingung_arithmetisch" wert1="3" operation="kleinergleich" wert2="${export.meta.veranlagungszeitraum}")",
         "wahl: 1"},
        {R"(auswerten="Bedingung_arithmetisch" wert1="2" operation="ungleich" wert2="")", "wahl: 2"},
        {R"(auswerten="Bedingung_arithmetisch" wert1="2" operation="GROESSERGLEICH" wert2="2,0")", "wahl: 1"},
        {R"(auswerten="Bedingung_arithmetisch" wert1="2" operation="Plus" wert2="2")",
         "!Bedingung_arithmetisch: unbekannte Operation 'Plus'"},
        {R"(auswerten="Bedingung_fuerFABestimmt")", "wahl: 1"},
        {R"(auswerten="Bedingung_nichtFuerFABestimmt")", "wahl: 2"},
    };
    add("/A/B/1", "x");
    for (const Case& c : cases) {
        std::string layouts = kLayouts;
        const std::string conditional = std::string(R"(<bedingtevorlage id="wahl"><alternativen>
          <alternative><bedingung )") + c.condition +
                                        R"(/><vorlage/></alternative>
          <alternative><bedingung auswerten="Bedingung_istWahr"/><vorlage/></alternative>
        </alternativen></bedingtevorlage>)";
        layouts.insert(layouts.find("</formatvorlagen>"), conditional);
        if (c.expected[0] == '!') {  // the condition refuses its parameters when it is evaluated
            try {
                static_cast<void>(engine.render(std::string(kHead) + run + layouts, &data, &factory));
                ADD_FAILURE() << c.condition << ": no error";
            } catch (const PrintException& e) {
                EXPECT_NE(std::string(e.what()).find(c.expected + 1), std::string::npos) << e.what();
            }
            continue;
        }
        static_cast<void>(engine.render(std::string(kHead) + run + layouts, &data, &factory));
        const auto& choices = engine.layoutChoices();
        ASSERT_FALSE(choices.empty()) << c.condition;
        EXPECT_EQ(choices.front().substr(0, 7), c.expected) << c.condition << " -> " << choices.front();
    }
}

// An alternative "auchWennNiedriger" holds where its condition does, and also where its rows take less room than
// those of the alternative chosen without it, laid out for the field.
TEST_F(PrintEngineTest, AnAlternativeAlsoWhereLowerIsTakenWhereItsRowsTakeLessRoom) {
    const std::string run = R"(
  <laufdaten>
    <vordruck name="A" vorlageRef="leer"><block name="1" uid="1">
      <feld id="/A/B/1" vorlageRef="text" zeilennummer="1"><textvariable varname="feldtext">Bezeichnung</textvariable></feld>
    </block></vordruck>
  </laufdaten>)";
    // Below the label across 160 mm, or beside it in 40 mm.
    const std::string across = R"(<Zeile zusammenMit="ja"><Text inhalt="feldtext" breite="100"/></Zeile>
            <Zeile platzDavor="0.3" platzDanach="1"><Text inhalt="feld.wert" breite="160" textumbruch="ja"/></Zeile>)";
    const std::string beside = R"(<Zeile><Text inhalt="feldtext" breite="100"/><Text inhalt="feld.wert" xpos="120" breite="40" textumbruch="ja"/></Zeile>)";
    const char* const never = R"(auswerten="Bedingung_istGesetzt" varname="nichtda")";
    const char* const always = R"(auswerten="Bedingung_istWahr")";
    struct Case {
        const char* name;
        std::string value;
        const char* own;    // the condition of the alternative across
        const char* after;  // the condition of the alternative beside, after it
        const char* expected;
    };
    std::string longer;
    while (longer.size() < 200) longer += "Bürogebäude mit Tiefgarage ";
    const Case cases[] = {
        {"a line beside the label", "Bürogebäude", never, always, "text: 2 Bedingung_istWahr"},
        {"two lines beside, one below", "Bürogebäude mit Tiefgarage", never, always, "text: 2 Bedingung_istWahr"},
        {"many lines beside, few below", longer, never, always, "text: 1 Bedingung_istGesetzt"},
        {"its condition holds", "Bürogebäude", always, always, "text: 1 Bedingung_istWahr"},
        {"none after it holds", longer, never, never, "text: keine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data.values.clear();
        add("/A/B/1", c.value);
        const std::string layouts = std::string(R"(<bedingtevorlage id="text"><alternativen>
          <alternative auchWennNiedriger="ja"><bedingung )") + c.own + "/><vorlage>" + across + R"(</vorlage></alternative>
          <alternative><bedingung )" + c.after + "/><vorlage>" + beside + R"(</vorlage></alternative>
        </alternativen></bedingtevorlage>)";
        static_cast<void>(render(templateWith(run, layouts)));
        const auto& choices = engine.layoutChoices();
        EXPECT_NE(std::find(choices.begin(), choices.end(), c.expected), choices.end())
            << (choices.empty() ? "no choice" : choices.back());
    }
}

TEST_F(PrintEngineTest, LongMultiRowGroupBreaksPagesAndKeepsTheHeadingWithItsFirstRow) {
    const std::string run = R"(
  <laufdaten>
    <vordruck name="A" vorlageRef="leer"><block name="1" uid="1">
      <feld id="/A/B/1" vorlageRef="spalte" zeilennummer="1"><textvariable varname="feldtext">Vorweg</textvariable></feld>
      <mzi max="99" felderanzahl="1" vorlageRef="leer">
        <feld id="/A/B/2" vorlageRef="spalte" zeilennummer="2"><textvariable varname="feldtext">Zeilentext</textvariable></feld>
      </mzi>
    </block></vordruck>
  </laufdaten>)";
    add("/A/B/1", "v");
    for (int row = 1; row <= 99; ++row) add("/A/B/2", "Wert-" + std::to_string(row), {1, row});
    const std::string pdf = render(templateWith(run));
    const auto pages = pdfPages(pdf);
    ASSERT_GE(pages.size(), 2U);
    EXPECT_EQ(static_cast<int>(pages.size()), engine.pageCount());
    const std::string all = [&] {
        std::string text;
        for (const auto& p : pages) text += p;
        return text;
    }();
    // Every row is printed once, in order, on one of the pages.
    std::size_t last = 0;
    for (int row = 1; row <= 99; ++row) {
        const std::string value = "Wert-" + std::to_string(row) + "\n";
        const auto at = all.find(value);
        ASSERT_NE(at, std::string::npos) << row;
        EXPECT_GT(at, last) << row;
        last = at;
    }
    EXPECT_NE(pages.front().find("Wert-1\n"), std::string::npos);
    EXPECT_NE(pages.back().find("Wert-99"), std::string::npos);
    const std::string total = std::to_string(pages.size());
    for (std::size_t p = 0; p < pages.size(); ++p) {
        EXPECT_NE(pages[p].find("Seite " + std::to_string(p + 1) + " von " + total), std::string::npos) << p;
    }
}

// However many rows a block holds, its last row never stands alone at the top of a page: the row before it
// goes along, and no row is lost or printed twice. A row printed before each field and kept with it counts
// as one with it.
// A block whose fields stay together ("zusammenhalten"): its heading and its run of single fields stand on one
// page wherever the rows before them end a page; without the mark the run breaks where the page ends. The run
// ends where a repeated group that prints begins: the rows go on over the page as rows do.
TEST_F(PrintEngineTest, ABlocksRunOfSingleFieldsStaysOnOnePageWhereItsTemplateAsks) {
    for (const bool together : {true, false}) {
        SCOPED_TRACE(together ? "zusammenhalten" : "without");
        const std::string run = std::string(R"(
  <laufdaten>
    <vordruck name="A" vorlageRef="leer">
      <block name="1" uid="1">
        <mzi max="99" felderanzahl="1" vorlageRef="leer">
          <feld id="/A/B/1" vorlageRef="spalte" zeilennummer="1"><textvariable varname="feldtext">Fuellung</textvariable></feld>
        </mzi>
      </block>
      <block name="2" uid="2")") + (together ? R"( zusammenhalten="ja")" : "") + R"(>
        <statischerinhalt vorlageRef="ueberschrift"><textvariable varname="block.text">Gruppe</textvariable></statischerinhalt>
        <feld id="/A/C/1" vorlageRef="spalte" zeilennummer="2"><textvariable varname="feldtext">Erstes</textvariable></feld>
        <feld id="/A/C/2" vorlageRef="spalte" zeilennummer="2"><textvariable varname="feldtext">Zweites</textvariable></feld>
        <feld id="/A/C/3" vorlageRef="spalte" zeilennummer="2"><textvariable varname="feldtext">Drittes</textvariable></feld>
        <mzi max="99" felderanzahl="1" vorlageRef="leer">
          <feld id="/A/C/4" vorlageRef="spalte" zeilennummer="3"><textvariable varname="feldtext">Zeile</textvariable></feld>
        </mzi>
      </block>
    </vordruck>
  </laufdaten>)";
        bool split = false;
        bool rowsGoOn = false;  // the run stands on the page the rows before it end, the rows after it go on over
        for (int rows = 40; rows <= 70; ++rows) {
            SCOPED_TRACE(rows);
            data.values.clear();
            for (int row = 1; row <= rows; ++row) add("/A/B/1", "Wert-" + std::to_string(row), {1, row});
            for (int field = 1; field <= 3; ++field) add("/A/C/" + std::to_string(field), "Gruppe-" + std::to_string(field));
            for (int row = 1; row <= 10; ++row) add("/A/C/4", "Zeile-" + std::to_string(row), {1, row});
            const auto pages = pdfPages(render(templateWith(run)));
            const auto pageOf = [&](const std::string& text) {
                std::size_t page = 0;
                while (page < pages.size() && pages[page].find(text) == std::string::npos) ++page;
                return page;
            };
            const std::size_t first = pageOf("Gruppe-1\n");
            ASSERT_LT(first, pages.size());
            const bool whole = pageOf("Gruppe\n") == first && pageOf("Gruppe-2\n") == first && pageOf("Gruppe-3\n") == first;
            EXPECT_TRUE(whole || !together) << pages[first];
            split = split || !whole;
            // The rows after the run are no part of it: they follow it and go on over a page as rows do.
            EXPECT_LE(pageOf("Zeile-1\n") - pageOf("Gruppe-3\n"), 1U);
            const std::size_t before = pageOf("Wert-" + std::to_string(rows) + "\n");
            rowsGoOn = rowsGoOn || (first == before && pageOf("Zeile-10\n") > pageOf("Gruppe-3\n"));
        }
        EXPECT_EQ(split, !together);
        EXPECT_TRUE(rowsGoOn);
    }
}

TEST_F(PrintEngineTest, ABlocksLastRowTakesTheRowBeforeItToTheNextPage) {
    for (const std::string rowLayout : {"leer", "nummer"}) {
        SCOPED_TRACE(rowLayout);
        const std::string run = R"(
  <laufdaten>
    <vordruck name="A" vorlageRef="leer"><block name="1" uid="1">
      <mzi max="99" felderanzahl="1" vorlageRef=")" +
                                rowLayout + R"(">
        <feld id="/A/B/2" vorlageRef="spalte" zeilennummer="2"><textvariable varname="feldtext">Zeilentext</textvariable></feld>
      </mzi>
    </block></vordruck>
    <vorlagentrigger name="Ende" vorlageRef="ende"/>
  </laufdaten>)";
        const auto value = [](int row) { return "Wert-" + std::to_string(row) + "\n"; };
        bool crossed = false;
        std::string text = templateWith(run);
        const std::string numbered =
            R"(<vorlage id="nummer"><Zeile zusammenMit="ja"><Text inhalt="Nummer"/></Zeile></vorlage>
    <vorlage id="leer"/>)";
        text.replace(text.find(R"(<vorlage id="leer"/>)"), 20, numbered);
        for (int rows = 20; rows <= 99; ++rows) {
            SCOPED_TRACE(rows);
            data.values.clear();
            for (int row = 1; row <= rows; ++row) add("/A/B/2", "Wert-" + std::to_string(row), {1, row});
            const auto pages = pdfPages(render(text));
            ASSERT_FALSE(pages.empty());
            std::string all;
            for (const auto& page : pages) all += page;
            std::size_t last = 0;
            for (int row = 1; row <= rows; ++row) {
                const auto at = all.find(value(row));
                ASSERT_NE(at, std::string::npos) << row;
                EXPECT_GT(at, last) << row;
                EXPECT_EQ(all.find(value(row), at + 1), std::string::npos) << row;
                last = at;
            }
            std::size_t page = 0;
            while (page < pages.size() && pages[page].find(value(rows)) == std::string::npos) ++page;
            ASSERT_LT(page, pages.size());
            if (page == 0) continue;
            crossed = true;
            EXPECT_NE(pages[page].find(value(rows - 1)), std::string::npos) << pages[page];
        }
        EXPECT_TRUE(crossed);
    }
}

// A page that goes on with a block begins with the headings of the blocks open there: the continuation row of
// the innermost heading ("fortsetzung" "ueberschrift"), which names those around it, and no other. A block's
// last row takes the row before it along below that row; where the rows moved begin the inner block, the page
// begins with the outer block's instead.
TEST_F(PrintEngineTest, APageThatGoesOnWithABlockBeginsWithTheHeadingsOpenThere) {
    const std::string run = R"(
  <laufdaten>
    <vordruck name="A" vorlageRef="leer"><block name="1" uid="1">
      <statischerinhalt vorlageRef="kette"><textvariable varname="block.text">Aussen</textvariable><textvariable varname="block.kette">Aussen</textvariable></statischerinhalt>
      <mzi max="99" felderanzahl="1" vorlageRef="leer">
        <feld id="/A/B/1" vorlageRef="spalte" zeilennummer="1"><textvariable varname="feldtext">Fuellung</textvariable></feld>
      </mzi>
      <block name="2" uid="2">
        <statischerinhalt vorlageRef="kette"><textvariable varname="block.text">Innen</textvariable><textvariable varname="block.kette">Aussen / Innen</textvariable></statischerinhalt>
        <mzi max="99" felderanzahl="1" vorlageRef="leer">
          <feld id="/A/C/2" vorlageRef="spalte" zeilennummer="2"><textvariable varname="feldtext">Zeile</textvariable></feld>
        </mzi>
      </block>
      <feld id="/A/D/3" vorlageRef="spalte" zeilennummer="3"><textvariable varname="feldtext">Summe</textvariable></feld>
    </block></vordruck>
  </laufdaten>)";
    const std::string text = templateWith(run, R"(<vorlage id="kette">
      <Zeile zusammenMit="ja" platzDavor="2"><Text inhalt="block.text" breite="170" fontgroesse="12" fett="ja"/></Zeile>
      <Zeile fortsetzung="ueberschrift" platzDanach="1"><Text inhalt="${block.kette} weiter" breite="170"/></Zeile>
    </vorlage>)");
    bool innerGoesOn = false;       // a page went on with the inner block
    bool innerBeginsOnTop = false;  // the inner block's first rows moved to the top of a page
    // An inner block of two rows after each number of rows before it that reaches the next page, and one of
    // forty rows after some.
    std::vector<std::pair<int, int>> cases;  // rows before, rows of the inner block
    for (int filler = 45; filler <= 130; ++filler) cases.emplace_back(filler, 2);
    for (int filler = 10; filler <= 130; filler += 15) cases.emplace_back(filler, 40);
    for (const auto& [filler, inner] : cases) {
        SCOPED_TRACE(std::to_string(filler) + " + " + std::to_string(inner));
        data.values.clear();
        for (int row = 1; row <= filler; ++row) add("/A/B/1", "F-" + std::to_string(row), {1, row});
        for (int row = 1; row <= inner; ++row) add("/A/C/2", "I-" + std::to_string(row), {1, row});
        add("/A/D/3", "S-1");
        const auto pages = pdfPages(render(text));
        ASSERT_GE(pages.size(), 2U);
        for (std::size_t p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE(p);
            const std::string& page = pages[p];
            const auto first = page.find(" weiter");
            EXPECT_EQ(page.find(" weiter", first + 1), std::string::npos) << page;
            if (p == 0) {
                EXPECT_EQ(first, std::string::npos) << page;
                continue;
            }
            // The first of its running content, below the page number.
            const auto top = page.find_first_not_of(" \n", page.find('\n', page.find("Seite")));
            const bool innerRows = page.find("I-") != std::string::npos;
            const bool innerHeading = page.find("Innen\n") != std::string::npos;
            const std::string expected = innerRows && !innerHeading ? "Aussen / Innen weiter" : "Aussen weiter";
            EXPECT_EQ(page.compare(top, expected.size(), expected), 0) << page;
            innerGoesOn = innerGoesOn || (innerRows && !innerHeading);
            innerBeginsOnTop = innerBeginsOnTop || (innerHeading && page.find("F-") == std::string::npos);
        }
        // The inner block's last row has the row before it on its page.
        for (const auto& page : pages) {
            if (page.find("I-" + std::to_string(inner) + "\n") == std::string::npos) continue;
            EXPECT_NE(page.find("I-" + std::to_string(inner - 1) + "\n"), std::string::npos) << page;
        }
    }
    EXPECT_TRUE(innerGoesOn);
    EXPECT_TRUE(innerBeginsOnTop);
}

// A heading kept with the row after it never ends a page, wherever the rows before bring it: the room after
// the heading and before the row count as the two are placed. (The block goes on after that row, so that its
// last row does not take the row before it along.)
TEST_F(PrintEngineTest, AHeadingKeptWithTheNextRowNeverEndsAPage) {
    const std::string run = R"(
  <laufdaten>
    <vordruck name="A" vorlageRef="leer">
      <block name="1" uid="1">
        <mzi max="99" felderanzahl="1" vorlageRef="leer">
          <feld id="/A/B/1" vorlageRef="spalte" zeilennummer="1"><textvariable varname="feldtext">Zeilentext</textvariable></feld>
        </mzi>
      </block>
      <block name="2" uid="2">
        <statischerinhalt vorlageRef="abschnitt"><textvariable varname="block.text">Abschnitt</textvariable></statischerinhalt>
        <feld id="/A/C/2" vorlageRef="spalte" zeilennummer="2"><textvariable varname="feldtext">Folgt</textvariable></feld>
        <feld id="/A/C/3" vorlageRef="spalte" zeilennummer="3"><textvariable varname="feldtext">Zuletzt</textvariable></feld>
      </block>
    </vordruck>
  </laufdaten>)";
    const std::string text = templateWith(run, R"(<vorlage id="abschnitt">
      <Zeile zusammenMit="ja" platzDavor="2" platzDanach="6"><Text inhalt="block.text" breite="170" fontgroesse="12" fett="ja"/></Zeile>
    </vorlage>)");
    std::set<std::size_t> pageCounts;
    for (int rows = 40; rows <= 80; ++rows) {
        SCOPED_TRACE(rows);
        data.values.clear();
        for (int row = 1; row <= rows; ++row) add("/A/B/1", "Wert-" + std::to_string(row), {1, row});
        add("/A/C/2", "Folgewert");
        add("/A/C/3", "Letzter");
        const auto pages = pdfPages(render(text));
        ASSERT_FALSE(pages.empty());
        for (const auto& page : pages) {
            EXPECT_EQ(page.find("Abschnitt") != std::string::npos, page.find("Folgewert") != std::string::npos)
                << page;
        }
        pageCounts.insert(pages.size());
    }
    // The rows before have brought the heading down through the foot of the first page onto the second.
    EXPECT_EQ(pageCounts, (std::set<std::size_t>{1, 2}));
}

// A row that draws nothing (a spacer at a form's beginning) does not make a page used: the rows after it that
// start on a new page start on the spacer's, which is left empty nowhere.
TEST_F(PrintEngineTest, ARowThatDrawsNothingLeavesNoPageEmpty) {
    const std::string run = R"(
  <laufdaten>
    <vordruck name="A" vorlageRef="leer"><block name="1" uid="1">
      <feld id="/A/B/1" vorlageRef="spalte" zeilennummer="1"><textvariable varname="feldtext">Vorweg</textvariable></feld>
    </block></vordruck>
    <vordruck name="B" vorlageRef="leer"><block name="2" uid="2" vorlageRef="abstand">
      <statischerinhalt vorlageRef="ueberschrift"><textvariable varname="block.text">Zweiter Vordruck</textvariable></statischerinhalt>
      <mzi max="99" felderanzahl="1" vorlageRef="nummer">
        <feld id="/B/C/2" vorlageRef="spalte" zeilennummer="2"><textvariable varname="feldtext">Lang</textvariable></feld>
      </mzi>
    </block></vordruck>
  </laufdaten>)";
    const std::string text = templateWith(run, R"(<vorlage id="abstand"><Zeile hoehe="1"/></vorlage>
    <vorlage id="nummer"><Zeile zusammenMit="bereich"><Text inhalt="Nr ${mzibereich.aktuellerMZI}"/></Zeile></vorlage>)");
    add("/A/B/1", "v");
    // The row is taller than a page: it starts on a page of its own, the one its form begins.
    std::string value;
    for (int line = 1; line <= 80; ++line) value += "Zeile" + std::to_string(line) + "\n";
    add("/B/C/2", value, {1, 1});
    const auto pages = pdfPages(render(text));
    ASSERT_GE(pages.size(), 3U);
    EXPECT_NE(pages[0].find("Vorweg"), std::string::npos);
    EXPECT_NE(pages[1].find("Zweiter Vordruck"), std::string::npos) << pages[1];
    EXPECT_NE(pages[1].find("Zeile1\n"), std::string::npos) << pages[1];
    for (std::size_t p = 0; p < pages.size(); ++p) {
        std::istringstream lines(pages[p]);
        std::size_t filled = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.find_first_not_of(' ') != std::string::npos && line.find(" Seite ") == std::string::npos) ++filled;
        }
        EXPECT_GT(filled, 0U) << "page " << p + 1;
    }
}

// The rows of a part of the running data whose layout keeps them together ("zusammenMit" "bereich") go to the
// next page whole when they do not fit; a part taller than a page goes on over the page under its continuation
// row ("fortsetzung"), which prints nowhere else.
TEST_F(PrintEngineTest, ARowsFieldsStayOnOnePageOrGoOnUnderTheirContinuationRow) {
    const std::string run = R"(
  <laufdaten>
    <vordruck name="A" vorlageRef="leer"><block name="1" uid="1">
      <mzi max="99" felderanzahl="3" vorlageRef="nummer">
        <feld id="/A/B/1" vorlageRef="spalte" zeilennummer="1"><textvariable varname="feldtext">Erstes</textvariable></feld>
        <feld id="/A/B/2" vorlageRef="spalte" zeilennummer="1"><textvariable varname="feldtext">Zweites</textvariable></feld>
        <feld id="/A/B/3" vorlageRef="spalte" zeilennummer="1"><textvariable varname="feldtext">Drittes</textvariable></feld>
      </mzi>
    </block></vordruck>
  </laufdaten>)";
    const std::string text = templateWith(run, R"(<vorlage id="nummer">
      <Zeile zusammenMit="bereich" platzDavor="2"><Text inhalt="Nr ${mzibereich.aktuellerMZI}"/></Zeile>
      <Zeile fortsetzung="ja"><Text inhalt="Nr ${mzibereich.aktuellerMZI} weiter"/></Zeile>
    </vorlage>)");
    const auto value = [](int row, int field) { return "W" + std::to_string(row) + "-" + std::to_string(field); };
    for (const int tall : {0, 17}) {
        SCOPED_TRACE(tall);
        data.values.clear();
        for (int row = 1; row <= 30; ++row) {
            for (int field = 1; field <= 3; ++field) {
                std::string v = value(row, field) + "\n";
                // The second field of the tall row holds more lines than a page.
                if (row == tall && field == 2) {
                    for (int line = 1; line <= 80; ++line) v += "Zeile" + std::to_string(line) + "\n";
                }
                add("/A/B/" + std::to_string(field), v, {1, row});
            }
        }
        const auto pages = pdfPages(render(text));
        ASSERT_GE(pages.size(), 2U);
        const auto pageOf = [&](const std::string& piece) {
            for (std::size_t p = 0; p < pages.size(); ++p) {
                if (pages[p].find(piece) != std::string::npos) return p;
            }
            return pages.size();
        };
        for (int row = 1; row <= 30; ++row) {
            SCOPED_TRACE(row);
            const std::size_t first = pageOf("Nr " + std::to_string(row) + "\n");
            ASSERT_LT(first, pages.size());
            const std::size_t last = pageOf(value(row, 3) + "\n");
            EXPECT_EQ(pageOf(value(row, 1) + "\n"), first);
            if (row != tall) {
                EXPECT_EQ(last, first);
                continue;
            }
            // The tall row starts on a page of its own and goes on under its continuation row.
            EXPECT_EQ(pages[first].find("Nr " + std::to_string(row) + "\n"), pages[first].find("Nr "));
            ASSERT_GT(last, first);
            for (std::size_t p = first + 1; p <= last; ++p) {
                const auto continued = pages[p].find("Nr " + std::to_string(row) + " weiter\n");
                ASSERT_NE(continued, std::string::npos) << pages[p];
                EXPECT_LT(continued, pages[p].find("Zeile")) << pages[p];
            }
        }
        std::string all;
        for (const auto& page : pages) all += page;
        std::size_t continuations = 0;
        for (auto at = all.find(" weiter\n"); at != std::string::npos; at = all.find(" weiter\n", at + 1)) ++continuations;
        EXPECT_EQ(continuations, tall == 0 ? 0U : pageOf(value(tall, 3) + "\n") - pageOf(value(tall, 1) + "\n"));
        for (int line = 1; line <= (tall == 0 ? 0 : 80); ++line) {
            EXPECT_NE(all.find("Zeile" + std::to_string(line) + "\n"), std::string::npos) << line;
        }
    }
}

// A text of the running content may set a page variable ("seitenvariable") in place of being drawn: the
// page-fixed outputs of its page and of the pages after it find the value it set last, and a name built of
// references finds the variable they name.
TEST_F(PrintEngineTest, PageVariablesCarryWhatTheRunningContentSetsToThePageFixedOutputs) {
    const std::string run = R"(
  <laufdaten>
    <vordruck name="A" vorlageRef="leer"><block name="1" uid="1">
      <statischerinhalt vorlageRef="kopf_a"><textvariable varname="block.text">Erster Teil</textvariable></statischerinhalt>
      <mzi max="99" felderanzahl="1" vorlageRef="leer">
        <feld id="/A/B/1" vorlageRef="spalte" zeilennummer="1"><textvariable varname="feldtext">Erstes</textvariable></feld>
      </mzi>
    </block></vordruck>
    <vordruck name="B" vorlageRef="leer"><block name="2" uid="2">
      <statischerinhalt vorlageRef="kopf_a"><textvariable varname="block.text">Zweiter Teil</textvariable></statischerinhalt>
      <mzi max="99" felderanzahl="1" vorlageRef="leer">
        <feld id="/B/C/1" vorlageRef="spalte" zeilennummer="1"><textvariable varname="feldtext">Zweites</textvariable></feld>
      </mzi>
    </block></vordruck>
  </laufdaten>)";
    std::string text = templateWith(run, R"(<vorlage id="kopf_a">
      <Zeile><Text inhalt="block.text" breite="100"/><Text inhalt="Laufkopf ${block.text}" seitenvariable="teil"/></Zeile>
    </vorlage>
    <vorlage id="laufkopf">
      <Zeile xpos="20" ypos="14"><Text inhalt="[${teil}|${k_${k_global}}]" breite="170"/></Zeile>
    </vorlage>)");
    const std::string outputs = R"(<ausgabe vorlageRef="kopf"/>)";
    text.replace(text.find(outputs), outputs.size(), R"(<ausgabe vorlageRef="kopf"/><ausgabe vorlageRef="laufkopf"/>)");
    text.replace(text.find(R"(<variable varname="k_global" varstringwert="G"/>)"), 48,
                 R"(<variable varname="k_global" varstringwert="G"/><variable varname="k_G" varstringwert="über G"/>)");
    for (int row = 1; row <= 99; ++row) {
        add("/A/B/1", "A-" + std::to_string(row), {1, row});
        add("/B/C/1", "B-" + std::to_string(row), {1, row});
    }
    const auto pages = pdfPages(render(text));
    ASSERT_GE(pages.size(), 4U);
    std::string part = "Erster Teil";
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        if (pages[p].find("B-1\n") != std::string::npos) part = "Zweiter Teil";
        EXPECT_NE(pages[p].find("[Laufkopf " + part + "|über G]"), std::string::npos) << pages[p];
        // The text that sets the variable is not drawn where it stands.
        EXPECT_EQ(pages[p].find("Laufkopf Erster Teil\n"), std::string::npos) << pages[p];
    }
    EXPECT_EQ(part, "Zweiter Teil");
}

// The words of each page of a PDF with their tops and bottoms, in millimetres from the top (pdftotext -bbox).
struct Placed {
    std::string text;
    double top, bottom;
};

std::vector<std::vector<Placed>> placedWords(const std::string& pdf) {
    const std::string text = pdftotext(pdf, "-bbox");
    std::vector<std::vector<Placed>> pages;
    std::istringstream in(text);
    const double mm = 72.0 / 25.4;
    for (std::string line; std::getline(in, line);) {
        if (line.find("<page ") != std::string::npos) pages.emplace_back();
        const auto word = line.find("<word ");
        if (word == std::string::npos || pages.empty()) continue;
        const auto number = [&](const char* key) {
            const auto at = line.find(key, word);
            return std::stod(line.substr(at + std::strlen(key))) / mm;
        };
        const auto from = line.find('>', word) + 1;
        pages.back().push_back({line.substr(from, line.find('<', from) - from), number("yMin=\""), number("yMax=\"")});
    }
    return pages;
}

// A header that grows: the names wrap within their three lines, or grow past them where they may not be cut; the
// header row below them moves down, keeping its room before it (platzDavor), and the flowing area begins below
// the header on every page by the room the header row keeps after it (platzDanach), at least at its own top. A
// header row whose text the running content sets keeps its room by its height while the header is measured.
TEST_F(PrintEngineTest, AGrowingHeaderMovesTheRowsBelowItAndTheFlowingArea) {
    const std::string run = R"(
  <laufdaten>
    <vordruck name="A" vorlageRef="leer"><block name="1" uid="1">
      <statischerinhalt vorlageRef="teil"><textvariable varname="block.text">Erster Teil</textvariable></statischerinhalt>
      <mzi max="99" felderanzahl="1" vorlageRef="leer">
        <feld id="/A/B/1" vorlageRef="spalte" zeilennummer="1"><textvariable varname="feldtext">Zeilentext</textvariable></feld>
      </mzi>
    </block></vordruck>
  </laufdaten>)";
    struct Case {
        const char* name;
        int words;   // of the names
        bool grows;  // past their three lines
    };
    // The template with names of so many words.
    const auto withNames = [&](int words) {
        std::string names;
        for (int i = 1; i <= words; ++i) names += (i > 1 ? " Name" : "Name") + std::to_string(i);
        std::string text = templateWith(run, R"(<vorlage id="teil">
      <Zeile><Text inhalt="block.text" breite="100"/><Text inhalt="Laufkopf ${block.text}" seitenvariable="laufkopf"/></Zeile>
    </vorlage>
    <vorlage id="namen">
      <Zeile xpos="20" ypos="8" imKopf="ja"><Text inhalt="k_namen" breite="40" fontgroesse="9" textumbruch="ja" hoeheMax="11.5" fontgroesseMin="6" zuHoch="wachsen"/></Zeile>
      <Zeile xpos="20" ypos="20" imKopf="ja" platzDavor="2" hoehe="4" platzDanach="3"><Text inhalt="laufkopf" breite="170" ignoriereKeinInhalt="ja"/></Zeile>
    </vorlage>)");
        const std::string area = R"(<Bereich randOben="20" )";
        text.replace(text.find(area), area.size(), R"(<Bereich abstandKopf="1" randOben="20" )");
        const std::string outputs = R"(<ausgabe vorlageRef="kopf"/>)";
        text.replace(text.find(outputs), outputs.size(), R"(<ausgabe vorlageRef="namen"/><ausgabe vorlageRef="kopf"/>)");
        const std::string globals = R"(<variable varname="k_global" varstringwert="G"/>)";
        text.replace(text.find(globals), globals.size(), globals + R"(<variable varname="k_namen" varstringwert=")" +
                                                              names + R"("/>)");
        return text;
    };
    for (int row = 1; row <= 99; ++row) add("/A/B/1", "Wert-" + std::to_string(row), {1, row});
    const Case cases[] = {{"one line", 2, false}, {"three lines", 8, false}, {"twenty lines", 60, true}};
    const double below = 2.0;  // the running header's room before it, below the names
    const double after = 3.0;  // the room it keeps above the flowing area
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pages = placedWords(render(withNames(c.words)));
        ASSERT_GE(pages.size(), 2U);
        for (std::size_t p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            double namesEnd = 0.0;
            int found = 0;
            const Placed* running = nullptr;
            const Placed* body = nullptr;
            for (const Placed& w : pages[p]) {
                if (w.text.rfind("Name", 0) == 0) {
                    namesEnd = std::max(namesEnd, w.bottom);
                    ++found;
                }
                if (w.text == "Laufkopf" && running == nullptr) running = &w;
            }
            EXPECT_EQ(found, c.words);
            ASSERT_NE(running, nullptr);
            // The running content's first line: the part's heading on the first page, a row on the others.
            for (const Placed& w : pages[p]) {
                if ((w.text == "Erster" || w.text == "Zeilentext") && w.top > running->bottom &&
                    (body == nullptr || w.top < body->top)) {
                    body = &w;
                }
            }
            ASSERT_NE(body, nullptr);
            // At its ypos, or its room below names that reach down to it; the names end where their lines end,
            // a little above the lines' room, as pdftotext reads them.
            if (c.grows) {
                EXPECT_GT(namesEnd, 30.0);
            } else {
                EXPECT_LE(namesEnd, 19.6);
            }
            EXPECT_NEAR(running->top, std::max(20.0, namesEnd + below), 0.2);
            // The flowing area below the running header's room (its height, 4 mm) and the room after it.
            EXPECT_NEAR(body->top, running->top + 4.0 + after, 0.2) << body->text;
        }
    }
    // A header that leaves the flowing area no room is refused with a clear error.
    try {
        static_cast<void>(render(withNames(1500)));
        ADD_FAILURE() << "no error";
    } catch (const PrintException& e) {
        EXPECT_NE(std::string(e.what()).find("Kopfbereich reicht bis"), std::string::npos) << e.what();
    }
}

TEST_F(PrintEngineTest, PageFixedOutputsFollowEachPagesNumberAndRange) {
    // The page-fixed outputs come out alike on many pages (here the first two); what differs from page
    // to page must not be taken over from the page before: a number read when the text is laid out, the
    // pages an element prints on, the page references resolved at the end.
    const std::string run = R"(
  <laufdaten>
    <vordruck name="A" vorlageRef="leer"><block name="1" uid="1">
      <mzi max="99" felderanzahl="1" vorlageRef="leer">
        <feld id="/A/B/2" vorlageRef="spalte" zeilennummer="2"><textvariable varname="feldtext">Zeilentext</textvariable></feld>
      </mzi>
    </block></vordruck>
  </laufdaten>)";
    std::string text = templateWith(run);
    const std::string head =
        R"(<Zeile xpos="20" ypos="8"><Text inhalt="k_seite" breite="170" ausrichtung="rechts"/></Zeile>)";
    const auto at = text.find(head);
    ASSERT_NE(at, std::string::npos);
    // The number read in a layout of its own: the other output is alike on the first two pages.
    text.replace(at, head.size(),
                 R"(<Zeile xpos="20" ypos="8"><Text inhalt="k_seite" breite="170" ausrichtung="rechts"/></Zeile>
    </vorlage>
    <vorlage id="blatt">
      <Zeile xpos="20" ypos="12"><Text inhalt="Blatt ${haru.seitennummer}." breite="60"/></Zeile>
    </vorlage>
    <vorlage id="bereiche">
      <Zeile xpos="90" ypos="12" druckbereich="1-2"><Text inhalt="${k_global}: Vorderblatt" breite="40"/></Zeile>
      <Zeile xpos="90" ypos="12" druckbereich="3-"><Text inhalt="${k_global}: Folgeblatt" breite="40"/></Zeile>
      <Zeile xpos="140" ypos="12" druckbereich="letzte"><Text inhalt="${k_global}: Schlussblatt" breite="40"/></Zeile>)");
    const std::string outputs = R"(<ausgabe vorlageRef="kopf"/>)";
    text.replace(text.find(outputs), outputs.size(),
                 R"(<ausgabe vorlageRef="kopf"/><ausgabe vorlageRef="blatt"/><ausgabe vorlageRef="bereiche"/>)");
    for (int row = 1; row <= 99; ++row) add("/A/B/2", "Wert-" + std::to_string(row), {1, row});
    const auto pages = pdfPages(render(text));
    ASSERT_GE(pages.size(), 3U);
    const std::size_t count = pages.size();
    for (std::size_t p = 0; p < count; ++p) {
        const std::string& page = pages[p];
        const std::string number = std::to_string(p + 1);
        struct Shown {
            std::string text;
            bool expected;
        };
        const Shown shown[] = {
            {"Blatt " + number + ".", true},  {"Seite " + number + " von " + std::to_string(count), true},
            {"Vorderblatt", p < 2},           {"Folgeblatt", p >= 2},
            {"Schlussblatt", p + 1 == count},
        };
        for (const auto& s : shown) {
            EXPECT_EQ(page.find(s.text) != std::string::npos, s.expected) << "page " << number << ": " << s.text;
        }
    }
}

TEST_F(PrintEngineTest, TextTallerThanAPageIsSplitAcrossPagesWithoutLosingLines) {
    const std::string run = R"(
  <laufdaten>
    <vordruck name="A" vorlageRef="leer"><block name="1" uid="1">
      <feld id="/A/B/1" vorlageRef="spalte" zeilennummer="1"><textvariable varname="feldtext">Lang</textvariable></feld>
    </block></vordruck>
  </laufdaten>)";
    std::string value;
    for (int i = 1; i <= 150; ++i) value += "Satz" + std::to_string(i) + "\n";
    add("/A/B/1", value);
    std::string layouts = kLayouts;
    const std::string pdf = render(templateWith(run));
    const auto pages = pdfPages(pdf);
    ASSERT_GE(pages.size(), 2U);
    std::string all;
    for (const auto& p : pages) all += p;
    for (int i = 1; i <= 150; ++i) EXPECT_NE(all.find("Satz" + std::to_string(i) + "\n"), std::string::npos) << i;
}

TEST_F(PrintEngineTest, ATemplatePrintedAgainAfterAnotherPrintsAsTheFirstTime) {
    // The engine keeps the templates it read; nothing of one print may stay in them for the next.
    add("/A/B/100", "12");
    add("/S/T/300", "7", {1, 1}, 1);
    const std::string first = templateWith(kSmallRun);
    const std::string other = templateWith(R"(<laufdaten><vorlagentrigger name="Ende" vorlageRef="ende"/></laufdaten>)");
    const auto once = pdfPages(render(first));
    const auto between = pdfPages(render(other));
    const auto again = pdfPages(render(first));
    EXPECT_EQ(again, once);
    EXPECT_NE(between, once);
}

TEST_F(PrintEngineTest, MalformedOrHostileTemplatesGiveAClearError) {
    const std::string run =
        R"(<laufdaten><vordruck name="A" vorlageRef="leer"><block name="1" uid="1"><feld id="/A/B/1" vorlageRef="spalte"/></block></vordruck></laufdaten>)";
    std::string deep = "<?xml version=\"1.0\"?><ravoprint>";
    for (int i = 0; i < 200; ++i) deep += "<a>";
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    std::string bomb =
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]><r>&b;</r>";
    std::string external =
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><ravoprint>&e;</ravoprint>";
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = templateWith(run);
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const Case cases[] = {
        {"empty", "", "leerer Text"},
        {"not xml", "kein xml", "kein wohlgeformtes XML"},
        {"unclosed", templateWith(run).substr(0, 500), "kein wohlgeformtes XML"},
        {"external entity", external, "DOCTYPE"},
        {"entity expansion", bomb, "DOCTYPE"},
        {"nesting", deep, "zu tief geschachtelt"},
        {"root", "<?xml version=\"1.0\"?><druck/>", "Wurzelelement"},
        {"unknown layout", replaced(R"(vorlageRef="spalte")", R"(vorlageRef="fehlt")"),
         "Vorlage 'fehlt' ist nicht definiert"},
        {"unknown class", replaced(R"(klassenname="ErklIteratorAttendant")", R"(klassenname="Unbekannt")"),
         "Klasse 'Unbekannt' ist nicht registriert"},
        {"unknown element", replaced("<vorlage id=\"leer\"/>", "<vorlage id=\"leer\"><Bild/></vorlage>"),
         "Layoutelement <Bild> ist nicht registriert"},
        {"bad number", replaced(R"(breite="50")", R"(breite="fuenfzig")"), "ungueltiger Zahlenwert"},
        {"huge number", replaced(R"(breite="50")", R"(breite="1e300")"), "ungueltiger Zahlenwert"},
        {"bad colour", replaced(R"(ausrichtung="rechts"/></Zeile>)", R"(farbe="blau"/></Zeile>)"), "ungueltige Farbe"},
        {"duplicate layout", replaced("<vorlage id=\"leer\"/>", "<vorlage id=\"leer\"/><vorlage id=\"leer\"/>"),
         "doppelt definiert"},
        {"missing id", replaced(R"(feld id="/A/B/1")", "feld"), "ohne Attribut 'id'"},
        {"no renderer", replaced("FormatTemplateRendererIndexed", "ErklIteratorAttendant"),
         "keine Komponente der Klasse FormatTemplateRendererIndexed"},
        {"fixation of another kind",
         replaced(R"(klassenname="EUERVorbereitung")", R"(klassenname="Bedingung_istWahr")"), "keine Fixierungsklasse"},
    };
    add("/A/B/1", "x");
    for (const Case& c : cases) {
        try {
            static_cast<void>(render(c.text));
            if (c.message != nullptr) ADD_FAILURE() << c.name << ": no error";
        } catch (const PrintException& e) {
            if (c.message == nullptr) {
                ADD_FAILURE() << c.name << ": " << e.what();
            } else {
                EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
            }
        }
    }
}

TEST_F(PrintEngineTest, ReferencesThatExpandWithoutBoundAreCutOff) {
    std::string text = templateWith(R"(<laufdaten><vorlagentrigger name="E" vorlageRef="ende"/></laufdaten>)");
    std::string defs;
    // Each level doubles the one below: 2^40 times the text if expanded.
    for (int i = 0; i < 40; ++i) {
        defs += "<variable varname=\"v" + std::to_string(i) + "\" varstringwert=\"" + std::string(32, 'x') + "${v" +
                std::to_string(i + 1) + "}${v" + std::to_string(i + 1) + "}\"/>";
    }
    defs += R"(<variable varname="v40" varstringwert="x"/><variable varname="k_global" varstringwert="${v0}"/>)";
    const auto at = text.find(R"(<variable varname="k_global" varstringwert="G"/>)");
    text.replace(at, std::string(R"(<variable varname="k_global" varstringwert="G"/>)").size(), defs);
    try {
        static_cast<void>(render(text));
        ADD_FAILURE() << "no error";
    } catch (const PrintException& e) {
        EXPECT_NE(std::string(e.what()).find("Variablenaufloesung"), std::string::npos) << e.what();
    }
    // A reference to itself ends after a bounded depth.
    std::string cycle = templateWith(R"(<laufdaten><vorlagentrigger name="E" vorlageRef="ende"/></laufdaten>)");
    cycle.replace(cycle.find(R"(varstringwert="G")"), 17, R"(varstringwert="a${k_global}")");
    const auto pages = pdfPages(render(cycle));
    ASSERT_EQ(pages.size(), 1U);
    EXPECT_NE(pages[0].find("aaaaaaaaaaaaaaaa Ende"), std::string::npos) << pages[0];
}

TEST_F(PrintEngineTest, PdfCreatorWritesTheFileTheBlockNames) {
    add("/A/B/100", "42");
    char dir[] = "/tmp/print2-creator-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    data.pdfName = std::string(dir) + "/block.pdf";
    HaruPdfCreator creator;
    const std::uint32_t status =
        creator.createPdf(nullptr, &data, &factory, {}, templateWith(kSmallRun), false, 0, true);
    EXPECT_EQ(status, 0U) << creator.lastError();
    ASSERT_EQ(creator.writtenFiles().size(), 1U);
    std::ifstream in(data.pdfName, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    std::remove(data.pdfName.c_str());
    // A file that cannot be written is the print's write failure, with the
    // file and the system's reason.
    data.pdfName = std::string(dir) + "/fehlt/block.pdf";
    EXPECT_EQ(creator.createPdf(nullptr, &data, &factory, {}, templateWith(kSmallRun), false, 0, true),
              HaruPdfCreator::kWriteFailure);
    EXPECT_EQ(creator.lastError(),
              "PDF-Datei '" + data.pdfName + "' kann nicht geschrieben werden: No such file or directory");
    data.pdfName = "/dev/full";
    EXPECT_EQ(creator.createPdf(nullptr, &data, &factory, {}, templateWith(kSmallRun), false, 0, true),
              HaruPdfCreator::kWriteFailure);
    EXPECT_EQ(creator.lastError(), "PDF-Datei '/dev/full' kann nicht geschrieben werden: No space left on device");
    EXPECT_EQ(creator.writtenFiles().size(), 1U);
    rmdir(dir);
}

// While the host writes no file, the creator renders into the print
// settings' PDF target; the name the print data give (the module gives the
// ticket alone) names the document, not a file.
TEST_F(PrintEngineTest, PdfCreatorRendersIntoTheTargetAndWritesNoFileWhileNoFileIsWritten) {
    add("/A/B/100", "42");
    char dir[] = "/tmp/print2-memory-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    ravo::host::setActiveProfile(ravo::host::HostProfile::fromJson(
        std::string(R"({"flags": {"noFileWrite": true}, "texts": {"pdfTarget": ")") + dir + R"("}})"));
    ravo::host::Request request("<xml/>");
    data.otherSettings = request.getPrintSettings();
    data.pdfName = std::string(dir) + "/EUER-2016-0001";  // as a file, it would land in the folder
    HaruPdfCreator creator;
    EXPECT_EQ(creator.createPdf(&request, &data, &factory, {}, templateWith(kSmallRun), false, 0, true), 0U)
        << creator.lastError();
    const std::string& target = request.printSettings.memoryTarget;
    EXPECT_EQ(target.substr(0, 5), "%PDF-");
    EXPECT_EQ(pdfPages(target).size(), 1U);
    ASSERT_EQ(creator.documentsInMemory().size(), 1U);
    EXPECT_EQ(creator.documentsInMemory()[0].name, data.pdfName);
    EXPECT_EQ(creator.documentsInMemory()[0].bytes, target.size());
    EXPECT_TRUE(creator.writtenFiles().empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir));

    // One target holds one document: a request of several blocks is refused
    // before the first is rendered, the target left as it was.
    const std::string before = target;
    EXPECT_EQ(creator.createPdf(&request, &data, &factory, {}, templateWith(kSmallRun), true, 0, false),
              HaruPdfCreator::kFailure);
    EXPECT_NE(creator.lastError(), "");
    EXPECT_EQ(target, before);
    EXPECT_EQ(creator.documentsInMemory().size(), 1U);

    // A target of settings that are not the host's is no place it writes to.
    struct ForeignSettings : printtest::PrintSettings {
        std::string text;
        const std::string* getPdfTarget() const override { return &text; }
    } foreign;
    data.otherSettings = &foreign;
    EXPECT_EQ(creator.createPdf(&request, &data, &factory, {}, templateWith(kSmallRun), false, 0, true),
              HaruPdfCreator::kFailure);
    EXPECT_EQ(foreign.text, "");
    EXPECT_TRUE(creator.writtenFiles().empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    ravo::host::setActiveProfile(ravo::host::HostProfile::defaults());
    rmdir(dir);
}

TEST_F(PrintEngineTest, PdfCreatorCanRefuseARequestWithSeveralBlocks) {
    add("/A/B/100", "42");
    char dir[] = "/tmp/print2-several-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    data.pdfName = std::string(dir) + "/block.pdf";
    HaruPdfCreator creator;
    creator.refuseSeveralBlocks("one file named");
    // Refused before anything is written.
    EXPECT_EQ(creator.createPdf(nullptr, &data, &factory, {}, templateWith(kSmallRun), true, 0, false),
              HaruPdfCreator::kFailure);
    EXPECT_EQ(creator.lastError(), "one file named");
    EXPECT_TRUE(creator.writtenFiles().empty());
    EXPECT_FALSE(std::ifstream(data.pdfName).good());
    // A request with one block is printed as before.
    EXPECT_EQ(creator.createPdf(nullptr, &data, &factory, {}, templateWith(kSmallRun), false, 0, true), 0U)
        << creator.lastError();
    EXPECT_EQ(creator.lastError(), "");
    EXPECT_EQ(creator.writtenFiles(), std::vector<std::string>{data.pdfName});
    std::remove(data.pdfName.c_str());
    rmdir(dir);
}

}  // namespace
