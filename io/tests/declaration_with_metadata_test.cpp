// The readers and the writer with the metadata of data type 77: a small
// declaration of each XML form and one with fields of every data part are
// read into the fields' paths and written back as the data block that is
// sent, form by form; the header's fields given by name as field numbers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "io/ErklSteuerWriter.h"
#include "plugin/model/ZALErklDaten.h"
#include "plugin/model/ZALIdentifier.h"
#include "plugin/model/ZALNutzdatenListe.h"
#include "ravo/host/HostObjects.h"
#include "ravo/host/HostRequest.h"
#include "reader_test_support.h"
#include "rules-generated/Meta_ravo_77_2016.h"
#include "util/StatusCodes.h"

namespace {

using namespace reader_test;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Small declarations are read through the production reader and, in most tests, written back by
// the production writer, so an expected list of paths stands beside an expected list of XML lines.
// The fixture joins the two steps: readText fills a data block and returns the status code, and
// written hands that block to a request and gives back the text of the data block. Writing takes
// ownership of the block, so whatever a test wants to know about it must be asked first. The
// parameterised suites cover header values given as ordinary fields: where they may stand, and
// what happens when the header gives them too.
constexpr std::uint32_t kEds = 0;
// The two mode values are passed on to readErklXmlDaten and choose which XML form the reader
// expects.
constexpr std::uint32_t kNds = 1;

class DeclarationWithMetadata : public model_test::HostFixture {
protected:
    // One metadata object serves both directions, so a path built while reading is resolved
    // against the same data when it is written.
    const kavrelrules_54_0::IMetaDatenartVZApp& meta = ravo_77_2016::Meta_ravo_77_2016::instance();

    // Uses EXPECT because the ASSERT macros need a function returning void. After a failed read
    // the block is still returned, and the comparisons in the calling test run on whatever was
    // read.
    std::unique_ptr<ravo::zal2::ZALErklDaten> read(const std::string& file, std::uint32_t mode) {
        auto block = std::make_unique<ravo::zal2::ZALErklDaten>();
        std::string error;
        EXPECT_EQ(readText(*block, readTestFile(file), mode, error), 0u) << error;
        return block;
    }

    // Reads the text into the block; error receives the reader's text.
    std::uint32_t readText(ravo::zal2::ZALErklDaten& block, const std::string& xml, std::uint32_t mode,
                           std::string& error) {
        ravo::zal2::ErklaerungssteuerReader reader(nullptr);
        // The host log outlives a single read, so it is emptied first; otherwise entries of an
        // earlier read in the same test would still be there.
        ravo::host::hostLogger().clear();
        const std::uint32_t code = reader.readErklXmlDaten(block, mode, xml, &meta);
        // The text is copied out because the reader is local and ends with this call.
        error = reader.getErrorText();
        return code;
    }

    // The data block written with the service's form-name map.
    std::string written(std::unique_ptr<ravo::zal2::ZALErklDaten> block) {
        auto liste = std::make_unique<ravo::zal2::ZALNutzdatenListe>();
        liste->add(std::move(block));
        ravo::host::Request request("");
        request.nutzdaten = std::move(liste);
        ravo::host::HostContext context;
        EXPECT_EQ(ravo::zal2::ErklSteuerWriter::writeNutzdatenXml(&context, request, &meta, {{"Vorsatzdat", ""}}), 0u);
        // If the writer set no data block the result is an empty text, which writtenForms turns
        // into an empty list, so the comparison fails instead of reading an empty optional.
        return request.writtenDataBlock.value_or("");
    }

    // The Vordruck and Feld lines of the written data block, without indentation.
    std::vector<std::string> writtenForms(std::unique_ptr<ravo::zal2::ZALErklDaten> block) {
        std::vector<std::string> lines;
        const std::string text = written(std::move(block));
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find("\r\n", start);
            // A last line without a line break ends at the end of the text; start then becomes
            // size + 2 and the loop stops.
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            // For an empty line or one of tabs alone the search gives npos, and erasing from 0 to
            // npos leaves an empty string that matches none of the prefixes.
            line.erase(0, line.find_first_not_of('\t'));
            if (line.rfind("<Vordruck", 0) == 0 || line.rfind("<Feld", 0) == 0 || line.rfind("<Kz", 0) == 0) {
                lines.push_back(line);
            }
            // Skips the two characters of the line break.
            start = end + 2;
        }
        return lines;
    }
};

