// The full form: Feld elements with nr, index, lfdNr, wert and alias, the
// sub-area instance from the enclosing Usb, and the refused TeleNummer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/model/ZALIdentifier.h"
#include "reader_test_support.h"
#include "util/StatusCodes.h"

namespace {

using namespace reader_test;
using ravo::util::status::RAVO_IO_PARSE_FEHLER;
using ravo::zal2::ZALIdentifier;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;

// Declarations in the full form are parsed through the shared reader fixture, and the tests then
// look at three results: the returned code with its error text, the warnings, and the contents of
// the block. Together they draw the line between input that ends the reading, such as a missing
// field attribute or nested groups, and input that only brings a warning while the fields around
// it are kept. Several tests also check what the reader carries from one element to the next: the
// sub-area ends with its Usb and an alias with its Feld, but the number text of a field stays for
// later messages.
constexpr std::uint32_t kEds = 0;

using EdsHandler = ReaderFixture;

TEST_F(EdsHandler, ReadsTheSampleDeclaration) {
    const std::string xml = readTestFile("eds_erklaerung.xml");
    // ASSERT stops here on a failed parse, since the comparisons below would only add follow-on
    // failures.
    ASSERT_EQ(parse(xml, kEds), 0u) << reader->getErrorText();
    EXPECT_THAT(warnings(), IsEmpty());

    EXPECT_EQ(block->getNutzdatenHeaderVersion(), "11");
    EXPECT_EQ(block->getNutzdatenTicket(), "EDS-0001");
    EXPECT_EQ(block->getEmpfaengerId(), "F");
    EXPECT_EQ(block->getEmpfaenger(), "9198");
    EXPECT_EQ(block->getProduktName(), "Probeprogramm");
    EXPECT_EQ(block->getProduktVersion(), "3.1.4");
    EXPECT_EQ(block->getDatenLieferant(), "Beispiel Steuerbüro, Hauptstraße 1");
    EXPECT_EQ(block->getVersionsnummerDatensatz(), "7");
    EXPECT_EQ(block->getUnterfallart(), "77");
    EXPECT_EQ(block->getOrdNrArt(), "S");
    // The values are compared as text, so leading zeros count, here and in the ID below.
    EXPECT_EQ(block->getVorgang(), "01");
    EXPECT_EQ(block->getStNr(), "9198012345678");
    EXPECT_EQ(block->getID(), "04452397687");
    EXPECT_EQ(block->getZeitraum(), "2016");
    EXPECT_EQ(block->getErstelldatum(), "20170314");
    EXPECT_EQ(block->getErstellzeit(), "101500");
    EXPECT_EQ(block->getAbsName(), "Erika Beispiel");
    EXPECT_EQ(block->getAbsStr(), "Lindenweg 7");
    EXPECT_EQ(block->getAbsPlz(), "12345");
    EXPECT_EQ(block->getAbsOrt(), "Musterstadt");
    EXPECT_EQ(block->getCopyright(), "(C) Probeprogramm");
    EXPECT_EQ(block->getBescheid(), "ja");
    EXPECT_EQ(block->getArtRueckuebermittlung(), "portal");
    EXPECT_EQ(block->getSchluesselRueckuebermittlung(), "QUJDRA==");
    EXPECT_EQ(block->getAdresseRueckuebermittlung(), "erika@beispiel.invalid");
    // Stays empty without a warning because the sample does not give it; the next test shows what
    // happens when it is given.
    EXPECT_EQ(block->getTeleNummer(), "");

    EXPECT_THAT(feldwerte(*block),
                ElementsAre("/ESt1A/Allgemeine_Angaben/0100070[1,1]=1", "/EUER/AnlEÜR801/6000026[1,1]=  1200,50 ",
                            "/EUER/AnlEÜR801/6000026[1,2]=80", "/EUER/AnlEÜR801/6000026[1,1]@2=300",
                            "/EUER/AnlEÜR801/6000027[3,1]@2=Bürobedarf", "/EUER/Signatur/6000021[1,1]=Erika Beispiel"));
    // The alias of a Feld is found again under the field's path with its serial number and index.
    // A field without an alias gives an empty text, as the next check shows.
    EXPECT_EQ(block->getPrivateKennnummer(ZALIdentifier("/EUER/Signatur/6000021", {1, 1})), "EB-1");
    EXPECT_EQ(block->getPrivateKennnummer(ZALIdentifier("/EUER/AnlEÜR801/6000026", {1, 1})), "");
    EXPECT_TRUE(block->getNotParsableUntersachbereiche().empty());
}

// Giving the element does not end the reading: the code is 0, and the value is dropped and quoted
// in the second warning.
TEST_F(EdsHandler, GivenTeleNummerIsRefusedWithTwoWarnings) {
    const std::string xml = declaration("", "<Vorsatz><TeleNummer>0211 1</TeleNummer></Vorsatz>");
    ASSERT_EQ(parse(xml, kEds), 0u) << reader->getErrorText();
    EXPECT_EQ(block->getTeleNummer(), "");
    // The warnings come at different moments, the first after the start tag and the second after
    // the end tag, when the value 0211 1 is complete.
    EXPECT_THAT(
        warnings(),
        ElementsAre(positionAfter(xml, "<TeleNummer>") + "Unbekanntes Element TeleNummer in Vorsatz wird ignoriert",
                    positionAfter(xml, "</TeleNummer>") +
                        "Element TeleNummer wird von RaVo gebildet und darf nicht übergeben werden. Wert "
                        "0211 1 wird nicht verwendet."));
}

// One faulty field part with the message it must cause; name also serves as the test name.
struct MissingCase {
    const char* name;
    std::string felder;
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MissingCase. Failure output then shows the short name instead of the raw bytes of the struct.
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class EdsMissingAttribute : public ReaderFixture, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(EdsMissingAttribute, EndsTheReading) {
    const std::string xml = declaration(GetParam().felder);
    EXPECT_EQ(parse(xml, kEds), RAVO_IO_PARSE_FEHLER);
    // Compares the end of the text, because the position of the error stands in front of it.
    EXPECT_THAT(reader->getErrorText(), EndsWith("): " + GetParam().message));
}

// The rows also fix the order of the checks, as only the first missing attribute is reported. An
// empty Feld is reported for index, with two blanks where the number would be, and a Feld lacking
// nr and wert is reported for nr. In NumberOfThePreviousField the second Feld has no nr, so its
// message names 6000026 from the first.
INSTANTIATE_TEST_SUITE_P(
    Cases, EdsMissingAttribute,
    ::testing::Values(
        MissingCase{"Index", "<Feld nr=\"6000026\" lfdNr=\"1\" wert=\"5\"/>", "Feld 6000026 hat kein Attribut index."},
        MissingCase{"LfdNr", "<Feld nr=\"6000026\" index=\"1\" wert=\"5\"/>", "Feld 6000026 hat kein Attribut lfdNr."},
        MissingCase{"NrWhateverElseIsMissing", "<Feld index=\"1\" lfdNr=\"1\"/>", "Feld hat kein Attribut nr."},
        MissingCase{"Wert", "<Feld nr=\"6000026\" index=\"1\" lfdNr=\"1\"/>", "Feld 6000026 hat kein Attribut wert."},
        MissingCase{"IndexBeforeEverythingElse", "<Feld/>", "Feld  hat kein Attribut index."},
        // The field number text of the field before stays until a Feld sets it.
        MissingCase{"NumberOfThePreviousField",
                    "<Feld nr=\"6000026\" index=\"1\" lfdNr=\"1\" wert=\"5\"/><Feld lfdNr=\"1\" wert=\"6\"/>",
                    "Feld 6000026 hat kein Attribut index."},
        // The same local name in two namespaces counts twice, which counts as missing.
        MissingCase{"TwiceInTwoNamespaces",
                    "<Feld xmlns:a=\"urn:a\" nr=\"6000026\" index=\"1\" a:index=\"2\" lfdNr=\"1\" wert=\"5\"/>",
                    "Feld 6000026 hat kein Attribut index."}),
    [](const auto& info) { return std::string(info.param.name); });

// Unknown parts are reported one by one in document order, while the xsi attributes pass without a
// warning. A warning about an attribute carries the position after the whole start tag, not after
// the attribute.
TEST_F(EdsHandler, UnknownAttributesAndElementsOfTheFieldPartAreWarnedAbout) {
    const std::string xml = declaration(
        "<Usb nr=\"1\" art=\"x\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"t\">"
        "<Feld nr=\"6000026\" index=\"1\" lfdNr=\"1\" wert=\"5\" format=\"B\" xsi:nil=\"false\"><Kz/></Feld>"
        "</Usb><Vordruck/>");
    ASSERT_EQ(parse(xml, kEds), 0u) << reader->getErrorText();
    EXPECT_THAT(
        warnings(),
        ElementsAre(positionAfter(xml, "xsi:type=\"t\">") + "Unbekanntes Attribut art in Element Usb",
                    positionAfter(xml, "xsi:nil=\"false\">") + "Unbekanntes Feldattribut format  wird ignoriert",
                    positionAfter(xml, "<Kz/>") + "Unbekanntes Element Kz in Feld wird ignoriert",
                    positionAfter(xml, "<Vordruck/>") + "Unbekanntes Element Vordruck wird ignoriert"));
    // The field survives the warnings about its format attribute and its Kz child, and still takes
    // sub-area 1 from the surrounding Usb.
    EXPECT_THAT(feldwerte(*block), ElementsAre("/EUER/AnlEÜR801/6000026[1,1]@1=5"));
}

// Field b stands between two Usb elements and must get neither 4 nor 5, which would happen if the
// end of a Usb did not reset the sub-area. It is listed first because values without a sub-area
// come before the others.
TEST_F(EdsHandler, InstanceHoldsOnlyInsideItsUsb) {
    const std::string xml = declaration(
        "<Usb nr=\"4\"><Feld nr=\"6000026\" index=\"1\" lfdNr=\"1\" wert=\"a\"/></Usb>"
        "<Feld nr=\"6000026\" index=\"2\" lfdNr=\"1\" wert=\"b\"/>"
        "<Usb nr=\"5\"><Feld nr=\"6000026\" index=\"3\" lfdNr=\"1\" wert=\"c\"/></Usb>");
    ASSERT_EQ(parse(xml, kEds), 0u) << reader->getErrorText();
    EXPECT_THAT(feldwerte(*block), ElementsAre("/EUER/AnlEÜR801/6000026[1,2]=b", "/EUER/AnlEÜR801/6000026[1,1]@4=a",
                                               "/EUER/AnlEÜR801/6000026[1,3]@5=c"));
}

// The second field has no alias and must not inherit K1 from the first; an alias given as empty
// text reads the same as none.
TEST_F(EdsHandler, AliasBelongsToItsOwnFieldOnly) {
    const std::string xml = declaration(
        "<Feld nr=\"6000026\" index=\"1\" lfdNr=\"1\" wert=\"a\" alias=\"K1\"/>"
        "<Feld nr=\"6000026\" index=\"2\" lfdNr=\"1\" wert=\"b\"/>"
        "<Feld nr=\"6000027\" index=\"1\" lfdNr=\"1\" wert=\"c\" alias=\"\"/>"
        "<Usb nr=\"x\"><Feld nr=\"6000026\" index=\"3\" lfdNr=\"1\" wert=\"d\" alias=\"K4\"/></Usb>");
    ASSERT_EQ(parse(xml, kEds), 0u) << reader->getErrorText();
    EXPECT_EQ(block->getPrivateKennnummer(ZALIdentifier("/EUER/AnlEÜR801/6000026", {1, 1})), "K1");
    EXPECT_EQ(block->getPrivateKennnummer(ZALIdentifier("/EUER/AnlEÜR801/6000026", {1, 2})), "");
    EXPECT_EQ(block->getPrivateKennnummer(ZALIdentifier("/EUER/AnlEÜR801/6000027", {1, 1})), "");
    // Also a field whose instance could not be read keeps its alias.
    EXPECT_EQ(block->getPrivateKennnummer(ZALIdentifier("/EUER/AnlEÜR801/6000026", {1, 3})), "K4");
    // The sub-area x does not end the reading. Its text is kept for the field concerned, and the
    // alias above is found without a sub-area in the identifier.
    ASSERT_EQ(block->getNotParsableUntersachbereiche().size(), 1u);
    EXPECT_EQ(block->getNotParsableUntersachbereiche().begin()->second, "x");
}

// A Usb inside a Usb and a Feld inside a Feld both end the reading. The inner Feld has no
// attributes at all, yet the nesting is reported and not a missing index, so the nesting is
// checked first.
TEST_F(EdsHandler, FieldPartGroupsDoNotNest) {
    EXPECT_EQ(parse(declaration("<Usb nr=\"1\"><Usb nr=\"2\"/></Usb>"), kEds), RAVO_IO_PARSE_FEHLER);
    EXPECT_THAT(reader->getErrorText(), EndsWith("): Element Usb darf nicht verschachtelt werden"));
    EXPECT_EQ(parse(declaration("<Feld nr=\"6000026\" index=\"1\" lfdNr=\"1\" wert=\"a\"><Feld/></Feld>"), kEds),
              RAVO_IO_PARSE_FEHLER);
    EXPECT_THAT(reader->getErrorText(), EndsWith("): Element Feld darf nicht verschachtelt werden"));
}

TEST_F(EdsHandler, ReducedFormIsNotRecognised) {
    // The full-form handler takes the fields of a Vordruck as its own and
    // misses their serial number.
    EXPECT_EQ(parse(readTestFile("nds_erklaerung.xml"), kEds), RAVO_IO_PARSE_FEHLER);
    EXPECT_THAT(reader->getErrorText(), EndsWith("): Feld 6000021 hat kein Attribut lfdNr."));
}

}  // namespace
