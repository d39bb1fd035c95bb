// Tests of the data-block writer: the exact bytes of the written data block,
// the grouping and order of the forms, the failures and the progress reports.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "io/ErklSteuerWriter.h"
#include "io/ErklaerungssteuerReader.h"
#include "plugin/model/ZALErklDaten.h"
#include "plugin/model/ZALIdentifier.h"
#include "plugin/model/ZALNutzdatenListe.h"
#include "testing/ModelTestSupport.h"
#include "ravo/host/HostObjects.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/StandInHost.h"
#include "rules-runtime/meta/MetaEntity.h"
#include "testing/FakeMetadata.h"
#include "util/Clock.h"
#include "testing/TestNames.h"

namespace {

using kavrelrules_54_0::IMetaContainer;
using kavrelrules_54_0::IMetaFeld;
using kavrelrules_54_0::SchluesselNichtDefiniertException;
using ravo::zal2::ErklSteuerWriter;
using ravo::zal2::ZALErklDaten;
using ravo::zal2::ZALIdentifier;
using ravo::zal2::ZALNutzdatenListe;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// ---------------------------------------------------------------------------
// A small metadata tree of the data type.

using meta_test::FakeContainer;
using meta_test::FakeFeld;

// Metadata of one test field. An empty any leaves its key known to the field but without a value,
// and the writer treats the two keys differently: with an empty format the field is written as
// "C", while a missing transient mark ends the write.
struct FeldSpec {
    boost::any format;     // "FormatKennzeichen"; empty: no value
    boost::any transient;  // "TransientField"; empty: no value
};

// The data type: top containers in list order, fields found by number.
class FakeDatenart : public meta_test::FakeDatenart {
public:
    FakeDatenart() : meta_test::FakeDatenart({"ContainerListe"}) { setContainers(liste_); }

    // A top container; nameless when name is empty and unnamed is true.
    FakeContainer& addContainer(const std::string& name, bool unnamed = false) {
        // Held by pointer so that the reference returned here and the raw pointers in liste_ stay
        // valid when container_ grows.
        container_.push_back(
            std::make_unique<FakeContainer>(std::set<std::string>{"Name", "FelderListe", "ContainerListe"}));
        if (!unnamed) container_.back()->set("Name", name);
        liste_.push_back(container_.back().get());
        // The list is handed over again after every addition, here and in addNullContainer; the
        // place in it is the position by which the writer sorts forms.
        setContainers(liste_);
        return *container_.back();
    }
    void addNullContainer() {
        liste_.push_back(nullptr);
        setContainers(liste_);
    }
    // A field with the path name pfad; its number is the last segment.
    FakeFeld& addFeld(const std::string& pfad, FeldSpec spec, FakeContainer* container = nullptr) {
        // All four keys are declared first and the last two filled only when the spec has a value,
        // so a test can tell a key without a value from one removed with dropKey.
        FakeFeld neu({"Name", "PfadName", "FormatKennzeichen", "TransientField"});
        // Gives "100001" for "/EUER/Allgemein/100001" and "B" for "/B". Without a slash, npos + 1
        // wraps to 0 and the whole text is the number.
        const std::string nr = pfad.substr(pfad.rfind('/') + 1);
        neu.set("Name", nr);
        neu.set("PfadName", pfad);
        if (!spec.format.empty()) neu.set("FormatKennzeichen", spec.format);
        if (!spec.transient.empty()) neu.set("TransientField", spec.transient);
        // The base keeps the field from here on. The container and felder_ must point at the
        // reference it returns, since neu ends with this call. The qualified name is needed
        // because this addFeld hides the one of the base.
        FakeFeld& feld = meta_test::FakeDatenart::addFeld(nr, std::move(neu));
        if (container != nullptr) container->addFeld(&feld);
        felder_[nr] = &feld;
        return feld;
    }
    // The number is still answered, but with nothing in the any, which the writer reports as a
    // field without metadata.
    void answerEmptyFor(const std::string& nr) { answer(nr, boost::any()); }
    FakeFeld& feld(const std::string& nr) { return *felder_.at(nr); }

private:
    std::vector<std::unique_ptr<FakeContainer>> container_;
    std::vector<const IMetaContainer*> liste_;
    std::map<std::string, FakeFeld*> felder_;
};

const std::vector<std::string> kVorsatzFelder = {"unterfallart", "ordNrArt", "vorgang",      "StNr",        "ID",
                                                 "IDEhefrau",    "Zeitraum", "Erstelldatum", "Erstellzeit", "AbsName",
                                                 "AbsStr",       "AbsPlz",   "AbsOrt"};

// Containers EUER (position 0), AVEUR (1), Vorsatzdat (2); the header fields
// under Vorsatzdat, a few EUER and AVEUR fields.
std::unique_ptr<FakeDatenart> makeMeta() {
    auto meta = std::make_unique<FakeDatenart>();
    FakeContainer& euer = meta->addContainer("EUER");
    FakeContainer& aveur = meta->addContainer("AVEUR");
    FakeContainer& vorsatz = meta->addContainer("Vorsatzdat");
    for (const std::string& nr : kVorsatzFelder) {
        meta->addFeld("/Vorsatzdat/Vorsatzdaten/" + nr, {std::string("S"), false}, &vorsatz);
    }
    // These four fields cover the format rules: "Str" is written as S, no value as C, "B"
    // unchanged. 100002 is the transient one and gives no Feld.
    meta->addFeld("/EUER/Allgemein/100001", {std::string("Str"), false}, &euer);
    meta->addFeld("/EUER/Allgemein/100002", {std::string("S"), true}, &euer);
    meta->addFeld("/EUER/Allgemein/100010", {boost::any(), false}, &euer);
    meta->addFeld("/AVEUR/Anlagen/200001", {std::string("B"), false}, &aveur);
    return meta;
}

// Field values of a block under their path names.
void feld(ZALErklDaten& block, const std::string& pfad, std::vector<int> indices, int usb, const std::string& wert) {
    // The first index becomes the lfdNr of the Vordruck and the second the index of the Feld: {2,
    // 12} is written as lfdNr="2" and index="12". The identifier lives only until this function
    // returns.
    const ZALIdentifier id(pfad, std::move(indices), usb);
    block.addWert(&id, wert);
}

// Marks a field without an instance: it gets no Kz element, and its form is sorted ahead of the
// forms that have one.
constexpr int kOhneUsb = ravo::zal2::kUsbNichtGesetzt;

// Gives four forms besides the header form: EUER 1 and EUER 2 without an instance, EUER 1 with
// instance 1 and AVEUR 1 with instance 3. The exact-bytes test and the progress tests count on
// this number and order, so a field added here may change them.
std::unique_ptr<ZALErklDaten> makeFullBlock() {
    auto block = std::make_unique<ZALErklDaten>();
    block->setNutzdatenHeaderVersion("11");
    block->setNutzdatenTicket("T1");
    block->setEmpfaengerId("F");
    block->setEmpfaenger("2801");
    block->setProduktName("Prog");
    block->setProduktVersion("1.0");
    // The ampersand here, the "<" in the first info and the quotes in 100001 make the expected
    // text show the escaping in elements and attributes.
    block->setDatenLieferant("Lief & Co");
    block->addZusatzInfo("a<b");
    block->addZusatzInfo("");
    block->setOrdNrArt("S");
    block->setUnterfallart("77");
    block->setVorgang("01");
    block->setStNr("1234567890123");
    block->setID("");
    block->setZeitraum("2016");
    block->setErstelldatum("20170115");
    block->setErstellzeit("093005");
    block->setAbsName("Muster");
    block->setAbsStr("Weg 1");
    block->setAbsPlz("12345");
    block->setAbsOrt("Ort");
    block->setCopyright("(c)");
    block->setTeleNummer("0301234");

    feld(*block, "/EUER/Allgemein/100001", {1, 1}, kOhneUsb, "Firma \"X\"");
    feld(*block, "/EUER/Allgemein/100001", {1, 1}, 1, "Zweit");
    feld(*block, "/EUER/Allgemein/100002", {1, 1}, kOhneUsb, "transient");
    feld(*block, "/EUER/Allgemein/100010", {1, 1}, kOhneUsb, "5");
    feld(*block, "/EUER/Allgemein/100010", {1, 2}, kOhneUsb, "6");
    feld(*block, "/EUER/Allgemein/100010", {2, 12}, kOhneUsb, "7");
    feld(*block, "/AVEUR/Anlagen/200001", {1, 1}, 3, "100");
    return block;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i != 0) out += "\r\n";
        out += lines[i];
    }
    return out;
}

