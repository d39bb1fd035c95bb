/*
 * Builds the whole EUER step tree over fake metadata and a scripted validator, then checks its
 * shape, the order of its steps and the status code a request ends with. Requests are assembled in
 * memory from blocks that pass the checks, changed by small edits or scripted outcomes, so a
 * deviation points to one step. The fake host and the validator write into one shared call list,
 * which makes the order across them comparable. Tests that read this list or the log clear it
 * first, and each processing call gets a tree of its own.
 */
#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <algorithm>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "testing/CheckTestSupport.h"
#include "plugin/validation/ApplikationsBedingungen.h"
#include "plugin/steps/DataBlockChecks.h"
#include "plugin/steps/DataProcessingInfo.h"
#include "plugin/steps/DeclarationEnrichments.h"
#include "plugin/services/EUERProcessingSteps.h"
#include "plugin/steps/HeaderChecks.h"
#include "plugin/steps/ProcessingStep.h"
#include "plugin/steps/ReceiverChecks.h"
#include "plugin/steps/ReceiverEnrichment.h"
#include "plugin/steps/RequestChecks.h"
#include "plugin/steps/ReturnTransmissionChecks.h"
#include "plugin/validation/ValidationStep.h"
#include "plugin/model/ZALErklDaten.h"
#include "plugin/model/ZALIdentifier.h"
#include "plugin/model/ZALNutzdatenListe.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/StandInHost.h"
#include "rules-runtime/eval/KavrelRulesException.h"
#include "rules-runtime/meta/IKXValidator.h"
#include "rules-runtime/meta/MetaEntity.h"
#include "rules-runtime/values/RuntimeInterfaces.h"
#include "testing/FakeMetadata.h"
#include "util/NameNormalizer.h"
#include "util/RavoException.h"
#include "util/StatusCodes.h"

namespace {

using check_test::callsStartingWith;
using check_test::CheckFixture;
using check_test::loggedLines;
using kavrelrules_54_0::IApplikationsBed;
using kavrelrules_54_0::IDaten;
using kavrelrules_54_0::IErgebnis;
using kavrelrules_54_0::IIdentifier;
using kavrelrules_54_0::ILogger;
using kavrelrules_54_0::IMetaContainer;
using kavrelrules_54_0::IMetaFeld;
using kavrelrules_54_0::ValidierungsParameter;
using ravo::euer::EUERProcessingSteps;
using ravo::zal2::DataProcessingInfo;
using ravo::zal2::HostStatusCode;
using ravo::zal2::ProcessingContext;
using ravo::zal2::ZALErklDaten;
using ravo::zal2::ZALIdentifier;
using ravo::zal2::ZALNutzdatenListe;
namespace status = ravo::util::status;
namespace zal2 = ravo::zal2;

// Path names of the fields that the tree and its steps resolve.
const std::map<std::string, std::string> kFeldPfade = {
    {"6000021", "/EUER/Signatur/6000021"},
    {"6000026", "/EUER/AnlEÜR801/6000026"},
    {"6000027", "/EUER/AnlEÜR801/6000027"},
    {"6000017", "/EUER/Allgemeine_Angaben/6000017"},
    {"Bundesfinanzamtsnummer", "/Vorsatzdat/Vorsatzdaten/Bundesfinanzamtsnummer"},
    {"0100070", "/ESt1A/Allgemeine_Angaben/0100070"},
    {"0100071", "/ESt1A/Allgemeine_Angaben/0100071"},
    {"0100072", "/ESt1A/Allgemeine_Angaben/0100072"},
    {"0100073", "/ESt1A/Allgemeine_Angaben/0100073"},
    {"0100074", "/ESt1A/Allgemeine_Angaben/0100074"},
    {"0100075", "/ESt1A/Allgemeine_Angaben/0100075"},
    {"0100076", "/ESt1A/Allgemeine_Angaben/0100076"},
};
// A field that the data type marks as inserted: input data must not hold it.
const std::string kEingefuegtFeld = "6000099";
// Also the path that feld gives for a key outside kFeldPfade.
const std::string kEingefuegtPfad = "/EUER/Intern/6000099";

// An unknown key does not fail here: it yields the identifier of the inserted field. The lookup of
// 6000099 relies on that, but a mistyped key in a new test would silently address the same field.
ZALIdentifier feld(const std::string& key) {
    const auto it = kFeldPfade.find(key);
    return ZALIdentifier(it != kFeldPfade.end() ? it->second : kEingefuegtPfad, false);
}

// ---------------------------------------------------------------------------
// A small data-type metadata: fields by number and by path, no field groups.

class TreeMeta : public meta_test::FakeDatenart {
public:
    TreeMeta() : FakeDatenart({"Z81DV", "ContainerListe", "eXMLSchemaSpecificationVersion"}) {
        setTypName("TreeMeta");
        set("Z81DV", false);
        set("eXMLSchemaSpecificationVersion", std::string("1.0"));
        // The known fields carry "N" and may stand in the input; the extra field carries "J", so a
        // block that holds it is refused.
        for (const auto& [key, pfad] : kFeldPfade) addFeld(key, pfad, "N");
        addFeld(kEingefuegtFeld, kEingefuegtPfad, "J");
    }
    // The field is no longer found, by number nor by path.
    void removeFeld(const std::string& key) {
        // The base keeps separate entries for number and path, and pfade_ supplies the path that
        // belongs to the number. A key that is not there, or was removed before, changes nothing.
        const auto it = pfade_.find(key);
        if (it == pfade_.end()) return;
        // The path entry refers to the field stored under the number, so it is removed first.
        FakeDatenart::removeFeld(it->second);
        FakeDatenart::removeFeld(key);
        // Erased last, because the iterator supplies the path for the removal above.
        pfade_.erase(it);
    }

private:
    // A field found by its number and by its path; its type name is the number.
    void addFeld(const std::string& key, const std::string& pfad, const std::string& eingefuegt) {
        meta_test::FakeFeld feld({"VordruckZeilennummer"});
        feld.set("Name", key).set("PfadName", pfad).set("EingefuegtKennzeichen", eingefuegt).setTypName(key);
        // The reference to the stored field is registered again under the path, so both lookups
        // return the same object. The local field cannot serve for this, as it has been moved
        // from.
        const meta_test::FakeFeld& byKey = FakeDatenart::addFeld(key, std::move(feld));
        FakeDatenart::addFeld(pfad, &byKey);
        pfade_[key] = pfad;
    }

