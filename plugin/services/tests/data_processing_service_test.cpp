// The data-processing service over a validator whose metadata knows a few
// fields of each form: reading, the whole step tree with the validator's
// findings reaching the host's collector, writing the data block and reading
// it back, the boundary that turns escaping exceptions into 610001001, and
// the choice of the print template.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "comp/ravozal2/print/template/EmbeddedPrintTemplate.h"
#include "plugin/model/ZALErklDaten.h"
#include "plugin/model/ZALNutzdatenListe.h"
#include "plugin/services/EUERDataProcessingService.h"
#include "plugin/services/PluginInfo.h"
#include "ravo/host/HostObjects.h"
#include "ravo/host/HostProfile.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/StandInHost.h"
#include "ravo/plugin2/iface/IPrintDaten.h"
#include "ravo/print2/ObjectFactory.h"
#include "ravo/print2/RequestObjects.h"
#include "rules-runtime/meta/IKXValidator.h"
#include "rules-runtime/values/RuntimeInterfaces.h"
#include "testing/CheckTestSupport.h"
#include "testing/FakeMetadata.h"

namespace {

using check_test::CheckFixture;
using check_test::loggedLines;
using ravo::euer::EUERDataProcessingService;
using ::testing::Contains;
using ::testing::HasSubstr;

// Status codes as the caller of the service receives them: success, an exception stopped at the
// service boundary, and a run that ended with hints but no errors.
constexpr std::uint32_t kOk = 0;
constexpr std::uint32_t kFailure = 610001001;
constexpr std::uint32_t kHinweise = 610001003;

// Fields of the data type by number (or header name) and path, with their
// transient marks; the header fields stand under Vorsatzdat.
struct FeldSpec {
    const char* key;
    const char* pfad;
    // Returned as EingefuegtKennzeichen. The declaration below carries no field marked "J",
    // because such a field in the input would end its block before validation.
    const char* eingefuegt;
    // A transient field is left out of the written data block; the round-trip test relies on this
    // for Bundesfinanzamtsnummer.
    bool transient;
};
const FeldSpec kFelder[] = {
    {"ordNrArt", "/Vorsatzdat/Vorsatzdaten/ordNrArt", "E", false},
    {"unterfallart", "/Vorsatzdat/Vorsatzdaten/unterfallart", "E", false},
    {"vorgang", "/Vorsatzdat/Vorsatzdaten/vorgang", "E", false},
    {"Erstelldatum", "/Vorsatzdat/Vorsatzdaten/Erstelldatum", "E", false},
    {"Erstellzeit", "/Vorsatzdat/Vorsatzdaten/Erstellzeit", "E", false},
    {"StNr", "/Vorsatzdat/Vorsatzdaten/StNr", "E", false},
    {"ID", "/Vorsatzdat/Vorsatzdaten/ID", "E", false},
    {"IDEhefrau", "/Vorsatzdat/Vorsatzdaten/IDEhefrau", "E", false},
    {"Zeitraum", "/Vorsatzdat/Vorsatzdaten/Zeitraum", "E", false},
    {"AbsName", "/Vorsatzdat/Vorsatzdaten/AbsName", "E", false},
    {"AbsStr", "/Vorsatzdat/Vorsatzdaten/AbsStr", "E", false},
    {"AbsPlz", "/Vorsatzdat/Vorsatzdaten/AbsPlz", "E", false},
    {"AbsOrt", "/Vorsatzdat/Vorsatzdaten/AbsOrt", "E", false},
    {"Bundesfinanzamtsnummer", "/Vorsatzdat/Vorsatzdaten/Bundesfinanzamtsnummer", "J", true},
    {"0100070", "/ESt1A/Allgemeine_Angaben/0100070", "J", false},
    {"0100071", "/ESt1A/Allgemeine_Angaben/0100071", "J", false},
    {"0100072", "/ESt1A/Allgemeine_Angaben/0100072", "J", false},
    {"0100073", "/ESt1A/Allgemeine_Angaben/0100073", "J", false},
    {"0100074", "/ESt1A/Allgemeine_Angaben/0100074", "J", false},
    {"0100075", "/ESt1A/Allgemeine_Angaben/0100075", "J", false},
    {"0100076", "/ESt1A/Allgemeine_Angaben/0100076", "J", false},
    {"6000021", "/EUER/Signatur/6000021", "S", false},
    {"6000017", "/EUER/AnlEÜR801/6000017", "-", false},
    {"6000026", "/EUER/AnlEÜR801/6000026", "E", false},
    {"6000027", "/EUER/AnlEÜR801/6000027", "P", false},
    {"6000401", "/EUER/AnlEÜR801/6000401", "-", false},
    {"6300001", "/SE/SE_Beteiligter/6300001", "-", false},
};

// Metadata built from kFelder, with each field reachable by its key and by its path. It owns its
// containers while the base receives plain pointers to them, and validators keep a plain pointer
// to this object, so it must outlive them.
class ServiceMeta : public meta_test::FakeDatenart {
public:
    ServiceMeta() : FakeDatenart({"Z81DV", "ContainerListe", "eXMLSchemaSpecificationVersion"}) {
        set("Z81DV", false);
        set("eXMLSchemaSpecificationVersion", std::string("1.0"));
        // These are the first path segments that occur in kFelder; a field under a new top segment
        // needs its container added here.
        for (const char* name : {"Vorsatzdat", "ESt1A", "EUER", "SE"}) {
            containers_.push_back(std::make_unique<meta_test::FakeContainer>(meta_test::namedContainer(name)));
        }
        // A non-owning view of the containers. Its pointers stay valid because the containers live
        // on the heap and containers_ is not changed after the constructor.
        std::vector<const kavrelrules_54_0::IMetaContainer*> tops;
        for (const auto& c : containers_) tops.push_back(c.get());
        setContainers(tops);
        for (const FeldSpec& spec : kFelder) {
            meta_test::FakeFeld feld({"VordruckZeilennummer", "FormatKennzeichen"});
            feld.set("Name", std::string(spec.key))
                .set("PfadName", std::string(spec.pfad))
                .set("EingefuegtKennzeichen", std::string(spec.eingefuegt))
                .set("TransientField", spec.transient)
                .setTypName(spec.key);
            // The returned reference is needed for the second registration: the path entry must
            // point to the stored field, since the local one has been moved from. Both lookups
            // then lead to the same object.
            const meta_test::FakeFeld& byKey = addFeld(spec.key, std::move(feld));
            addFeld(spec.pfad, &byKey);
        }
    }

private:
    std::vector<std::unique_ptr<meta_test::FakeContainer>> containers_;
};

// Reports one hint on 6000017 for every block, or throws what it is told to.
class ServiceValidator : public kavrelrules_54_0::IKXValidator {
public:
    // Keeps the pointer without owning it. Null is permitted: getMeta then returns null, which one
    // test uses to make the building of the steps fail.
    explicit ServiceValidator(const kavrelrules_54_0::IMetaDatenartVZApp* meta) : meta_(meta) {}
    void checkAll(kavrelrules_54_0::IDaten*, const std::map<std::string, kavrelrules_54_0::IApplikationsBed*>&,
                  kavrelrules_54_0::IErgebnis* result, const kavrelrules_54_0::ValidierungsParameter&,
                  kavrelrules_54_0::ILogger*) const override {
        // Counted before the possible throw, so runs includes failed checks.
        ++runs;
        // A logic_error is not the ValidatorException that the validation step turns into a status
        // code, so it travels up to the service boundary.
        if (!failure.empty()) throw std::logic_error(failure);
        const ravo::zal2::ZALIdentifier art("/EUER/AnlEÜR801/6000017", false);
        // The call names no ticket; whoever receives the finding has to know which block is being
        // checked.
        result->addHinweis("Euer_600044", "600044", art, "Hinweis zur Art des Betriebs");
    }
    const kavrelrules_54_0::IMetaDatenartVZApp* getMeta() const override { return meta_; }
    boost::any getProperty(const std::string&) const override { throw std::runtime_error("unbekannt"); }