// Undoes joinLines. A lone CR or LF does not split, and an empty text gives one empty line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return lines;
        start = end + 2;
    }
}

// The lines of the output that begin (after the TABs) with the prefix, without the TABs.
std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : splitLines(text)) {
        // A line that is empty or holds nothing but TABs has no first other character; its size is
        // used then, because substr would throw for npos.
        const std::string bare =
            line.substr(line.find_first_not_of('\t') == std::string::npos ? line.size() : line.find_first_not_of('\t'));
        // rfind from position 0 matches at the start of the line alone, so "<Vordruck" finds start
        // tags and not the closing ones.
        if (bare.rfind(prefix, 0) == 0) out.push_back(bare);
    }
    return out;
}

using Logged = model_test::Line;
using model_test::loggedLines;

// Picks the progress calls out of the recorded host calls in their order. The prefix covers the
// factory call, the reports and the destructor, so a test sees the whole life of a reporter.
std::vector<std::string> progressCalls() {
    std::vector<std::string> out;
    for (const std::string& call : ravo::host::recordedCalls()) {
        if (call.rfind("Progress", 0) == 0) out.push_back(call);
    }
    return out;
}

// Each test starts from freshly built metadata that it may change or replace. write() goes through
// one request, whose writtenDataBlock then holds the text, or nothing after a failure.
class DataBlockWriterTest : public model_test::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        meta_ = makeMeta();
    }

    // Puts the block as the request's only block and writes it.
    std::uint32_t write(std::unique_ptr<ZALErklDaten> block,
                        const ErklSteuerWriter::VordruckNamenMap& namen = {{"Vorsatzdat", ""}}) {
        // The block goes into the list and the list into the request, so a test has no hold on
        // either after this call. The default map gives Vorsatzdat an empty name, which keeps the
        // header form from being written as a Vordruck.
        auto liste = std::make_unique<ZALNutzdatenListe>();
        liste->add(std::move(block));
        request_.nutzdaten = std::move(liste);
        return ErklSteuerWriter::writeNutzdatenXml(&context_, request_, meta_.get(), namen);
    }
    // A text that no block can equal takes the place of a missing one, so a comparison fails with
    // a readable message instead of reading an empty optional.
    std::string written() const { return request_.writtenDataBlock.value_or("<nothing written>"); }

    std::unique_ptr<FakeDatenart> meta_;
    ravo::host::HostContext context_;
    ravo::host::Request request_{""};
};

// ---------------------------------------------------------------------------

