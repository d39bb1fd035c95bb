// What both input forms share: the data-block header, the declaration header,
// the structural faults, warnings with their positions, and how a field
// becomes an entry of the block.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "plugin/model/ZALIdentifier.h"
#include "reader_test_support.h"
#include "util/StatusCodes.h"

namespace {

using namespace reader_test;
using ravo::zal2::ZALIdentifier;
using ::testing::ElementsAre;

// The parameter is the mode number that a test hands to parse and feld. A TEST_P on this class
// runs once per mode, so an expectation written without a branch on GetParam() states that both
// forms agree on it.
class BothForms : public ReaderFixture, public ::testing::WithParamInterface<std::uint32_t> {};

// Mode 0 gets the suffix Eds and mode 1 the suffix Nds, so a failure reads like
// Forms/BothForms.ReadsTheDataBlockHeader/Nds. GoogleTest wants these suffixes unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Forms, BothForms, ::testing::Values(0u, 1u),
                         [](const auto& info) { return info.param == 0 ? "Eds" : "Nds"; });

// Nutzdatenblock is the root here, so the block is found without a DatenTeil around it. The
// expected values all differ from one another; a text stored in the wrong member therefore shows
// up as a mismatch.
TEST_P(BothForms, ReadsTheDataBlockHeader) {
    const std::string xml =
        "<Nutzdatenblock><NutzdatenHeader version=\"11\"><NutzdatenTicket>T-9</NutzdatenTicket>"
        "<Empfaenger id=\"F\">9198</Empfaenger><Hersteller><ProduktName>Prog</ProduktName>"
        "<ProduktVersion>2.0</ProduktVersion></Hersteller><DatenLieferant> Lieferant </DatenLieferant>"
        "<SigUser>x</SigUser></NutzdatenHeader></Nutzdatenblock>";
    // ASSERT stops the test when the reading fails, since the getters below would then report
    // follow-up mismatches. The streamed error text names the real cause.
    ASSERT_EQ(parse(xml, GetParam()), 0u) << reader->getErrorText();
    EXPECT_EQ(block->getNutzdatenHeaderVersion(), "11");
    EXPECT_EQ(block->getNutzdatenTicket(), "T-9");
    // The recipient comes from two places of one element: the attribute id gives "F", the element
    // text gives "9198".
    EXPECT_EQ(block->getEmpfaengerId(), "F");
    EXPECT_EQ(block->getEmpfaenger(), "9198");
    EXPECT_EQ(block->getProduktName(), "Prog");
    EXPECT_EQ(block->getProduktVersion(), "2.0");
    EXPECT_EQ(block->getDatenLieferant(), " Lieferant ");  // blanks are kept
    // SigUser is accepted silently.
    EXPECT_TRUE(warnings().empty()) << warnings().front();
}

TEST_P(BothForms, ReadsTheDeclarationHeader) {
    // Two StNr elements stand in a row on purpose, and Rueckuebermittlung brings a nested group
    // with an attribute of its own. Attributes of Vorsatz and its child elements are checked side
    // by side below.
    const std::string vorsatz =
        "<Vorsatz unterfallart=\"77\" ordNrArt=\"S\" vorgang=\"01\"><StNr>111</StNr><StNr>9198012345678</StNr>"
        "<ID>04452397687</ID><IDEhefrau>02476291358</IDEhefrau><Zeitraum>2016</Zeitraum>"
        "<Erstelldatum>20170314</Erstelldatum><Erstellzeit>101500</Erstellzeit><AbsName>A B</AbsName>"
        "<AbsStr>Weg 1</AbsStr><AbsPlz>12345</AbsPlz><AbsOrt>Ort</AbsOrt><Copyright>(C)</Copyright>"
        "<Rueckuebermittlung bescheid=\"2\"><ArtRueckuebermittlung>portal</ArtRueckuebermittlung>"
        "<SchluesselRueckuebermittlung>S1</SchluesselRueckuebermittlung>"
        "<AdresseRueckuebermittlung>a@b.invalid</AdresseRueckuebermittlung></Rueckuebermittlung></Vorsatz>";
    // The version attribute of Jahressteuererklaerung, not the one of NutzdatenHeader, is what
    // getVersionsnummerDatensatz returns. The two tests use different numbers, 7 here and 11
    // above.
    const std::string xml = "<DatenTeil><Nutzdatenblock><Nutzdaten><Jahressteuererklaerung version=\"7\">" + vorsatz +
                            "</Jahressteuererklaerung></Nutzdaten></Nutzdatenblock></DatenTeil>";
    ASSERT_EQ(parse(xml, GetParam()), 0u) << reader->getErrorText();
    EXPECT_EQ(block->getVersionsnummerDatensatz(), "7");
    EXPECT_EQ(block->getUnterfallart(), "77");
    EXPECT_EQ(block->getOrdNrArt(), "S");
    EXPECT_EQ(block->getVorgang(), "01");
    // The first number "111" has to vanish completely. If texts were appended across elements, the
    // result would be "1119198012345678".
    EXPECT_EQ(block->getStNr(), "9198012345678");  // a repeated element overwrites
    EXPECT_EQ(block->getID(), "04452397687");
    EXPECT_EQ(block->getIDEhefrau(), "02476291358");
    EXPECT_EQ(block->getZeitraum(), "2016");
    EXPECT_EQ(block->getErstelldatum(), "20170314");
    EXPECT_EQ(block->getErstellzeit(), "101500");
    EXPECT_EQ(block->getAbsName(), "A B");
    EXPECT_EQ(block->getAbsStr(), "Weg 1");
    EXPECT_EQ(block->getAbsPlz(), "12345");
    EXPECT_EQ(block->getAbsOrt(), "Ort");
    EXPECT_EQ(block->getCopyright(), "(C)");
    // This value is the bescheid attribute of Rueckuebermittlung, while the three values after it
    // are the texts of its child elements.
    EXPECT_EQ(block->getBescheid(), "2");
    EXPECT_EQ(block->getArtRueckuebermittlung(), "portal");
    EXPECT_EQ(block->getSchluesselRueckuebermittlung(), "S1");
    EXPECT_EQ(block->getAdresseRueckuebermittlung(), "a@b.invalid");
    // The streamed part is evaluated only when the expectation fails, which means that the list
    // has an entry. front() is therefore not reached on an empty vector.
    EXPECT_TRUE(warnings().empty()) << warnings().front();
}