    // Number to path for the fields still registered; removeFeld needs it to find the second
    // entry.
    std::map<std::string, std::string> pfade_;
};

// ---------------------------------------------------------------------------
// A validator whose check-all records what it sees and reports the finding
// scripted for the block's ticket.

enum class Outcome { Keine, Fehler, Hinweis, Scheitern };

class TreeValidator : public kavrelrules_54_0::IKXValidator {
public:
    // Null is accepted and handed on by getMeta; one test uses this to check how the tree's
    // construction reacts. The metadata is not owned and must outlive the validator.
    explicit TreeValidator(const kavrelrules_54_0::IMetaDatenartVZApp* meta) : meta_(meta) {}

    void checkAll(IDaten* data, const std::map<std::string, IApplikationsBed*>& conditions, IErgebnis* result,
                  const ValidierungsParameter&, ILogger*) const override {
        // The requests here hold declaration blocks alone. Another type means a mistake in the
        // set-up, so it is raised as an exception and not reported as a finding.
        auto* block = dynamic_cast<ZALErklDaten*>(data);
        if (block == nullptr) throw std::logic_error("check-all without a declaration block");
        const ZALIdentifier bufa = feld("Bundesfinanzamtsnummer");
        // The record keeps the block's values as they are at this moment.
        // "Bundesfinanzamtsnummer=1116, TeleNummer=" for T1 therefore proves that the receiver was
        // copied before validation and that the TeleNummer is drawn after it.
        ravo::host::recordCall("Validator.checkAll(" + block->getNutzdatenTicket() + ", Bundesfinanzamtsnummer=" +
                               block->getWert(&bufa) + ", TeleNummer=" + block->getTeleNummer() + ")");
        checkedTickets.push_back(block->getNutzdatenTicket());

        // Replaced on each call, so it describes the latest block. The names come out sorted
        // because the conditions arrive in a std::map.
        conditionNames.clear();
        for (const auto& entry : conditions) conditionNames.push_back(entry.first);
        const auto bescheid = conditions.find("Bescheid_gewuenscht");
        // The name alone is not enough: the cast also demands the real CheckBescheid object. A
        // missing entry or a null pointer gives false.
        bescheidIsCheckBescheid =
            bescheid != conditions.end() && dynamic_cast<zal2::CheckBescheid*>(bescheid->second) != nullptr;
        if (bescheidIsCheckBescheid) {
            kavrelrules_54_0::IdentifierPointerSet identifiers, rejected;
            bescheidAnswer = bescheid->second->evaluate(data, bufa, identifiers, rejected, nullptr);
        }

        // A ticket without an entry counts as a block without findings, so tests script just the
        // blocks they care about.
        const auto it = outcomes.find(block->getNutzdatenTicket());
        const Outcome outcome = it == outcomes.end() ? Outcome::Keine : it->second;
        const ZALIdentifier field = feld("6000017");
        switch (outcome) {
            case Outcome::Keine: break;
            case Outcome::Fehler: result->addFehler("R1", "E1", field, "Fehlertext"); break;
            case Outcome::Hinweis: result->addHinweis("R2", "H1", field, "Hinweistext"); break;
            case Outcome::Scheitern:
                // The validation step answers this exception type with
                // RAVO_GLOBAL_INTERNER_FEHLER, which ends the request; it does not become a
                // finding on the field.
                throw kavrelrules_54_0::ValidatorException("EUER", "2016", "77", "Regelwerk gescheitert");
        }
    }
    const kavrelrules_54_0::IMetaDatenartVZApp* getMeta() const override {
        // Counted so that a test can show that the metadata is asked for once during a failed
        // construction.
        ++metaCalls;
        return meta_;
    }
    boost::any getProperty(const std::string&) const override {
        throw std::runtime_error("Der Schlüssel wird nicht unterstützt!");
    }

