/*
 * Checks two steps that judge the return-transmission fields of a single block. The first applies
 * format and consistency rules to the wish for a notice, the way of return, the key and the
 * address, and reports each broken rule as a finding and a log line. The second looks only at the
 * key, treats it by its length as a producer id or as a public key, and puts it to the matching
 * host service. Both are given the block and the request's processing object separately, and the
 * helpers build these anew for each run from a few texts and the host profile.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "testing/CheckTestSupport.h"
#include "plugin/steps/ReturnTransmissionChecks.h"

using check_test::callsStartingWith;
using check_test::CheckFixture;
using check_test::erklBlock;
using check_test::kError;
using check_test::kInfo;
using check_test::kWarning;
using check_test::Line;
using check_test::loggedLines;
using check_test::Numbered;
using check_test::repeat;
using ravo::zal2::CheckRueckuebermittlung;
using ravo::zal2::CheckSchluesselRueckuebermittlung;
using ravo::zal2::HostStatusCode;
using ravo::zal2::ZALErklDaten;

namespace {

constexpr HostStatusCode OK = 0;
// Returned once by the first step however many findings it made.
constexpr HostStatusCode PRUEF_FEHLER = 610001002;
constexpr HostStatusCode INTERN = 610001032;
// Covers a producer id without permission as well as a key that is no Base64 text.
constexpr HostStatusCode SCHLUESSEL_UNGUELTIG = 610001048;

// Finding id to logged text, so the table of cases needs to list only ids. An id used there
// without an entry here makes at() throw.
const std::map<std::int32_t, std::string> kTexts = {
    {10412, "Element <ArtRueckuebermittlung> ist laenger als 10 Zeichen"},
    {10151, "Das Attribut bescheid des Elements <Rueckuebermittlung> ist leer"},
    {10152, "Das Attribut bescheid des Elements <Rueckuebermittlung> weder \"ja\" noch \"nein\""},
    {10150,
     "Falls eine Bescheidabholung gewünscht ist, darf das Element <ArtRueckuebermittlung> nur den Wert \"INTERNET\" "
     "enthalten, andernfalls muss es leer sein"},
    {10413, "Das Element <SchluesselRueckuebermittlung> ist laenger als 2997 Zeichen"},
    {10153, "Das Element <SchluesselRueckuebermittlung> ist leer obwohl der Vorgang send-NoSig ist"},
    {10155,
     "Das Element <SchluesselRueckuebermittlung> ist nicht leer obwohl das Attribut bescheid des Elements "
     "<Rueckuebermittlung> den Wert \"nein\" hat"},
    {10414, "Das Element <AdresseRueckuebermittlung> ist laenger als 290 Zeichen"},
    {10158,
     "Das Element <AdresseRueckuebermittlung> ist nicht leer, obwohl das Attribut bescheid des Elements "
     "<Rueckuebermittlung> den Wert \"nein\" hat"},
};

// ---------------------------------------------------------------------------
// CheckRueckuebermittlung

struct Header {
    // The defaults break no rule: no notice is wanted, and way, key and address are empty. Each
    // case changes only what it is about. The default procedure matters once bescheid is "ja",
    // because send-NoSig then demands a key.
    std::string version = "2";
    std::string bescheid = "nein";
    std::string art;
    std::string key;
    std::string address;
    std::string producerId = "00000";
    std::string procedure = "send-NoSig";
};

class Rueckuebermittlung : public CheckFixture {
protected:
    HostStatusCode runWith(const Header& h) {
        // Producer id and procedure reach the step through the host profile, the remaining values
        // through the block.
        editProfile([&](ravo::host::HostProfile& p) {
            p.texts["producerId"] = h.producerId;
            p.texts["procedure"] = h.procedure;
        });
        // This ticket has to come back in each numbered finding.
        block = erklBlock("T9");
        block->setVersionsnummerDatensatz(h.version);
        block->setBescheid(h.bescheid);
        block->setArtRueckuebermittlung(h.art);
        block->setSchluesselRueckuebermittlung(h.key);
        block->setAdresseRueckuebermittlung(h.address);
        ravo::host::Request request("<xml/>");
        CheckRueckuebermittlung step;
        return step.run(request.getProcessingObject(), *block, context, collector);
    }
    std::unique_ptr<ZALErklDaten> block;
};

TEST_F(Rueckuebermittlung, RulesReportInOrderAndAllRun) {
    struct Case {
        const char* name;
        Header header;
        // The ids in the order in which the rules report; empty means that the step must return
        // OK.
        std::vector<std::int32_t> findings;
    };
    // Applies one edit to a fresh default header, so no row inherits a change from another.
    auto with = [](auto edit) {
        Header h;
        edit(h);
        return h;
    };
    // An empty bescheid breaks two rules at once, being empty and being neither "ja" nor "nein".
    // Blanks count differently by field: with "nein" a key of blanks passes as empty, while an
    // address of one blank is reported with 10158.
    const std::vector<Case> cases = {
        {"no return wanted", Header{}, {}},
        {"version 2, empty bescheid: both bescheid rules", with([](Header& h) { h.bescheid = ""; }), {10151, 10152}},
        {"bescheid of another version is not checked",
         with([](Header& h) {
             // The same empty bescheid gives two findings under version 2 and none here.
             h.version = "1";
             h.bescheid = "";
         }),
         {}},
        {"bescheid neither ja nor nein", with([](Header& h) { h.bescheid = "vielleicht"; }), {10152}},
        {"bescheid and version are trimmed",
         with([](Header& h) {
             h.version = " 2";
             h.bescheid = " ja\t";
             h.art = "INTERNET";
             h.key = "k";
         }),
         {}},
        {"return wanted by INTERNET without key in send-NoSig",
         with([](Header& h) {
             // The key is still empty from the defaults, which is what draws 10153.
             h.bescheid = "ja";
             h.art = "INTERNET";
         }),
         {10153}},
        {"empty key in another procedure",
         with([](Header& h) {
             // Differs from the row before only in the procedure, so the empty key is accepted.
             h.bescheid = "ja";
             h.art = "INTERNET";
             h.procedure = "send-Auth";
         }),
         {}},
        {"return wanted without way",
         with([](Header& h) {
             // The key is filled so that only the empty way is left to report.
             h.bescheid = "ja";
             h.key = "k";
         }),
         {10150}},
        {"no return wanted but a way", with([](Header& h) { h.art = "INTERNET"; }), {10150}},
        {"producer 200 may use PK with nein",
         with([](Header& h) {
             h.art = "PK";
             // The id is compared as a number, so the leading zeros do not matter. This producer
             // is exempt from the rule that the way is empty with "nein" and INTERNET with "ja".
             h.producerId = "00200";
         }),
         {}},
        {"producer 200 may use PK with ja",
         with([](Header& h) {
             h.bescheid = "ja";
             h.art = "PK";
             h.key = "k";
             h.producerId = "00200";
         }),
         {}},
        {"PK of another producer",
         with([](Header& h) {
             h.art = "PK";
             h.producerId = "00201";
         }),
         {10150}},
        {"producer id that is no number",
         with([](Header& h) {
             h.art = "PK";
             // A text that is no number does not stop the step; it merely fails to match the
             // exempt producer.
             h.producerId = "abc";
         }),
         {10150}},
        {"way of ten characters is trimmed",
         with([](Header& h) {
             h.bescheid = "ja";
             // Eight letters and two blanks make ten characters, within the limit, so the blanks
             // are trimmed and INTERNET is recognised.
             h.art = "INTERNET  ";
             h.key = "k";
         }),
         {}},
        {"way of eleven characters stays untrimmed",
         with([](Header& h) {
             h.bescheid = "ja";
             // One blank more makes eleven. The text is too long and keeps its blanks, so it does
             // not equal INTERNET either and breaks two rules.
             h.art = "INTERNET   ";
             h.key = "k";
         }),
         {10412, 10150}},
        // A text that cannot be decoded throughout counts by its bytes: three
        // four-byte characters are twelve.
        {"way of three emoji",
         with([](Header& h) {
             h.bescheid = "ja";
             h.art = repeat("\xF0\x9F\x98\x80", 3);
             h.key = "k";
         }),
         {10412, 10150}},
        {"way of two emoji and two letters",
         with([](Header& h) {
             h.bescheid = "ja";
             // Two times four bytes and two letters make ten, which is not too long. Only the
             // wrong value is reported.
             h.art = repeat("\xF0\x9F\x98\x80", 2) + "ab";
             h.key = "k";
         }),
         {10150}},
        {"key of 2997 code points",
         with([](Header& h) {
             h.bescheid = "ja";
             h.art = "INTERNET";
             // In UTF-8 these are 5994 bytes, so the limit of 2997 counts code points when the
             // text can be decoded.
             h.key = repeat("ä", 2997);
         }),
         {}},
        {"key of 2998 code points",
         with([](Header& h) {
             h.bescheid = "ja";
             h.art = "INTERNET";
             h.key = repeat("ä", 2998);
         }),
         {10413}},
        {"key with nein", with([](Header& h) { h.key = "abc"; }), {10155}},
        {"blank key with nein", with([](Header& h) { h.key = " \t "; }), {}},
        {"address of 290 code points",
         with([](Header& h) {
             h.bescheid = "ja";
             h.art = "INTERNET";
             h.key = "k";
             h.address = repeat("ß", 290);
         }),
         {}},
        {"address of 291 code points",
         with([](Header& h) {
             h.bescheid = "ja";
             h.art = "INTERNET";
             h.key = "k";
             h.address = repeat("ß", 291);
         }),
         {10414}},
        {"address with nein, also only blanks", with([](Header& h) { h.address = " "; }), {10158}},
        {"everything wrong",
         with([](Header& h) {
             // bescheid stays "nein", so each filled field breaks two rules: its length and being
             // filled at all. The findings come field by field, way, key, address, with the length
             // first.
             h.art = repeat("x", 11);
             h.key = repeat("k", 2998);
             h.address = repeat("a", 291);
         }),
         {10412, 10150, 10413, 10155, 10414, 10158}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ravo::host::hostLogger().clear();
        // The collector belongs to the fixture and gathers findings over runs, so it is emptied
        // for each row, as is the log.
        collector.numberedFindings.clear();
        EXPECT_EQ(runWith(c.header), c.findings.empty() ? OK : PRUEF_FEHLER);
        std::vector<Numbered> numbered;
        std::vector<Line> lines;
        // Each expected id stands for one finding and one error line, so both lists must have the
        // same length and order.
        for (const std::int32_t id : c.findings) {
            numbered.push_back({"T9", id});
            lines.push_back({kError, kTexts.at(id)});
        }
        EXPECT_EQ(collector.numberedFindings, numbered);
        EXPECT_EQ(loggedLines(), lines);
    }
}

TEST_F(Rueckuebermittlung, NoProcessingObjectIsAnInternalError) {
    auto erkl = erklBlock("T1");
    CheckRueckuebermittlung step;
    // Without a processing object none of the rules is applied, so the collector stays empty.
    EXPECT_EQ(step.run(nullptr, *erkl, context, collector), INTERN);
    EXPECT_EQ(
        loggedLines(),
        (std::vector<Line>{{kError, "Interner Fehler: Es liegen keine Uebermittlungsdaten zur Verarbeitung vor"}}));
    EXPECT_TRUE(collector.numberedFindings.empty());
}

// ---------------------------------------------------------------------------
// CheckSchluesselRueckuebermittlung

const Line kInvalidKey{kError,
                       "Das Element <SchluesselRueckuebermittlung> enthaelt keinen gueltigen oeffentlichen Schluessel"};

class SchluesselRueckuebermittlung : public CheckFixture {
protected:
    HostStatusCode runWith(const std::string& bescheid, const std::string& key) {
        return runIn(context, bescheid, key);
    }
    // The log is cleared here, so each call can be compared by itself within a test. The recorded
    // calls are cleared only after the request is built, so they belong to the step alone.
    HostStatusCode runIn(ravo::zal2::ProcessingContext& ctx, const std::string& bescheid, const std::string& key) {
        ravo::host::hostLogger().clear();
        auto block = erklBlock("T1");
        block->setBescheid(bescheid);
        block->setSchluesselRueckuebermittlung(key);
        ravo::host::Request request("<xml/>");
        ravo::host::clearRecordedCalls();
        CheckSchluesselRueckuebermittlung step;
        return step.run(request.getProcessingObject(), *block, ctx, collector);
    }
    // The calls of the key check and producer services and their factory
    // look-ups (the logger's look-up, made once per process, left out).
    static std::vector<std::string> serviceCalls() {
        // rfind with position 0 matches only at the start of a call, so both services are caught
        // with their factories and destructors.
        std::vector<std::string> out;
        for (const auto& call : ravo::host::recordedCalls())
            if (call.rfind("Hersteller", 0) == 0 || call.rfind("KeyCheck", 0) == 0 || call == "getFactoryFuncById(6)" ||
                call == "getFactoryFuncById(7)")
                out.push_back(call);
        return out;
    }
};

TEST_F(SchluesselRueckuebermittlung, NothingToCheck) {
    // "nein" ends the check before any service is looked up, even with a key present.
    EXPECT_EQ(runWith("nein", "QUJDREVG"), OK);
    EXPECT_TRUE(serviceCalls().empty());
    // A key of white space alone counts as no key, so there is nothing to check although bescheid
    // is "ja".
    EXPECT_EQ(runWith("ja", " \r\n"), OK);
    EXPECT_TRUE(serviceCalls().empty());
    // Only the exact text "nein" stops the check.
    EXPECT_EQ(runWith(" nein", "QUJDREVG"), OK);
    EXPECT_EQ(callsStartingWith("KeyCheck.checkKey"), (std::vector<std::string>{"KeyCheck.checkKey(6 bytes)"}));
    EXPECT_TRUE(loggedLines().empty());
    EXPECT_TRUE(collector.numberedFindings.empty());
}

TEST_F(SchluesselRueckuebermittlung, ShortKeyIsAProducerIdThatNeedsThePermission) {
    // Five characters are still taken as a producer id, six already as a public key, as the next
    // test shows with "ABCDEF".
    EXPECT_EQ(runWith("ja", "ABCDE"), SCHLUESSEL_UNGUELTIG);
    EXPECT_EQ(loggedLines(), (std::vector<Line>{kInvalidKey}));
    // The first refusal decides: the request's own producer is not asked about any more.
    EXPECT_EQ(serviceCalls(), (std::vector<std::string>{"getFactoryFuncById(7)", "HerstellerFactory(context)",
                                                        "Hersteller.selectProducer(ABCDE)",
                                                        "Hersteller.hasPermission(4)", "Hersteller.~Hersteller()"}));

    editProfile([](ravo::host::HostProfile& p) {
        // Permission 4 is now granted, so the check goes on to a second question. Both the
        // producer named by the key and the request's own producer, 04711, must have it.
        p.producerPermissions = {"4"};
        p.texts["producerId"] = "04711";
    });
    // The blanks are trimmed before the id is looked up, so PID is selected.
    EXPECT_EQ(runWith("ja", " PID "), OK);
    EXPECT_TRUE(loggedLines().empty());
    EXPECT_EQ(serviceCalls(), (std::vector<std::string>{"getFactoryFuncById(7)", "HerstellerFactory(context)",
                                                        "Hersteller.selectProducer(PID)", "Hersteller.hasPermission(4)",
                                                        "Hersteller.selectProducer(04711)",
                                                        "Hersteller.hasPermission(4)", "Hersteller.~Hersteller()"}));
}

TEST_F(SchluesselRueckuebermittlung, LongKeyIsAPublicKeyForTheKeyCheck) {
    // The text is trimmed before decoding; with its blanks it would have ten characters, which is
    // no multiple of four.
    EXPECT_EQ(runWith("ja", " QUJDREVG "), OK);
    EXPECT_TRUE(loggedLines().empty());
    EXPECT_EQ(serviceCalls(), (std::vector<std::string>{"getFactoryFuncById(6)", "KeyCheckFactory(context)",
                                                        "KeyCheck.checkKey(6 bytes)", "KeyCheck.~KeyCheck()"}));

    // The key check's own code is passed on.
    editProfile([](ravo::host::HostProfile& p) { p.keyCheckAnswer = 610001053; });
    // The service's code is returned unchanged, while the log gets the same line as for a refused
    // producer id.
    EXPECT_EQ(runWith("ja", "QUJDREVG"), 610001053u);
    EXPECT_EQ(loggedLines(), (std::vector<Line>{kInvalidKey}));

    // Six bytes are no Base64 text: the key check is made but not asked.
    EXPECT_EQ(runWith("ja", "ABCDEF"), SCHLUESSEL_UNGUELTIG);
    EXPECT_EQ(loggedLines(), (std::vector<Line>{{kError,
                                                 "Die Daten im Element <SchluesselRueckuebermittlung> liegen nicht in "
                                                 "einer gueltigen Base64-Kodierung vor: Invalid source, size is not a "
                                                 "multiple of 4"}}));
    EXPECT_EQ(serviceCalls(),
              (std::vector<std::string>{"getFactoryFuncById(6)", "KeyCheckFactory(context)", "KeyCheck.~KeyCheck()"}));
}

TEST_F(SchluesselRueckuebermittlung, MissingHostServices) {
    // Without a host context the factories make no objects.
    ravo::zal2::ProcessingContext noHost(nullptr, nullptr);
    // The two services differ when they are missing. A public key that cannot be checked is let
    // through with a warning.
    EXPECT_EQ(runIn(noHost, "ja", "QUJDREVG"), OK);
    EXPECT_EQ(loggedLines(), (std::vector<Line>{{kWarning,
                                                 "Das Element <SchluesselRueckuebermittlung> kann mit der vorliegenden "
                                                 "Version des RaVo-Kerns nicht geprueft werden"}}));

    // A producer id without the producer service is refused: the note about the missing interface
    // is followed by the usual error line.
    EXPECT_EQ(runIn(noHost, "ja", "PID"), SCHLUESSEL_UNGUELTIG);
    EXPECT_EQ(loggedLines(),
              (std::vector<Line>{{kInfo, "Das Interface 'IHersteller' wird vom vorliegenden RaVo-Kern nicht angeboten"},
                                 kInvalidKey}));
}

TEST_F(SchluesselRueckuebermittlung, NoProcessingObjectWhenTheRequestsProducerIsNeeded) {
    // With the permission granted, the check gets past the producer named by the key and needs the
    // request's own producer, for which it needs the processing object.
    editProfile([](ravo::host::HostProfile& p) { p.producerPermissions = {"4"}; });
    auto block = erklBlock("T1");
    block->setBescheid("ja");
    block->setSchluesselRueckuebermittlung("PID");
    CheckSchluesselRueckuebermittlung step;
    // Run directly because the helpers pass the processing object of a real request.
    EXPECT_EQ(step.run(nullptr, *block, context, collector), INTERN);
    EXPECT_EQ(
        loggedLines(),
        (std::vector<Line>{{kError, "Interner Fehler: Es liegen keine Uebermittlungsdaten zur Verarbeitung vor"}}));
}

}  // namespace