// Known names are placed both before and after the block, so the test covers a reader that starts
// storing too early as well as one that does not stop at the end tag. The unknown element with an
// attribute in Kopf shows that warnings are limited to the block too.
TEST_P(BothForms, ElementsOutsideTheDataBlockAreNotRead) {
    const std::string xml =
        "<Sendung><Kopf><NutzdatenTicket>falsch</NutzdatenTicket><StNr>1</StNr><Unbekannt a=\"1\"/></Kopf>"
        "<DatenTeil><Nutzdatenblock><NutzdatenHeader><NutzdatenTicket>richtig</NutzdatenTicket></NutzdatenHeader>"
        "</Nutzdatenblock></DatenTeil><Nachspann><Empfaenger>x</Empfaenger></Nachspann></Sendung>";
    ASSERT_EQ(parse(xml, GetParam()), 0u) << reader->getErrorText();
    // The outer ticket "falsch" comes first in the document. Getting "richtig" alone would also
    // fit a later overwrite, which is why Empfaenger and StNr, which have no counterpart inside
    // the block, are checked for staying empty.
    EXPECT_EQ(block->getNutzdatenTicket(), "richtig");
    EXPECT_EQ(block->getEmpfaenger(), "");
    EXPECT_EQ(block->getStNr(), "");
    EXPECT_TRUE(warnings().empty()) << warnings().front();
}

// Each unknown element or attribute is warned about behind its position (the
// parser's position right after the start tag) and skipped.
struct WarningCase {
    // Becomes the end of the test name, so it has to be unique within its table and may hold no
    // blanks or punctuation.
    const char* name;
    std::string xml;
    // Each warning as the text up to the end of its start tag (first
    // occurrence) and its message.
    std::vector<std::pair<std::string, std::string>> expected;
};

// GoogleTest finds this overload by the argument's type and uses it to print the parameter.
// Without it a failure would show the raw bytes of the struct.
void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }

// The tuple pairs a mode with a case, so a table entry is written once and has to hold for both
// forms.
class HeaderWarnings : public ReaderFixture,
                       public ::testing::WithParamInterface<std::tuple<std::uint32_t, WarningCase>> {};

// The whole warning list is compared, in order. A missing, additional or swapped warning fails the
// test, and a case with an empty expected list demands silence.
TEST_P(HeaderWarnings, AreLoggedAtLevelThreeWithPosition) {
    const auto& [mode, c] = GetParam();
    ASSERT_EQ(parse(c.xml, mode), 0u) << reader->getErrorText();
    std::vector<std::string> expected;
    // The position is computed from the same XML text instead of being written out, so a case can
    // be edited without recounting columns. The anchor has to occur first at the intended tag,
    // because the first match decides.
    for (const auto& [anchor, text] : c.expected) expected.push_back(positionAfter(c.xml, anchor) + text);
    EXPECT_EQ(warnings(), expected);
}

