// The data-processing and select-list services of the built module, created
// and called the way the host does: the module loaded once, each service
// made through the getter its registration names, for a new host context.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FindingTexts.h"
#include "ravo/host/HostProfile.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/ModuleLoader.h"
#include "ravo/host/StandInHost.h"
#include "ravo/plugin2/iface/IKavrelDataProcessingService.h"
#include "ravo/plugin2/iface/ISelectListService.h"
#include "ravo/print2/RequestObjects.h"

namespace {

using ravo::host::LoadedModule;
using ravo::host::Registry;
using ravo::plugin2::iface::IKavrelDataProcessingService;
using ravo::plugin2::iface::ISelectListService;
using ::testing::HasSubstr;

// The result codes are written out here and not taken from the module, so a code changed on the
// module's side makes these tests fail.
constexpr std::uint32_t kOk = 0;
constexpr std::uint32_t kFailure = 610001001;
constexpr std::uint32_t kKeineDaten = 610001008;
constexpr std::uint32_t kParseFehler = 610301006;

// Reads a file below the directory named by RAVO_TEST_DATA, or below the current one when the
// variable is not set. A file that cannot be opened gives an empty text and no error, so a caller
// has to notice that itself.
std::string sourceFile(const std::string& relative) {
    const char* root = std::getenv("RAVO_TEST_DATA");
    std::ifstream in(std::string(root ? root : ".") + "/" + relative, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A declaration of the full form without fields: header and data-block header only.
std::string headerOnlyDeclaration(const std::string& ticket = "T-1") {
    // The text starts right behind the opening parenthesis because an XML declaration has to be
    // the very first thing in a document. The ticket is inserted as it is, without escaping, so it
    // must not contain characters such as < or &.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<Kavrel xmlns="http://www.ravo.invalid/kavrelxml/schema/v11">
  <TransferHeader version="11"><Verfahren>KavrelErklaerung</Verfahren><DatenArt>EUER</DatenArt></TransferHeader>
  <DatenTeil>
    <Nutzdatenblock>
      <NutzdatenHeader version="11">
        <NutzdatenTicket>)" +
           ticket + R"(</NutzdatenTicket>
        <Empfaenger id="F">9198</Empfaenger>
      </NutzdatenHeader>
      <Nutzdaten>
        <Jahressteuererklaerung version="2">
          <Vorsatz unterfallart="77" ordNrArt="S" vorgang="01">
            <StNr>9198012345678</StNr>
            <Zeitraum>2016</Zeitraum>
            <AbsName>Jonas Kramer</AbsName>
            <AbsStr>Marktplatz 4</AbsStr>
            <AbsOrt>Ansbach</AbsOrt>
            <Copyright>(C) Beispiel</Copyright>
            <Rueckuebermittlung bescheid="nein"/>
          </Vorsatz>
        </Jahressteuererklaerung>
      </Nutzdaten>
    </Nutzdatenblock>
  </DatenTeil>
</Kavrel>
)";
}

// Picks the lines of exactly this level, not of this level and above, in the order they were
// logged.
std::vector<std::string> linesOfLevel(std::uint32_t level) {
    std::vector<std::string> out;
    for (const auto& line : ravo::host::hostLogger().lines())
        if (line.level == level) out.push_back(line.text);
    return out;
}

// One module and one registry serve the whole suite, while each test makes its own services. What
// the module keeps for the process therefore carries over from test to test.
class ModuleServices : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Kept until exit, so deleting the loader at the end of the suite does not unmap the code.
        module_ = new LoadedModule(RAVO_MODULE_PATH, ravo::host::Residence::KeepUntilExit);
        registry_ = new Registry();
        module_->initialize(*registry_);
    }
    static void TearDownTestSuite() {
        delete registry_;
        delete module_;
    }
    void SetUp() override {
        // The profile, the log and the recorded calls belong to the process and not to the
        // fixture. Resetting them here lets a test look for its own lines without finding those of
        // the one before.
        ravo::host::setActiveProfile(ravo::host::HostProfile::defaults());
        ravo::host::hostLogger().clear();
        ravo::host::clearRecordedCalls();
    }

    template <typename Service>
    static std::unique_ptr<Service> create(int kind, ravo::host::HostContext* context = nullptr) {
        const auto& regs = registry_->registrations;
        // Goes by the kind and takes the getter's name from the registration, so the tests depend
        // on what the module registers and not on a name repeated here.
        const auto it = std::find_if(regs.begin(), regs.end(), [&](const auto& r) { return r.kind == kind; });
        EXPECT_NE(it, regs.end());
        const auto getter =
            reinterpret_cast<ravo::plugin2::iface::ServiceGetter<Service>>(module_->symbol(it->getterName));
        EXPECT_NE(getter, nullptr) << it->getterName << " is not exported";
        // The ASSERT macros return without a value and cannot be used in a function that returns a
        // pointer, so the early exit is written out.
        if (getter == nullptr) return nullptr;
        // The service takes over the context, whether the caller passed one or it is made here. A
        // caller that passes its own must not delete it.
        return std::unique_ptr<Service>(getter(context ? context : new ravo::host::HostContext("test")));
    }
    static std::unique_ptr<IKavrelDataProcessingService> dataProcessing(ravo::host::HostContext* c = nullptr) {
        return create<IKavrelDataProcessingService>(2, c);
    }
    static std::unique_ptr<ISelectListService> selectList() { return create<ISelectListService>(1); }

    static LoadedModule* module_;
    static Registry* registry_;
};