TEST_F(DataBlockWriterTest, WritesTheExactBytesOfASmallDeclaration) {
    // The map renames the AVEUR form to AnlAVEUR and leaves EUER without an entry, so EUER is
    // written under its container name.
    ASSERT_EQ(write(makeFullBlock(), {{"Vorsatzdat", ""}, {"AVEUR", "AnlAVEUR"}}), 0u);

    // Form number 1 stands here three times, since a form is told apart by instance, container and
    // number. The value with indices {2, 12} opens the form with lfdNr 2 and carries index 12. The
    // value of the transient 100002 is absent, and fields with an instance hold a Kz child where
    // the others close at once.
    const std::string expected = joinLines({
        "<Nutzdatenblock>",
        "\t<NutzdatenHeader version=\"11\">",
        "\t\t<NutzdatenTicket>T1</NutzdatenTicket>",
        "\t\t<Empfaenger id=\"F\">2801</Empfaenger>",
        "\t\t<Hersteller>",
        "\t\t\t<ProduktName>Prog</ProduktName>",
        "\t\t\t<ProduktVersion>1.0</ProduktVersion>",
        "\t\t</Hersteller>",
        "\t\t<DatenLieferant>Lief &amp; Co</DatenLieferant>",
        "\t\t<Zusatz>",
        "\t\t\t<Info>a&lt;b</Info>",
        "\t\t\t<Info/>",
        "\t\t</Zusatz>",
        "\t</NutzdatenHeader>",
        "\t<Nutzdaten>",
        "\t\t<Jahressteuererklaerung version=\"1\">",
        "\t\t\t<Vorsatz ordNrArt=\"S\" unterfallart=\"77\" vorgang=\"01\">",
        "\t\t\t\t<StNr>1234567890123</StNr>",
        "\t\t\t\t<Zeitraum>2016</Zeitraum>",
        "\t\t\t\t<Erstelldatum>20170115</Erstelldatum>",
        "\t\t\t\t<Erstellzeit>093005</Erstellzeit>",
        "\t\t\t\t<AbsName>Muster</AbsName>",
        "\t\t\t\t<AbsStr>Weg 1</AbsStr>",
        "\t\t\t\t<AbsPlz>12345</AbsPlz>",
        "\t\t\t\t<AbsOrt>Ort</AbsOrt>",
        "\t\t\t\t<Copyright>(c)</Copyright>",
        "\t\t\t\t<TeleNummer>0301234</TeleNummer>",
        "\t\t\t</Vorsatz>",
        "\t\t\t<Vordruck lfdNr=\"1\" name=\"EUER\">",
        "\t\t\t\t<Feld format=\"S\" index=\"01\" nr=\"100001\" wert=\"Firma &quot;X&quot;\"/>",
        "\t\t\t\t<Feld format=\"C\" index=\"01\" nr=\"100010\" wert=\"5\"/>",
        "\t\t\t\t<Feld format=\"C\" index=\"02\" nr=\"100010\" wert=\"6\"/>",
        "\t\t\t</Vordruck>",
        "\t\t\t<Vordruck lfdNr=\"2\" name=\"EUER\">",
        "\t\t\t\t<Feld format=\"C\" index=\"12\" nr=\"100010\" wert=\"7\"/>",
        "\t\t\t</Vordruck>",
        "\t\t\t<Vordruck lfdNr=\"1\" name=\"EUER\">",
        "\t\t\t\t<Feld format=\"S\" index=\"01\" nr=\"100001\" wert=\"Zweit\">",
        "\t\t\t\t\t<Kz usb=\"1\"/>",
        "\t\t\t\t</Feld>",
        "\t\t\t</Vordruck>",
        "\t\t\t<Vordruck lfdNr=\"1\" name=\"AnlAVEUR\">",
        "\t\t\t\t<Feld format=\"B\" index=\"01\" nr=\"200001\" wert=\"100\">",
        "\t\t\t\t\t<Kz usb=\"3\"/>",
        "\t\t\t\t</Feld>",
        "\t\t\t</Vordruck>",
        "\t\t</Jahressteuererklaerung>",
        "\t</Nutzdaten>",
        "</Nutzdatenblock>",
    });
    EXPECT_EQ(written(), expected);
    EXPECT_THAT(written(), Not(HasSubstr("xmlns")));
    EXPECT_THAT(written(), Not(HasSubstr("kavrelxml")));
    EXPECT_TRUE(loggedLines().empty());
}

// A block of a derived type is written as it answers: the values of its
// fields are those its own getWert gives.
TEST_F(DataBlockWriterTest, ADerivedBlockIsWrittenWithTheValuesItsGetWertGives) {
    // Marks the values it hands out with brackets, so the output shows whether the writer went
    // through the virtual getWert. Header values pass unchanged, which keeps the creation date and
    // time in their expected form.
    class Bracketing : public ZALErklDaten {
    public:
        std::string getWert(const kavrelrules_54_0::IIdentifier* field) const override {
            const std::string wert = ZALErklDaten::getWert(field);
            return field->getName().rfind("/Vorsatzdat/", 0) == 0 ? wert : "[" + wert + "]";
        }
    };
    auto block = std::make_unique<Bracketing>();
    block->setErstelldatum("20161231");
    block->setErstellzeit("235959");
    feld(*block, "/EUER/Allgemein/100001", {1, 1}, kOhneUsb, "a");
    feld(*block, "/EUER/Allgemein/100010", {1, 2}, 2, "b");
    ASSERT_EQ(write(std::move(block)), 0u);
    // The second field ends in an open tag because its instance 2 adds a Kz child.
    EXPECT_THAT(linesStartingWith(written(), "<Feld "),
                ElementsAre("<Feld format=\"S\" index=\"01\" nr=\"100001\" wert=\"[a]\"/>",
                            "<Feld format=\"C\" index=\"02\" nr=\"100010\" wert=\"[b]\">"));
}

TEST_F(DataBlockWriterTest, WritesEmptyAndOptionalHeaderPartsAsTheirRulesSay) {
    auto block = std::make_unique<ZALErklDaten>();
    block->setProduktVersion("2.0");  // Hersteller with the version only
    block->setStNr("");
    block->setZeitraum("");
    block->setErstelldatum("20161231");
    block->setErstellzeit("235959");
    // A form whose only field is transient still gives its Vordruck.
    feld(*block, "/EUER/Allgemein/100002", {4, 1}, kOhneUsb, "x");
    ASSERT_EQ(write(std::move(block)), 0u);

    // Three treatments of missing values meet here. StNr, ID, ProduktName, DatenLieferant and
    // Zusatz drop out; NutzdatenTicket, Zeitraum and the sender parts stay as empty elements;
    // Empfaenger and the Vordruck keep a start and an end tag with nothing between. The attributes
    // are written even when empty.
    const std::string expected = joinLines({
        "<Nutzdatenblock>",
        "\t<NutzdatenHeader version=\"\">",
        "\t\t<NutzdatenTicket/>",
        "\t\t<Empfaenger id=\"\"></Empfaenger>",
        "\t\t<Hersteller>",
        "\t\t\t<ProduktVersion>2.0</ProduktVersion>",
        "\t\t</Hersteller>",
        "\t</NutzdatenHeader>",
        "\t<Nutzdaten>",
        "\t\t<Jahressteuererklaerung version=\"1\">",
        "\t\t\t<Vorsatz ordNrArt=\"\" unterfallart=\"\" vorgang=\"\">",
        "\t\t\t\t<Zeitraum/>",
        "\t\t\t\t<Erstelldatum>20161231</Erstelldatum>",
        "\t\t\t\t<Erstellzeit>235959</Erstellzeit>",
        "\t\t\t\t<AbsName/>",
        "\t\t\t\t<AbsStr/>",
        "\t\t\t\t<AbsPlz/>",
        "\t\t\t\t<AbsOrt/>",
        "\t\t\t\t<Copyright/>",
        "\t\t\t\t<TeleNummer/>",
        "\t\t\t</Vorsatz>",
        "\t\t\t<Vordruck lfdNr=\"4\" name=\"EUER\"></Vordruck>",
        "\t\t</Jahressteuererklaerung>",
        "\t</Nutzdaten>",
        "</Nutzdatenblock>",
    });
    EXPECT_EQ(written(), expected);
}