// The messages are compared literally, including their uneven wording: some end in "wird
// ignoriert", others stop after the element name. Expected entries follow document order, and for
// one start tag its own warning stands before those of its children. Attribute names appear
// without their prefix, as "nil" for xsi:nil.
const WarningCase kHeaderWarnings[] = {
    {"UnknownInBlock",
     "<Nutzdatenblock><Foo/></Nutzdatenblock>",
     {{"<Foo/>", "Unbekanntes Element Foo in Nutzdatenblock wird ignoriert"}}},
    {"AttributeOnBlock",
     "<Nutzdatenblock a=\"1\"/>",
     {{"<Nutzdatenblock a=\"1\"/>", "Unbekanntes Attribut a in Nutzdatenblock wird ignoriert"}}},
    {"SchemaInstanceOnBlockIsSilent",
     "<Nutzdatenblock xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"x\"/>",
     {}},
    {"UnknownInHeader",
     "<Nutzdatenblock><NutzdatenHeader><Foo/></NutzdatenHeader></Nutzdatenblock>",
     {{"<Foo/>", "Unbekanntes Element Foo Nutzdatenheader wird ignoriert"}}},
    {"RcAndZusatz",
     "<Nutzdatenblock><NutzdatenHeader><RC/><Zusatz/></NutzdatenHeader></Nutzdatenblock>",
     {{"<RC/>", "Element RC soll nicht gesetzt werden - wird ignoriert"},
      {"<Zusatz/>", "Element Zusatz wird ignoriert"}}},
    // SigUser is accepted, but what stands inside it is judged as standing in the header.
    {"InsideSigUser",
     "<Nutzdatenblock><NutzdatenHeader><SigUser><Inhaber/></SigUser></NutzdatenHeader></Nutzdatenblock>",
     {{"<Inhaber/>", "Unbekanntes Element Inhaber Nutzdatenheader wird ignoriert"}}},
    {"HeaderAttributes",
     "<Nutzdatenblock><NutzdatenHeader v=\"1\"><Empfaenger id=\"F\" typ=\"x\"/>"
     "<NutzdatenTicket t=\"1\"/></NutzdatenHeader></Nutzdatenblock>",
     {{"<NutzdatenHeader v=\"1\">", "Unbekanntes Attribut v in Element Nutzdatenheader"},
      {"typ=\"x\"/>", "Unbekanntes Attribut typ in Element Empfaenger"},
      {"<NutzdatenTicket t=\"1\"/>", "Unbekanntes Attribut t in NutzdatenTicket wird ignoriert"}}},
    {"UnknownInHersteller",
     "<Nutzdatenblock><NutzdatenHeader><Hersteller h=\"1\"><Foo/><ProduktName p=\"2\"/></Hersteller>"
     "</NutzdatenHeader></Nutzdatenblock>",
     {{"<Hersteller h=\"1\">", "Unbekanntes Attribut h in Hersteller wird ignoriert"},
      {"<Foo/>", "Unbekanntes Element Foo in Hersteller wird ignoriert"},
      {"<ProduktName p=\"2\"/>", "Unbekanntes Attribut p in ProduktName wird ignoriert"}}},
    // Directly in Nutzdaten: once from the group match, once from Nutzdaten.
    {"UnknownInNutzdaten",
     "<Nutzdatenblock><Nutzdaten>\n  <Foo/></Nutzdaten></Nutzdatenblock>",
     {{"<Foo/>", "Unbekanntes Element : Foo wird ignoriert"},
      {"<Foo/>", "Unbekanntes Element Foo in Nutzdaten wird ignoriert"}}},
    {"UnknownInVorsatz",
     "<Nutzdatenblock><Nutzdaten><Jahressteuererklaerung><Vorsatz x=\"1\"><Foo/><StNr s=\"1\">1</StNr>"
     "</Vorsatz></Jahressteuererklaerung></Nutzdaten></Nutzdatenblock>",
     {{"<Vorsatz x=\"1\">", "Unbekanntes Attribut x in Element Vorsatz"},
      {"<Foo/>", "Unbekanntes Element Foo in Vorsatz wird ignoriert"},
      {"<StNr s=\"1\">", "Unbekanntes Attribut s in StNr wird ignoriert"}}},
    {"UnknownInRueckuebermittlung",
     "<Nutzdatenblock><Nutzdaten><Jahressteuererklaerung><Vorsatz><Rueckuebermittlung>"
     "<Foo/></Rueckuebermittlung></Vorsatz></Jahressteuererklaerung></Nutzdaten></Nutzdatenblock>",
     {{"<Foo/>", "Unbekanntes Element Foo in Rückübermittlung wird ignoriert"}}},
    // The schema-instance attribute is silent on Jahressteuererklaerung, but
    // not on Rueckuebermittlung.
    {"SchemaInstanceAttributes",
     "<Nutzdatenblock xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><Nutzdaten>"
     "<Jahressteuererklaerung xsi:schemaLocation=\"u f\"><Vorsatz><Rueckuebermittlung xsi:nil=\"true\"/>"
     "</Vorsatz></Jahressteuererklaerung></Nutzdaten></Nutzdatenblock>",
     {{"xsi:nil=\"true\"/>", "Unbekanntes Attribut nil in Element Rueckuebermittlung"}}},
    // A vocabulary element inside an unknown one is read as if it stood in
    // the grouping element around both.
    {"UnknownElementIsTransparent",
     "<Nutzdatenblock><NutzdatenHeader><Huelle><NutzdatenTicket a=\"1\"/></Huelle></NutzdatenHeader>"
     "</Nutzdatenblock>",
     {{"<Huelle>", "Unbekanntes Element Huelle Nutzdatenheader wird ignoriert"},
      {"<NutzdatenTicket a=\"1\"/>", "Unbekanntes Attribut a in NutzdatenTicket wird ignoriert"}}},
};

// Combine builds the product of modes and cases, so a new table entry adds two tests.
INSTANTIATE_TEST_SUITE_P(Cases, HeaderWarnings,
                         ::testing::Combine(::testing::Values(0u, 1u), ::testing::ValuesIn(kHeaderWarnings)),
                         [](const auto& info) {
                             // The explicit std::string is needed because two character pointers
                             // cannot be joined with +. A resulting name is "Eds_UnknownInBlock".
                             return std::string(std::get<0>(info.param) == 0 ? "Eds_" : "Nds_") +
                                    std::get<1>(info.param).name;
                         });