TEST_F(DeclarationWithMetadata, TheFullFormIsReadIntoTheFieldsPaths) {
    // The file is read as the full form. In the expected list a value stands as
    // path[lfdNr,index]@sub-area=value, and the @ part is absent for a field outside a sub-area.
    auto block = read("eds_erklaerung.xml", kEds);
    EXPECT_THAT(warnings(), IsEmpty());
    // Within one path, values without a sub-area come before those with one: 6000026[1,2] stands
    // before 6000026[1,1]@2. The blanks around 1200,50 belong to the value and must survive both
    // reading and writing.
    EXPECT_THAT(feldwerte(*block),
                ElementsAre("/ESt1A/Allgemeine_Angaben/0100070[1,1]=1", "/EUER/AnlEÜR801/6000026[1,1]=  1200,50 ",
                            "/EUER/AnlEÜR801/6000026[1,2]=80", "/EUER/AnlEÜR801/6000026[1,1]@2=300",
                            "/EUER/AnlEÜR801/6000027[3,1]@2=Bürobedarf", "/EUER/Signatur/6000021[1,1]=Erika Beispiel"));
    // The writer groups differently from the listing: a change of form name, serial number or
    // sub-area opens a new Vordruck. Thus 6000026[1,1]@2 and 6000027[3,1]@2 share sub-area 2 but
    // stand in forms 1 and 3, while 6000021 joins the first EUER form although its path lies under
    // Signatur.
    EXPECT_THAT(writtenForms(std::move(block)),
                ElementsAre("<Vordruck lfdNr=\"1\" name=\"ESt1A\">",
                            "<Feld format=\"C\" index=\"01\" nr=\"0100070\" wert=\"1\"/>",
                            "<Vordruck lfdNr=\"1\" name=\"EUER\">",
                            "<Feld format=\"A\" index=\"01\" nr=\"6000026\" wert=\"  1200,50 \"/>",
                            "<Feld format=\"A\" index=\"02\" nr=\"6000026\" wert=\"80\"/>",
                            "<Feld format=\"X\" index=\"01\" nr=\"6000021\" wert=\"Erika Beispiel\"/>",
                            "<Vordruck lfdNr=\"1\" name=\"EUER\">",
                            "<Feld format=\"A\" index=\"01\" nr=\"6000026\" wert=\"300\">", "<Kz usb=\"2\"/>",
                            "<Vordruck lfdNr=\"3\" name=\"EUER\">",
                            "<Feld format=\"C\" index=\"01\" nr=\"6000027\" wert=\"Bürobedarf\">", "<Kz usb=\"2\"/>"));
}

// The reduced form leads to the same kind of paths as the full form. The serial number 2 of
// 0100070[2,1] comes back as lfdNr 2 of the ESt1A form, and the 950 of sub-area 1 gets an EUER
// form of its own.
TEST_F(DeclarationWithMetadata, TheReducedFormIsReadIntoTheFieldsPaths) {
    auto block = read("nds_erklaerung.xml", kNds);
    EXPECT_THAT(feldwerte(*block),
                ElementsAre("/ESt1A/Allgemeine_Angaben/0100070[2,1]=2", "/EUER/AnlEÜR801/6000026[1,2]=40",
                            "/EUER/AnlEÜR801/6000026[1,1]@1=950", "/EUER/Signatur/6000021[1,1]=Max Probe"));
    // Has to come before the next statement, which moves the block away.
    EXPECT_EQ(block->getStNr(), "2166098765432");
    EXPECT_THAT(writtenForms(std::move(block)),
                ElementsAre("<Vordruck lfdNr=\"2\" name=\"ESt1A\">",
                            "<Feld format=\"C\" index=\"01\" nr=\"0100070\" wert=\"2\"/>",
                            "<Vordruck lfdNr=\"1\" name=\"EUER\">",
                            "<Feld format=\"A\" index=\"02\" nr=\"6000026\" wert=\"40\"/>",
                            "<Feld format=\"X\" index=\"01\" nr=\"6000021\" wert=\"Max Probe\"/>",
                            "<Vordruck lfdNr=\"1\" name=\"EUER\">",
                            "<Feld format=\"A\" index=\"01\" nr=\"6000026\" wert=\"950\">", "<Kz usb=\"1\"/>"));
}