LoadedModule* ModuleServices::module_ = nullptr;
Registry* ModuleServices::registry_ = nullptr;

TEST_F(ModuleServices, BothGettersAreRegisteredAndExportedAndTheServicesOwnTheirContext) {
    // A plain pointer, because ownership goes to the service. After the inner block it must not be
    // used any more, since the context is gone with the service.
    auto* context = new ravo::host::HostContext("own");
    {
        auto service = dataProcessing(context);
        ASSERT_NE(service, nullptr);
        EXPECT_EQ(service->getHostContext(), context);
        EXPECT_THAT(linesOfLevel(1), ::testing::Contains("KavrelDataProcessingService instanziiert"));
        // Checked while the service still lives, to show that the context is not destroyed early;
        // the same entry is then expected right after the block.
        EXPECT_THAT(ravo::host::recordedCalls(), ::testing::Not(::testing::Contains("HostContext.~HostContext()")));
    }
    EXPECT_THAT(ravo::host::recordedCalls(), ::testing::Contains("HostContext.~HostContext()"));
    // Without this the entry left by the first service would satisfy the check meant for the
    // second.
    ravo::host::clearRecordedCalls();
    { ASSERT_NE(selectList(), nullptr); }
    EXPECT_THAT(ravo::host::recordedCalls(), ::testing::Contains("HostContext.~HostContext()"));
}

TEST_F(ModuleServices, ReadingHandsTheHostOneBlockListAndTheSpanOfTheDataPart) {
    auto service = dataProcessing();
    const std::string xml = headerOnlyDeclaration();
    ravo::host::Request request(xml);
    ASSERT_EQ(service->readEds(request), kOk);
    ASSERT_NE(request.nutzdaten, nullptr);
    ASSERT_TRUE(request.dataPartSpan.has_value());
    // The span is a start and a length within the text that was read, not a start and an end,
    // which is why the pair can go straight into substr.
    const auto [start, length] = *request.dataPartSpan;
    const std::string span = xml.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
    EXPECT_THAT(span, HasSubstr("<Nutzdatenblock>"));
    EXPECT_THAT(span, HasSubstr("</Nutzdaten>"));
    EXPECT_THAT(linesOfLevel(2), ::testing::Contains("{{ >>ravo::zal2::ErklaerungssteuerReader::readEds<<"));
}

TEST_F(ModuleServices, InputThatCannotBeReadGivesTheParseCodeAndNothingToTheHost) {
    struct Case {
        const char* name;
        std::string xml;
        bool reduced;
    };
    // The cases fail in different ways: no text at all, text that is no markup, a document cut
    // after 400 characters with its elements still open, and a complete document followed by a
    // second root, of which XML allows one.
    const Case cases[] = {
        {"Empty", "", false},
        {"EmptyReduced", "", true},
        {"NotXml", "Umsatz 2016: 48.600 EUR\n", false},
        {"Truncated", headerOnlyDeclaration().substr(0, 400), false},
        {"TwoRoots", headerOnlyDeclaration() + "<Kavrel/>", true},
    };
    // The same service takes all the cases in turn, so a failed read must leave it able to report
    // the next one properly.
    auto service = dataProcessing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the first error line below comes from this read and not
        // from an earlier one.
        ravo::host::hostLogger().clear();
        ravo::host::Request request(c.xml);
        // Both ways of reading have to report unreadable input with the same code.
        EXPECT_EQ(c.reduced ? service->readNds(request) : service->readEds(request), kParseFehler);
        EXPECT_EQ(request.nutzdaten, nullptr);
        EXPECT_FALSE(request.dataPartSpan.has_value());
        const auto errors = linesOfLevel(4);
        ASSERT_FALSE(errors.empty());
        EXPECT_THAT(errors.front(), ::testing::StartsWith("XML Reader: "));
    }
}

TEST_F(ModuleServices, WritingOrPrintingWithoutABlockListFailsWithTheHostsGenericCode) {
    auto service = dataProcessing();
    // The request is never read, so it holds no block list; its text plays no part in the result.
    ravo::host::Request request("<x/>");
    EXPECT_EQ(service->writeNutzdatenXml(request), kFailure);
    EXPECT_THAT(linesOfLevel(4), ::testing::Contains("Nutzdatenliste entspricht nicht dem richtigen Typ"));
    EXPECT_FALSE(request.writtenDataBlock.has_value());

    // The next check must find the message of the print and not one left by the write.
    ravo::host::hostLogger().clear();
    class NoPdf : public ravo::print2::IPdfCreator {
    public:
        std::uint32_t createPdf(ravo::plugin2::iface::IRequest*, ravo::plugin2::iface::IPrintDaten*,
                                ravo::print2::ObjectFactory*, const std::map<std::string, std::string>&,
                                const std::string&, bool, int, bool) override {
            // The creator reports 0, the same value as kOk, so the failure expected below cannot
            // have come from it.
            return 0;
        }
    } creator;
    EXPECT_EQ(service->print(request, nullptr, &creator), kFailure);
    EXPECT_THAT(linesOfLevel(4), ::testing::Contains("Keine Nutzdaten vorhanden"));
}