// Kept out of the table above because the wording depends on the mode, while a table entry has one
// text for both.
TEST_P(BothForms, UnknownElementInJahressteuererklaerungIsWarnedAbout) {
    const std::string xml =
        "<Nutzdatenblock><Nutzdaten><Jahressteuererklaerung><Foo/></Jahressteuererklaerung>"
        "</Nutzdaten></Nutzdatenblock>";
    ASSERT_EQ(parse(xml, GetParam()), 0u) << reader->getErrorText();
    // The full form takes every such element as part of its field part.
    const std::string expected = GetParam() == 0 ? "Unbekanntes Element Foo wird ignoriert"
                                                 : "Unbekanntes Element Foo in Jahressteuer wird ignoriert";
    // ElementsAre with one element also rules out a second warning, unlike an unknown element
    // directly in Nutzdaten, which is reported twice.
    EXPECT_THAT(warnings(), ElementsAre(positionAfter(xml, "<Foo/>") + expected));
}

// Mixes the ways in which a text can be broken up: plain characters, an entity, a character
// reference and a CDATA section. The stored value has to be the joined, resolved text, with its
// outer blanks: "&amp;" gives "&", "&#x20AC;" gives "€", and the tag-like content of the CDATA
// section stays text.
TEST_P(BothForms, HeaderTextIsStoredAsTheParserDeliversIt) {
    const std::string xml = declaration("",
                                        "<Vorsatz><AbsName> Ä &amp; Ö&#x20AC; </AbsName>"
                                        "<AbsOrt><![CDATA[<Ort>]]></AbsOrt></Vorsatz>");
    ASSERT_EQ(parse(xml, GetParam()), 0u) << reader->getErrorText();
    EXPECT_EQ(block->getAbsName(), " Ä & Ö€ ");
    EXPECT_EQ(block->getAbsOrt(), "<Ort>");
}

// Characters of one to four bytes in UTF-8 (the last beyond the 16-bit range,
// a surrogate pair for the parser), alone and mixed, in values, header texts
// and the names in warnings.
TEST_P(BothForms, TextsOfEveryCharacterWidthAreStoredAsUtf8) {
    const std::uint32_t mode = GetParam();
    // The texts also become part of an element name below, so they may hold no blank and no markup
    // character. In the mixed text "y" can directly follow \x80 because it is no hexadecimal
    // digit; a letter from a to f there would be drawn into the escape. The last text has 40 + 2 +
    // 40 = 82 bytes, with the two-byte character in the middle.
    const std::string texts[] = {"a",
                                 "\xC3\xA4",
                                 "\xE2\x82\xAC",
                                 "\xF0\x9F\x98\x80",
                                 "x\xE2\x82\xAC\xC3\xA4\xF0\x9F\x98\x80y\xC3\x9F",
                                 std::string(40, 'z') + "\xC3\xBC" + std::string(40, 'z')};
    for (const std::string& text : texts) {
        // Adds the current text to a failure message, since the expectations below are the same
        // lines in each pass.
        SCOPED_TRACE(text);
        const std::string xml =
            declaration(feld(mode, "6000027", "1", "1", text) + "<Un" + text + "/>",
                        "<Vorsatz><AbsName>" + text + "</AbsName><AbsOrt>" + text + text + "</AbsOrt></Vorsatz>");
        ASSERT_EQ(parse(xml, mode), 0u) << reader->getErrorText();
        // One entry is expected in each pass although the same field is read again and again. This
        // relies on parse starting from an empty block; otherwise the identifier would be present
        // twice.
        EXPECT_THAT(feldwerte(*block), ElementsAre("/EUER/AnlEÜR801/6000027[1,1]=" + text));
        EXPECT_EQ(block->getAbsName(), text);
        // The doubled text puts two wide characters next to each other and makes the longest value
        // 164 bytes.
        EXPECT_EQ(block->getAbsOrt(), text + text);
        const auto w = warnings();
        ASSERT_FALSE(w.empty());
        // The two forms word this warning differently, so only the shared part is compared. The
        // blank after the name matters: it proves that the name ends there, with no bytes cut off
        // or left over from a longer one.
        EXPECT_THAT(w.back(), ::testing::HasSubstr("Element Un" + text + " "));
    }
}

// Every field of a number that the metadata cannot name is warned about, not
// only the first, and each is stored under the number.
TEST_P(BothForms, EveryFieldTheMetadataCannotNameIsWarnedAbout) {
    // Three numbers appear twice, with index 1 and 2: one without metadata, one that is known but
    // has no path, and one that is fully known. The repeats would expose a reader that remembers a
    // failed lookup and then stays silent.
    const std::uint32_t mode = GetParam();
    const std::string xml = declaration(feld(mode, "1234567", "1", "1", "a") + feld(mode, "0100099", "1", "1", "b") +
                                        feld(mode, "1234567", "1", "2", "c") + feld(mode, "0100099", "1", "2", "d") +
                                        feld(mode, "6000026", "1", "1", "e") + feld(mode, "6000026", "1", "2", "f"));
    ASSERT_EQ(parse(xml, mode), 0u) << reader->getErrorText();
    // The entries do not come in document order. The path stands first, then 0100099 and 1234567,
    // and within a name the index decides. The warnings checked below do follow the document.
    EXPECT_THAT(feldwerte(*block), ElementsAre("/EUER/AnlEÜR801/6000026[1,1]=e", "/EUER/AnlEÜR801/6000026[1,2]=f",
                                               "0100099[1,1]=b", "0100099[1,2]=d", "1234567[1,1]=a", "1234567[1,2]=c"));
    const auto w = warnings();
    // The size is asserted before the indexed access, so a short list ends the test instead of
    // being read past its end.
    ASSERT_EQ(w.size(), 4u);
    EXPECT_THAT(w[0], ::testing::EndsWith("): Feld 1234567 unbekannt"));
    EXPECT_THAT(w[1], ::testing::EndsWith("): Feldwert-Typ vom Feld 0100099 unbekannt"));
    EXPECT_THAT(w[2], ::testing::EndsWith("): Feld 1234567 unbekannt"));
    EXPECT_THAT(w[3], ::testing::EndsWith("): Feldwert-Typ vom Feld 0100099 unbekannt"));
    // Both warnings have the same message, so a difference can come only from the position in
    // front of it.
    EXPECT_NE(w[0], w[2]);  // each behind its own position
}