TEST_F(DeclarationWithMetadata, FieldsOfEveryDataPartAreReadAndWrittenByPart) {
    // The sample has fields outside sub-areas and in sub-areas 1 and 2, which makes the two orders
    // below differ: the paths are listed alphabetically, from AVEUER to SZE, whereas writing
    // begins with ESt1A and EUER.
    auto block = read("eds_alle_datenteile.xml", kEds);
    EXPECT_THAT(warnings(), IsEmpty());
    EXPECT_THAT(
        feldwerte(*block),
        ElementsAre("/AVEUER/AnlEÜRAnlV811/6007011[1,2]=Pkw", "/AVSE/AVSE_Beteiligter/6500001[1,1]@1=Beteiligte A",
                    "/AVSE/AnlAVSE851/6507013[1,1]@1=10,00", "/ER/ER_Beteiligter/6600001[1,1]@1=Beteiligte A",
                    "/ER/Mehrbetraege/Grund_und_Boden/6607011[1,1]@1=Grundstück",
                    "/ESt1A/Allgemeine_Angaben/0100070[1,1]=1", "/EUER/AnlEÜR801/6000101[1,1]=1200,50",
                    "/EUER/AnlEÜR801/6000302[1,1]=24.12.", "/EUER/AnlEÜR801/6000602[1,1]=31",
                    "/SE/SE_Beteiligter/6300001[1,1]@1=Beteiligte A", "/SE/SE_Beteiligter/6300001[1,1]@2=Beteiligter B",
                    "/SE/SE_Gewinnermittlung_Sonderbetriebseinnahmen/6300010[1,1]@1=100,00",
                    "/SZE/AnlSZE821/6012201[1,1]=500,00"));
    // Forms in the order of the instance, the data part's place and the serial number.
    EXPECT_THAT(
        writtenForms(std::move(block)),
        ElementsAre(
            "<Vordruck lfdNr=\"1\" name=\"ESt1A\">", "<Feld format=\"C\" index=\"01\" nr=\"0100070\" wert=\"1\"/>",
            "<Vordruck lfdNr=\"1\" name=\"EUER\">", "<Feld format=\"P\" index=\"01\" nr=\"6000101\" wert=\"1200,50\"/>",
            "<Feld format=\"T\" index=\"01\" nr=\"6000302\" wert=\"24.12.\"/>",
            "<Feld format=\"H\" index=\"01\" nr=\"6000602\" wert=\"31\"/>", "<Vordruck lfdNr=\"1\" name=\"AVEUER\">",
            "<Feld format=\"C\" index=\"02\" nr=\"6007011\" wert=\"Pkw\"/>", "<Vordruck lfdNr=\"1\" name=\"SZE\">",
            "<Feld format=\"%\" index=\"01\" nr=\"6012201\" wert=\"500,00\"/>", "<Vordruck lfdNr=\"1\" name=\"SE\">",
            "<Feld format=\"C\" index=\"01\" nr=\"6300001\" wert=\"Beteiligte A\">", "<Kz usb=\"1\"/>",
            "<Feld format=\"P\" index=\"01\" nr=\"6300010\" wert=\"100,00\">", "<Kz usb=\"1\"/>",
            "<Vordruck lfdNr=\"1\" name=\"AVSE\">",
            "<Feld format=\"C\" index=\"01\" nr=\"6500001\" wert=\"Beteiligte A\">", "<Kz usb=\"1\"/>",
            "<Feld format=\"%\" index=\"01\" nr=\"6507013\" wert=\"10,00\">", "<Kz usb=\"1\"/>",
            "<Vordruck lfdNr=\"1\" name=\"ER\">",
            "<Feld format=\"C\" index=\"01\" nr=\"6600001\" wert=\"Beteiligte A\">", "<Kz usb=\"1\"/>",
            "<Feld format=\"C\" index=\"01\" nr=\"6607011\" wert=\"Grundstück\">", "<Kz usb=\"1\"/>",
            "<Vordruck lfdNr=\"1\" name=\"SE\">",
            "<Feld format=\"C\" index=\"01\" nr=\"6300001\" wert=\"Beteiligter B\">", "<Kz usb=\"2\"/>"));
}