// Everything the host can see of one read and processing of a declaration.
struct Outcome {
    std::uint32_t read = 0, processed = 0;
    std::vector<std::string> findings;
    std::vector<std::string> log;
    // The defaulted comparison takes in every member, so a field added to this struct is compared
    // without further changes.
    bool operator==(const Outcome&) const = default;
};

Outcome runOnce(IKavrelDataProcessingService& service, const std::string& xml) {
    // The log is shared by the process, and two runs can only be equal if each collects its own
    // lines.
    ravo::host::hostLogger().clear();
    Outcome out;
    ravo::host::Request request(xml);
    ravo::host::ErrorCollector collector;
    ravo::host::TaxNumberService taxNumbers;
    out.read = service.readEds(request);
    // Processing needs a successful read. After a failed one processed stays 0, which looks like
    // success, so the two codes have to be read together.
    if (out.read == kOk) out.processed = service.process(request, &taxNumbers, collector);
    out.findings = findingTexts(collector);
    // Detail lines (levels 0 and 1) may show the drawn telephone key of the block.
    for (const auto& line : ravo::host::hostLogger().lines())
        if (line.level >= 2) out.log.push_back(line.text);
    return out;
}

TEST_F(ModuleServices, ADeclarationGivenTwiceInOneProcessGivesTheSameResult) {
    const std::string declarations[] = {headerOnlyDeclaration(), sourceFile("examples/small-business-full.xml"),
                                        sourceFile("examples/typical-errors.xml")};
    for (const std::string& xml : declarations) {
        // A file that was not found reads as an empty text. The runs would then fail alike and
        // compare equal, and the test would pass without having checked a declaration.
        ASSERT_FALSE(xml.empty());
        // Once with one service, once more with the same and once with a new one.
        auto service = dataProcessing();
        const Outcome first = runOnce(*service, xml);
        // The same service again shows whether a run leaves something behind in the service
        // itself; the new service below shows whether it leaves something in the module.
        EXPECT_EQ(runOnce(*service, xml), first);
        auto other = dataProcessing();
        EXPECT_EQ(runOnce(*other, xml), first);
    }
}

TEST_F(ModuleServices, TheWrittenDataBlockReadBackIsWrittenAgainUnchanged) {
    // The written block is the reduced form; read back and written again it
    // gives the same text, so every field, header value and form group came
    // back as it was written.
    for (const char* name :
         {"small-business-full.xml", "small-business-reduced.xml", "partnership-three-participants.xml"}) {
        SCOPED_TRACE(name);
        const std::string xml = sourceFile(std::string("examples/") + name);
        auto service = dataProcessing();
        ravo::host::Request request(xml);
        // The two forms have different readers. A text that contains a Vordruck element is taken
        // as the reduced form and goes to readNds, the others go to readEds.
        const bool reduced = xml.find("<Vordruck") != std::string::npos;
        ASSERT_EQ(reduced ? service->readNds(request) : service->readEds(request), kOk);
        ravo::host::ErrorCollector collector;
        ravo::host::TaxNumberService taxNumbers;
        // The first round is processed before it is written. The second is written straight after
        // reading, so a difference between the texts points at reading or writing and not at
        // another processing.
        ASSERT_EQ(service->process(request, &taxNumbers, collector), kOk);
        ASSERT_EQ(service->writeNutzdatenXml(request), kOk);
        const std::string written = request.writtenDataBlock.value_or("");
        // Shows that a block was written and that it is in the reduced form, which the call of
        // readNds below relies on.
        EXPECT_THAT(written, HasSubstr("<Vordruck"));

        ravo::host::Request back(written);
        ASSERT_EQ(service->readNds(back), kOk);
        ASSERT_EQ(service->writeNutzdatenXml(back), kOk);
        EXPECT_EQ(back.writtenDataBlock.value_or(""), written);
    }
}

TEST_F(ModuleServices, SelectListOfAFieldTheModuleDoesNotKnowLeavesTheOutputAsItWas) {
    auto service = selectList();
    // Filled beforehand, so that an output left alone can be told from one that was cleared.
    std::string output = "vom Host";
    EXPECT_EQ(service->getSelectList("9999999", output), kKeineDaten);
    EXPECT_EQ(output, "vom Host");
    EXPECT_THAT(linesOfLevel(1), ::testing::Contains("Keine Informationen zu Feld 9999999 gefunden."));
    // The match is exact: at this level the call logs its entry and its exit and nothing else. The
    // message about the unknown field is at level 1 and does not appear here.
    EXPECT_THAT(linesOfLevel(2), ::testing::ElementsAre("{{ >>ravo::zal2::SelectListService::getSelectList<<",
                                                        "}} >>ravo::zal2::SelectListService::getSelectList<<"));
}

}  // namespace