// Structural faults end the reading with their code and a message behind the
// position; the reader logs "XML Reader: " and the message at level 4.
struct FaultCase {
    // Used as the suffix of the test name, under the same limits as in WarningCase.
    const char* name;
    std::string xml;
    // The status that the reading has to return. It is part of the case because repeated blocks
    // have codes of their own while other faults share the general parse code.
    std::uint32_t code;
    std::string anchor;  // the text up to the end of the refused start tag
    std::string message;
};

// Shows the case by its name in failure output, in place of the struct's bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class StructuralFaults : public ReaderFixture,
                         public ::testing::WithParamInterface<std::tuple<std::uint32_t, FaultCase>> {};

// One text is built and expected in two places: as the reader's error text and as the sole entry
// logged at level 4. The two therefore cannot drift apart unnoticed.
TEST_P(StructuralFaults, EndTheReadingWithTheirCode) {
    const auto& [mode, c] = GetParam();
    EXPECT_EQ(parse(c.xml, mode), c.code);
    const std::string text = "XML Reader: " + positionAfter(c.xml, c.anchor) + c.message;
    EXPECT_EQ(reader->getErrorText(), text);
    EXPECT_THAT(loggedAt(4), ElementsAre(text));
    // Both offsets have to be 0 after a fault, even in SecondNutzdatenblock, where DatenTeil was
    // already open when the reading ended. A caller can thus not pick up half a range from a
    // failed reading.
    EXPECT_EQ(reader->getDataPartStart(), 0u);
    EXPECT_EQ(reader->getDataPartEnd(), 0u);
}

using namespace ravo::util::status;

// Repetition and nesting are separate faults with separate messages. A second Nutzdatenblock or
// Nutzdaten has its own code, but a nested one gives RAVO_IO_PARSE_FEHLER. Where the refused tag
// looks like the first one, the anchor spans both, as in "<Vorsatz/><Vorsatz/>"; the second tag
// alone would match at the first and give the wrong position.
const FaultCase kStructuralFaults[] = {
    {"SecondNutzdatenblock", "<DatenTeil><Nutzdatenblock/><Nutzdatenblock/></DatenTeil>",
     RAVO_IO_READER_MEHRFACHE_NUTZDATENBLOCK_ELEMENTE, "<Nutzdatenblock/><Nutzdatenblock/>",
     "Mehr als ein Nutzdatenblock gefunden. Sammeldaten sind bei dieser Datenart nicht erlaubt."},
    {"NestedNutzdatenblock", "<Nutzdatenblock><Nutzdatenblock/></Nutzdatenblock>", RAVO_IO_PARSE_FEHLER,
     "<Nutzdatenblock><Nutzdatenblock/>", "Element Nutzdatenblock darf nicht verschachtelt werden"},
    {"SecondNutzdaten", "<Nutzdatenblock><Nutzdaten/><Nutzdaten/></Nutzdatenblock>",
     RAVO_IO_READER_MEHRFACHE_NUTZDATEN_ELEMENTE, "<Nutzdaten/><Nutzdaten/>", "Zu Viele Nutzdaten Elemente gefunden"},
    {"NestedNutzdaten", "<Nutzdatenblock><Nutzdaten><Nutzdaten/></Nutzdaten></Nutzdatenblock>", RAVO_IO_PARSE_FEHLER,
     "<Nutzdaten><Nutzdaten/>", "Element Nutzdaten darf nicht verschachtelt werden"},
    {"SecondNutzdatenHeader", "<Nutzdatenblock><NutzdatenHeader/><NutzdatenHeader/></Nutzdatenblock>",
     RAVO_IO_PARSE_FEHLER, "<NutzdatenHeader/><NutzdatenHeader/>", "Zu Viele NutzdatenHeader Elemente gefunden"},
    {"SecondHersteller",
     "<Nutzdatenblock><NutzdatenHeader><Hersteller/><Hersteller/></NutzdatenHeader></Nutzdatenblock>",
     RAVO_IO_PARSE_FEHLER, "<Hersteller/><Hersteller/>", "Zu Viele Hersteller Elemente gefunden"},
    {"SecondJahressteuererklaerung",
     "<Nutzdatenblock><Nutzdaten><Jahressteuererklaerung/><Jahressteuererklaerung/></Nutzdaten></Nutzdatenblock>",
     RAVO_IO_PARSE_FEHLER, "<Jahressteuererklaerung/><Jahressteuererklaerung/>",
     "Zu Viele Jahressteuererklaerung Elemente gefunden"},
    {"SecondVorsatz", declaration("", "<Vorsatz/><Vorsatz/>"), RAVO_IO_PARSE_FEHLER, "<Vorsatz/><Vorsatz/>",
     "Zu Viele Vorsatz Elemente gefunden"},
    {"SecondRueckuebermittlung", declaration("", "<Vorsatz><Rueckuebermittlung/><Rueckuebermittlung/></Vorsatz>"),
     RAVO_IO_PARSE_FEHLER, "<Rueckuebermittlung/><Rueckuebermittlung/>",
     "Zu Viele Rueckuebermittlung Elemente gefunden"},
    {"NestedVorsatz", declaration("", "<Vorsatz><Vorsatz/></Vorsatz>"), RAVO_IO_PARSE_FEHLER, "<Vorsatz><Vorsatz/>",
     "Element Vorsatz darf nicht verschachtelt werden"},
};