// The header's fields, named as the data type names them.
const char* const kVorsatzNamen[] = {"ordNrArt", "unterfallart", "vorgang",   "Erstelldatum", "Erstellzeit",
                                     "StNr",     "ID",           "IDEhefrau", "Zeitraum",     "AbsName",
                                     "AbsStr",   "AbsPlz",       "AbsOrt",    "Bundesfinanzamtsnummer"};

// Readable mode for test names and failure messages; a value other than kEds gives Nds.
std::string formName(std::uint32_t mode) { return mode == kEds ? "Eds" : "Nds"; }

// A field of the header given as a Feld in the header's one place (serial
// number 1, index 1, no sub-area) is that header value, however its numbers
// are spelt; in any other place it has none and the declaration is refused.
struct VorsatzStelle {
    // Becomes part of the generated test name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // Kept as text, as are index and usb, so that spellings such as +1, 01 or x reach the XML
    // unchanged.
    const char* lfdNr;
    const char* index;
    const char* usb;      // empty: outside every sub-area
    const char* refusal;  // empty: the header's place; else the place the message names
};

// The first two rows are the same place in two spellings, which shows that numbers and not texts
// are compared. In the refused rows the message repeats the sub-area as it was given, even the x
// that is no number.
const VorsatzStelle kVorsatzStellen[] = {
    {"HeadersPlace", "1", "1", "", ""},
    {"HeadersPlaceSpeltWithSignAndZero", "+1", "01", "", ""},
    {"SecondRow", "1", "2", "", "lfdNr 1 Index 2"},
    {"SecondSerialNumber", "2", "1", "", "lfdNr 2 Index 1"},
    {"RowZero", "1", "0", "", "lfdNr 1 Index 0"},
    {"InASubArea", "1", "1", "1", "Usb 1 lfdNr 1 Index 1"},
    {"InASubAreaOfMinusTwo", "1", "1", "-2", "Usb -2 lfdNr 1 Index 1"},
    {"InASubAreaThatIsNoNumber", "1", "1", "x", "Usb x lfdNr 1 Index 1"},
};

// The parameter is mode, header field and place: 2 modes, 14 names and 8 places give 224 cases.
class HeaderNamesAsFieldNumbers
    : public DeclarationWithMetadata,
      public ::testing::WithParamInterface<std::tuple<std::uint32_t, const char*, VorsatzStelle>> {};

