/*
 * Runs the enrichment steps of a tax declaration one at a time against an in-memory block and
 * checks what each leaves behind. A step gets the processing object, the block, a context and a
 * collector; it reads fields of the block, may ask the tax-number service or the active host
 * profile, and writes its result back into the block, in some cases also into the collector. Tests
 * therefore prepare profile, block and service first, call run, then compare status code, fields,
 * collector maps and log. One test chains two steps, because the order key ends with the number
 * that the earlier step generated.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "testing/CheckTestSupport.h"
#include "testing/ModelTestSupport.h"
#include "plugin/steps/DeclarationEnrichments.h"
#include "plugin/steps/OrderKey.h"
#include "plugin/model/ZALDaten.h"
#include "plugin/model/ZALErklDaten.h"
#include "plugin/model/ZALIdentifier.h"
#include "ravo/host/HostProfile.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/StandInHost.h"
#include "testing/FakeMetadata.h"
#include "util/RandomId.h"
#include "util/RavoException.h"

using model_test::Line;
using model_test::loggedLines;
using ravo::zal2::AnreichernContent;
using ravo::zal2::AnreichernDrucksteuernummer;
using ravo::zal2::AnreichernErklOrdnungsbegriff;
using ravo::zal2::AnreichernESt1A;
using ravo::zal2::AnreichernTeleNummer;
using ravo::zal2::HostStatusCode;
using ravo::zal2::IErklOrdnungsbegriff;
using ravo::zal2::ProcessingContext;
using ravo::zal2::ZALDaten;
using ravo::zal2::ZALErklDaten;
using ravo::zal2::ZALIdentifier;
namespace iface = ravo::plugin2::iface;

using check_test::taxServiceCalls;

namespace {

constexpr HostStatusCode OK = 0;
// Reaches the caller in two ways: as the code of a thrown RavoException when no Telenummer can be
// formed, and as the return value of run when the order key has the wrong length.
constexpr HostStatusCode INTERN = 610001032;

const std::string kBufaNr = "/Vorsatzdat/Vorsatzdaten/Bundesfinanzamtsnummer";
const std::string kStNrQuelle = "/EUER/AnlEÜR801/6000026";
const std::string kStNrDruck = "/EUER/AnlEÜR801/6000027";
const std::string kESt1A = "/ESt1A/Allgemeine_Angaben/";

// The field's value, or nullopt when the block holds none.
std::optional<std::string> feld(const ZALDaten& block, const std::string& path) {
    const ZALIdentifier id(path, false);
    // Asking hasWert first keeps an absent field apart from one that holds an empty text: the
    // first gives nullopt, the second "". Several tests depend on that difference.
    if (!block.hasWert(id)) return std::nullopt;
    return block.getWert(&id);
}

// A tax-number service whose print form is "P:" + the number, or that fails
// with the given code.
class PrintService : public ravo::host::TaxNumberService {
public:
    // Returned by each call. The print text is filled in even when this is not 0, so a step that
    // ignored the code would store a text it must not use.
    std::uint32_t code = 0;
    // Numbers passed in, in call order, failed calls included; an empty list proves that the
    // service was not asked.
    std::vector<std::string> asked;
    std::uint32_t printTaxNumber(const std::string& taxNumber, std::string& printText) override {
        asked.push_back(taxNumber);
        printText = "P:" + taxNumber;
        return code;
    }
};

// Shared setup for the step tests. The context is given the address of taxService, which is
// declared before it and so is built earlier and destroyed later; keep that order when adding
// members.
class EnrichmentTest : public model_test::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // The collector's maps are keyed by this ticket, which is why later expectations look for
        // "T-1".
        block.setNutzdatenTicket("T-1");
    }
    // Replaces the active host profile, not a member of the fixture, so it has to be called before
    // the step runs.
    static void useProfile(const std::string& json) {
        ravo::host::setActiveProfile(ravo::host::HostProfile::fromJson(json));
    }

    ZALErklDaten block;
    PrintService taxService;
    ravo::host::ErrorCollector collector;
    ravo::host::ProcessingObject processing;
    ProcessingContext context{nullptr, &taxService};
};

// ---------------------------------------------------------------------------
// AnreichernContent

TEST_F(EnrichmentTest, ContentCopiesTrimmedReceiverIntoField) {
    struct Case {
        std::string empfaenger;
        std::optional<std::string> stored;
    };
    // Blanks, tabs and line ends are trimmed at both ends, so " 2613\t" is stored as "2613". A
    // text with nothing left after trimming creates no field at all, not an empty one.
    const std::vector<Case> cases = {
        {" 2613\t", "2613"}, {"2613", "2613"}, {"", std::nullopt}, {" \t\r\n", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.empfaenger);
        // A new block for each case: with a shared one, the "2613" stored by the first cases would
        // still be there when the empty texts expect no field.
        ZALErklDaten b;
        b.setEmpfaenger(c.empfaenger);
        // The source is chosen by a pointer to a getter, so the same step class can copy another
        // text of the block into another field.
        AnreichernContent step(&ZALDaten::getEmpfaenger, ZALIdentifier(kBufaNr, false));
        EXPECT_EQ(step.run(&processing, b, context, collector), OK);
        EXPECT_EQ(feld(b, kBufaNr), c.stored);
    }
}

TEST_F(EnrichmentTest, ContentReplacesEarlierValueButEmptyTextKeepsIt) {
    const ZALIdentifier ziel(kBufaNr, false);
    block.addWert(&ziel, "9198");
    AnreichernContent step(&ZALDaten::getEmpfaenger, ziel);
    // No receiver has been set on the block yet, so there is nothing to copy and the earlier
    // "9198" has to survive.
    EXPECT_EQ(step.run(&processing, block, context, collector), OK);
    EXPECT_EQ(feld(block, kBufaNr), "9198");
    block.setEmpfaenger("2613");
    // The same step object runs again and now overwrites: it keeps no result from its first run.
    EXPECT_EQ(step.run(&processing, block, context, collector), OK);
    EXPECT_EQ(feld(block, kBufaNr), "2613");
}

// ---------------------------------------------------------------------------
// AnreichernTeleNummer

const std::regex kTeleForm("[1-9A-NP-Z]{3}");

TEST_F(EnrichmentTest, TeleNummerIsStoredAndReported) {
    AnreichernTeleNummer step;
    EXPECT_EQ(step.run(&processing, block, context, collector), OK);

    const std::string tele = block.getTeleNummer();
    EXPECT_TRUE(std::regex_match(tele, kTeleForm)) << tele;
    // Comparing the whole map shows that the number was reported once, under the block's ticket,
    // and equals the one stored in the block.
    EXPECT_EQ(collector.teleNummern, (std::map<std::string, std::string>{{"T-1", tele}}));
    EXPECT_EQ(loggedLines(), (std::vector<Line>{{1, "Telenummer wird generiert"}}));
    // The list of words to avoid is fetched exactly once for the run, and no other service call is
    // logged.
    EXPECT_EQ(taxServiceCalls(), (std::vector<std::string>{"TaxNumberService.getWordsToAvoid()"}));
}

// Two characters give eight codes of length three. 112, 121, 122 and 212 contain "12", which
// leaves the four accepted below; a word is therefore avoided anywhere in the code, not only at
// its start.
TEST_F(EnrichmentTest, TeleNummerAvoidsTheHostsWords) {
    // Every character but 1 and 2 is excluded, and so is "12": only 111,
    // 211, 221 and 222 remain.
    std::string words = R"("12")";
    // The list already starts with "12", so each further entry can put its comma in front without
    // a check for the first one.
    for (const char* c = ravo::util::kRandomIdAlphabet; *c != '\0'; ++c) {
        if (*c != '1' && *c != '2') words += std::string(",\"") + *c + "\"";
    }
    useProfile(R"({"wordsToAvoid": [)" + words + "]}");

    AnreichernTeleNummer step;
    // The code is random, so one draw would prove little. Each pass also overwrites the number of
    // the pass before, in the block as well as under the same ticket in the collector.
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(step.run(&processing, block, context, collector), OK);
        EXPECT_THAT(block.getTeleNummer(), ::testing::AnyOf("111", "211", "221", "222"));
        EXPECT_EQ(collector.teleNummern["T-1"], block.getTeleNummer());
    }
}

// With each character of the alphabet excluded no code can be formed. The step has to end with an
// exception instead of drawing for ever.
TEST_F(EnrichmentTest, TeleNummerFailsClearlyWhenEveryCodeIsExcluded) {
    std::string words;
    for (const char* c = ravo::util::kRandomIdAlphabet; *c != '\0'; ++c) {
        words += std::string(words.empty() ? "\"" : ",\"") + *c + "\"";
    }
    useProfile(R"({"wordsToAvoid": [)" + words + "]}");
    try {
        (void)AnreichernTeleNummer().run(&processing, block, context, collector);
        // Reached only if run returns normally. FAIL then leaves the test, so the checks after the
        // catch block are skipped.
        FAIL() << "no exception";
    } catch (const ravo::exception::RavoException& e) {
        EXPECT_EQ(e.getCode(), INTERN);
    }
    // Neither block nor collector may hold a partial or rejected number after the exception.
    EXPECT_EQ(block.getTeleNummer(), "");
    EXPECT_TRUE(collector.teleNummern.empty());
}

// ---------------------------------------------------------------------------
// AnreichernDrucksteuernummer

TEST_F(EnrichmentTest, PrintTaxNumberStoredInTarget) {
    const ZALIdentifier quelle(kStNrQuelle, false);
    block.addWert(&quelle, "2613081508152");
    AnreichernDrucksteuernummer step{ZALIdentifier(kStNrQuelle, false), ZALIdentifier(kStNrDruck, false)};

    EXPECT_EQ(step.run(&processing, block, context, collector), OK);
    // Exactly one request, with the source value passed on unchanged.
    EXPECT_EQ(taxService.asked, (std::vector<std::string>{"2613081508152"}));
    EXPECT_EQ(feld(block, kStNrDruck), "P:2613081508152");
    EXPECT_TRUE(loggedLines().empty());
}

TEST_F(EnrichmentTest, PrintTaxNumberFailureIsOnlyAWarning) {
    const ZALIdentifier quelle(kStNrQuelle, false);
    const ZALIdentifier ziel(kStNrDruck, false);
    block.addWert(&quelle, "2613081508152");
    // An older print form is in place so that the test can tell "left alone" from "overwritten"
    // and from "removed".
    block.addWert(&ziel, "alt");
    taxService.code = 610001001;
    AnreichernDrucksteuernummer step{quelle, ziel};

    EXPECT_EQ(step.run(&processing, block, context, collector), OK);
    // The fake did deliver "P:2613081508152" along with its error code; finding "alt" proves that
    // the text of a failed call is dropped.
    EXPECT_EQ(feld(block, kStNrDruck), "alt");
    // Level 3 is the only trace of the failure: run still returns OK, so processing goes on
    // without a print form.
    EXPECT_EQ(loggedLines(),
              (std::vector<Line>{{3, "Erzeugung der landesspezifischen Drucksteuernummer fehlgeschlagen."}}));

    // A context without any tax-number service is treated like a failing one: status OK, old value
    // kept, one log line.
    ProcessingContext noService(nullptr, nullptr);
    // Without clearing, the line from the first run would be counted too and the size below would
    // be 2.
    ravo::host::hostLogger().clear();
    EXPECT_EQ(step.run(&processing, block, noService, collector), OK);
    EXPECT_EQ(feld(block, kStNrDruck), "alt");
    EXPECT_EQ(loggedLines().size(), 1U);
}

TEST_F(EnrichmentTest, PrintTaxNumberSkippedWithoutSourceField) {
    AnreichernDrucksteuernummer step{ZALIdentifier(kStNrQuelle, false), ZALIdentifier(kStNrDruck, false)};
    EXPECT_EQ(step.run(&processing, block, context, collector), OK);
    // The source field is absent, so the step ends early with OK and creates no target field.
    EXPECT_TRUE(taxService.asked.empty());
    EXPECT_EQ(feld(block, kStNrDruck), std::nullopt);

    // An empty source value is a value: the host is asked.
    const ZALIdentifier quelle(kStNrQuelle, false);
    block.addWert(&quelle, "");
    EXPECT_EQ(step.run(&processing, block, context, collector), OK);
    // The list has one entry although the step ran twice, since the first run asked nothing. For
    // the empty number the fake answers "P:" with nothing after it.
    EXPECT_EQ(taxService.asked, (std::vector<std::string>{""}));
    EXPECT_EQ(feld(block, kStNrDruck), "P:");
}

// ---------------------------------------------------------------------------
// AnreichernErklOrdnungsbegriff

struct BuilderJournal {
    // Lives outside the builder because the step takes ownership of the builder through a
    // unique_ptr; the test can still set the key and read the call count here. It must outlive the
    // step, so tests declare it first.
    std::string key;
    int calls = 0;
};

class FakeBuilder : public IErklOrdnungsbegriff {
public:
    explicit FakeBuilder(BuilderJournal& journal) : journal_(journal) {}
    void buildOrdnungsmerkmal(std::string& out, iface::IProcessingObject*, const ZALErklDaten&,
                              ProcessingContext&) const override {
        // Allowed in a const method because the member is a reference: the journal changes, the
        // builder does not.
        ++journal_.calls;
        out = journal_.key;
    }

private:
    BuilderJournal& journal_;
};

// One row of the order-key table: the situation before the run, then status, builder call,
// collector entry, tax number and log expected after it.
struct OrderCase {
    std::string name;
    std::string ordNrArt;
    bool allRules;
    bool errorRecorded;
    std::string builderKey;
    HostStatusCode expected;
    bool builderCalled;
    // Three outcomes have to be told apart: a key was reported, an empty key was reported because
    // none was needed, or nothing was reported because building failed.
    std::optional<std::string> reportedKey;  // nullopt: the collector is not told
    // On success the new key takes the place of the tax number; otherwise the number set before
    // the run stays.
    std::string stNrAfter;
    std::vector<Line> log;
};

// GoogleTest finds this through the argument's namespace and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

// Thirteen characters, the only length the step accepts: 4 for 2613, 4 for MLLR, 2 for 16 and 3
// for A7K.
const std::string kKey13 = "2613MLLR16A7K";
const Line kNeu{2, "Neuaufnahme einer Erklaerungssteuer"};
const Line kNichtGeneriert{4, "Ordnungsmerkmal wurde nicht generiert"};

class OrderKeyStepCases : public EnrichmentTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(OrderKeyStepCases, GivesNewDeclarationItsOrderKey) {
    const OrderCase& c = GetParam();
    useProfile(std::string(R"({"flags": {"allRules": )") + (c.allRules ? "true" : "false") + "}}");
    // Recorded under "T-0", while the block has ticket "T-1": a finding for another block is
    // enough to stop the key from being built.
    if (c.errorRecorded) collector.addNumberedFinding("T-0", 10010);
    block.setOrdNrArt(c.ordNrArt);
    block.setStNr("2613081508152");
    BuilderJournal journal{c.builderKey};
    AnreichernErklOrdnungsbegriff step(std::make_unique<FakeBuilder>(journal));

    EXPECT_EQ(step.run(&processing, block, context, collector), c.expected);
    EXPECT_EQ(journal.calls, c.builderCalled ? 1 : 0);
    if (c.reportedKey) {
        // The whole map is compared, so an extra entry under another ticket would fail as well.
        EXPECT_EQ(collector.orderKeys, (std::map<std::string, std::string>{{"T-1", *c.reportedKey}}));
    } else {
        EXPECT_TRUE(collector.orderKeys.empty());
    }
    EXPECT_EQ(block.getStNr(), c.stNrAfter);
    EXPECT_EQ(loggedLines(), c.log);
}

// A key is built only for kind "O", with allRules on and no error recorded. Keys of 12, 14 or 0
// characters give INTERN and leave tax number and collector untouched. When no key is wanted the
// result is OK with an empty key reported. The "Neuaufnahme" line depends on the kind alone, so it
// also appears when building is skipped; " O" is compared untrimmed and counts as another kind.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderKeyStepCases,
    ::testing::Values(
        OrderCase{"NewDeclaration", "O", true, false, kKey13, OK, true, kKey13, kKey13, {kNeu}},
        OrderCase{"KeyOf12",
                  "O",
                  true,
                  false,
                  "2613MLLR16A7",
                  INTERN,
                  true,
                  std::nullopt,
                  "2613081508152",
                  {kNeu, kNichtGeneriert}},
        OrderCase{"KeyOf14",
                  "O",
                  true,
                  false,
                  kKey13 + "X",
                  INTERN,
                  true,
                  std::nullopt,
                  "2613081508152",
                  {kNeu, kNichtGeneriert}},
        OrderCase{
            "NoKeyBuilt", "O", true, false, "", INTERN, true, std::nullopt, "2613081508152", {kNeu, kNichtGeneriert}},
        OrderCase{"NotWanted", "O", false, false, kKey13, OK, false, "", "2613081508152", {kNeu}},
        OrderCase{"ErrorsRecorded", "O", true, true, kKey13, OK, false, "", "2613081508152", {kNeu}},
        OrderCase{"ExistingTaxNumber", "S", true, false, kKey13, OK, false, "", "2613081508152", {}},
        OrderCase{"KindNotTrimmed", " O", true, false, kKey13, OK, false, "", "2613081508152", {}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

TEST_F(EnrichmentTest, OrderKeyNotBuiltWithoutProcessingObject) {
    block.setOrdNrArt("O");
    BuilderJournal journal{kKey13};
    AnreichernErklOrdnungsbegriff step(std::make_unique<FakeBuilder>(journal));
    // A null processing object is accepted: the step does not build, yet still tells the collector
    // an empty key.
    EXPECT_EQ(step.run(nullptr, block, context, collector), OK);
    EXPECT_EQ(journal.calls, 0);
    EXPECT_EQ(collector.orderKeys, (std::map<std::string, std::string>{{"T-1", ""}}));
}

// The TeleNummer step and the EÜR order key together, as the step tree runs them.
TEST_F(EnrichmentTest, OrderKeyCarriesTheGeneratedTeleNummer) {
    useProfile(R"({"flags": {"allRules": true}, "wordsToAvoid": ["A", "E", "I", "U"]})");
    meta_test::FakeDatenart meta;
    // Links the field number to the path under which the name is stored below, so that the builder
    // can look the name up.
    meta.addFeld("6000017", "/EUER/AnlEÜR801/6000017");
    const ZALIdentifier art("/EUER/AnlEÜR801/6000017", false);

    for (int i = 0; i < 20; ++i) {
        ZALErklDaten b;
        b.setNutzdatenTicket("T-" + std::to_string(i));
        b.setEmpfaenger("2613");
        b.addWert(&art, "Müller GmbH");
        b.setZeitraum("2016");
        b.setOrdNrArt("O");
        // Has to run before the order-key step, because the key takes its last three characters
        // from the number stored here.
        ASSERT_EQ(AnreichernTeleNummer().run(&processing, b, context, collector), OK);
        AnreichernErklOrdnungsbegriff step(std::make_unique<ravo::euer::EUEROrdnungsmerkmal>(meta));
        ASSERT_EQ(step.run(&processing, b, context, collector), OK);

        const std::string key = b.getStNr();
        // ASSERT, not EXPECT: with a key shorter than ten characters the substr(10) below would
        // throw.
        ASSERT_EQ(key.size(), 13U);
        // 2613 is the receiver, MLLR comes from "Müller GmbH" without its vowels, and 16 is the
        // end of the year 2016.
        EXPECT_EQ(key.substr(0, 10), "2613MLLR16");
        const std::string tele = key.substr(10);
        EXPECT_EQ(tele, b.getTeleNummer());
        EXPECT_TRUE(std::regex_match(tele, std::regex("[1-9B-DF-HJ-NP-TV-Z]{3}"))) << tele;
        EXPECT_EQ(collector.orderKeys[b.getNutzdatenTicket()], key);
    }
}

// ---------------------------------------------------------------------------
// AnreichernESt1A

class ESt1ATest : public EnrichmentTest {
protected:
    void SetUp() override {
        EnrichmentTest::SetUp();
        // Registers the fields 0100070 to 0100076. The step needs the metadata to find its
        // targets, so a field missing here makes it throw.
        for (int n = 70; n <= 76; ++n) {
            const std::string nummer = "01000" + std::to_string(n);
            meta.addFeld(nummer, kESt1A + nummer);
        }
    }
    std::optional<std::string> est1a(int n) const { return feld(block, kESt1A + "01000" + std::to_string(n)); }
    // Builds a new step for each run, so metadata changed by a test is seen by the next call.
    HostStatusCode run() { return AnreichernESt1A(meta).run(&processing, block, context, collector); }

    meta_test::FakeDatenart meta;
};

TEST_F(ESt1ATest, CopiesTeleNummerAlwaysAndReturnDataWhenGiven) {
    EXPECT_EQ(run(), OK);
    // Field 70 is written even when no number exists, hence "" and not nullopt; 71 to 76 stay
    // absent while their sources are empty.
    EXPECT_EQ(est1a(70), "");
    for (int n = 71; n <= 76; ++n) EXPECT_EQ(est1a(n), std::nullopt) << n;
    EXPECT_EQ(loggedLines(),
              (std::vector<Line>{
                  {1, "Anreichern der Telenummer und der Rueckuebermittlungsdaten bei einer Erklaerungssteuer"}}));

    block.setTeleNummer("A7K");
    block.setArtRueckuebermittlung(" INTERNET ");
    block.setAdresseRueckuebermittlung("postfach@example.org");
    block.setSchluesselRueckuebermittlung(" K ");
    EXPECT_EQ(run(), OK);
    EXPECT_EQ(est1a(70), "A7K");
    // The surrounding blanks stay: return data is copied as it is, without the trimming that
    // AnreichernContent does.
    EXPECT_EQ(est1a(71), " INTERNET ");
    EXPECT_EQ(est1a(72), "postfach@example.org");
    EXPECT_EQ(est1a(73), " K ");
    EXPECT_EQ(est1a(74), std::nullopt);
}

TEST_F(ESt1ATest, SplitsReturnKeyIntoPiecesOf999Bytes) {
    struct Case {
        std::size_t length;
        std::size_t piece73, piece74, piece75;  // 0: field not set
    };
    // The first two pieces hold at most 999 bytes and the third takes the whole rest without a
    // limit: 4000 gives 999, 999 and 2002. At exactly 999 or 1998 no empty follow-up field is
    // created.
    const std::vector<Case> cases = {{1, 1, 0, 0},          {999, 999, 0, 0},    {1000, 999, 1, 0},
                                     {1998, 999, 999, 0},   {1999, 999, 999, 1}, {2500, 999, 999, 502},
                                     {4000, 999, 999, 2002}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        block = ZALErklDaten();
        std::string key;
        // A step of 7 runs through all 26 letters before repeating (A, H, O and so on), so a piece
        // cut one byte too early or too late does not match.
        for (std::size_t i = 0; i < c.length; ++i) key += static_cast<char>('A' + (i * 7) % 26);
        block.setSchluesselRueckuebermittlung(key);
        ASSERT_EQ(run(), OK);

        const auto expectPiece = [&](int n, std::size_t offset, std::size_t size) {
            if (size == 0) {
                EXPECT_EQ(est1a(n), std::nullopt) << n;
            } else {
                EXPECT_EQ(est1a(n), key.substr(offset, size)) << n;
            }
        };
        expectPiece(73, 0, c.piece73);
        expectPiece(74, 999, c.piece74);
        expectPiece(75, 1998, c.piece75);
        // Joined in order, the pieces must give the key again, so no byte is lost or doubled at a
        // cut.
        EXPECT_EQ(est1a(73).value_or("") + est1a(74).value_or("") + est1a(75).value_or(""), key);
    }
}

TEST_F(ESt1ATest, BescheidWishOnlyForRecordVersionTwo) {
    struct Case {
        std::string version;
        std::string bescheid;
        std::optional<std::string> field76;
    };
    // "ja" becomes "1" and "nein" becomes "2", but only for version "2". Both texts are compared
    // exactly: a leading blank or capitals leave the field unset.
    const std::vector<Case> cases = {
        {"2", "ja", "1"},          {"2", "nein", "2"},        {"2", " ja", std::nullopt},  {"2", "", std::nullopt},
        {"2", "JA", std::nullopt}, {"1", "ja", std::nullopt}, {" 2", "nein", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version + "/" + c.bescheid);
        block = ZALErklDaten();
        block.setVersionsnummerDatensatz(c.version);
        block.setBescheid(c.bescheid);
        ASSERT_EQ(run(), OK);
        EXPECT_EQ(est1a(76), c.field76);
    }
}

TEST_F(ESt1ATest, FieldUnknownToMetadataThrows) {
    // Field 70 is the one written on each run, so removing it makes even an empty block fail.
    meta.removeFeld("0100070");
    EXPECT_THROW(run(), std::runtime_error);
}

}  // namespace
