/*
 * Runs four checks of single data blocks against fake host objects and compares status code,
 * findings and log lines. The fixture from the test support supplies the context and the
 * collector; each test builds a block, runs a step on it and reads the results back. Two groups
 * use tables of cases, clearing or renewing state per case so that results do not mix. The mark
 * checks also need metadata, which a fake answers by field name and can make fail on demand.
 */
#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/CheckTestSupport.h"
#include "plugin/steps/DataBlockChecks.h"
#include "plugin/model/ZALIdentifier.h"
#include "rules-runtime/meta/MetaEntity.h"
#include "rules-runtime/meta/MetaKeys.h"
#include "testing/FakeMetadata.h"

using check_test::CheckFixture;
using check_test::erklBlock;
using check_test::kError;
using check_test::kWarning;
using check_test::Line;
using check_test::loggedLines;
using check_test::Numbered;
using kavrelrules_54_0::IMetaFeld;
using kavrelrules_54_0::MetaEntity;
using ravo::plugin2::iface::DetailedFinding;
using ravo::zal2::CheckAuthentification;
using ravo::zal2::CheckEingefuegtKennzeichen;
using ravo::zal2::CheckNdhZusatzInfo;
using ravo::zal2::CheckNotParsableUntersachbereiche;
using ravo::zal2::HostStatusCode;
using ravo::zal2::ZALDaten;
using ravo::zal2::ZALIdentifier;