TEST_F(DataBlockWriterTest, HeaderFormIsWrittenOnlyInsideVorsatzWithTheServicesMap) {
    ASSERT_EQ(write(makeFullBlock()), 0u);
    for (const std::string& nr : kVorsatzFelder) {
        EXPECT_THAT(written(), Not(HasSubstr("nr=\"" + nr + "\""))) << nr;
    }
    EXPECT_THAT(written(), Not(HasSubstr("Vorsatzdat")));
    // The AVEUR form keeps its own name without an entry in the map.
    EXPECT_THAT(written(), HasSubstr("<Vordruck lfdNr=\"1\" name=\"AVEUR\">"));
}

TEST_F(DataBlockWriterTest, WithoutAnEntryTheHeaderFormIsAnOrdinaryForm) {
    auto block = std::make_unique<ZALErklDaten>();
    // These setters store header fields at form 1, index 1, as the written lfdNr and index show
    // once the form is no longer held back.
    block->setStNr("123");
    block->setErstelldatum("20170101");
    ASSERT_EQ(write(std::move(block), {}), 0u);
    EXPECT_THAT(linesStartingWith(written(), "<Vordruck"), ElementsAre("<Vordruck lfdNr=\"1\" name=\"Vorsatzdat\">"));
    // The order is that of the path names, not of the setter calls: Erstelldatum stands ahead of
    // StNr although it was set second.
    EXPECT_THAT(linesStartingWith(written(), "<Feld"),
                ElementsAre("<Feld format=\"S\" index=\"01\" nr=\"Erstelldatum\" wert=\"20170101\"/>",
                            "<Feld format=\"S\" index=\"01\" nr=\"StNr\" wert=\"123\"/>"));
}

TEST_F(DataBlockWriterTest, OrdersFormsByUsbThenContainerPositionThenSerialNumber) {
    auto block = std::make_unique<ZALErklDaten>();
    block->setErstelldatum("20170101");
    // 9 and 10 tell a comparison of numbers from one of texts, which would put 10 first.
    feld(*block, "/AVEUR/Anlagen/200001", {9, 1}, kOhneUsb, "a9");
    feld(*block, "/AVEUR/Anlagen/200001", {10, 1}, kOhneUsb, "a10");
    feld(*block, "/AVEUR/Anlagen/200001", {1, 1}, 1, "a1u1");
    feld(*block, "/EUER/Allgemein/100001", {10, 1}, kOhneUsb, "e10");
    feld(*block, "/EUER/Allgemein/100001", {1, 1}, 2, "e1u2");
    feld(*block, "/EUER/Allgemein/100001", {1, 1}, 0, "e1u0");
    // An input instance -2 is an instance: its group follows all groups
    // without one, wherever its held value would sort.
    feld(*block, "/EUER/Allgemein/100001", {3, 1}, ravo::zal2::kUsbEingabeMinusZwei, "e3um2");
    ASSERT_EQ(write(std::move(block)), 0u);

    // Without an instance come EUER 10, AVEUR 9 and AVEUR 10, as position 0 beats the smaller
    // number 9 at position 1. Then the instances follow in rising order: -2 with EUER 3, 0 with
    // EUER 1, 1 with AVEUR 1 and 2 with EUER 1.
    EXPECT_THAT(linesStartingWith(written(), "<Vordruck"),
                ElementsAre("<Vordruck lfdNr=\"10\" name=\"EUER\">", "<Vordruck lfdNr=\"9\" name=\"AVEUR\">",
                            "<Vordruck lfdNr=\"10\" name=\"AVEUR\">", "<Vordruck lfdNr=\"3\" name=\"EUER\">",
                            "<Vordruck lfdNr=\"1\" name=\"EUER\">", "<Vordruck lfdNr=\"1\" name=\"AVEUR\">",
                            "<Vordruck lfdNr=\"1\" name=\"EUER\">"));
    EXPECT_THAT(linesStartingWith(written(), "<Kz"),
                ElementsAre("<Kz usb=\"-2\"/>", "<Kz usb=\"0\"/>", "<Kz usb=\"1\"/>", "<Kz usb=\"2\"/>"));
}

TEST_F(DataBlockWriterTest, ContainerPositionsComeFromTheMetadataList) {
    // A second container of an existing name does not move it; a container
    // without a name and a null entry take positions but no name.
    auto meta = std::make_unique<FakeDatenart>();
    // The trailing numbers are positions in the list. B has to keep 2 although the name comes
    // again at 4.
    meta->addNullContainer();                    // 0
    meta->addContainer("", true);                // 1
    FakeContainer& b = meta->addContainer("B");  // 2
    FakeContainer& a = meta->addContainer("A");  // 3
    meta->addContainer("B");                     // 4: ignored
    FakeContainer& vorsatz = meta->addContainer("Vorsatzdat");
    for (const std::string& nr : kVorsatzFelder) {
        meta->addFeld("/Vorsatzdat/Vorsatzdaten/" + nr, {std::string("S"), false}, &vorsatz);
    }
    meta->addFeld("/A/x/1", {std::string("C"), false}, &a);
    meta->addFeld("/B/x/2", {std::string("C"), false}, &b);
    meta->addFeld("/B", {std::string("C"), false}, &b);  // a path without a second "/"
    meta_ = std::move(meta);

    auto block = std::make_unique<ZALErklDaten>();
    block->setErstelldatum("20170101");
    // A is put in first and its path sorts first, so B can lead only by its lower position.
    feld(*block, "/A/x/1", {1, 1}, kOhneUsb, "a");
    feld(*block, "/B/x/2", {1, 1}, kOhneUsb, "b");
    feld(*block, "/B", {1, 1}, kOhneUsb, "bb");
    ASSERT_EQ(write(std::move(block)), 0u);

    EXPECT_THAT(linesStartingWith(written(), "<Vordruck"),
                ElementsAre("<Vordruck lfdNr=\"1\" name=\"B\">", "<Vordruck lfdNr=\"1\" name=\"A\">"));
    // Within B the shorter path "/B" sorts ahead of "/B/x/2". Its number is "B", and the container
    // name is read from the same single segment.
    EXPECT_THAT(linesStartingWith(written(), "<Feld"),
                ElementsAre("<Feld format=\"C\" index=\"01\" nr=\"B\" wert=\"bb\"/>",
                            "<Feld format=\"C\" index=\"01\" nr=\"2\" wert=\"b\"/>",
                            "<Feld format=\"C\" index=\"01\" nr=\"1\" wert=\"a\"/>"));
}

