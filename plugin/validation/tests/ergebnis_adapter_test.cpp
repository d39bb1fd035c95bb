/*
 * Drives ZalErgebnisAdapter with small hand-built metadata and checks what reaches the host's
 * ErrorCollector. The fixture wires containers and index fields into a data type and fills a
 * declaration block with index values. A test then builds an adapter over them, reports findings
 * by field identifier, and compares the collected records with expected values. A record joins
 * three sources: the call's arguments, the block (ticket, private number, index values) and the
 * metadata (form line, labels, nesting). The test-case flag and the metadata have to be set before
 * the adapter is built, because it reads the flag at construction and looks field names up once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/any.hpp>
#include <climits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "testing/ModelTestSupport.h"
#include "plugin/model/ZALDaten.h"
#include "plugin/model/ZALErklDaten.h"
#include "plugin/model/ZALIdentifier.h"
#include "plugin/validation/ZalErgebnisAdapter.h"
#include "ravo/host/HostProfile.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/StandInHost.h"
#include "rules-runtime/meta/MetaEntity.h"
#include "rules-runtime/meta/MetaKeys.h"
#include "testing/FakeMetadata.h"

using kavrelrules_54_0::IMetaContainer;
using kavrelrules_54_0::IMetaFeld;
using kavrelrules_54_0::MetaEntity;
using ravo::host::ErrorCollector;
using ravo::host::ErrorRecord;
using ravo::zal2::ZALDaten;
using ravo::zal2::ZalErgebnisAdapter;
using ravo::zal2::ZALErklDaten;
using ravo::zal2::ZALIdentifier;
using Pairs = ravo::plugin2::iface::TextPairs;

namespace {

// ---------------------------------------------------------------------------
// Metadata of a small data type, kept in the runtime's key/value store.

using meta_test::FakeContainer;

// A field with the runtime's field keys.
class FakeFeld : public meta_test::FakeFeld {
public:
    FakeFeld() : meta_test::FakeFeld(kavrelrules_54_0::MetaFeldKeys::keyList()) { setTypName("MetaFeld"); }
};

// An index field with its path and label.
std::unique_ptr<FakeFeld> indexField(const std::string& path, const std::string& name) {
    // Both entries go in as std::string. The type matters: a Name stored as an int makes a report
    // end in boost::bad_any_cast, as a later test shows.
    auto f = std::make_unique<FakeFeld>();
    f->set("PfadName", path).set("Name", name);
    return f;
}

class FakeMeta : public meta_test::FakeDatenart {
public:
    FakeMeta() : FakeDatenart(kavrelrules_54_0::MetaDatenartKeys::keyList()) { setTypName("77"); }
};

// ---------------------------------------------------------------------------
// The data type of the fixture:
//   /Vorsatzdat                      (no index fields)
//   /EUER                            (no index fields)
//     /EUER/AVEUR                    index fields Bezeichnung, Art (no value, no SValue), Typ (SValue)
//       /EUER/AVEUR/Position         index field Nr
const std::string kBetrag = "/EUER/AVEUR/Position/Betrag";

// Owns the whole metadata tree, the data block and the collector for one test. The tree is linked
// by raw pointers into these members, so a test changes the members in place and builds its
// adapter afterwards.
class AdapterFixture : public model_test::HostFixture {
protected:
    AdapterFixture()
        : vorsatz(meta_test::namedContainer("Vorsatzdat")),
          euer(meta_test::namedContainer("EUER")),
          aveur(meta_test::namedContainer("AVEUR")),
          position(meta_test::namedContainer("Position")),
          bezeichnung(indexField("/EUER/AVEUR/Bezeichnung", "Bezeichnung")),
          art(indexField("/EUER/AVEUR/Art", "Art")),
          typ(indexField("/EUER/AVEUR/Typ", "Typ")),
          nr(indexField("/EUER/AVEUR/Position/Nr", "Nr")) {
        // Typ has no value in the block, so its pair comes from this SValue. Art gets neither a
        // value nor an SValue and is therefore missing from the expected context pairs. The
        // explicit std::string avoids storing a char pointer in a boost::any.
        typ->set("SValue", std::string("Standard"));
        // The order here is the order of the pairs in a record: Bezeichnung before Typ, then Nr
        // from the container below.
        aveur.setIndexFields({bezeichnung.get(), art.get(), typ.get()});
        aveur.setContainers({&position});
        position.setIndexFields({nr.get()});
        euer.setContainers({&aveur});
        meta.setContainers({&vorsatz, &euer});
        // Form line of Betrag, found through the full path kBetrag under which the field is
        // registered in the metadata.
        betragFeld.set("VordruckZeilennummer", std::string("12"));
        meta.addFeld(kBetrag, &betragFeld);

        block.setNutzdatenTicket("T-1");
        // The indices follow the path levels and end with the field's own occurrence: {1, 3, 1} is
        // EUER 1, AVEUR 3, first Bezeichnung.
        block.addWert(id("/EUER/AVEUR/Bezeichnung", {1, 3, 1}), "Gebäude");
        // A decoy at the second occurrence in the same AVEUR. If it turned up in a context, the
        // adapter would be reading the wrong occurrence.
        block.addWert(id("/EUER/AVEUR/Bezeichnung", {1, 3, 2}), "falsche Wiederholung");
        // Nr lies one level deeper, so it has four indices: EUER 1, AVEUR 3, Position 2, first Nr.
        // A finding at {1, 3, 2, 5} shares the first three and gets "7".
        block.addWert(id("/EUER/AVEUR/Position/Nr", {1, 3, 2, 1}), "7");
    }

    // Makes an identifier that lives until the program ends, so its address can be handed to the
    // block and its reference to the adapter. The vector holds unique_ptrs, so its growth moves
    // the pointers but not the identifiers. The default usb of -2 is the value that leaves the usb
    // entry out of the record.
    static const ZALIdentifier* id(const std::string& name, std::vector<int> indices, int usb = -2) {
        static std::vector<std::unique_ptr<ZALIdentifier>> keep;
        keep.push_back(std::make_unique<ZALIdentifier>(name, std::move(indices), usb));
        return keep.back().get();
    }
    // Replaces the active host profile. It has an effect only on adapters built afterwards.
    static void setTestCase(bool testCase) {
        ravo::host::setActiveProfile(ravo::host::HostProfile::fromJson(std::string(R"({"flags": {"testCase": )") +
                                                                       (testCase ? "true" : "false") + "}}"));
    }
    // Passes on the address of data, so the caller gives a named object that outlives the adapter.
    // The parameter is the base type ZALDaten, which leaves the adapter to tell a declaration
    // block from plain data by itself.
    ZalErgebnisAdapter adapter(const ZALDaten& data) {
        return ZalErgebnisAdapter(&processing, &data, &meta, &collector);
    }
    // Reads one entry of a record and gives "<unset>" for a missing key, so that a test can tell
    // an absent entry from one that is present but empty.
    static std::string value(const ErrorRecord& r, const std::string& key) {
        const auto it = r.values.find(key);
        return it == r.values.end() ? "<unset>" : it->second;
    }

    // Members are destroyed in reverse order. The containers and index fields are declared before
    // meta, so they outlive the object that points to them.
    FakeContainer vorsatz, euer, aveur, position;
    std::unique_ptr<FakeFeld> bezeichnung, art, typ, nr;
    FakeFeld betragFeld;
    FakeMeta meta;
    ZALErklDaten block;
    ravo::host::ProcessingObject processing;
    ErrorCollector collector;
};

// ---------------------------------------------------------------------------

TEST_F(AdapterFixture, AnErrorBecomesAFilledHostRecord) {
    // The number is stored under one identifier object and looked up with another of the same
    // name, indices and usb, so the match goes by content and not by address.
    block.addPrivateKennnummer(*id(kBetrag, {1, 3, 2, 5}, 4), "PK-9");
    auto a = adapter(block);
    a.addFehler("Regel_600044", "600044", *id(kBetrag, {1, 3, 2, 5}, 4), "Der Betrag fehlt.");
    ASSERT_EQ(collector.findings.size(), 1U);
    const auto& f = collector.findings[0];
    EXPECT_EQ(f.kind, "error");
    // Comparing the whole map also catches surplus entries. For {1, 3, 2, 5} the first index is
    // "1" and the last "5"; the two levels between do not appear here.
    EXPECT_EQ(f.record.values, (std::map<std::string, std::string>{
                                   {"ticket", "T-1"},
                                   {"field", "Betrag"},
                                   {"lastIndex", "5"},
                                   {"firstIndex", "1"},
                                   {"formLine", "12"},
                                   {"usb", "4"},
                                   {"privateNumber", "PK-9"},
                                   {"ruleName", "Regel_600044"},
                                   {"errorId", "600044"},
                                   {"text", "Der Betrag fehlt."},
                               }));
    EXPECT_EQ(f.record.context, (Pairs{{"Bezeichnung", "Gebäude"}, {"Typ", "Standard"}, {"Nr", "7"}}));
    EXPECT_EQ(a.getFehlerAnzahl(), 1);
    EXPECT_EQ(a.getHinweisAnzahl(), 0U);
}

TEST_F(AdapterFixture, BracketedNamesFollowTheMetadataFlag) {
    struct Case {
        boost::any z81dv;
        std::string field;
    };
    // Only a boost::any holding the bool true switches to the bracketed form, where each path
    // segment takes the index at its position: EUER[1], AVEUR[3], Position[2], Betrag[5]. A
    // missing value and the text "true" behave like false and leave just the last segment.
    const std::vector<Case> cases = {
        {true, "/EUER[1]/AVEUR[3]/Position[2]/Betrag[5]"},
        {false, "Betrag"},
        {boost::any(), "Betrag"},
        {std::string("true"), "Betrag"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        meta.set("Z81DV", c.z81dv);
        collector.findings.clear();
        // A new adapter for each case, because an adapter keeps what it has looked up for a field
        // name.
        auto a = adapter(block);
        a.addHinweis("R", "1", *id(kBetrag, {1, 3, 2, 5}), "t");
        ASSERT_EQ(collector.findings.size(), 1U);
        EXPECT_EQ(value(collector.findings[0].record, "field"), c.field);
    }
}

TEST_F(AdapterFixture, IndexAndSubAreaTexts) {
    struct Case {
        std::vector<int> indices;
        int usb;
        std::string first, last, usbText;
    };
    // The usb value -2 means no entry, while INT_MIN is written as "-2"; -1, 0 and 3 appear as
    // they are. A first index of -5 is written as "0". With the single index 7, first and last are
    // the same.
    const std::vector<Case> cases = {
        {{1, 3, 2, 5}, -2, "1", "5", "<unset>"},  {{1, 3, 2, 5}, INT_MIN, "1", "5", "-2"},
        {{1, 3, 2, 5}, 3, "1", "5", "3"},         {{1, 3, 2, 5}, 0, "1", "5", "0"},
        {{-5, 3, 2, 4}, -2, "0", "4", "<unset>"}, {{7}, -1, "7", "7", "-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.indices) + " @" + std::to_string(c.usb));
        collector.findings.clear();
        auto a = adapter(block);
        a.addFehler("R", "1", *id(kBetrag, c.indices, c.usb), "t");
        ASSERT_EQ(collector.findings.size(), 1U);
        const auto& r = collector.findings[0].record;
        EXPECT_EQ(value(r, "firstIndex"), c.first);
        EXPECT_EQ(value(r, "lastIndex"), c.last);
        EXPECT_EQ(value(r, "usb"), c.usbText);
    }
}

TEST_F(AdapterFixture, FormLineIsSetOnlyForAKnownFieldWithALineNumber) {
    struct Case {
        boost::any line;
        bool known;
        std::string expected;
    };
    // A form line appears for "12" on a registered field. The line number "0" and an empty
    // boost::any give no entry. In the last case the number exists but the field is not in the
    // metadata, so it cannot be found.
    const std::vector<Case> cases = {
        {std::string("12"), true, "12"}, {std::string("0"), true, "<unset>"},   {std::string(""), true, "<unset>"},
        {boost::any(), true, "<unset>"}, {std::string("12"), false, "<unset>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected + (c.known ? " known" : " unknown"));
        FakeFeld feld;
        feld.set("VordruckZeilennummer", c.line);
        FakeMeta m;
        if (c.known) m.addFeld(kBetrag, &feld);
        ErrorCollector col;
        ZalErgebnisAdapter a(&processing, &block, &m, &col);
        a.addHinweis("R", "1", *id(kBetrag, {1, 1, 1, 1}), "t");
        ASSERT_EQ(col.findings.size(), 1U);
        EXPECT_EQ(value(col.findings[0].record, "formLine"), c.expected);
    }
}

TEST_F(AdapterFixture, AFieldWithoutIndicesOfADeclarationBlockIsStillHandedOn) {
    // Built with the constructor that takes no indices. With none there is no first or last index
    // to write and no private number to look up, yet the finding is still handed on and counted.
    const ZALIdentifier noIndices("Betrag", true);
    ASSERT_TRUE(noIndices.getIndices().empty());
    auto a = adapter(block);
    a.addFehler("R", "1", noIndices, "t");
    ASSERT_EQ(collector.findings.size(), 1U);
    const auto& r = collector.findings[0].record;
    EXPECT_EQ(value(r, "field"), "Betrag");
    EXPECT_EQ(value(r, "firstIndex"), "<unset>");
    EXPECT_EQ(value(r, "lastIndex"), "<unset>");
    EXPECT_EQ(value(r, "privateNumber"), "<unset>");
    EXPECT_EQ(value(r, "text"), "t");
    EXPECT_EQ(a.getFehlerAnzahl(), 1);
}

TEST_F(AdapterFixture, PrivateNumberOnlyForDeclarationBlocks) {
    ZALDaten plain("");
    plain.setNutzdatenTicket("P");
    // Both adapters write to the same collector, so finding 0 comes from the plain data and
    // finding 1 from the declaration block.
    auto a = adapter(plain);
    a.addFehler("R", "1", *id(kBetrag, {1, 1, 1, 1}), "t");
    auto b = adapter(block);
    b.addFehler("R", "1", *id(kBetrag, {1, 1, 1, 1}), "t");
    ASSERT_EQ(collector.findings.size(), 2U);
    EXPECT_EQ(value(collector.findings[0].record, "privateNumber"), "<unset>");
    EXPECT_EQ(value(collector.findings[0].record, "ticket"), "P");
    // The entry is present for a declaration block even though this test registers no number for
    // the field. For plain data the key is missing altogether.
    EXPECT_EQ(value(collector.findings[1].record, "privateNumber"), "");
}

TEST_F(AdapterFixture, ContextPairsNameTheRepetitionLevelsTheFieldLiesIn) {
    struct Case {
        std::string name;
        std::vector<int> indices;
        Pairs expected;
    };
    // The adapter walks down the containers named in the path and collects the index fields of
    // each one it enters. With {1, 3} for kBetrag the missing levels count as 1, so Nr is sought
    // at {1, 3, 1, 1}; the block has it only at {1, 3, 2, 1}, and the pair is left out. A path
    // whose first segment is no top container, such as /Unbekannt, yields no pairs.
    const std::vector<Case> cases = {
        // the index value of a level is read at the first occurrence of its own repetition
        {kBetrag, {1, 3, 2, 5}, {{"Bezeichnung", "Gebäude"}, {"Typ", "Standard"}, {"Nr", "7"}}},
        // a field of the AVEUR level itself: its own container is visited, Position is not
        {"/EUER/AVEUR/Summe", {1, 3, 9}, {{"Bezeichnung", "Gebäude"}, {"Typ", "Standard"}}},
        // the last segment is the field, never a container
        {"/EUER/AVEUR", {1, 3}, {}},
        // a repetition without values: only the SValue of Typ remains
        {kBetrag, {1, 4, 1, 1}, {{"Typ", "Standard"}}},
        // fewer indices than the index field's path: missing levels count as the first
        {kBetrag, {1, 3}, {{"Bezeichnung", "Gebäude"}, {"Typ", "Standard"}}},
        {"Betrag", {1, 1}, {}},
        {"/Vorsatzdat/Vorsatzdaten/StNr", {1, 1}, {}},
        {"/Unbekannt/AVEUR/Feld", {1, 1, 1}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " " + testing::PrintToString(c.indices));
        collector.findings.clear();
        auto a = adapter(block);
        a.addFehler("R", "1", *id(c.name, c.indices), "t");
        ASSERT_EQ(collector.findings.size(), 1U);
        // The context is optional. Comparing it with an empty list therefore demands a list that
        // is set but empty, not one left out.
        EXPECT_EQ(collector.findings[0].record.context, c.expected);
    }
}

// One adapter looks a field name up in the metadata once; every finding of
// the field still reads the index values of its own repetition.
TEST_F(AdapterFixture, EachFindingOfAFieldNamesItsOwnRepetition) {
    // Gives a second AVEUR repetition its own values, so that pairs kept from repetition 3 would
    // be noticed.
    block.addWert(id("/EUER/AVEUR/Bezeichnung", {1, 5, 1}), "Maschine");
    block.addWert(id("/EUER/AVEUR/Position/Nr", {1, 5, 1, 1}), "2");
    // The last case returns to AVEUR 3 after repetitions 5 and 4. It differs from the first in the
    // occurrence of Betrag alone, so its pairs must be the same.
    const std::vector<std::pair<std::vector<int>, Pairs>> cases = {
        {{1, 3, 2, 5}, {{"Bezeichnung", "Gebäude"}, {"Typ", "Standard"}, {"Nr", "7"}}},
        {{1, 5, 1, 3}, {{"Bezeichnung", "Maschine"}, {"Typ", "Standard"}, {"Nr", "2"}}},
        {{1, 4, 1, 1}, {{"Typ", "Standard"}}},
        {{1, 3, 2, 1}, {{"Bezeichnung", "Gebäude"}, {"Typ", "Standard"}, {"Nr", "7"}}},
    };
    // One adapter for all the findings. A new one for each would never use a remembered lookup,
    // and the test would prove nothing.
    auto a = adapter(block);
    for (const auto& [indices, expected] : cases) a.addFehler("R", "1", *id(kBetrag, indices), "t");
    ASSERT_EQ(collector.findings.size(), cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        EXPECT_EQ(collector.findings[k].record.context, cases[k].second) << k;
        EXPECT_EQ(value(collector.findings[k].record, "formLine"), "12") << k;
    }
}

// Findings of several fields one after the other: each record carries its
// own field's name, form line and repetition values.
TEST_F(AdapterFixture, FindingsOfAlternatingFieldsEachCarryTheirOwnField) {
    // Summe lies directly in EUER, which has no index fields, so its findings carry no pairs,
    // against three for Betrag.
    const std::string kSumme = "/EUER/Summe";
    FakeFeld summeFeld;
    summeFeld.set("VordruckZeilennummer", std::string("40"));
    meta.addFeld(kSumme, &summeFeld);
    struct Case {
        const std::string* field;
        std::vector<int> indices;
        const char* name;
        const char* formLine;
        std::size_t pairs;
    };
    // The order covers a change of field, the same field twice in a row and the return to an
    // earlier one. A result kept from the previous finding would show in at least one of them.
    const Case cases[] = {
        {&kBetrag, {1, 3, 2, 1}, "Betrag", "12", 3}, {&kSumme, {1}, "Summe", "40", 0}, {&kSumme, {1}, "Summe", "40", 0},
        {&kBetrag, {1, 3, 2, 1}, "Betrag", "12", 3}, {&kSumme, {1}, "Summe", "40", 0},
    };
    auto a = adapter(block);
    for (const Case& c : cases) a.addFehler("R", "1", *id(*c.field, c.indices), "t");
    ASSERT_EQ(collector.findings.size(), std::size(cases));
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(k);
        const ErrorRecord& r = collector.findings[k].record;
        EXPECT_EQ(value(r, "field"), cases[k].name);
        EXPECT_EQ(value(r, "formLine"), cases[k].formLine);
        // Here a missing context and an empty one both count as zero pairs.
        EXPECT_EQ(r.context.value_or(Pairs{}).size(), cases[k].pairs);
    }
}

TEST_F(AdapterFixture, WithoutTopContainersThePairListIsEmpty) {
    // Takes away the starting point of the walk. The field itself stays registered, and its
    // finding is still reported.
    meta.setContainers({});
    auto a = adapter(block);
    a.addFehler("R", "1", *id(kBetrag, {1, 3, 2, 5}), "t");
    ASSERT_EQ(collector.findings.size(), 1U);
    EXPECT_EQ(collector.findings[0].record.context, Pairs{});
}

// ---------------------------------------------------------------------------

TEST_F(AdapterFixture, TestIdErrorsVanishInATestCaseOnly) {
    // The variants ending in 5 call the overloads with a fifth argument, a second text.
    enum Call { Fehler, Fehler5, Hinweis, Hinweis5, Info };
    struct Case {
        bool testCase;
        Call call;
        std::string errorId;
        std::string kind;  // empty: nothing handed on
    };
    // The filter matches the id exactly, including upper and lower case: "testIDNummer2" and
    // "TestIDNummer" pass. It applies to errors and not to hints. Infos are handed on neither
    // inside nor outside a test case.
    const std::vector<Case> cases = {
        {false, Fehler, "testIDNummer", "error"}, {true, Fehler, "testIDNummer", ""},
        {true, Fehler5, "testIDNummer", ""},      {true, Hinweis, "testIDNummer", "hint"},
        {true, Hinweis5, "testIDNummer", "hint"}, {true, Fehler, "testIDNummer2", "error"},
        {true, Fehler, "TestIDNummer", "error"},  {false, Info, "1", ""},
        {true, Info, "testIDNummer", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.testCase) + " " + std::to_string(c.call) + " " + c.errorId);
        // Has to come before the adapter is built, which reads the flag in its constructor.
        setTestCase(c.testCase);
        // Without this the newRecord() calls of earlier cases would be counted again below.
        ravo::host::clearRecordedCalls();
        collector.findings.clear();
        auto a = adapter(block);
        const auto& field = *id(kBetrag, {1, 1, 1, 1});
        switch (c.call) {
            case Fehler: a.addFehler("R", c.errorId, field, "t"); break;
            case Fehler5: a.addFehler("R", c.errorId, field, "t", "t5"); break;
            case Hinweis: a.addHinweis("R", c.errorId, field, "t"); break;
            case Hinweis5: a.addHinweis("R", c.errorId, field, "t", "t5"); break;
            case Info: a.addInfo("R", c.errorId, field, "t"); break;
        }
        const std::size_t expectedCount = c.kind.empty() ? 0 : 1;
        ASSERT_EQ(collector.findings.size(), expectedCount);
        EXPECT_EQ(a.getFehlerAnzahl(), c.kind == "error" ? 1 : 0);
        EXPECT_EQ(a.getHinweisAnzahl(), c.kind == "hint" ? 1U : 0U);
        const auto calls = ravo::host::recordedCalls();
        // A dropped finding must not even ask the collector for a record, so the number of
        // newRecord() calls equals the number of findings.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "ErrorCollector.newRecord()"),
                  static_cast<std::ptrdiff_t>(expectedCount));
        if (expectedCount == 1) {
            EXPECT_EQ(collector.findings[0].kind, c.kind);
            // When the fifth argument is given, it becomes the record's text in place of the
            // fourth.
            const bool fifth = c.call == Fehler5 || c.call == Hinweis5;
            EXPECT_EQ(value(collector.findings[0].record, "text"), fifth ? "t5" : "t");
        }
    }
}

TEST_F(AdapterFixture, APreparedRecordIsFilteredOnItsErrorIdAndStaysTheCallers) {
    setTestCase(true);
    auto a = adapter(block);
    ErrorRecord testId;
    testId.setErrorId("testIDNummer");
    // This overload takes a finished record and has no id argument, so the test-case filter reads
    // the id from the record itself.
    a.addFehler(testId);
    EXPECT_EQ(a.getFehlerAnzahl(), 0);
    ErrorRecord other;
    other.setErrorId("5");
    other.setText("vorbereitet");
    a.addFehler(other);
    // The same record is handed over twice and gives two findings. Handing it on therefore leaves
    // the caller's record usable and its text unchanged.
    a.addFehler(other);
    EXPECT_EQ(a.getFehlerAnzahl(), 2);
    ASSERT_EQ(collector.findings.size(), 2U);
    EXPECT_EQ(collector.findings[1].record.values, other.values);
    EXPECT_EQ(value(other, "text"), "vorbereitet");
}

TEST_F(AdapterFixture, TheTestCaseIsAskedOnceAtConstruction) {
    setTestCase(true);
    auto a = adapter(block);
    setTestCase(false);  // too late: the adapter keeps its first answer
    // Still dropped, because the adapter was built while the flag was true. The hint that follows
    // passes, since hints are not filtered.
    a.addFehler("R", "testIDNummer", *id(kBetrag, {1, 1, 1, 1}), "t");
    a.addHinweis("R", "x", *id(kBetrag, {1, 1, 1, 1}), "t");
    const auto calls = ravo::host::recordedCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ProcessingObject.isTestCase()"), 1);
    EXPECT_EQ(a.getFehlerAnzahl(), 0);
    EXPECT_EQ(a.getHinweisAnzahl(), 1U);
}

TEST_F(AdapterFixture, CountsGrowWithEveryHandedOnFinding) {
    // Errors and hints have separate counters, and infos change neither. Six calls thus give 3
    // errors, 2 hints and 5 findings.
    auto a = adapter(block);
    const auto& field = *id(kBetrag, {1, 1, 1, 1});
    for (int i = 0; i < 3; ++i) a.addFehler("R", "1", field, "t");
    for (int i = 0; i < 2; ++i) a.addHinweis("R", "2", field, "t");
    a.addInfo("R", "3", field, "t");
    EXPECT_EQ(a.getFehlerAnzahl(), 3);
    EXPECT_EQ(a.getHinweisAnzahl(), 2U);
    EXPECT_EQ(collector.findings.size(), 5U);
}

TEST_F(AdapterFixture, AMetadataValueOfTheWrongTypeFailsTheReportAndCountsNothing) {
    // Art contributes no pair, yet its Name is read as text while the context is built, so the int
    // 42 makes the cast throw.
    art->set("Name", 42);
    auto a = adapter(block);
    EXPECT_THROW(a.addFehler("R", "1", *id(kBetrag, {1, 4, 1, 1}), "t"), boost::bad_any_cast);
    // The counter stays at 0 because the exception leaves addFehler before the finding is handed
    // on.
    EXPECT_EQ(a.getFehlerAnzahl(), 0);
    EXPECT_TRUE(collector.findings.empty());
}

TEST_F(AdapterFixture, MissingPartsAreRefusedAtConstruction) {
    // Data, metadata and collector are required, and a null for one of them is refused in the
    // constructor. The processing object is the one part that may be null.
    EXPECT_THROW(ZalErgebnisAdapter(&processing, nullptr, &meta, &collector), std::invalid_argument);
    EXPECT_THROW(ZalErgebnisAdapter(&processing, &block, nullptr, &collector), std::invalid_argument);
    EXPECT_THROW(ZalErgebnisAdapter(&processing, &block, &meta, nullptr), std::invalid_argument);
    // without a processing object the case counts as a real one
    ZalErgebnisAdapter a(nullptr, &block, &meta, &collector);
    // An id that a test case would drop is reported here, which shows that the filter is off.
    a.addFehler("R", "testIDNummer", *id(kBetrag, {1, 1, 1, 1}), "t");
    EXPECT_EQ(a.getFehlerAnzahl(), 1);
}

}  // namespace
