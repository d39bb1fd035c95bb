// The controller's test whether the values of the current repetition repeat
// in another one, and the cache it fills once per rule.

#include "EvalTestSupport.h"
#include "rules-runtime/eval/MainValidatorController.h"
#include "rules-runtime/eval/RepetitionNotUniqueErrorCache.h"
#include "rules-runtime/formats/FormatDefinitionZahl.h"
#include "rules-runtime/meta/GeneratedTables.h"

#include <gtest/gtest.h>

#include <vector>

namespace kavrelrules_54_0 {
namespace {

TEST(RepetitionNotUniqueErrorCache, RecordsPartnersBothWays) {
    RepetitionNotUniqueErrorCache cache;
    cache.addPair({-2, 1, 1}, {-2, 1, 2});
    cache.addPair({-2, 1, 5}, {-2, 1, 5});
    EXPECT_TRUE(cache.contains({-2, 1, 1}));
    EXPECT_TRUE(cache.contains({-2, 1, 2}));
    EXPECT_FALSE(cache.contains({-2, 1, 3}));
    EXPECT_EQ(cache.partnersOf({-2, 1, 5})->size(), 1u);
    EXPECT_EQ(cache.partnersOf({-2, 1, 2})->size(), 2u);
    cache.setFilled();
    cache.clear();
    EXPECT_FALSE(cache.isFilled());
    EXPECT_FALSE(cache.contains({-2, 1, 1}));
}

// Rows of a text field "Bez" and a number field "Betrag".
class UniquenessTest : public ::testing::Test, public eval_test::RunFixture {
protected:
    UniquenessTest()
        : money(ZahlFormatBeschreibung{1, 1, 0, 12, 2, -1, -1, 4, -1, 15, 1, "", ""}),
          controller(&ergebnis, &context, &logger, &parameters, &meta, nullptr) {
        meta.addField("Bez", "/EUER/AnlEUR/Zeilen/Bez", {1, 99});
        meta.addField("Betrag", "/EUER/AnlEUR/Zeilen/Betrag", {1, 99}).format = &money;
        refs = {FieldRefBuilder().setName("Bez").setFlag(true).setFirst(-2).addIndex(1).addIndex(-1).build(),
                FieldRefBuilder().setName("Betrag").setFlag(true).setFirst(-2).addIndex(1).addIndex(-1).build()};
    }
    // The answers of the rows 1 to n, with one cache for all of them as a rule keeps it.
    std::vector<TruthValue> answers(int rows) {
        RepetitionNotUniqueErrorCache cache;
        std::vector<TruthValue> out;
        for (int row = 1; row <= rows; ++row) {
            TruthValue value = -1;
            controller.repetitionNotUnique(value, IterationState({-2, 1, row}), refs, {}, cache, -1);
            out.push_back(value);
        }
        return out;
    }

    FormatDefinitionZahl money;
    MainValidatorController controller;
    std::vector<FieldRef> refs;
};

TEST_F(UniquenessTest, RepeatedRowsAreFound) {
    const char* rows[][2] = {{"A", "1"}, {"A", "1"}, {"B", "1"}};
    for (int row = 1; row <= 3; ++row) {
        store("Bez", {1, row}, -2, rows[row - 1][0]);
        store("Betrag", {1, row}, -2, rows[row - 1][1]);
    }
    context.indexIdentifiers();
    EXPECT_EQ(answers(3), (std::vector<TruthValue>{TRUTH_TRUE, TRUTH_TRUE, TRUTH_FALSE}));
}

TEST_F(UniquenessTest, MissingSlotsCountOnlyBesideAGivenOne) {
    store("Bez", {1, 1}, -2, "A");
    store("Bez", {1, 2}, -2, "A");
    store("6000017", {1, 3}, -2, "x");  // a third row of the run, with neither field
    store("6000017", {1, 4}, -2, "x");
    context.indexIdentifiers();
    // (A, missing) twice: equal with a reservation, so both rows repeat; rows
    // with every slot missing take no part.
    EXPECT_EQ(answers(4), (std::vector<TruthValue>{TRUTH_TRUE, TRUTH_TRUE, TRUTH_FALSE, TRUTH_FALSE}));

    RepetitionValueTuple a;
    a.texts = {std::string("A")};
    a.numbers = {std::nullopt};
    TruthValue same = -1;
    controller.compareValueTuples(same, a, a);
    EXPECT_EQ(same, TRUTH_TRUE_WITH_RESERVATION);
    RepetitionValueTuple none;
    none.texts = {std::nullopt};
    none.numbers = {std::nullopt};
    controller.compareValueTuples(same, none, none);
    EXPECT_EQ(same, TRUTH_FALSE);
}

TEST_F(UniquenessTest, RowWithAFormalErrorTakesNoPart) {
    store("Bez", {1, 1}, -2, "A");
    store("Betrag", {1, 1}, -2, "1");
    store("Bez", {1, 2}, -2, "A");
    store("Betrag", {1, 2}, -2, "1");
    reject("Betrag", {1, 2}, -2);
    context.indexIdentifiers();
    EXPECT_EQ(answers(2), (std::vector<TruthValue>{TRUTH_FALSE, TRUTH_FALSE}));
}

TEST_F(UniquenessTest, LevelsOutsideTheStateRaise) {
    RepetitionNotUniqueErrorCache cache;
    TruthValue value = -1;
    EXPECT_THROW(controller.repetitionNotUnique(value, IterationState({-2, 1, 1}), refs, {5}, cache, -1),
                 std::runtime_error);
    EXPECT_THROW(controller.repetitionNotUnique(value, IterationState({-2, 1, 1}), refs, {0}, cache, -1),
                 std::runtime_error);
}

}  // namespace
}  // namespace kavrelrules_54_0