TEST_F(DataBlockWriterTest, FieldsOfAnUnknownContainerTakePositionZeroAndAnEmptyName) {
    // Registered without a container and under a name that no container has, so the writer finds
    // the field but no position for it.
    meta_->addFeld("/Fremd/X/300001", {std::string("C"), false});
    auto block = std::make_unique<ZALErklDaten>();
    block->setErstelldatum("20170101");
    feld(*block, "/EUER/Allgemein/100001", {1, 1}, kOhneUsb, "e");
    // Position 0 is that of EUER as well, so with number 1 and no instance this value falls into
    // the EUER form and takes its name there.
    feld(*block, "/Fremd/X/300001", {1, 1}, kOhneUsb, "joins EUER");
    // With number 3 there is no EUER field to share the form, so it stands alone with an empty
    // name. Position 0 still puts it ahead of AVEUR, whose number 2 is smaller.
    feld(*block, "/Fremd/X/300001", {3, 1}, kOhneUsb, "own group");
    feld(*block, "/AVEUR/Anlagen/200001", {2, 1}, kOhneUsb, "after");
    ASSERT_EQ(write(std::move(block)), 0u);

    EXPECT_THAT(linesStartingWith(written(), "<Vordruck"),
                ElementsAre("<Vordruck lfdNr=\"1\" name=\"EUER\">", "<Vordruck lfdNr=\"3\" name=\"\">",
                            "<Vordruck lfdNr=\"2\" name=\"AVEUR\">"));
    EXPECT_THAT(linesStartingWith(written(), "<Feld"),
                ElementsAre("<Feld format=\"S\" index=\"01\" nr=\"100001\" wert=\"e\"/>",
                            "<Feld format=\"C\" index=\"01\" nr=\"300001\" wert=\"joins EUER\"/>",
                            "<Feld format=\"C\" index=\"01\" nr=\"300001\" wert=\"own group\"/>",
                            "<Feld format=\"B\" index=\"01\" nr=\"200001\" wert=\"after\"/>"));
}

TEST_F(DataBlockWriterTest, WritesIndexUsbAndFormatTexts) {
    // An empty format is written as C, like a format without a value; N on the next line is passed
    // through.
    meta_->addFeld("/EUER/Allgemein/100020", {std::string(""), false});
    meta_->addFeld("/EUER/Allgemein/100021", {std::string("N"), false});
    auto block = std::make_unique<ZALErklDaten>();
    block->setErstelldatum("20170101");
    // The index is filled to two digits: 0 gives 00 and 5 gives 05, while -1 and 123 are already
    // long enough. The values of 100010 are put in out of order and come out by index, -1 first.
    feld(*block, "/EUER/Allgemein/100010", {1, 0}, kOhneUsb, "a");
    feld(*block, "/EUER/Allgemein/100010", {1, 5}, kOhneUsb, "b");
    feld(*block, "/EUER/Allgemein/100010", {1, -1}, kOhneUsb, "c");
    feld(*block, "/EUER/Allgemein/100010", {1, 123}, kOhneUsb, "d");
    feld(*block, "/EUER/Allgemein/100020", {1, 1}, kOhneUsb, "e");
    feld(*block, "/EUER/Allgemein/100021", {1, 1}, kOhneUsb, "f");
    // An input instance -2 is held apart from "not set" and written as -2.
    feld(*block, "/EUER/Allgemein/100021", {1, 1}, ravo::zal2::kUsbEingabeMinusZwei, "g");
    ASSERT_EQ(write(std::move(block)), 0u);

    // The group of the instance -2 has an instance, so it follows the group
    // without one.
    EXPECT_THAT(linesStartingWith(written(), "<Feld"),
                ElementsAre("<Feld format=\"C\" index=\"-1\" nr=\"100010\" wert=\"c\"/>",
                            "<Feld format=\"C\" index=\"00\" nr=\"100010\" wert=\"a\"/>",
                            "<Feld format=\"C\" index=\"05\" nr=\"100010\" wert=\"b\"/>",
                            "<Feld format=\"C\" index=\"123\" nr=\"100010\" wert=\"d\"/>",
                            "<Feld format=\"C\" index=\"01\" nr=\"100020\" wert=\"e\"/>",
                            "<Feld format=\"N\" index=\"01\" nr=\"100021\" wert=\"f\"/>",
                            "<Feld format=\"N\" index=\"01\" nr=\"100021\" wert=\"g\">"));
    EXPECT_THAT(linesStartingWith(written(), "<Kz"), ElementsAre("<Kz usb=\"-2\"/>"));
}

// ---------------------------------------------------------------------------
// Creation date and time.

struct ZeitpunktCase {
    const char* datum;
    const char* zeit;
    const char* erstelldatum;
    const char* erstellzeit;
};

class ErstellzeitpunktTest : public DataBlockWriterTest, public ::testing::WithParamInterface<ZeitpunktCase> {};

TEST_P(ErstellzeitpunktTest, ParsesTheGivenDateAndTime) {
    const ZeitpunktCase& c = GetParam();
    auto block = std::make_unique<ZALErklDaten>();
    block->setErstelldatum(c.datum);
    block->setErstellzeit(c.zeit);
    ASSERT_EQ(write(std::move(block)), 0u);
    EXPECT_THAT(linesStartingWith(written(), "<Erstell"),
                ElementsAre(std::string("<Erstelldatum>") + c.erstelldatum + "</Erstelldatum>",
                            std::string("<Erstellzeit>") + c.erstellzeit + "</Erstellzeit>"));
}