    // Text of the exception that checkAll throws; while it is empty, checkAll reports its hint
    // instead.
    std::string failure;
    mutable int runs = 0;

private:
    const kavrelrules_54_0::IMetaDatenartVZApp* meta_;
};

// One block with ticket T-1 and receiver 1116. Bundesfinanzamtsnummer is deliberately absent, so
// finding it after processing proves that a step filled it. The field inside Usb 2 shows whether
// that number survives reading and writing.
const char* const kDeclaration = R"(<?xml version="1.0" encoding="UTF-8"?>
<Kavrel xmlns="http://www.ravo.invalid/kavrelxml/schema/v11">
  <DatenTeil>
    <Nutzdatenblock>
      <NutzdatenHeader version="11">
        <NutzdatenTicket>T-1</NutzdatenTicket>
        <Empfaenger id="F">1116</Empfaenger>
      </NutzdatenHeader>
      <Nutzdaten>
        <Jahressteuererklaerung version="2">
          <Vorsatz unterfallart="77" ordNrArt="O" vorgang="01">
            <Zeitraum>2016</Zeitraum>
            <Erstelldatum>20170315</Erstelldatum>
            <Erstellzeit>093000</Erstellzeit>
            <AbsName>Jonas Kramer</AbsName>
            <AbsStr>Marktplatz 4</AbsStr>
            <AbsPlz>91522</AbsPlz>
            <AbsOrt>Ansbach</AbsOrt>
            <Copyright>Testsoftware</Copyright>
            <Rueckuebermittlung bescheid="nein"/>
          </Vorsatz>
          <Feld nr="6000017" index="1" lfdNr="1" wert="Schreibwaren Kramer"/>
          <Feld nr="6000026" index="1" lfdNr="1" wert="1116012345678"/>
          <Feld nr="6000401" index="1" lfdNr="1" wert="48600,00"/>
          <Usb nr="2"><Feld nr="6300001" index="1" lfdNr="1" wert="Kramer, Jonas"/></Usb>
        </Jahressteuererklaerung>
      </Nutzdaten>
    </Nutzdatenblock>
  </DatenTeil>
</Kavrel>)";