TEST_P(HeaderNamesAsFieldNumbers, HaveTheHeadersPlaceOnly) {
    const auto& [mode, name, stelle] = GetParam();
    const std::string nr = name;
    // The value contains the field's own name, for example ZzzAbsOrt, so a value that ended up
    // under another header field would not match. An ordinary field follows in the same
    // declaration.
    const std::string xml = declaration(feld(mode, nr, stelle.lfdNr, stelle.index, "Zzz" + nr, stelle.usb) +
                                        feld(mode, "6000016", "1", "1", "Kramer"));
    ravo::zal2::ZALErklDaten block;
    std::string error;
    const std::uint32_t code = readText(block, xml, mode, error);
    // An accepted value is looked up under the header's path, for example
    // /Vorsatzdat/Vorsatzdaten/StNr, not under a form of the declaration.
    const ravo::zal2::ZALIdentifier headerPlace("/Vorsatzdat/Vorsatzdaten/" + nr, false);
    // A zero first character means an empty refusal text, that is, a place that is accepted.
    if (*stelle.refusal == 0) {
        ASSERT_EQ(code, 0u) << error;
        EXPECT_EQ(block.getWert(&headerPlace), "Zzz" + nr);
        EXPECT_THAT(warnings(), IsEmpty());
    } else {
        EXPECT_EQ(code, ravo::util::status::RAVO_IO_PARSE_FEHLER);
        // Only the end is compared, as the text before it carries the position. StNr in the
        // SecondRow place must end with "nicht in lfdNr 1 Index 2".
        EXPECT_THAT(error, EndsWith("): Feld " + nr + " gehört zum Vorsatz und steht nur in lfdNr 1 Index 1 ohne Usb, "
                                    "nicht in " + stelle.refusal));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HeaderNamesAsFieldNumbers,
                         ::testing::Combine(::testing::Values(kEds, kNds), ::testing::ValuesIn(kVorsatzNamen),
                                            ::testing::ValuesIn(kVorsatzStellen)),
                         [](const auto& info) {
                             // Gives names such as Eds_StNr_SecondRow. GoogleTest needs them to be
                             // unique within the suite, which holds as long as names and places
                             // are not repeated in their tables.
                             return formName(std::get<0>(info.param)) + "_" + std::get<1>(info.param) + "_" +
                                    std::get<2>(info.param).name;
                         });

// A header value given both as a Feld and by the header's own element or
// attribute is given twice, whichever comes first: neither may replace the
// other without a word.
struct VorsatzZweimal {
    const char* name;
    // Decides the shape of the header text built in the test; a wrong flag would give the value in
    // a form the header does not use.
    bool attribute;  // given as an attribute of Vorsatz, else as its element
};

// Holds the names of kVorsatzNamen except Bundesfinanzamtsnummer. The first three are attributes
// of Vorsatz, the others child elements.
const VorsatzZweimal kVorsatzZweimal[] = {
    {"ordNrArt", true}, {"unterfallart", true}, {"vorgang", true}, {"Erstelldatum", false}, {"Erstellzeit", false},
    {"StNr", false},    {"ID", false},          {"IDEhefrau", false}, {"Zeitraum", false},  {"AbsName", false},
    {"AbsStr", false},  {"AbsPlz", false},      {"AbsOrt", false},
};

// The last parameter tells whether the Feld stands before the header: 2 modes, 13 values and 2
// orders give 52 cases.
class HeaderValuesGivenTwice
    : public DeclarationWithMetadata,
      public ::testing::WithParamInterface<std::tuple<std::uint32_t, VorsatzZweimal, bool>> {};

TEST_P(HeaderValuesGivenTwice, AreRefusedInEitherOrder) {
    const auto& [mode, header, feldFirst] = GetParam();
    const std::string nr = header.name;
    // For vorgang this gives <Vorsatz vorgang="Aaa"/>, for StNr
    // <Vorsatz><StNr>Aaa</StNr></Vorsatz>. The Feld carries Zzz, so the two sources contradict
    // each other.
    const std::string vorsatz = header.attribute ? "<Vorsatz " + nr + "=\"Aaa\"/>"
                                                 : "<Vorsatz><" + nr + ">Aaa</" + nr + "></Vorsatz>";
    const std::string field = feld(mode, nr, "1", "1", "Zzz");
    // The helper puts its second text before its first.
    const std::string xml = feldFirst ? declaration(vorsatz, field) : declaration(field, vorsatz);
    ravo::zal2::ZALErklDaten block;
    std::string error;
    EXPECT_EQ(readText(block, xml, mode, error), ravo::util::status::RAVO_IO_PARSE_FEHLER);
    // The message is the same in both orders and speaks of a Feld at lfdNr 1 Index 1, even when
    // the header's own element or attribute comes second.
    EXPECT_THAT(error, EndsWith("): Feld " + nr + " lfdNr 1 Index 1 doppelt vorhanden"));
}

INSTANTIATE_TEST_SUITE_P(Cases, HeaderValuesGivenTwice,
                         ::testing::Combine(::testing::Values(kEds, kNds), ::testing::ValuesIn(kVorsatzZweimal),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return formName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name +
                                    (std::get<2>(info.param) ? "_FeldFirst" : "_HeaderFirst");
                         });

TEST_F(DeclarationWithMetadata, AHeaderValueGivenAsAFieldIsWrittenInTheHeader) {
    // Each mode needs a new block, because written consumes it. A failed ASSERT leaves the whole
    // test, so the second mode is then not tried.
    for (const std::uint32_t mode : {kEds, kNds}) {
        auto block = std::make_unique<ravo::zal2::ZALErklDaten>();
        std::string error;
        ASSERT_EQ(readText(*block, declaration(feld(mode, "AbsOrt", "1", "1", "Zzz")), mode, error), 0u) << error;
        const std::string text = written(std::move(block));
        // Looks at the whole text, since writtenForms would drop the AbsOrt line. The second check
        // is needed as well: the value must not also appear as a Feld of a form.
        EXPECT_THAT(text, HasSubstr("<AbsOrt>Zzz</AbsOrt>")) << formName(mode);
        EXPECT_THAT(text, Not(HasSubstr("nr=\"AbsOrt\""))) << formName(mode);
    }
}

}  // namespace