    // Scripted outcome by ticket, filled before the run.
    std::map<std::string, Outcome> outcomes;
    mutable std::vector<std::string> checkedTickets;
    mutable std::vector<std::string> conditionNames;
    mutable bool bescheidIsCheckBescheid = false;
    // Starts as true, so the false expected for a block with Bescheid "nein" cannot come from an
    // evaluation that never took place.
    mutable bool bescheidAnswer = true;
    mutable int metaCalls = 0;

private:
    const kavrelrules_54_0::IMetaDatenartVZApp* meta_;
};

// Gives the text by which countStepsOfType finds a step, such as
// "ravo::euer::EUERProcessingSteps". Going through the type instead of a literal lets the build
// notice a renamed class.
template <typename T>
std::string typeName() {
    return zal2::runtimeTypeName(typeid(T));
}

// Goes into the order key in normalised form, cut to four characters.
const std::string kArtDesBetriebs = "Baeckerei Mueller GmbH";

// A declaration block that passes every check: receiver 1116 (a known tax
// office), record version 2, no assessment notice wanted, a new declaration
// (order-number kind "O") of 2016 with a tax number for the print form.
std::unique_ptr<ZALErklDaten> cleanBlock(const std::string& ticket) {
    auto block = std::make_unique<ZALErklDaten>();
    block->setNutzdatenTicket(ticket);
    block->setEmpfaenger("1116");
    block->setEmpfaengerId("F");
    block->setVersionsnummerDatensatz("2");
    block->setCopyright("Testsoftware");
    // Makes the condition Bescheid_gewuenscht answer false for this block.
    block->setBescheid("nein");
    block->setOrdNrArt("O");
    block->setZeitraum("2016");
    const ZALIdentifier art = feld("6000017");
    block->addWert(&art, kArtDesBetriebs);
    // Source for the print form; without it AnreichernDrucksteuernummer would have nothing to
    // convert.
    const ZALIdentifier stnr = feld("6000026");
    block->addWert(&stnr, "1116012345678");
    return block;
}

// Puts the list straight into the request, so the text "<xml/>" is never parsed and no reader
// check interferes. The blocks are taken over and keep their order, which is the order in which
// the loop visits them.
std::unique_ptr<ravo::host::Request> requestWith(std::vector<std::unique_ptr<ZALErklDaten>> blocks) {
    auto request = std::make_unique<ravo::host::Request>("<xml/>");
    auto list = std::make_unique<ZALNutzdatenListe>();
    for (auto& block : blocks) list->add(std::move(block));
    request->setNutzdaten(std::move(list));
    return request;
}

// The index counts from 0. The returned reference belongs to the request's list and is valid as
// long as the request lives; a block of another type raises std::bad_cast.
ZALErklDaten& blockOf(ravo::host::Request& request, std::uint64_t index) {
    return dynamic_cast<ZALErklDaten&>(*dynamic_cast<ZALNutzdatenListe&>(*request.getNutzdaten()).at(index));
}

// The recorded calls that begin with one of the prefixes, in order.
std::vector<std::string> callsWithPrefixes(const std::vector<std::string>& prefixes) {
    std::vector<std::string> out;
    for (const auto& call : ravo::host::recordedCalls())
        for (const auto& prefix : prefixes)
            if (call.rfind(prefix, 0) == 0) {
                out.push_back(call);
                // A call that fits two prefixes must appear once, or the comparison of the order
                // would see it doubled.
                break;
            }
    return out;
}

// The logged texts that are in the wanted set, in order.
std::vector<std::string> loggedTextsAmong(const std::set<std::string>& wanted) {
    // Texts outside the set are skipped, but a wanted text that was logged twice appears twice, so
    // comparing the result also uncovers repeated steps.
    std::vector<std::string> out;
    for (const auto& line : loggedLines())
        if (wanted.count(line.text) != 0) out.push_back(line.text);
    return out;
}

class EuerTreeTest : public CheckFixture {
protected:
    std::unique_ptr<EUERProcessingSteps> build(const DataProcessingInfo& info) {
        return std::make_unique<EUERProcessingSteps>(validator, "EUER", info);
    }
    HostStatusCode run(EUERProcessingSteps& tree, ravo::host::Request& request) {
        return tree.run(request, treeContext, collector);
    }