// The fields of the request's block: identifier text to value.
std::map<std::string, std::string> felderOf(ravo::host::Request& request) {
    // The reference casts throw std::bad_cast for a list of another type, which fails the test at
    // once. Block 0 is the sole block of the requests used here.
    auto& liste = dynamic_cast<ravo::zal2::ZALNutzdatenListe&>(*request.getNutzdaten());
    ravo::zal2::ZALDaten& block = *liste.at(0);
    std::map<std::string, std::string> out;
    // The caller owns the iterator, hence the unique_ptr.
    std::unique_ptr<kavrelrules_54_0::IDatenIterator> it(block.createIterator());
    for (; it->hasNext(); it->next()) {
        const kavrelrules_54_0::IIdentifier& id = it->getIdentifier();
        // The key joins name, usb and indices: the field in Usb 2 with index 1 and lfdNr 1 becomes
        // "/SE/SE_Beteiligter/6300001@2,1,1". All three parts are needed, as a repeated key would
        // overwrite the earlier value.
        std::string key = id.getName() + "@" + std::to_string(id.getUsb());
        for (const auto index : id.getIndices()) key += "," + std::to_string(index);
        out[key] = it->getWert();
    }
    return out;
}

class DataProcessingService : public CheckFixture {
protected:
    // The service takes ownership of its host context but works on the caller's validator, whose
    // run counter the tests read afterwards. The validator must therefore outlive the service.
    std::unique_ptr<EUERDataProcessingService> makeService(const kavrelrules_54_0::IKXValidator& v) {
        return std::make_unique<EUERDataProcessingService>(v, ravo::plugin::pluginPropertyList(),
                                                           std::make_unique<ravo::host::HostContext>("service"));
    }
    // Texts logged at level 4, the level at which the service reports its failures, in the order
    // of logging.
    std::vector<std::string> errorLines() const {
        std::vector<std::string> out;
        for (const auto& line : loggedLines())
            if (line.level == 4) out.push_back(line.text);
        return out;
    }