// Each fault runs in both modes with the same expected code and message, since the structure
// around the fields is shared by the two forms.
INSTANTIATE_TEST_SUITE_P(Cases, StructuralFaults,
                         ::testing::Combine(::testing::Values(0u, 1u), ::testing::ValuesIn(kStructuralFaults)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == 0 ? "Eds_" : "Nds_") +
                                    std::get<1>(info.param).name;
                         });

// ---- How a field becomes an entry ----

TEST_P(BothForms, FieldNameComesFromTheMetadata) {
    // Shows the three outcomes of a lookup: a path replaces the number, an unknown number is kept,
    // and a number without a path is kept as well. The last two differ only in their warning;
    // neither ends the reading.
    const std::uint32_t mode = GetParam();
    const std::string xml = declaration(feld(mode, "6000026", "1", "1", "5") + feld(mode, "1234567", "1", "1", "6") +
                                        feld(mode, "0100099", "1", "1", "7"));
    ASSERT_EQ(parse(xml, mode), 0u) << reader->getErrorText();
    // 0100099 stands before 1234567 here although it was read after it, while the warnings below
    // keep the reading order.
    EXPECT_THAT(feldwerte(*block), ElementsAre("/EUER/AnlEÜR801/6000026[1,1]=5", "0100099[1,1]=7", "1234567[1,1]=6"));
    const auto w = warnings();
    ASSERT_EQ(w.size(), 2u);
    // EndsWith leaves out the position, and the leading "): " ties the message to the end of that
    // position, so no other text can slip in between.
    EXPECT_THAT(w[0], ::testing::EndsWith("): Feld 1234567 unbekannt"));
    EXPECT_THAT(w[1], ::testing::EndsWith("): Feldwert-Typ vom Feld 0100099 unbekannt"));
}

// The tab is written as a reference because XML turns a raw tab in an attribute into a blank.
// Leading, doubled and trailing blanks are expected back unchanged, so the value may not be
// trimmed anywhere on its way into the block.
TEST_P(BothForms, ValuesAreKeptVerbatim) {
    const std::uint32_t mode = GetParam();
    ASSERT_EQ(parse(declaration(feld(mode, "6000027", "1", "1", "  a&#9;b &amp; Ü ")), mode), 0u)
        << reader->getErrorText();
    // Attribute normalisation turns the tab character reference into itself
    // and keeps the blanks.
    EXPECT_THAT(feldwerte(*block), ElementsAre("/EUER/AnlEÜR801/6000027[1,1]=  a\tb & Ü "));
}

struct UsbCase {
    const char* name;
    std::string usbText;
    // -2 stands for "no instance given", which is why a field without this text is found under -2.
    int usb;           // the instance stored
    bool notParsable;  // recorded in the block's list instead
};

class SubAreaInstance : public ReaderFixture,
                        public ::testing::WithParamInterface<std::tuple<std::uint32_t, UsbCase>> {};

// An unreadable instance text is no fault: the reading still returns 0 and logs nothing. The field
// is then missing among the values and appears in the separate list with its original text, so it
// is kept in exactly one of the two places.
TEST_P(SubAreaInstance, IsParsedOrRecordedAsNotParsable) {
    const auto& [mode, c] = GetParam();
    ASSERT_EQ(parse(declaration(feld(mode, "6000026", "1", "1", "5", c.usbText)), mode), 0u) << reader->getErrorText();
    // The pair in braces is the serial number and the index, both 1 as passed to feld. The
    // expected instance completes the identifier, so the lookup below succeeds only if the text
    // was converted to exactly this number.
    const ZALIdentifier id("/EUER/AnlEÜR801/6000026", {1, 1}, c.usb);
    if (c.notParsable) {
        EXPECT_TRUE(feldwerte(*block).empty());
        ASSERT_EQ(block->getNotParsableUntersachbereiche().size(), 1u);
        const auto& [storedId, text] = *block->getNotParsableUntersachbereiche().begin();
        EXPECT_EQ(storedId.getName(), "/EUER/AnlEÜR801/6000026");
        // The recorded identifier carries the value for "not set", as the text gave no usable
        // number. The text itself is what tells what was written.
        EXPECT_EQ(storedId.getUsb(), -2);
        EXPECT_EQ(text, c.usbText);
    } else {
        EXPECT_TRUE(block->getNotParsableUntersachbereiche().empty());
        EXPECT_TRUE(block->hasWert(id));
        EXPECT_EQ(block->getWert(&id), "5");
    }
    // Checked after both branches, so it covers the recorded case as well as the stored one.
    EXPECT_TRUE(warnings().empty());
}