// Digits that the input lacks do not fail the write. "2017011" gives day 01 from its single last
// digit, and "abc" gives zeros throughout. In the last case the date runs on into the time: 2017
// takes 0203 from the time text as month and day, and 04 is left as the hour.
INSTANTIATE_TEST_SUITE_P(Cases, ErstellzeitpunktTest,
                         ::testing::Values(ZeitpunktCase{"20170115", "093005", "20170115", "093005"},
                                           ZeitpunktCase{"20170115", "", "20170115", "000000"},
                                           ZeitpunktCase{"2017011", "", "20170101", "000000"},
                                           ZeitpunktCase{"abc", "", "00000000", "000000"},
                                           ZeitpunktCase{"2017", "0203 04", "20170203", "040000"}),
                         [](const auto& info) { return testnames::from(info.param.datum, info.param.zeit); });

TEST_F(DataBlockWriterTest, EmptyCreationDateWritesTheCurrentLocalTime) {
    const auto fixed = std::chrono::system_clock::from_time_t(1500000000);  // 2017-07-14 02:40:00 UTC
    // Has to be in place before the write, because the writer takes the time while it writes.
    const ravo::util::ScopedClockOverride clock(fixed);
    // The same instant is converted with the time zone of the machine, so the test does not depend
    // on the zone; in UTC it expects 20170714 and 024000.
    std::time_t seconds = 1500000000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char datum[16];
    char zeit[16];
    std::strftime(datum, sizeof datum, "%Y%m%d", &local);
    std::strftime(zeit, sizeof zeit, "%H%M%S", &local);

    auto block = std::make_unique<ZALErklDaten>();
    block->setErstelldatum("");
    block->setErstellzeit("111111");  // not used without a date
    ASSERT_EQ(write(std::move(block)), 0u);
    EXPECT_THAT(linesStartingWith(written(), "<Erstell"),
                ElementsAre(std::string("<Erstelldatum>") + datum + "</Erstelldatum>",
                            std::string("<Erstellzeit>") + zeit + "</Erstellzeit>"));
}

// ---------------------------------------------------------------------------
// Failures.

struct FailureCase {
    // One way to spoil a write. prepare is a plain function pointer, so the lambdas below cannot
    // capture and work through their two arguments; logText is what follows the common start of
    // the message.
    const char* name;
    void (*prepare)(FakeDatenart& meta, ZALErklDaten& block);
    const char* logText;
};

