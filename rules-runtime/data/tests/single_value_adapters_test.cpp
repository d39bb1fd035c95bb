/*
 * Exercises the adapters that hold one value per field, collect findings and log nothing. The
 * store is taken through its whole path: values go in by identifier, come back by lookup or
 * through an iterator in key order, and positions are turned into text. The result collector has
 * to keep findings in the order they were added, whatever their kind. The last test joins the
 * silent logger, the store and the validation logger to show that a silent trace does not even ask
 * for a field's position.
 */
#include "rules-runtime/data/SingleValueAdapters.h"
#include "rules-runtime/data/ValidationLogger.h"

#include "testing/FakeRuntime.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kavrelrules_54_0 {
namespace {

using runtime_test::TestIdentifier;

TEST(DatenImpl, KeepsTheFirstValueAndAnswersEmptyForTheRest) {
    DatenImpl daten;
    const TestIdentifier field("6000302", {1, 1}, 1);
    EXPECT_EQ(daten.getWert(&field), "");
    daten.addWert(&field, "erster");
    daten.addWert(&field, "zweiter");
    daten.addWert(nullptr, "nichts");
    EXPECT_EQ(daten.getWert(&field), "erster");
    EXPECT_EQ(daten.getWert(nullptr), "");
    // This identifier differs from the stored one only in its instance, -2 instead of 1, so the
    // lookup has to miss: the instance is part of the key.
    EXPECT_EQ(daten.getWert(std::make_unique<TestIdentifier>("6000302", std::vector<int>{1, 1}, -2).get()), "");
}

TEST(DatenImpl, IteratesInKeyOrder) {
    DatenImpl daten;
    const TestIdentifier b("B", {1}), a2("A", {2}), a1u("A", {1}, 3), a1("A", {1});
    for (const TestIdentifier* id : {&b, &a2, &a1u, &a1}) daten.addWert(id, id->getName());
    const std::unique_ptr<IDatenIterator> it(daten.createIterator());
    std::vector<RtExternalIdentifier> seen;
    for (; it->hasNext(); it->next()) {
        seen.emplace_back(it->getIdentifier());
        EXPECT_EQ(it->getWert(), it->getIdentifier().getName());
    }
    // The name ranks before the instance and the instance before the indices: A[2] without
    // instance (-2) precedes A[1] with instance 3, and B follows both although its instance is
    // lower.
    EXPECT_EQ(seen, (std::vector<RtExternalIdentifier>{{"A", {1}, -2}, {"A", {2}, -2}, {"A", {1}, 3}, {"B", {1}, -2}}));
    // The loop has left the iterator at its end, where moving on or reading must raise instead of
    // repeating the last entry.
    EXPECT_THROW(it->next(), std::runtime_error);
    EXPECT_THROW((void)it->getIdentifier(), std::runtime_error);
    EXPECT_THROW((void)it->getWert(), std::runtime_error);

    const std::unique_ptr<IDatenIterator> empty(DatenImpl().createIterator());
    EXPECT_FALSE(empty->hasNext());
}

// With fewer indices than parts, the first part takes the first index, the last part the last one,
// and those between show empty brackets. The leading slash in "/EUER/6000017" yields an empty
// first part, which therefore takes the 1.
TEST(DatenImpl, FormatsThePositionOfAField) {
    const struct {
        TestIdentifier field;
        const char* text;
    } cases[] = {
        {{"6000017", {1}}, "/[]/6000017[1]"},
        {{"6000017", {1, 7}}, "/[]/6000017[1]"},  // a name of one part shows its first index
        {{"A/B/C", {1, 2, 3}, 4}, "/[4]/A[1]/B[2]/C[3]"},
        {{"A/B/C", {1, 3}, 4}, "/[4]/A[1]/B[]/C[3]"},  // indices by part only when there is one per part
        {{"A/B", {5, 6}, 0}, "/[0]/A[5]/B[6]"},
        {{"/EUER/6000017", {1, 1}}, "/[]/[1]/EUER[]/6000017[1]"},
    };
    const DatenImpl daten;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(daten.formatPfad(&c.field), c.text);
    }
    EXPECT_EQ(daten.formatPfad(nullptr), "");
    // A null field gives empty text, but a field without any index has nothing to show in its
    // brackets and raises.
    const TestIdentifier noIndices("6000017", {});
    EXPECT_THROW((void)daten.formatPfad(&noIndices), std::runtime_error);
}

TEST(ErgebnisFacade, CollectsEveryFindingInOrder) {
    ErgebnisFacade facade;
    const TestIdentifier field("/EUER/6000017", {1, 2}, 3);
    facade.addFehler("formalePruefung", "wertZuLang", field, "zu lang");
    facade.addHinweis("/EUER/R", "600003", field, "Hinweis");
    EXPECT_EQ(facade.getFehlerAnzahl(), 2);  // entries of every kind
    facade.addInfo("/EUER/R", "600004", field, "Info");
    // No entry carries the text "egal", yet all three are counted: the argument does not narrow
    // the count.
    EXPECT_EQ(facade.getEntryCount("egal"), 3);

    const std::vector<ErgebnisEintrag> results = facade.getResults();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].ruleNumber, "wertZuLang");
    EXPECT_EQ(results[0].kind, ErgebnisEintrag::KIND_FEHLER);
    EXPECT_EQ(results[0].rulePath, "formalePruefung");
    EXPECT_EQ(results[0].message, "zu lang");
    EXPECT_EQ(results[0].field, RtInternalIdentifier("/EUER/6000017", {1, 2}, 3));
    EXPECT_EQ(results[1].kind, ErgebnisEintrag::KIND_HINWEIS);
    EXPECT_EQ(results[2].kind, ErgebnisEintrag::KIND_INFO);
}

TEST(LoggerImpl, IsSilentSoTheRuleTraceWritesNothing) {
    LoggerImpl silent;
    EXPECT_FALSE(silent.isTraceEnabled() || silent.isDebugEnabled() || silent.isInfoEnabled() ||
                 silent.isWarnEnabled() || silent.isErrorEnabled() || silent.isFatalEnabled());
    ValidationLogger logger(&silent);
    EXPECT_EQ(logger.startTimer(), ValidationLogger::TimePoint());
    DatenImpl daten;
    const TestIdentifier noIndices("X", {});
    // The position would raise; with the logger silent it is never asked for.
    EXPECT_NO_THROW(logger.ruleFired("r", noIndices, &daten));
}

}  // namespace
}  // namespace kavrelrules_54_0