// A written "-2" would collide with the value for "not set", so it is stored as INT_MIN. That
// value must then not be reachable in another way, and indeed "-2147483648" is refused.
// "2147483648" is one more than the largest 32-bit int. A plus sign is accepted, a leading blank
// is not.
const UsbCase kUsbCases[] = {
    {"Empty", "", -2, false},
    {"Two", "2", 2, false},
    {"Signed", "+3", 3, false},
    {"MinusTwoStaysApartFromNotSet", "-2", INT_MIN, false},
    {"Letters", "x", -2, true},
    {"Blank", " 1", -2, true},
    {"MostNegative", "-2147483648", -2, true},
    {"TooLarge", "2147483648", -2, true},
};

// Runs the conversion cases in both modes, as the rule for the instance text is the same however
// the form writes a field.
INSTANTIATE_TEST_SUITE_P(Cases, SubAreaInstance,
                         ::testing::Combine(::testing::Values(0u, 1u), ::testing::ValuesIn(kUsbCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == 0 ? "Eds_" : "Nds_") +
                                    std::get<1>(info.param).name;
                         });

// Holds the texts in the order in which feld takes them: serial number first, then index.
struct IndexCase {
    const char* name;
    std::string lfdNr;
    std::string index;
    std::string message;  // empty: accepted
};

class IndexTexts : public ReaderFixture, public ::testing::WithParamInterface<std::tuple<std::uint32_t, IndexCase>> {};

// Unlike the instance text, a bad serial number or index ends the reading, because there is no
// list that could take up such a field.
TEST_P(IndexTexts, MustBeWholeDecimalNumbers) {
    const auto& [mode, c] = GetParam();
    const std::uint32_t code = parse(declaration(feld(mode, "6000026", c.lfdNr, c.index, "5")), mode);
    if (c.message.empty()) {
        EXPECT_EQ(code, 0u) << reader->getErrorText();
        // Only the number of entries is checked; it is enough to show that the field was accepted
        // and not dropped.
        EXPECT_EQ(feldwerte(*block).size(), 1u);
    } else {
        EXPECT_EQ(code, RAVO_IO_PARSE_FEHLER);
        EXPECT_THAT(reader->getErrorText(), ::testing::EndsWith("): " + c.message));
    }
}

// The whole text has to be a number: signs are fine, but a trailing blank, a decimal comma or an
// empty text is not. "2147483648" consists of digits and still fails because it does not fit into
// an int. BothBadLfdNrFirst fixes the order of the checks: with two bad texts the message names
// lfdNr.
const IndexCase kIndexCases[] = {
    {"Plain", "1", "12", ""},
    {"Signs", "+1", "-3", ""},
    {"LfdNrLetters", "a", "1", "lfdNr in Feld 6000026 nicht numerisch"},
    {"LfdNrEmpty", "", "1", "lfdNr in Feld 6000026 nicht numerisch"},
    {"LfdNrBlank", "1 ", "1", "lfdNr in Feld 6000026 nicht numerisch"},
    {"IndexDecimal", "1", "1,0", "Index in Feld 6000026 nicht numerisch"},
    {"IndexTooLarge", "1", "2147483648", "Index in Feld 6000026 nicht numerisch"},
    {"BothBadLfdNrFirst", "x", "y", "lfdNr in Feld 6000026 nicht numerisch"},
};

INSTANTIATE_TEST_SUITE_P(Cases, IndexTexts,
                         ::testing::Combine(::testing::Values(0u, 1u), ::testing::ValuesIn(kIndexCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == 0 ? "Eds_" : "Nds_") +
                                    std::get<1>(info.param).name;
                         });

// Field numbers that are not plain numbers: stored under their own text as
// unknown fields, never looked up or stored as a path; one that begins with
// "/" would stand among the paths and is refused.
struct NumberCase {
    const char* name;
    // Serves as input and as expected name, so an accepted number has to come back byte for byte,
    // without trimming or shortening.
    std::string nr;
    std::string message;  // empty: stored as an unknown field under its own text
};

class OddNumbers : public ReaderFixture, public ::testing::WithParamInterface<std::tuple<std::uint32_t, NumberCase>> {};

// Metadata paths and raw numbers share one name space in the block, and the leading "/" is what
// keeps them apart. An odd number without it can be stored as it stands; one with it could be
// mistaken for a path and ends the reading.
TEST_P(OddNumbers, AreNeverTakenAsAPath) {
    const auto& [mode, c] = GetParam();
    const std::uint32_t code = parse(declaration(feld(mode, c.nr, "1", "1", "5")), mode);
    if (c.message.empty()) {
        ASSERT_EQ(code, 0u) << reader->getErrorText();
        // For " 6000026 " the entry is " 6000026 [1,1]=5". Had the blanks been removed, the known
        // field would have been found and its path would stand here.
        EXPECT_THAT(feldwerte(*block), ElementsAre(c.nr + "[1,1]=5"));
    } else {
        EXPECT_EQ(code, RAVO_IO_PARSE_FEHLER);
        EXPECT_THAT(reader->getErrorText(), ::testing::EndsWith("): " + c.message));
        // The refused field must not have been stored before the fault was raised.
        EXPECT_THAT(feldwerte(*block), ::testing::IsEmpty());
    }
}