class WriterFailureTest : public DataBlockWriterTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WriterFailureTest, ReturnsIoErrorLogsAndWritesNothing) {
    const FailureCase& c = GetParam();
    // Starts from a block that can be written, so the single change by prepare is the cause of the
    // failure.
    auto block = makeFullBlock();
    c.prepare(*meta_, *block);
    EXPECT_EQ(write(std::move(block)), 610301001u);
    EXPECT_FALSE(request_.writtenDataBlock.has_value());
    EXPECT_THAT(loggedLines(), ElementsAre(Logged{4, std::string("Fehler beim Schreiben der NDS-XML: ") + c.logText}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriterFailureTest,
    ::testing::Values(
        FailureCase{"ThreeIndices",
                    [](FakeDatenart&, ZALErklDaten& b) {
                        feld(b, "/EUER/Allgemein/100010", {1, 1, 1}, kOhneUsb, "x");
                    },
                    "IIdentifier indices Größe != 2!"},
        FailureCase{"OneIndex",
                    [](FakeDatenart&, ZALErklDaten& b) { feld(b, "/EUER/Allgemein/100010", {7}, kOhneUsb, "x"); },
                    "IIdentifier indices Größe != 2!"},
        FailureCase{"UnknownField",
                    [](FakeDatenart&, ZALErklDaten& b) {
                        feld(b, "/EUER/Allgemein/999999", {1, 1}, kOhneUsb, "x");
                    },
                    "Metainformationen für Feld \"/EUER/Allgemein/999999\" nicht gefunden"},
        // A number as read is taken whole, never as the path of the field it ends in.
        FailureCase{"NumberHoldingAPath",
                    [](FakeDatenart&, ZALErklDaten& b) {
                        feld(b, "6002001/EUER/Allgemein/100010", {1, 1}, kOhneUsb, "x");
                    },
                    "Metainformationen für Feld \"6002001/EUER/Allgemein/100010\" nicht gefunden"},
        FailureCase{"NumberEndingInASlashAndANumber",
                    [](FakeDatenart&, ZALErklDaten& b) { feld(b, "x/100010", {1, 1}, kOhneUsb, "x"); },
                    "Metainformationen für Feld \"x/100010\" nicht gefunden"},
        FailureCase{"EmptyMetadataAnswer", [](FakeDatenart& m, ZALErklDaten&) { m.answerEmptyFor("200001"); },
                    "Metainformationen für Feld \"/AVEUR/Anlagen/200001\" nicht gefunden"},
        FailureCase{"NoTransientMark", [](FakeDatenart& m, ZALErklDaten&) { m.feld("100010").unset("TransientField"); },
                    "Nutzdatenfeld-Kennzeichen für Feld \"/EUER/Allgemein/100010\" nicht gefunden"},
        FailureCase{"BlankCreationTime",
                    [](FakeDatenart&, ZALErklDaten& b) {
                        // Blanks are not an empty date, which would take the current time, and not
                        // "abc", which gives zeros: they fail.
                        b.setErstelldatum(" \t");
                        b.setErstellzeit(" ");
                    },
                    "Erstellzeit ist falsch und kann im ErklSteuerWriter nicht geparst werden"},
        // A value that XML 1.0 cannot carry would make the block ill-formed,
        // wherever it stands.
        FailureCase{"ControlCharacterInAFieldValue",
                    [](FakeDatenart&, ZALErklDaten& b) {
                        // The literal is split because a hex escape takes in all hex digits that
                        // follow, and "\x0100" would be one character. The message names the field
                        // as number, first index, second index and instance, here 100010/2.3@4,
                        // and counts bytes from 0, so the 01 stands at 2.
                        feld(b, "/EUER/Allgemein/100010", {2, 3}, 4,
                             "12\x01"
                             "00");
                    },
                    "Der Wert von Feld 100010/2.3@4 enthält an Byte 2 ein Zeichen, das in XML 1.0 nicht dargestellt "
                    "werden kann"},
        FailureCase{"NoCharacterInAFieldValue",
                    [](FakeDatenart&, ZALErklDaten& b) {
                        // U+FFFF in well-formed UTF-8, but not a character of XML 1.0. Without an
                        // instance the field name in the message has no "@" part.
                        feld(b, "/EUER/Allgemein/100010", {1, 1}, kOhneUsb, "\xEF\xBF\xBF");
                    },
                    "Der Wert von Feld 100010/1.1 enthält an Byte 0 ein Zeichen, das in XML 1.0 nicht dargestellt "
                    "werden kann"},
        FailureCase{"IllFormedUtf8InAFieldValue",
                    [](FakeDatenart&, ZALErklDaten& b) {
                        // The lead byte F7 would start a code point above U+10FFFF, so this is not
                        // UTF-8 at all. The position is that of the lead byte, behind "12".
                        feld(b, "/EUER/Allgemein/100010", {1, 1}, kOhneUsb,
                             "12\xF7\xBE\xB6\xBE"
                             "00");
                    },
                    "Der Wert von Feld 100010/1.1 enthält an Byte 2 ein Zeichen, das in XML 1.0 nicht dargestellt "
                    "werden kann"},
        FailureCase{"ControlCharacterInAHeaderText",
                    [](FakeDatenart&, ZALErklDaten& b) { b.setNutzdatenTicket("T\x1F"); },
                    "Das Element NutzdatenTicket enthält an Byte 1 ein Zeichen, das in XML 1.0 nicht dargestellt "
                    "werden kann"},
        FailureCase{"ControlCharacterInAHeaderAttribute",
                    [](FakeDatenart&, ZALErklDaten& b) { b.setEmpfaengerId("\x0B"); },
                    "Das Attribut id von Empfaenger enthält an Byte 0 ein Zeichen, das in XML 1.0 nicht dargestellt "
                    "werden kann"},
        FailureCase{"ControlCharacterInAZusatzInfo",
                    [](FakeDatenart&, ZALErklDaten& b) { b.addZusatzInfo("\x7F ok, \x02 not"); },
                    "Das Element Info enthält an Byte 6 ein Zeichen, das in XML 1.0 nicht dargestellt werden kann"},
        FailureCase{"ControlCharacterInTheVorsatz",
                    [](FakeDatenart&, ZALErklDaten& b) { b.setAbsName("M\xC3\xBCller\x1B"); },
                    "Das Element AbsName enthält an Byte 7 ein Zeichen, das in XML 1.0 nicht dargestellt werden kann"},
        FailureCase{"ControlCharacterInAVorsatzAttribute",
                    [](FakeDatenart&, ZALErklDaten& b) { b.setVorgang("0\x081"); },
                    "Das Attribut vorgang von Vorsatz enthält an Byte 1 ein Zeichen, das in XML 1.0 nicht dargestellt "
                    "werden kann"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(DataBlockWriterTest, TabsAndLineEndsAreCarried) {
    auto block = makeFullBlock();
    block->setAbsName("a\tb");
    // The line end inside this value is required not to fail the write; how it is written in the
    // attribute is not compared.
    feld(*block, "/EUER/Allgemein/100010", {1, 1}, kOhneUsb, "x\r\ny");
    ASSERT_EQ(write(std::move(block)), 0u);
    EXPECT_THAT(linesStartingWith(written(), "<AbsName>"), ElementsAre("<AbsName>a\tb</AbsName>"));
}

// A value that an XML 1.1 input admits (a control character given as a
// character reference) is read, and then refused when the block is written.
TEST_F(DataBlockWriterTest, ControlCharacterReadFromAnXml11InputIsNotWritten) {
    // The reader gets a small tree of its own with the one field of the input; the writer goes on
    // using meta_.
    class Metadata : public meta_test::FakeDatenart {
    public:
        Metadata() { addFeld("100010", "/EUER/Allgemein/100010"); }
    };
    const Metadata readerMeta;
    auto block = std::make_unique<ZALErklDaten>();
    ravo::zal2::ErklaerungssteuerReader reader(nullptr);
    // The version has to be 1.1: XML 1.0 forbids the reference to character 1, and the parser
    // would then refuse the input ahead of the writer.
    const std::string xml =
        "<?xml version=\"1.1\"?><Nutzdatenblock><Nutzdaten><Jahressteuererklaerung><Vorsatz><Erstelldatum>20170101"
        "</Erstelldatum></Vorsatz><Feld nr=\"100010\" index=\"1\" lfdNr=\"1\" wert=\"12&#x1;00\"/>"
        "</Jahressteuererklaerung></Nutzdaten></Nutzdatenblock>";
    ASSERT_EQ(reader.readErklXmlDaten(*block, 0, xml, &readerMeta), 0u) << reader.getErrorText();
    // Drops what reading may have logged, so the check below sees the entry of the writer alone.
    ravo::host::hostLogger().clear();

    EXPECT_EQ(write(std::move(block)), 610301001u);
    EXPECT_FALSE(request_.writtenDataBlock.has_value());
    EXPECT_THAT(loggedLines(),
                ElementsAre(Logged{4,
                                   "Fehler beim Schreiben der NDS-XML: Der Wert von Feld 100010/1.1 enthält an Byte "
                                   "2 ein Zeichen, das in XML 1.0 nicht dargestellt werden kann"}));
}

TEST_F(DataBlockWriterTest, WithoutMetadataWritingFailsWithIoError) {
    meta_.reset();
    EXPECT_EQ(write(makeFullBlock()), 610301001u);
    EXPECT_FALSE(request_.writtenDataBlock.has_value());
    EXPECT_THAT(loggedLines(),
                ElementsAre(Logged{4, "Fehler beim Schreiben der NDS-XML: Keine Metadaten der Datenart vorhanden"}));
}

TEST_F(DataBlockWriterTest, AKeyTheFieldDoesNotDefineIsAnIoError) {
    // Unlike unset, which leaves a key without a value, this makes the field reject the key. The
    // text of that error is logged behind the usual start.
    meta_->feld("100010").dropKey("TransientField");
    EXPECT_EQ(write(makeFullBlock()), 610301001u);
    EXPECT_THAT(loggedLines(), ElementsAre(Logged{4,
                                                  "Fehler beim Schreiben der NDS-XML: Unbekannter Schluessel "
                                                  "'TransientField' beim Zugriff auf die Metadatenschnittstelle."}));
}

// Selects what the request holds: a count of blocks from 0 up, or one of two negative marks for a
// missing and a foreign list.
struct ListCase {
    const char* name;
    int blocks;  // -1: no list, -2: a list of another type
};

class BlockListFailureTest : public DataBlockWriterTest, public ::testing::WithParamInterface<ListCase> {};

// Fits the request by its interface but is not a ZALNutzdatenListe, which is the type the writer
// asks for.
class ForeignListe : public ravo::plugin2::iface::INutzdaten {};

TEST_P(BlockListFailureTest, ReturnsUnknownAndLogs) {
    const ListCase& c = GetParam();
    // Holds for 0 and for 2 blocks: the list must carry exactly one.
    std::string expectedLog = "Falsche Anzahl an Nutzdaten Elementen in der Nutzdatenliste";
    if (c.blocks == -1) {
        request_.nutzdaten.reset();
        expectedLog = "Nutzdatenliste entspricht nicht dem richtigen Typ";
    } else if (c.blocks == -2) {
        request_.nutzdaten = std::make_unique<ForeignListe>();
        expectedLog = "Nutzdatenliste entspricht nicht dem richtigen Typ";
    } else {
        auto liste = std::make_unique<ZALNutzdatenListe>();
        for (int i = 0; i < c.blocks; ++i) liste->add(makeFullBlock());
        request_.nutzdaten = std::move(liste);
    }
    // Called directly because write() would put a proper list into the request.
    EXPECT_EQ(ErklSteuerWriter::writeNutzdatenXml(&context_, request_, meta_.get(), {{"Vorsatzdat", ""}}), 610001001u);
    EXPECT_FALSE(request_.writtenDataBlock.has_value());
    EXPECT_THAT(loggedLines(), ElementsAre(Logged{4, expectedLog}));
    EXPECT_TRUE(progressCalls().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockListFailureTest,
                         ::testing::Values(ListCase{"NoList", -1}, ListCase{"ForeignList", -2}, ListCase{"NoBlock", 0},
                                           ListCase{"TwoBlocks", 2}),
                         [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST_F(DataBlockWriterTest, ABlockOfAnotherTypeIsABadCastForTheCaller) {
    auto liste = std::make_unique<ZALNutzdatenListe>();
    liste->add(std::make_unique<ravo::zal2::ZALDaten>(""));
    request_.nutzdaten = std::move(liste);
    // This failure leaves as an exception and not as a status, so a caller has to be ready for
    // both.
    EXPECT_THROW((void)ErklSteuerWriter::writeNutzdatenXml(&context_, request_, meta_.get(), {}), std::bad_cast);
    EXPECT_FALSE(request_.writtenDataBlock.has_value());
}

TEST_F(DataBlockWriterTest, AWrongValueTypeInTheMetadataIsLeftToTheCaller) {
    // A text where the writer expects a bool. The cast fails with an exception that is passed on,
    // in contrast to a missing value, which is turned into a status.
    meta_->feld("100010").set("TransientField", std::string("ja"));
    EXPECT_THROW(write(makeFullBlock()), boost::bad_any_cast);
    EXPECT_FALSE(request_.writtenDataBlock.has_value());
}

// ---------------------------------------------------------------------------
// Progress.

TEST_F(DataBlockWriterTest, ReportsProgressPerFormAndReleasesTheReporter) {
    ASSERT_EQ(write(makeFullBlock()), 0u);
    // One report with 0 comes first and one follows after each form, so four forms give five
    // reports. The header form is not counted in the 4. The destructor at the end shows that the
    // writer gives the reporter up before it returns.
    EXPECT_THAT(progressCalls(),
                ElementsAre("ProgressFactory(context)", "Progress.report(20, 0, 4)", "Progress.report(20, 1, 4)",
                            "Progress.report(20, 2, 4)", "Progress.report(20, 3, 4)", "Progress.report(20, 4, 4)",
                            "Progress.~Progress()"));
}

TEST_F(DataBlockWriterTest, WithoutAReporterWritesTheSameText) {
    ASSERT_EQ(write(makeFullBlock()), 0u);
    const std::string withReporter = written();
    // Both the calls and the text of the first run are cleared, so the checks below cannot pass on
    // leftovers.
    ravo::host::clearRecordedCalls();
    request_.writtenDataBlock.reset();

    auto liste = std::make_unique<ZALNutzdatenListe>();
    liste->add(makeFullBlock());
    request_.nutzdaten = std::move(liste);
    // Without a context the factory is still asked but no report follows.
    ASSERT_EQ(ErklSteuerWriter::writeNutzdatenXml(nullptr, request_, meta_.get(), {{"Vorsatzdat", ""}}), 0u);
    EXPECT_EQ(written(), withReporter);
    EXPECT_THAT(progressCalls(), ElementsAre("ProgressFactory(null)"));
}

TEST_F(DataBlockWriterTest, AFailureInAFormStillReleasesTheReporter) {
    // A missing transient mark is noticed when the form is written, not during grouping, so three
    // forms are already done.
    meta_->feld("200001").unset("TransientField");
    EXPECT_EQ(write(makeFullBlock()), 610301001u);
    // The AVEUR form is the last of four.
    EXPECT_THAT(progressCalls(),
                ElementsAre("ProgressFactory(context)", "Progress.report(20, 0, 4)", "Progress.report(20, 1, 4)",
                            "Progress.report(20, 2, 4)", "Progress.report(20, 3, 4)", "Progress.~Progress()"));
}

TEST_F(DataBlockWriterTest, AFailureWhileGroupingAsksForNoReporter) {
    // Metadata that cannot be found is noticed while the fields are sorted into forms, which
    // happens before the factory call; there is nothing to release.
    meta_->answerEmptyFor("100001");
    EXPECT_EQ(write(makeFullBlock()), 610301001u);
    EXPECT_TRUE(progressCalls().empty());
}

}  // namespace