    // Declared ahead of the validator, which holds its address; members are destroyed in reverse
    // order, so the metadata goes last.
    ServiceMeta meta;
    ServiceValidator validator{&meta};
    ravo::host::TaxNumberService taxNumbers;
};

TEST_F(DataProcessingService, TheWholeTreeRunsAndTheValidatorsFindingsReachTheCollector) {
    auto service = makeService(validator);
    ravo::host::Request request(kDeclaration);
    // Reading stores the block list in the request, and processing works on that list. ASSERT
    // stops here because nothing below makes sense without it.
    ASSERT_EQ(service->readEds(request), kOk);
    EXPECT_EQ(service->process(request, &taxNumbers, collector), kHinweise);
    EXPECT_EQ(validator.runs, 1);
    ASSERT_EQ(collector.findings.size(), 1u);
    EXPECT_EQ(collector.findings[0].kind, "hint");
    EXPECT_EQ(collector.findings[0].record.values.at("ruleName"), "Euer_600044");
    // The validator passed no ticket with its finding, so this T-1 was attached on the way to the
    // collector. It comes from NutzdatenTicket in the block's header.
    EXPECT_EQ(collector.findings[0].record.values.at("ticket"), "T-1");
    // The enrichments ran: the receiver copied into its field, a telephone key drawn.
    const auto felder = felderOf(request);
    EXPECT_EQ(felder.at("/Vorsatzdat/Vorsatzdaten/Bundesfinanzamtsnummer@-2,1,1"), "1116");
    EXPECT_THAT(collector.teleNummern, Contains(::testing::Key("T-1")));

    // The prefix "Be" catches the Beginne and Beende lines of all composites. The root's pair must
    // enclose them, which also shows that its end line is written when the run ends with hints.
    std::vector<std::string> detail;
    for (const auto& line : loggedLines())
        if (line.level == 1 && line.text.rfind("Be", 0) == 0) detail.push_back(line.text);
    ASSERT_FALSE(detail.empty());
    EXPECT_EQ(detail.front(), "Beginne Verarbeitung von EUER-Verarbeitung");
    EXPECT_EQ(detail.back(), "Beende Verarbeitung von EUER-Verarbeitung");
}

// One service must be usable repeatedly: a step tree kept from the first call could carry findings
// or codes over into the second.
TEST_F(DataProcessingService, EachProcessingBuildsAFreshTree) {
    auto service = makeService(validator);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ravo::host::Request request(kDeclaration);
        // A collector for each run, so that a finding of the first run cannot be counted in the
        // second.
        ravo::host::ErrorCollector own;
        ASSERT_EQ(service->readEds(request), kOk);
        EXPECT_EQ(service->process(request, &taxNumbers, own), kHinweise);
        EXPECT_EQ(own.findings.size(), 1u);
    }
    EXPECT_EQ(validator.runs, 2);
}