namespace {

// The codes are written as numbers, so a changed constant in the program makes these tests fail
// instead of moving with it.
constexpr HostStatusCode OK = 0;
constexpr HostStatusCode PRUEF_FEHLER = 610001002;
constexpr HostStatusCode INTERN = 610001032;
constexpr HostStatusCode PARSE_FEHLER = 610301006;
constexpr HostStatusCode UNERWARTETE_ELEMENTE = 610301106;

const std::string kSignatur = "/EUER/Signatur/6000021";

// ---------------------------------------------------------------------------
// CheckAuthentification

class Authentification : public CheckFixture {};

// The rule works in both directions: an authenticated transmission needs a signature (else 10442),
// and one that is not authenticated must have none (else 10441). Blanks count as no signature on
// both sides, so "  " fails the first and passes the second.
TEST_F(Authentification, SignatureAgainstAuthenticatedTransmission) {
    struct Case {
        const char* name;
        bool authenticated;
        // Null and "" are separate cases: null leaves the field out of the block, "" adds it
        // without content.
        const char* value;  // null: field absent
        HostStatusCode expected;
        std::vector<Numbered> findings;
    };
    const Case cases[] = {
        {"authenticated, field absent", true, nullptr, PRUEF_FEHLER, {{"T1", 10442}}},
        {"authenticated, field empty", true, "", PRUEF_FEHLER, {{"T1", 10442}}},
        {"authenticated, only blanks count as empty", true, " \t\r\n ", PRUEF_FEHLER, {{"T1", 10442}}},
        {"authenticated, signature given", true, "MIIsig", OK, {}},
        {"not authenticated, field absent", false, nullptr, OK, {}},
        {"not authenticated, only blanks", false, "  ", OK, {}},
        {"not authenticated, signature given", false, " MIIsig ", PRUEF_FEHLER, {{"T1", 10441}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editProfile([&](ravo::host::HostProfile& p) { p.flags["authenticated"] = c.authenticated; });
        ravo::host::Request request("<xml/>");
        // A new collector for each case, because the comparison below expects exactly the findings
        // of that case.
        ravo::host::ErrorCollector findings;
        auto block = erklBlock("T1");
        // A value under other indices is not the field the step looks at.
        const ZALIdentifier other(kSignatur, {1, 2});
        const ZALIdentifier field(kSignatur, false);
        // This value is present in all cases. If the step matched by path alone, "authenticated,
        // field absent" would wrongly find a signature and return OK.
        block->addWert(&other, "anderes Vorkommen");
        if (c.value != nullptr) block->addWert(&field, c.value);
        CheckAuthentification step(ZALIdentifier(kSignatur, false));
        EXPECT_EQ(step.run(request.getProcessingObject(), *block, context, findings), c.expected);
        EXPECT_EQ(findings.numberedFindings, c.findings);
    }
    // The log is not cleared in the loop, so this one look covers all seven cases: the step
    // reports through findings and writes no log line.
    EXPECT_TRUE(loggedLines().empty());
}

// Without a processing object the step cannot learn whether the transmission is authenticated, so
// it must answer an error and not guess. The collector stays empty because this is no fault of the
// data.
TEST_F(Authentification, NoProcessingObjectIsAnInternalError) {
    auto block = erklBlock("T1");
    CheckAuthentification step(ZALIdentifier(kSignatur, false));
    EXPECT_EQ(step.run(nullptr, *block, context, collector), INTERN);
    EXPECT_EQ(
        loggedLines(),
        (std::vector<Line>{{kError, "Interner Fehler: Es liegen keine Uebermittlungsdaten zur Verarbeitung vor"}}));
    EXPECT_TRUE(collector.numberedFindings.empty());
}

// ---------------------------------------------------------------------------
// CheckNdhZusatzInfo

class NdhZusatzInfo : public CheckFixture {};

// Only a text whose first two characters are "#!" is refused. "#x!" shows that the two must be
// adjacent, and " #!" that the text is not trimmed first. The last case puts the bad text second,
// so a step that looks only at the first text would fail it.
TEST_F(NdhZusatzInfo, TextsBeginningWithHashBang) {
    const Line kLine{kError,
                     "In einem NutzdatenHeader beginnt der Inhalt eines Zusatz/Info-Elements mit der Zeichenfolge "
                     "\"#!\"."};
    struct Case {
        const char* name;
        std::vector<std::string> infos;
        HostStatusCode expected;
    };
    const Case cases[] = {
        {"no texts", {}, OK},
        {"single hash", {"#"}, OK},
        {"hash, other character, bang", {"#x!"}, OK},
        {"blank before hash bang", {" #!"}, OK},
        {"hash bang alone", {"#!"}, PARSE_FEHLER},
        {"hash bang and more", {"#!x"}, PARSE_FEHLER},
        {"a later text", {"Info", "#!/bin/sh"}, PARSE_FEHLER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host logger is shared by all cases; without clearing, the line of an earlier refusal
        // would still be there in the next comparison.
        ravo::host::hostLogger().clear();
        ZALDaten block("");
        for (const auto& info : c.infos) block.addZusatzInfo(info);
        CheckNdhZusatzInfo step;
        // The processing object is null on purpose of the call: this step has to manage with the
        // block alone.
        EXPECT_EQ(step.run(nullptr, block, context, collector), c.expected);
        EXPECT_EQ(loggedLines(), c.expected == OK ? std::vector<Line>{} : std::vector<Line>{kLine});
    }
}

// ---------------------------------------------------------------------------
// CheckNotParsableUntersachbereiche

class NotParsableUntersachbereiche : public CheckFixture {};

// Each entry is turned into one finding with field name, indices, value and private number. For
// "/EUER/AVEUR/Betrag" with the indices 1, 3, 2 the name is the last path part, firstIndex is 1
// and lastIndex 2; the middle 3 appears nowhere. The message joins them as "$Betrag/1.2@12,5$".
TEST_F(NotParsableUntersachbereiche, EveryEntryBecomesADetailedFinding) {
    auto block = erklBlock("T7");
    const ZALIdentifier betrag("/EUER/AVEUR/Betrag", {1, 3, 2});
    const ZALIdentifier zeile("/EUER/Zeile", {4, 9});
    // Only this identifier gets a private number, so the second finding can show that a missing
    // one becomes an empty text.
    block->addPrivateKennnummer(betrag, "PK-1");
    // Added out of identifier order; reported in identifier order.
    block->addNotParsableUntersachbereich(zeile, "x");
    block->addNotParsableUntersachbereich(betrag, "12,5");

    CheckNotParsableUntersachbereiche step;
    EXPECT_EQ(step.run(nullptr, *block, context, collector), PRUEF_FEHLER);

    // ASSERT ends the test on a wrong size; EXPECT would go on and index past the end of the
    // vector below.
    ASSERT_EQ(collector.detailedFindings.size(), 2u);
    const DetailedFinding& first = collector.detailedFindings[0];
    EXPECT_EQ(first.ticket, "T7");
    EXPECT_EQ(first.fieldName, "Betrag");
    EXPECT_EQ(first.lastIndex, "2");
    EXPECT_EQ(first.firstIndex, "1");
    EXPECT_EQ(first.furtherText, "");
    EXPECT_TRUE(first.pairs.empty());
    EXPECT_EQ(first.fieldValue, "12,5");
    EXPECT_EQ(first.privateNumber, "PK-1");
    EXPECT_EQ(first.checkKind, "formalePruefung");
    EXPECT_EQ(first.findingCode, "keinUsbAngegeben");
    EXPECT_EQ(first.message, "Für das Feld '$Betrag/1.2@12,5$' wurde kein oder ein ungültiger USB angegeben.");

    const DetailedFinding& second = collector.detailedFindings[1];
    EXPECT_EQ(second.fieldName, "Zeile");
    EXPECT_EQ(second.lastIndex, "9");
    EXPECT_EQ(second.firstIndex, "4");
    EXPECT_EQ(second.fieldValue, "x");
    EXPECT_EQ(second.privateNumber, "");
    EXPECT_EQ(second.message, "Für das Feld '$Zeile/4.9@x$' wurde kein oder ein ungültiger USB angegeben.");

    EXPECT_TRUE(collector.numberedFindings.empty());
    EXPECT_TRUE(loggedLines().empty());
}

// A declaration block without entries passes. A plain ZALDaten is not a declaration block and
// gives the internal error, here without a log line or a finding.
TEST_F(NotParsableUntersachbereiche, NoEntriesOrNoDeclarationBlock) {
    CheckNotParsableUntersachbereiche step;
    auto erkl = erklBlock("T1");
    EXPECT_EQ(step.run(nullptr, *erkl, context, collector), OK);
    ZALDaten plain("");
    plain.setNutzdatenTicket("T2");
    EXPECT_EQ(step.run(nullptr, plain, context, collector), INTERN);
    EXPECT_TRUE(collector.detailedFindings.empty());
    EXPECT_TRUE(loggedLines().empty());
}

// ---------------------------------------------------------------------------
// CheckEingefuegtKennzeichen

// A field of the metadata; its store may lack keys.
class FakeFeld : public meta_test::FakeFeld {
public:
    // By default the field knows all keys of the metadata; a test passes a shorter list to get a
    // field that lacks one.
    explicit FakeFeld(const char* const* keys = kavrelrules_54_0::MetaFeldKeys::keyList()) : meta_test::FakeFeld(keys) {
        setTypName("MetaFeld");
    }
};

// Answers "MetaFeld" by field name; the name "boom" raises a runtime error.
class FakeMeta : public meta_test::FakeDatenart {
public:
    FakeMeta() : FakeDatenart(kavrelrules_54_0::MetaDatenartKeys::keyList()) {
        setTypName("77");
        // Lets a test reach the error path of the metadata by merely using a field called "boom".
        failOn("boom", "kaputt");
    }
};

// Fills the metadata with fields of known marks and offers runWith to check a block made of chosen
// names. Names that are not entered in the metadata, such as "/A/fremd", serve as unknown fields.
class EingefuegtKennzeichen : public CheckFixture {
protected:
    EingefuegtKennzeichen() {
        // The first entry spells out the pair type so that the list type can be deduced; the
        // remaining entries are converted to it.
        for (const auto& [name, mark] : {std::pair<std::string, std::string>{"/A/J1", "J"},
                                         {"/A/J2", "J"},
                                         {"/A/P1", "P"},
                                         {"/A/P2", "P"},
                                         {"/A/P3", "P"},
                                         {"/A/E", "E"},
                                         {"/A/S", "S"},
                                         {"/A/leer", ""},
                                         {"/A/klein", "j"}}) {
            auto feld = std::make_unique<FakeFeld>();
            feld->set("EingefuegtKennzeichen", mark);
            // The metadata receives a plain pointer while felder keeps the ownership. Moving the
            // unique_ptr afterwards does not move the field, so the pointer stays valid.
            meta.addFeld(name, feld.get());
            felder.push_back(std::move(feld));
        }
    }

    HostStatusCode runWith(const std::vector<std::string>& names) {
        // Clearing here lets a test call runWith several times and compare the log of the last
        // call alone. The collector and the metadata are not reset.
        ravo::host::hostLogger().clear();
        ZALDaten block("");
        for (const auto& name : names) {
            // Value and index are the same for each field, as these tests vary only the name and
            // the mark behind it.
            const ZALIdentifier id(name, {1});
            block.addWert(&id, "1");
        }
        CheckEingefuegtKennzeichen step(meta);
        return step.run(nullptr, block, context, collector);
    }

    static Line markLine(const std::string& name) {
        return {kError,
                "Nutzdaten enthalten das Feld \"" + name + "\" mit dem Eingefuegt-Kennzeichen \"J\" oder \"P\""};
    }
    static Line unknownLine(const std::string& name) {
        return {kWarning, "Unbekanntes Feld \"" + name +
                              "\" - Meta-Informationen nicht gefunden, evtl. ist der XML-Datensatz nicht korrekt "
                              "aufgebaut."};
    }

    FakeMeta meta;
    std::vector<std::unique_ptr<FakeFeld>> felder;
};

// A marked field does not end the check: each one gets its own line, and the refusal is returned
// after the last field. Unknown fields add a warning without changing the result. "/A/klein" with
// the mark "j" passes, so the comparison respects case.
TEST_F(EingefuegtKennzeichen, MarksJAndPAreRefusedAfterAllFieldsAreSeen) {
    struct Case {
        const char* name;
        std::vector<std::string> fields;
        HostStatusCode expected;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {"no fields", {}, OK, {}},
        {"other marks pass", {"/A/E", "/A/S", "/A/leer", "/A/klein"}, OK, {}},
        {"unknown field alone is a warning", {"/A/fremd"}, OK, {unknownLine("/A/fremd")}},
        {"three fields marked P",
         {"/A/P1", "/A/P2", "/A/P3"},
         UNERWARTETE_ELEMENTE,
         {markLine("/A/P1"), markLine("/A/P2"), markLine("/A/P3")}},
        // Fields are visited in identifier order: "/A/E" < "/A/J1" < "/A/P1" < "/A/fremd".
        {"marks and unknown fields, in field order",
         {"/A/fremd", "/A/P1", "/A/E", "/A/J1"},
         UNERWARTETE_ELEMENTE,
         {markLine("/A/J1"), markLine("/A/P1"), unknownLine("/A/fremd")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runWith(c.fields), c.expected);
        EXPECT_EQ(loggedLines(), c.lines);
    }
    // The collector is shared by all cases, so this shows that none of them reported a finding;
    // marks are only logged.
    EXPECT_TRUE(collector.numberedFindings.empty());
    EXPECT_TRUE(collector.detailedFindings.empty());
}

// The error outranks a mark already found: "/A/J1" has been logged, yet the result is the internal
// error and not the refusal.
TEST_F(EingefuegtKennzeichen, MetadataErrorEndsTheCheck) {
    // Field order: "/A/J1" < "boom" < "zz".
    EXPECT_EQ(runWith({"/A/J1", "boom", "zz"}), INTERN);
    EXPECT_EQ(loggedLines(),
              (std::vector<Line>{markLine("/A/J1"),
                                 {kError,
                                  "Unerwarteter Fehler beim Zugriff auf die Meta-Informationen zu \"boom\" : "
                                  "kaputt"}}));
    // "zz" is missing from the questions, which proves that the check stopped at "boom". This has
    // to be compared before the next runWith asks for more fields.
    EXPECT_EQ(meta.asked, (std::vector<std::string>{"MetaFeld:/A/J1", "MetaFeld:boom"}));

    // A field entry that does not know the key raises the metadata's runtime error.
    const char* const onlyName[] = {"Name", nullptr};
    // The list ends with a null pointer and lacks the mark's key, so reading the mark fails
    // although the field itself is found.
    FakeFeld ohneKennzeichen(onlyName);
    meta.addFeld("/A/ohne", &ohneKennzeichen);
    EXPECT_EQ(runWith({"/A/ohne"}), INTERN);
    EXPECT_EQ(loggedLines(),
              (std::vector<Line>{{kError,
                                  "Unerwarteter Fehler beim Zugriff auf die Meta-Informationen zu \"/A/ohne\" "
                                  ": Unbekannter Schluessel 'EingefuegtKennzeichen' beim Zugriff auf die "
                                  "Metadatenschnittstelle."}}));
}

// A known key without a value differs from an unknown key: it counts as no mark and passes, where
// the unknown key gives the internal error.
TEST_F(EingefuegtKennzeichen, FieldWithoutAMarkIsUnmarked) {
    // The field knows the key but holds no value under it.
    FakeFeld ohneWert;
    meta.addFeld("/A/ohneWert", &ohneWert);
    EXPECT_EQ(runWith({"/A/ohneWert"}), OK);
    EXPECT_TRUE(loggedLines().empty());
    // The fields around it are checked as ever.
    EXPECT_EQ(runWith({"/A/J1", "/A/ohneWert", "/A/P1"}), UNERWARTETE_ELEMENTE);
    // Two lines prove that the field without a value neither ended the check nor hid the marked
    // field behind it.
    EXPECT_EQ(loggedLines(), (std::vector<Line>{markLine("/A/J1"), markLine("/A/P1")}));
}

// The mark is stored as a number instead of a text. boost::bad_any_cast does not derive from
// std::runtime_error, and the test requires that it leaves run and is not turned into the internal
// error like the metadata's own errors.
TEST_F(EingefuegtKennzeichen, MarkOfAnotherTypePassesToTheCaller) {
    FakeFeld zahl;
    zahl.set("EingefuegtKennzeichen", 1);
    meta.addFeld("/A/zahl", &zahl);
    EXPECT_THROW(runWith({"/A/zahl"}), boost::bad_any_cast);
}

}  // namespace