    // Metadata, validator, tax service and context refer to each other by address, so each is
    // declared after what it points to and destroyed before it.
    TreeMeta meta;
    TreeValidator validator{&meta};
    ravo::host::TaxNumberService taxService;
    ProcessingContext treeContext{&hostContext, &taxService};
    // The empty list leaves the default in force: one block for each request.
    DataProcessingInfo singleBlockInfo{ravo::zal2::PropertyList{}};
    // Permits three blocks, so cases with several blocks reach the loop and a fourth block is one
    // too many.
    DataProcessingInfo threeBlockInfo{ravo::zal2::PropertyList{{"allowMultipleData", "3"}}};
};

// ---------------------------------------------------------------------------
// Shape.

TEST_F(EuerTreeTest, TheTreeHoldsEveryStepOnceInItsComposites) {
    const auto tree = build(singleBlockInfo);

    EXPECT_EQ(tree->getRoot().getName(), "EUER-Verarbeitung");
    // The five are the block-count, ticket and print-access checks, the loop over the blocks and
    // the receiver enrichment. The enrichment stands last, so a fatal code from any block keeps it
    // from running.
    EXPECT_EQ(tree->getRoot().getStepCount(), 5U);
    EXPECT_EQ(tree->getNutzdatenSteps().getName(), "");
    EXPECT_EQ(tree->getNutzdatenSteps().getStepCount(), 9U);
    EXPECT_EQ(tree->getVorsatzChecks().getName(), "Spezielle Vorsatz-Checks fuer die EUER");
    EXPECT_EQ(tree->getVorsatzChecks().getStepCount(), 1U);
    // The escaped bytes are the UTF-8 form of the letter ü; the log test below writes the same
    // name out directly.
    EXPECT_EQ(tree->getAnreicherungen().getName(), "Anreicherungen f\xC3\xBCr die EUER");
    EXPECT_EQ(tree->getAnreicherungen().getStepCount(), 4U);

    // Counts cover the entire tree, nested composites included, which is why some types appear
    // twice. The rows with 0 matter as much as the others: they state what the count leaves out.
    const struct {
        std::string type;
        std::uint32_t count;
    } cases[] = {
        {typeName<zal2::CheckMaxNumSammeldaten>(), 1},
        {typeName<zal2::CheckNutzdatenTickets>(), 1},
        {typeName<zal2::CheckPrintWriteAccess>(), 1},
        {typeName<zal2::LoopNutzdaten>(), 1},
        {typeName<zal2::CheckAuthentification>(), 1},
        {typeName<zal2::CheckNdhZusatzInfo>(), 1},
        {typeName<zal2::CheckVorsatz>(), 1},
        {typeName<zal2::CheckNotParsableUntersachbereiche>(), 1},
        {typeName<zal2::ErklProcessingStepAdapter>(), 2},
        {typeName<zal2::CheckErklEmpfaenger>(), 1},
        {typeName<zal2::CheckEingefuegtKennzeichen>(), 1},
        {typeName<zal2::AnreichernContent>(), 1},
        {typeName<zal2::ZalValidator>(), 1},
        {typeName<zal2::AnreichernTeleNummer>(), 1},
        {typeName<zal2::AnreichernDrucksteuernummer>(), 1},
        {typeName<zal2::AnreichernErklOrdnungsbegriff>(), 1},
        {typeName<zal2::AnreichernESt1A>(), 1},
        {typeName<zal2::AnreichernEmpfaenger>(), 1},
        // The header checks of CheckVorsatz are part of the tree.
        {typeName<zal2::CheckSteuerungszeichen>(), 2},
        {typeName<zal2::CheckRueckuebermittlung>(), 1},
        // Composites do not count themselves; the receiver check of
        // CheckErklEmpfaenger is a member, not a step.
        {typeName<zal2::ProcessingSteps>(), 0},
        {typeName<zal2::NutzdatenProcessingSteps>(), 0},
        {typeName<zal2::ErklProcessingSteps>(), 0},
        {typeName<EUERProcessingSteps>(), 0},
        {typeName<zal2::CheckEmpfaenger>(), 0},
    };
    // EXPECT instead of ASSERT, so one wrong count does not hide the others; the type name tells
    // them apart.
    for (const auto& c : cases) EXPECT_EQ(tree->countStepsOfType(c.type), c.count) << c.type;
    EXPECT_EQ(tree->countStepsOfType(typeName<zal2::CheckAuthentification>()),
              tree->getRoot().countStepsOfType(typeName<zal2::CheckAuthentification>()));
    // Pins the spelling of the names. If runtimeTypeName produced something else for a class, the
    // rows that expect 0 could pass without proving anything.
    EXPECT_EQ(typeName<EUERProcessingSteps>(), "ravo::euer::EUERProcessingSteps");
}

TEST_F(EuerTreeTest, TheRootIsNamedAfterTheProcedure) {
    const EUERProcessingSteps tree(validator, "ESt", singleBlockInfo);
    EXPECT_EQ(tree.getRoot().getName(), "ESt-Verarbeitung");
}

TEST_F(EuerTreeTest, AValidatorWithoutMetadataFailsTheConstructionClearly) {
    // The tree must turn the null into a RavoException with a readable text. Any other exception
    // type passes the handler below and fails the test.
    TreeValidator withoutMeta(nullptr);
    try {
        const EUERProcessingSteps tree(withoutMeta, "EUER", singleBlockInfo);
        FAIL() << "the tree was built without metadata";
    } catch (const ravo::exception::RavoException& e) {
        EXPECT_EQ(e.getCode(), status::RAVO_GLOBAL_INTERNER_FEHLER);
        EXPECT_NE(std::string(e.what()).find("keine Metadaten"), std::string::npos) << e.what();
    }
    // The constructor asks once and gives up, without a second attempt.
    EXPECT_EQ(withoutMeta.metaCalls, 1);
}

// Removes one field at a time from otherwise complete metadata. This failure is a plain
// runtime_error that names the field, so it can be told apart from metadata that is missing
// altogether.
TEST_F(EuerTreeTest, AFieldTheMetadataDoesNotKnowFailsTheConstruction) {
    for (const std::string key : {"6000021", "Bundesfinanzamtsnummer", "6000026", "6000027"}) {
        SCOPED_TRACE(key);
        TreeMeta partial;
        partial.removeFeld(key);
        const TreeValidator partialValidator(&partial);
        try {
            const EUERProcessingSteps tree(partialValidator, "EUER", singleBlockInfo);
            ADD_FAILURE() << "the tree was built without field " << key;
        } catch (const ravo::exception::RavoException&) {
            // This handler stands ahead of the one for std::runtime_error, so a RavoException
            // cannot be accepted there, whatever its base class is.
            ADD_FAILURE() << "a missing field is not a missing metadata";
        } catch (const std::runtime_error& e) {
            // Searching with the quotes requires the key itself to be named; a message that merely
            // contained a path such as /EUER/Signatur/6000021 would not do.
            EXPECT_NE(std::string(e.what()).find("\"" + key + "\""), std::string::npos) << e.what();
        }
    }
}

TEST_F(EuerTreeTest, FieldsAreResolvedInTheOrderOfTheTree) {
    const auto tree = build(singleBlockInfo);
    // The source of the print tax number (6000026) before its target (6000027).
    const std::vector<std::string> expected = {"MetaFeld:6000021", "MetaFeld:Bundesfinanzamtsnummer",
                                               "MetaFeld:6000026", "MetaFeld:6000027"};
    std::vector<std::string> asked;
    // The metadata also records other queries. After filtering, just the order and number of these
    // four count, so a field resolved twice would show up as well.
    for (const std::string& query : meta.asked) {
        if (std::find(expected.begin(), expected.end(), query) != expected.end()) asked.push_back(query);
    }
    EXPECT_EQ(asked, expected);
}

// ---------------------------------------------------------------------------
// Order of the steps on one block.

TEST_F(EuerTreeTest, OneCleanBlockRunsEveryStepInOrder) {
    const auto tree = build(singleBlockInfo);
    // The lambda fills the vector step by step because an initializer list would have to copy its
    // unique_ptr elements.
    auto request = requestWith([] {
        std::vector<std::unique_ptr<ZALErklDaten>> blocks;
        blocks.push_back(cleanBlock("T1"));
        return blocks;
    }());
    // The print form of the Berlin tax number: two tax-office digits.
    editProfile([](ravo::host::HostProfile& p) { p.layouts[11] = {3, 2, 0, 4, "", "/", "/", ""}; });
    // Cleared after the tree is built and the profile edited, so that both records begin with the
    // run itself.
    ravo::host::hostLogger().clear();
    ravo::host::clearRecordedCalls();

    EXPECT_EQ(run(*tree, *request), status::RAVO_OK);

    ASSERT_EQ(collector.teleNummern.count("T1"), 1U);
    // The value is drawn during the run and cannot be known beforehand; the expectations below are
    // built from what the collector received.
    const std::string tele = collector.teleNummern.at("T1");
    ASSERT_EQ(tele.size(), 3U);
    // The receiver 1116, four characters of the normalised business name, "16" and the three
    // characters of the TeleNummer give 4 + 4 + 2 + 3 = 13 characters.
    const std::string key = "1116" + ravo::util::normalizeName(kArtDesBetriebs, 4) + "16" + tele;
    ASSERT_EQ(key.size(), 13U);

    // The host sees the steps one after the other: request checks, the block
    // (signature, receiver, validation with the receiver already copied and
    // no TeleNummer yet, the enrichments), then the receiver of the request.
    const std::vector<std::string> expectedCalls = {
        "ProcessingObject.isPrintWanted()",                                  // 3
        "Progress.report(30, 0, 1)",                                         // 4
        "TransferData.isAuthenticated()",                                    // 4.1
        "TaxNumberService.isTaxOfficeKnown(1116)",                           // 4.5
        "Validator.checkAll(T1, Bundesfinanzamtsnummer=1116, TeleNummer=)",  // 4.7, 4.8
        "TaxNumberService.getWordsToAvoid()",                                // 4.9.1
        "ErrorCollector.setTeleNummer(" + tele + ", T1)",                    // 4.9.1
        "TaxNumberService.printTaxNumber(1116012345678)",                    // 4.9.2
        "ErrorCollector.setOrderKey(" + key + ", T1)",                       // 4.9.3
        "Progress.report(30, 1, 1)",                                         // 4
        "Progress.~Progress()",                                              // 4
        "TaxNumberService.getLandCode(11)",                                  // 5
        "ProcedureRecord.setReceiverText(BE)",                               // 5
        "ProcedureRecord.setReceiverKind(L)",                                // 5
    };
    // Calls with other prefixes are ignored, but within these prefixes the list must be complete:
    // an additional question to the tax-number service would also fail the comparison.
    EXPECT_EQ(callsWithPrefixes({"ProcessingObject.isPrintWanted", "Progress.", "TransferData.isAuthenticated",
                                 "TaxNumberService.", "Validator.", "ErrorCollector.set", "ProcedureRecord.set"}),
              expectedCalls);

    const std::vector<std::string> expectedLog = {
        "Beginne Verarbeitung von EUER-Verarbeitung",
        "NutzdatenTickets-Checks",
        "Beginne Verarbeitung von Allgemeiner Vorsatz-Check",
        "Beende Verarbeitung von Allgemeiner Vorsatz-Check",
        "Beginne Verarbeitung von Spezielle Vorsatz-Checks fuer die EUER",
        "Beende Verarbeitung von Spezielle Vorsatz-Checks fuer die EUER",
        "Beende Validierung: Keine Fehler gefunden",
        "Beginne Verarbeitung von Anreicherungen für die EUER",
        "Telenummer wird generiert",
        "Neuaufnahme einer Erklaerungssteuer",
        "Anreichern der Telenummer und der Rueckuebermittlungsdaten bei einer Erklaerungssteuer",
        "Beende Verarbeitung von Anreicherungen für die EUER",
        "Beende Verarbeitung von EUER-Verarbeitung",
    };
    // The expected texts serve as their own filter. Further lines may stand between them, while a
    // missing, repeated or displaced one is noticed.
    EXPECT_EQ(loggedTextsAmong({expectedLog.begin(), expectedLog.end()}), expectedLog);
    const auto lines = loggedLines();
    ASSERT_FALSE(lines.empty());
    // This looks at the unfiltered log: nothing may be written before the root's first line or
    // after its last.
    EXPECT_EQ(lines.front(), (check_test::Line{1, "Beginne Verarbeitung von EUER-Verarbeitung"}));
    EXPECT_EQ(lines.back(), (check_test::Line{1, "Beende Verarbeitung von EUER-Verarbeitung"}));
    // The block composite has no name and writes no boundary lines.
    for (const auto& line : lines) {
        EXPECT_NE(line.text, "Beginne Verarbeitung von ");
        EXPECT_NE(line.text, "Beende Verarbeitung von ");
    }

    // The validation step received the condition under its name.
    EXPECT_EQ(validator.conditionNames,
              (std::vector<std::string>{"Bescheid_gewuenscht", "RAVO_DV_Freigabedatum_pruefen"}));
    EXPECT_TRUE(validator.bescheidIsCheckBescheid);
    // CheckBescheid was really evaluated on the block and saw its "nein".
    EXPECT_FALSE(validator.bescheidAnswer);

    // What the enrichments left in the block.
    const ZALErklDaten& block = blockOf(*request, 0);
    const ZALIdentifier bufa = feld("Bundesfinanzamtsnummer"), druck = feld("6000027"), est = feld("0100070");
    EXPECT_EQ(block.getWert(&bufa), "1116");
    // The 13 digits 1116012345678 split into 11, 16, 0, 123 and 45678. The print form drops the
    // leading 11 and the 0 and joins the rest with slashes.
    EXPECT_EQ(block.getWert(&druck), "16/123/45678");
    EXPECT_EQ(block.getWert(&est), tele);
    // cleanBlock sets no StNr, so this value comes from the order-key enrichment.
    EXPECT_EQ(block.getStNr(), key);
    EXPECT_TRUE(collector.numberedFindings.empty());
}

// ---------------------------------------------------------------------------
// Folding of the codes across the tree.

struct BlockSpec {
    std::string ticket;
    Outcome outcome = Outcome::Keine;
    // Applied after cleanBlock has filled the block; the default changes nothing, so a ticket
    // alone describes a clean block.
    std::function<void(ZALErklDaten&)> edit = [](ZALErklDaten&) {};
};

// One request with its blocks and what must remain visible afterwards: the final code, and how far
// each part of the tree got.
struct FoldCase {
    std::string name;
    std::vector<BlockSpec> blocks;
    HostStatusCode expected;
    std::vector<std::string> validated;  // tickets check-all saw, in order
    // Compared with the keys of a map, so the tickets must be listed in sorted order, whatever the
    // order of the blocks.
    std::vector<std::string> enriched;   // tickets that received a TeleNummer
    // True also for a loop that a fatal code cut short, since its closing progress report is still
    // made.
    bool loopRan;
    // Errors and hints leave this true; a fatal code makes it false, because the request ends
    // before the last root step.
    bool receiverEnriched;
};

// A signature in the input counts as an error of an early check, but not as a fatal one: the block
// goes on to validation.
void setSignatur(ZALErklDaten& block) {
    const ZALIdentifier id = feld("6000021");
    block.addWert(&id, "signiert");
}

// The cases pin the folding of codes: a fatal code outranks errors, errors outrank hints, and
// hints outrank zero. With a hint in T1, an error in T2 and a hint in T3 the result is
// RAVO_GLOBAL_PRUEF_FEHLER, so the later hint does not lower it. Errors let the remaining blocks
// run. A fatal code ends the block, the loop and the request, so later tickets are missing from
// the validated and enriched lists.
const FoldCase kFoldCases[] = {
    {"CleanBlocksGiveZero", {{"T1"}, {"T2"}}, status::RAVO_OK, {"T1", "T2"}, {"T1", "T2"}, true, true},
    {"ErrorsInBlockOneDoNotStopBlockTwo",
     {{"T1", Outcome::Fehler}, {"T2"}},
     status::RAVO_GLOBAL_PRUEF_FEHLER,
     {"T1", "T2"},
     {"T1", "T2"},
     true,
     true},
    {"HintsThenNothingStayHints",
     {{"T1", Outcome::Hinweis}, {"T2"}},
     status::RAVO_GLOBAL_HINWEISE,
     {"T1", "T2"},
     {"T1", "T2"},
     true,
     true},
    {"HintsThenErrorsGiveErrors",
     {{"T1", Outcome::Hinweis}, {"T2", Outcome::Fehler}, {"T3", Outcome::Hinweis}},
     status::RAVO_GLOBAL_PRUEF_FEHLER,
     {"T1", "T2", "T3"},
     {"T1", "T2", "T3"},
     true,
     true},
    {"AnErrorOfAnEarlyCheckLetsTheBlockGoOn",
     {{"T1", Outcome::Keine, setSignatur}, {"T2"}},
     status::RAVO_GLOBAL_PRUEF_FEHLER,
     {"T1", "T2"},
     {"T1", "T2"},
     true,
     true},
    {"AFatalRequestCheckStopsBeforeTheLoop",
     {{"T1"}, {"T1"}},
     status::RAVO_GLOBAL_NUTZDATENTICKETS_NICHT_EINDEUTIG,
     {},
     {},
     false,
     false},
    // The block-count check reports no finding: a surplus block ends the request.
    {"TooManyBlocksEndTheRequestBeforeTheLoop",
     {{"T1"}, {"T2"}, {"T3"}, {"T4"}},
     status::RAVO_IO_READER_ZU_VIELE_NUTZDATENBLOCK_ELEMENTE,
     {},
     {},
     false,
     false},
    {"AFatalCheckEndsItsBlockTheLoopAndTheRequest",
     {{"T1", Outcome::Keine, [](ZALErklDaten& b) { b.addZusatzInfo("#!intern"); }}, {"T2"}},
     status::RAVO_IO_PARSE_FEHLER,
     {},
     {},
     true,
     false},
    {"AnInsertedFieldEndsTheBlockBeforeValidation",
     {{"T1"},
      {"T2", Outcome::Keine,
       [](ZALErklDaten& b) {
           // Here feld falls back to the path of the inserted field. T1 is already complete by
           // then, T2 stops before validation and T3 is never reached.
           const ZALIdentifier id = feld(kEingefuegtFeld);
           b.addWert(&id, "1");
       }},
      {"T3"}},
     status::RAVO_IO_READER_UNERWARTETE_ELEMENTE,
     {"T1"},
     {"T1"},
     true,
     false},
    {"AFailedValidationAfterErrorsKeepsTheFatalCode",
     {{"T1", Outcome::Fehler}, {"T2", Outcome::Scheitern}, {"T3"}},
     status::RAVO_GLOBAL_INTERNER_FEHLER,
     {"T1", "T2"},
     {"T1"},
     true,
     false},
    {"AnUnknownReceiverInBlockTwoEndsTheRequest",
     {{"T1", Outcome::Hinweis}, {"T2", Outcome::Keine, [](ZALErklDaten& b) { b.setEmpfaenger("4711"); }}},
     status::RAVO_GLOBAL_BUFANR_UNBEKANNT,
     {"T1"},
     {"T1"},
     true,
     false},
};

class EuerTreeFoldTest : public EuerTreeTest, public ::testing::WithParamInterface<FoldCase> {};

TEST_P(EuerTreeFoldTest, CodesFoldAcrossTheTree) {
    const FoldCase& c = GetParam();
    std::vector<std::unique_ptr<ZALErklDaten>> blocks;
    for (const BlockSpec& spec : c.blocks) {
        blocks.push_back(cleanBlock(spec.ticket));
        spec.edit(*blocks.back());
        // Two blocks with the same ticket share one entry, so a case with duplicate tickets cannot
        // script them differently.
        validator.outcomes[spec.ticket] = spec.outcome;
    }
    // Taken before the blocks are moved into the request, which leaves the vector without them.
    const auto count = static_cast<std::int64_t>(blocks.size());
    auto request = requestWith(std::move(blocks));
    // The limit of three lets each case but the one with four blocks past the block-count check.
    const auto tree = build(threeBlockInfo);
    // Cleared after building, so the counts below refer to this run alone.
    ravo::host::clearRecordedCalls();

    EXPECT_EQ(run(*tree, *request), c.expected);

    EXPECT_EQ(validator.checkedTickets, c.validated);
    std::vector<std::string> enriched;
    // teleNummern receives an entry when the enrichment draws a number, so its keys show which
    // blocks got beyond validation.
    for (const auto& entry : collector.teleNummern) enriched.push_back(entry.first);
    EXPECT_EQ(enriched, c.enriched);
    // The loop reports its end also when it stopped early.
    const std::string end = "Progress.report(30, " + std::to_string(count) + ", " + std::to_string(count) + ")";
    // For three blocks the text is "Progress.report(30, 3, 3)". It is expected once even if block
    // two was fatal, and not at all if a request check stopped the run before the loop.
    EXPECT_EQ(callsStartingWith(end).size(), c.loopRan ? 1U : 0U);
    // This call belongs to the receiver enrichment, the last root step, so its absence shows that
    // the request ended early.
    EXPECT_EQ(callsStartingWith("ProcedureRecord.setReceiverKind(L)").size(), c.receiverEnriched ? 1U : 0U);
}

INSTANTIATE_TEST_SUITE_P(Cases, EuerTreeFoldTest, ::testing::ValuesIn(kFoldCases),
                         [](const ::testing::TestParamInfo<FoldCase>& info) { return info.param.name; });

// A tree serves one processing call; a second tree for the next call starts
// from nothing.
TEST_F(EuerTreeTest, EachCallBuildsItsOwnTree) {
    // Both turns share the fixture's validator and use the ticket T1. Tickets have to be unique
    // within one request alone, so the second call must not treat T1 as a duplicate, and the
    // validator's list grows to two entries.
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        std::vector<std::unique_ptr<ZALErklDaten>> blocks;
        blocks.push_back(cleanBlock("T1"));
        auto request = requestWith(std::move(blocks));
        const auto tree = build(singleBlockInfo);
        EXPECT_EQ(run(*tree, *request), status::RAVO_OK);
    }
    EXPECT_EQ(validator.checkedTickets, (std::vector<std::string>{"T1", "T1"}));
}

}  // namespace
