// The reduced form: fields grouped by Vordruck (which gives the serial
// number), the instance from the field's own Kz, the kept TeleNummer, and
// attribute warnings without a position.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader_test_support.h"
#include "util/StatusCodes.h"

namespace {

using namespace reader_test;
using ravo::util::status::RAVO_IO_PARSE_FEHLER;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;

// Parses whole declarations, a sample file or inline XML, through the fixture's parse in mode 1
// and compares what comes out: the return code, the values stored in the block, the logged
// warnings and the error text. Stored fields are compared in the written form
// path/nr[lfdNr,index]@instance=value, where the @ part is left out for a field without an
// instance. Inline XML goes through declaration(), which supplies the elements around the fields.
// Warnings do not stop a reading, so tests of them also look at the code or at what was stored.
constexpr std::uint32_t kNds = 1;

using NdsHandler = ReaderFixture;

// The field list shows where each part of an identifier comes from: 0100070[2,1] took its 2 from
// the enclosing Vordruck and its 1 from the field's index, while @1 stands at the single field
// that has a Kz.
TEST_F(NdsHandler, ReadsTheSampleDeclaration) {
    ASSERT_EQ(parse(readTestFile("nds_erklaerung.xml"), kNds), 0u) << reader->getErrorText();
    // name on Vordruck, format on Feld and nr, sb, wert on Kz are accepted silently.
    EXPECT_THAT(warnings(), IsEmpty());

    EXPECT_EQ(block->getNutzdatenTicket(), "NDS-0002");
    EXPECT_EQ(block->getEmpfaengerId(), "F");
    EXPECT_EQ(block->getEmpfaenger(), "2166");
    EXPECT_EQ(block->getDatenLieferant(), "Max Probe");
    EXPECT_EQ(block->getVorgang(), "04");
    EXPECT_EQ(block->getStNr(), "2166098765432");
    EXPECT_EQ(block->getAbsOrt(), "Probstadt");
    EXPECT_EQ(block->getTeleNummer(), "0211 123456");

    // Every field of a Vordruck has its lfdNr; only the field with a Kz has an instance.
    EXPECT_THAT(feldwerte(*block),
                ElementsAre("/ESt1A/Allgemeine_Angaben/0100070[2,1]=2", "/EUER/AnlEÜR801/6000026[1,2]=40",
                            "/EUER/AnlEÜR801/6000026[1,1]@1=950", "/EUER/Signatur/6000021[1,1]=Max Probe"));
}

// Fields a, b and c agree in nr, index and lfdNr, so the instance alone keeps them apart; if b
// inherited usb 1 from a, the two would collide. An empty usb counts as no instance, which is why
// d is listed as [3,2] without an @ part. The expected list puts fields without an instance first,
// not in document order.
TEST_F(NdsHandler, EachFieldTakesItsInstanceFromItsOwnKz) {
    const std::string xml = declaration(
        "<Vordruck lfdNr=\"3\">"
        "<Feld nr=\"6000026\" index=\"1\" wert=\"a\"><Kz usb=\"1\"/></Feld>"
        "<Feld nr=\"6000026\" index=\"1\" wert=\"b\"><Kz usb=\"2\"/></Feld>"
        "<Feld nr=\"6000026\" index=\"1\" wert=\"c\"/>"
        "<Feld nr=\"6000026\" index=\"2\" wert=\"d\"><Kz usb=\"\"/></Feld>"
        "</Vordruck>");
    ASSERT_EQ(parse(xml, kNds), 0u) << reader->getErrorText();
    EXPECT_THAT(feldwerte(*block), ElementsAre("/EUER/AnlEÜR801/6000026[3,1]=c", "/EUER/AnlEÜR801/6000026[3,2]=d",
                                               "/EUER/AnlEÜR801/6000026[3,1]@1=a", "/EUER/AnlEÜR801/6000026[3,1]@2=b"));
}

struct MissingCase {
    const char* name;
    // Inserted into declaration() where the fields stand, so each case brings its own Vordruck.
    std::string felder;
    // The text behind the position; the position itself is not compared.
    std::string message;
};

// Makes a failing case show its name instead of a dump of the struct's bytes.
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class NdsFieldFault : public ReaderFixture, public ::testing::WithParamInterface<MissingCase> {};

// The leading "): " in the comparison ties the message to the end of the position, so a longer
// message that merely ends in the same words would fail.
TEST_P(NdsFieldFault, EndsTheReading) {
    EXPECT_EQ(parse(declaration(GetParam().felder), kNds), RAVO_IO_PARSE_FEHLER);
    EXPECT_THAT(reader->getErrorText(), EndsWith("): " + GetParam().message));
}

// Some cases break two rules at once and so fix which one is reported. "Nr" lacks wert as well,
// but the missing nr is named; "NestedKz" has two Kz elements, but the nesting is named and not
// their number. The last argument turns each name into the test's name, so names must be unique
// and suit an identifier.
INSTANTIATE_TEST_SUITE_P(
    Cases, NdsFieldFault,
    ::testing::Values(
        MissingCase{"Index", "<Vordruck lfdNr=\"1\"><Feld nr=\"6000026\" wert=\"5\"/></Vordruck>",
                    "Feld 6000026 hat kein Attribut index."},
        MissingCase{"Nr", "<Vordruck lfdNr=\"1\"><Feld index=\"1\"/></Vordruck>", "Feld hat kein Attribut nr."},
        MissingCase{"Wert", "<Vordruck lfdNr=\"1\"><Feld nr=\"6000026\" index=\"1\"/></Vordruck>",
                    "Feld 6000026 hat kein Attribut wert."},
        // Accepted at its start; its first field has no serial number.
        MissingCase{"VordruckWithoutLfdNr", "<Vordruck><Feld nr=\"6000026\" index=\"1\" wert=\"5\"/></Vordruck>",
                    "lfdNr in Feld 6000026 nicht numerisch"},
        MissingCase{"SecondKz",
                    "<Vordruck lfdNr=\"1\"><Feld nr=\"6000026\" index=\"1\" wert=\"5\"><Kz usb=\"1\"/><Kz usb=\"2\"/>"
                    "</Feld></Vordruck>",
                    "Zu Viele Kz Elemente gefunden"},
        MissingCase{"NestedVordruck", "<Vordruck lfdNr=\"1\"><Vordruck/></Vordruck>",
                    "Element Vordruck darf nicht verschachtelt werden"},
        MissingCase{"NestedFeld",
                    "<Vordruck lfdNr=\"1\"><Feld nr=\"6000026\" index=\"1\" wert=\"5\"><Feld/></Feld></Vordruck>",
                    "Element Feld darf nicht verschachtelt werden"},
        MissingCase{
            "NestedKz",
            "<Vordruck lfdNr=\"1\"><Feld nr=\"6000026\" index=\"1\" wert=\"5\"><Kz><Kz/></Kz></Feld></Vordruck>",
            "Element Kz darf nicht verschachtelt werden"}),
    [](const auto& info) { return std::string(info.param.name); });

// With a count kept across fields, the second field would end in "Zu Viele Kz Elemente gefunden",
// as in the SecondKz case. The index differs so that the two fields are not duplicates of each
// other.
TEST_F(NdsHandler, OneKzPerFieldIsCountedAnewForEachField) {
    const std::string xml = declaration(
        "<Vordruck lfdNr=\"1\"><Feld nr=\"6000026\" index=\"1\" wert=\"a\"><Kz usb=\"1\"/></Feld>"
        "<Feld nr=\"6000026\" index=\"2\" wert=\"b\"><Kz usb=\"1\"/></Feld></Vordruck>");
    EXPECT_EQ(parse(xml, kNds), 0u) << reader->getErrorText();
}

// ElementsAre demands exactly these three warnings, so the xmlns:xsi declaration, xsi:type and
// xsi:nil must pass without one.
TEST_F(NdsHandler, AttributeWarningsCarryNoPosition) {
    const std::string xml = declaration(
        "<Vordruck lfdNr=\"1\" art=\"x\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"t\">"
        "<Feld nr=\"6000026\" index=\"1\" wert=\"5\" alias=\"K\" xsi:nil=\"false\"><Kz usb=\"1\" typ=\"y\"/></Feld>"
        "</Vordruck>");
    ASSERT_EQ(parse(xml, kNds), 0u) << reader->getErrorText();
    EXPECT_THAT(warnings(), ElementsAre("Unbekanntes Attribut art in Vordruck wird ignoriert",
                                        "Unbekanntes Feldattribut alias wird ignoriert",
                                        "Unbekanntes Attribut typ in Kennzahl wird ignoriert"));
    // alias belongs to the full form: not stored here.
    EXPECT_EQ(block->getPrivateKennnummer(ravo::zal2::ZALIdentifier("/EUER/AnlEÜR801/6000026", {1, 1}, 1)), "");
}

// An unknown element is skipped without harm to its surroundings: Notiz stands before the Kz and
// Zusatz inside it, yet the field is still stored with instance 1. Each expected position lies
// behind the tag of the element concerned.
TEST_F(NdsHandler, UnknownElementsAreWarnedAboutByTheirPlace) {
    const std::string xml = declaration(
        "<Vordruck lfdNr=\"1\"><Seite/><Feld nr=\"6000026\" index=\"1\" wert=\"5\"><Notiz/><Kz usb=\"1\"><Zusatz/></Kz>"
        "</Feld></Vordruck>");
    ASSERT_EQ(parse(xml, kNds), 0u) << reader->getErrorText();
    EXPECT_THAT(warnings(),
                ElementsAre(positionAfter(xml, "<Seite/>") + "Unbekanntes Element Seite in Vordruck wird ignoriert",
                            positionAfter(xml, "<Notiz/>") + "Unbekanntes Element Notiz in Feld wird ignoriert",
                            positionAfter(xml, "<Zusatz/>") + "Unbekanntes Element Zusatz in Kennzahl wird ignoriert"));
    EXPECT_THAT(feldwerte(*block), ElementsAre("/EUER/AnlEÜR801/6000026[1,1]@1=5"));
}

TEST_F(NdsHandler, FeldOutsideAVordruckIsWarnedAboutAndThenFails) {
    const std::string xml = declaration("<Feld nr=\"6000026\" index=\"1\" wert=\"5\"/>");
    EXPECT_EQ(parse(xml, kNds), RAVO_IO_PARSE_FEHLER);
    // Two outcomes of one element: its start gives the warning, and the reading still fails
    // afterwards. The double space in the expected error is the empty field number.
    EXPECT_THAT(warnings(), ElementsAre(positionAfter(xml, "wert=\"5\"/>") +
                                        "Unbekanntes Element Feld in Jahressteuer wird ignoriert"));
    // Its attributes were not read.
    EXPECT_THAT(reader->getErrorText(), EndsWith("): lfdNr in Feld  nicht numerisch"));
}

TEST_F(NdsHandler, FullFormIsNotRecognised) {
    // The reduced-form handler warns about the Feld standing directly in
    // Jahressteuererklaerung and then misses its serial number.
    EXPECT_EQ(parse(readTestFile("eds_erklaerung.xml"), kNds), RAVO_IO_PARSE_FEHLER);
    EXPECT_THAT(reader->getErrorText(), EndsWith("): lfdNr in Feld  nicht numerisch"));
}

}  // namespace