TEST_F(DataProcessingService, TheWrittenDataBlockReadBackGivesTheSameFields) {
    auto service = makeService(validator);
    ravo::host::Request request(kDeclaration);
    ASSERT_EQ(service->readEds(request), kOk);
    // Processing comes before writing so that the block holds the enriched values, which the round
    // trip has to preserve as well.
    ASSERT_EQ(service->process(request, &taxNumbers, collector), kHinweise);
    ASSERT_EQ(service->writeNutzdatenXml(request), kOk);
    ASSERT_TRUE(request.writtenDataBlock.has_value());
    EXPECT_THAT(*request.writtenDataBlock, ::testing::StartsWith("<Nutzdatenblock>"));

    // The written text is a bare Nutzdatenblock without the Kavrel and DatenTeil elements around
    // it, so it is read with readNds and not with readEds.
    ravo::host::Request back(*request.writtenDataBlock);
    ASSERT_EQ(service->readNds(back), kOk);
    auto expected = felderOf(request);
    expected.erase("/Vorsatzdat/Vorsatzdaten/Bundesfinanzamtsnummer@-2,1,1");  // transient: not sent
    EXPECT_EQ(felderOf(back), expected);
    // The comparison above would also pass if the Usb field were missing on both sides; this line
    // rules that out.
    EXPECT_EQ(felderOf(back).count("/SE/SE_Beteiligter/6300001@2,1,1"), 1u);
    const auto& original = dynamic_cast<ravo::zal2::ZALErklDaten&>(
        *dynamic_cast<ravo::zal2::ZALNutzdatenListe&>(*request.getNutzdaten()).at(0));
    const auto& readBack = dynamic_cast<ravo::zal2::ZALErklDaten&>(
        *dynamic_cast<ravo::zal2::ZALNutzdatenListe&>(*back.getNutzdaten()).at(0));
    // TeleNummer and ticket have getters of their own on the block, so they are compared apart
    // from the field map.
    EXPECT_EQ(readBack.getTeleNummer(), original.getTeleNummer());
    EXPECT_EQ(readBack.getNutzdatenTicket(), "T-1");
}