// Only the first character decides about refusal: "6000011/EUER/AnlEÜR801/6000026" contains a path
// but begins with a digit, so it is stored. Several entries lie close to the known 6000026, such
// as the eight-digit "60000260", so that a lookup by a part of the text would be noticed.
const NumberCase kNumberCases[] = {
    {"Empty", "", ""},
    {"PathBehindANumber", "6000011/EUER/AnlEÜR801/6000026", ""},
    {"LeadingMinus", "-6000026", ""},
    {"EightDigits", "60000260", ""},
    {"BlanksAround", " 6000026 ", ""},
    {"NonAsciiDigits", "\xef\xbc\x96\xef\xbc\x90", ""},
    {"SlashOnly", "/", "Feld / ist keine Feldnummer"},
    {"LeadingSlash", "/6000026", "Feld /6000026 ist keine Feldnummer"},
    {"PathOfAKnownField", "/EUER/AnlEÜR801/6000026", "Feld /EUER/AnlEÜR801/6000026 ist keine Feldnummer"},
    {"HeaderPath", "/Vorsatzdat/Vorsatzdaten/AbsOrt", "Feld /Vorsatzdat/Vorsatzdaten/AbsOrt ist keine Feldnummer"},
};

INSTANTIATE_TEST_SUITE_P(Cases, OddNumbers,
                         ::testing::Combine(::testing::Values(0u, 1u), ::testing::ValuesIn(kNumberCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == 0 ? "Eds_" : "Nds_") +
                                    std::get<1>(info.param).name;
                         });

// The two fields differ in their values, 5 and 6, so a duplicate is judged by the identifier
// alone. The later value neither replaces the first nor is it dropped silently.
TEST_P(BothForms, SameIdentifierTwiceIsAnError) {
    const std::uint32_t mode = GetParam();
    ASSERT_EQ(parse(declaration(feld(mode, "6000026", "1", "1", "5") + feld(mode, "6000026", "1", "1", "6")), mode),
              RAVO_IO_PARSE_FEHLER);
    EXPECT_THAT(reader->getErrorText(), ::testing::EndsWith("): Feld 6000026 lfdNr 1 Index 1 doppelt vorhanden"));

    // With instance 3 on both fields the clash is found again, and the message names the instance
    // right behind the number, as "6000026Usb 3".
    ASSERT_EQ(
        parse(declaration(feld(mode, "6000026", "1", "1", "5", "3") + feld(mode, "6000026", "1", "1", "6", "3")), mode),
        RAVO_IO_PARSE_FEHLER);
    EXPECT_THAT(reader->getErrorText(), ::testing::EndsWith("): Feld 6000026Usb 3 lfdNr 1 Index 1 doppelt vorhanden"));
}

// Counterpart to the duplicate test: changing any one part of the identifier is enough for a
// separate entry. The fields b, c and d each differ from a in one part.
TEST_P(BothForms, SameNumberWithAnotherIndexSerialNumberOrInstanceIsAnotherField) {
    const std::uint32_t mode = GetParam();
    const std::string xml =
        declaration(feld(mode, "6000026", "1", "1", "a") + feld(mode, "6000026", "1", "2", "b") +
                    feld(mode, "6000026", "2", "1", "c") + feld(mode, "6000026", "1", "1", "d", "2"));
    ASSERT_EQ(parse(xml, mode), 0u) << reader->getErrorText();
    // The brackets hold serial number and index in this order, and "@2" follows when an instance
    // is set. The entry with an instance comes last, even behind [2,1], so here the instance
    // weighs more in the order than the two numbers.
    EXPECT_THAT(feldwerte(*block), ElementsAre("/EUER/AnlEÜR801/6000026[1,1]=a", "/EUER/AnlEÜR801/6000026[1,2]=b",
                                               "/EUER/AnlEÜR801/6000026[2,1]=c", "/EUER/AnlEÜR801/6000026[1,1]@2=d"));
}

TEST_P(BothForms, FeldEndingOutsideTheFieldPartStillStoresAField) {
    // The end of any element named Feld stores a field; here its texts are
    // empty, so the serial number is refused.
    ASSERT_EQ(parse("<Nutzdatenblock><NutzdatenHeader><Feld/></NutzdatenHeader></Nutzdatenblock>", GetParam()),
              RAVO_IO_PARSE_FEHLER);
    // The two blanks in "Feld  nicht" are intended: the number between them is empty. The empty
    // number itself raises no message, in line with the Empty case of the number table.
    EXPECT_THAT(reader->getErrorText(), ::testing::EndsWith("): lfdNr in Feld  nicht numerisch"));
}

// Metadata is needed only once a field has to be named. A declaration without fields is read
// successfully with a null pointer, and the first field then ends the reading with an error.
TEST_P(BothForms, WithoutMetadataAFieldCannotBeNamed) {
    const std::uint32_t mode = GetParam();
    block = std::make_unique<ravo::zal2::ZALErklDaten>();
    // Reader and block are built by hand, as this test needs a reading that gets no metadata. Both
    // are used for two readings in a row, first without and then with a field.
    reader = std::make_unique<ravo::zal2::ErklaerungssteuerReader>(nullptr);
    EXPECT_EQ(reader->readErklXmlDaten(*block, mode, declaration(""), nullptr), 0u) << reader->getErrorText();
    checkInput(declaration(""), *reader);
    EXPECT_EQ(reader->readErklXmlDaten(*block, mode, declaration(feld(mode, "6000026", "1", "1", "5")), nullptr),
              RAVO_IO_PARSE_FEHLER);
    // The whole text is compared, which shows that this message follows "XML Reader: " directly,
    // without the position that the structural faults carry.
    EXPECT_EQ(reader->getErrorText(),
              "XML Reader: Keine Metadaten der Datenart vorhanden, Feld 6000026 kann nicht zugeordnet werden");
}

}  // namespace