// Exceptions leave processing at two different points: while the rules run, and earlier, while the
// steps are being built. Both must end in the same code, with the exception's text in the log.
TEST_F(DataProcessingService, WhatEscapesAnOperationIsLoggedAndAnsweredWithTheGenericCode) {
    struct Case {
        const char* name;
        bool withMeta;
        std::string failure;
        // The complete log line: the boundary's own prefix followed by the exception text. In the
        // second case that text itself wraps the inner cause.
        std::string logged;
    };
    const Case cases[] = {
        {"RulesThrowAnUnexpectedKind", true, "kaputt",
         "Unerwartete Ausnahme beim Verarbeiten der Erklaerung: kaputt"},
        {"ValidatorWithoutMetadata", false, "",
         "Unerwartete Ausnahme beim Verarbeiten der Erklaerung: Die Verarbeitungsschritte koennen "
         "nicht aufgebaut werden: Der Validator liefert keine Metadaten der Datenart"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is shared between the cases; without clearing it, Contains could match a line
        // left by the previous case.
        ravo::host::hostLogger().clear();
        ServiceValidator v(c.withMeta ? &meta : nullptr);
        v.failure = c.failure;
        auto service = makeService(v);
        ravo::host::Request request(kDeclaration);
        // Without metadata the request goes in unread: building the steps fails before a block is
        // needed.
        if (c.withMeta) {
            ASSERT_EQ(service->readEds(request), kOk);
        }
        EXPECT_EQ(service->process(request, &taxNumbers, collector), kFailure);
        EXPECT_THAT(errorLines(), Contains(c.logged));
    }
}

TEST_F(DataProcessingService, ABlockThatIsNoDeclarationBlockEndsWritingAtTheBoundary) {
    auto service = makeService(validator);
    ravo::host::Request request("<x/>");
    auto liste = std::make_unique<ravo::zal2::ZALNutzdatenListe>();
    // A plain ZALDaten is not the ZALErklDaten that writing needs. The list is put into the
    // request directly, because reading a declaration would yield blocks of the right type.
    liste->add(std::make_unique<ravo::zal2::ZALDaten>(""));
    request.setNutzdaten(std::move(liste));
    EXPECT_EQ(service->writeNutzdatenXml(request), kFailure);
    ASSERT_FALSE(errorLines().empty());
    EXPECT_THAT(
        errorLines().back(),
        ::testing::StartsWith("Unerwartete Ausnahme beim Schreiben des Datenblocks: "));
    // A failed write must leave nothing behind that a caller could take for a finished data block.
    EXPECT_FALSE(request.writtenDataBlock.has_value());
}

// Records what each PDF creation is handed and answers the status it is told.
class RecordingPdfCreator : public ravo::print2::IPdfCreator {
public:
    // Runs once for each printed block. The ticket, properties and page description are copied
    // into members, so the test can inspect them after the call; the print settings are kept as a
    // pointer.
    std::uint32_t createPdf(ravo::plugin2::iface::IRequest*, ravo::plugin2::iface::IPrintDaten* printData,
                            ravo::print2::ObjectFactory* factory, const std::map<std::string, std::string>& properties,
                            const std::string& pageDescription, bool, int, bool) override {
        tickets.push_back(printData->getNutzdatenblock()->getNutzdatenTicket());
        settings.push_back(printData->getDruckeinstellungen());
        classes = factory->registeredNames().size();
        pluginProperties = properties;
        pages.push_back(pageDescription);
        return answer;
    }
    // Returned by each createPdf call. It stays 0 in these tests, so print answers kOk.
    std::uint32_t answer = 0;
    std::vector<std::string> tickets;
    std::vector<const ravo::print2::IPrintSettings*> settings;
    std::size_t classes = 0;
    std::map<std::string, std::string> pluginProperties;
    std::vector<std::string> pages;
};

TEST_F(DataProcessingService, PrintingHandsEachBlockWithTheRequestsSettingsToThePdfCreation) {
    auto service = makeService(validator);
    ravo::host::Request request(kDeclaration);
    ASSERT_EQ(service->readEds(request), kOk);
    RecordingPdfCreator creator;
    EXPECT_EQ(service->print(request, nullptr, &creator), kOk);
    EXPECT_EQ(creator.tickets, (std::vector<std::string>{"T-1"}));
    // Compares addresses: the settings handed over must be the request's own object and not an
    // equal copy.
    EXPECT_EQ(creator.settings, (std::vector<const ravo::print2::IPrintSettings*>{&request.printSettings}));
    EXPECT_EQ(creator.classes, 15u);
    EXPECT_EQ(creator.pluginProperties.at("allowPrinting"), "true");
    ASSERT_EQ(creator.pages.size(), 1u);
    // Compares the length alone, which is enough to tell the embedded template from the short
    // external one used below.
    EXPECT_EQ(creator.pages[0].size(), ravo::zal2::kEmbeddedPrintTemplateSize);

    // An external template in the host settings takes the embedded one's place.
    editProfile([](ravo::host::HostProfile& p) { p.settings["druck.vorlage"] = "<?xml version=\"1.0\"?><v/>"; });
    // The same service prints again after the setting has changed, so the template must be chosen
    // at each print and not when the service is built.
    RecordingPdfCreator external;
    EXPECT_EQ(service->print(request, nullptr, &external), kOk);
    EXPECT_EQ(external.pages, (std::vector<std::string>{"<?xml version=\"1.0\"?><v/>"}));
}

TEST_F(DataProcessingService, APrintThatCannotStartIsAnsweredWithTheGenericCode) {
    auto service = makeService(validator);
    // This request is never read, so it holds no block list for print to work on.
    ravo::host::Request noList("<x/>");
    RecordingPdfCreator creator;
    EXPECT_EQ(service->print(noList, nullptr, &creator), kFailure);
    EXPECT_THAT(errorLines(), Contains("Keine Nutzdaten vorhanden"));
    ravo::host::Request request(kDeclaration);
    ASSERT_EQ(service->readEds(request), kOk);
    // Here the blocks are present but the PDF creator is missing; this must give the same code
    // instead of a null access.
    EXPECT_EQ(service->print(request, nullptr, nullptr), kFailure);
    // The creator was handed to the first print alone; an empty record shows that the missing list
    // was noticed before any page was created.
    EXPECT_TRUE(creator.tickets.empty());
}

}  // namespace
