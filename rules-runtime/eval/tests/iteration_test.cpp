// Repetition iteration: the order of the walk, bounds and restriction, the
// existence test of large spaces, filters and value-list levels.

#include "rules-runtime/eval/ExistenceIndex.h"
#include "rules-runtime/eval/Iteration.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {
namespace {

using Vectors = std::vector<std::vector<int>>;

// Keeps only the indices of each state, so a test that cares about values or outer states has to
// drive a cursor itself. An iteration that yields nothing gives an empty list, while one without
// levels gives a list holding one empty vector.
Vectors walk(const Iteration& iteration) {
    Vectors out;
    for (IterationCursor cursor = iteration.begin(); cursor.hasNext();) out.push_back(cursor.next().getIndices());
    return out;
}

TEST(IterationWalk, LastLevelTurnsFastest) {
    struct Case {
        std::vector<int> lower, upper;
        Vectors expected;
    };
    // In the three-level case, {1, 1, 6} is followed by {1, 2, 5}: the last level has run out, so
    // it returns to 5 while the middle one advances, giving 2 * 2 * 2 = 8 vectors.
    const Case cases[] = {
        {{-2, 1, 1}, {-2, 1, 3}, {{-2, 1, 1}, {-2, 1, 2}, {-2, 1, 3}}},
        {{1, 1}, {2, 2}, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}},
        // Every deeper level starts again at its own lower bound.
        {{1, 1, 5},
         {2, 2, 6},
         {{1, 1, 5}, {1, 1, 6}, {1, 2, 5}, {1, 2, 6}, {2, 1, 5}, {2, 1, 6}, {2, 2, 5}, {2, 2, 6}}},
        {{3, 1, 1}, {5, 1, 1}, {{3, 1, 1}, {4, 1, 1}, {5, 1, 1}}},
        {{-2, 1, 1}, {-2, 1, 1}, {{-2, 1, 1}}},
        {{1, 3}, {2, 2}, {}},  // upper below lower: nothing at all
        {{}, {}, {{}}},        // no levels: one empty vector, once
    };
    for (const Case& c : cases) EXPECT_EQ(walk(Iteration(c.lower, c.upper)), c.expected);
}

TEST(IterationWalk, ExhaustedCursorRaisesNoSuchElement) {
    const Iteration iteration({-2, 1}, {-2, 1});
    IterationCursor cursor = iteration.begin();
    cursor.next();
    ASSERT_FALSE(cursor.hasNext());
    // The inner catch checks the message and throws again, because EXPECT_THROW needs the
    // exception to leave the block.
    EXPECT_THROW(
        {
            try {
                cursor.next();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "NoSuchElement");
                throw;
            }
        },
        std::runtime_error);
}

TEST(IterationWalk, FirstStateFallsBackToTheLowerBounds) {
    EXPECT_EQ(Iteration({-2, 1, 4}, {-2, 1, 9}).firstState().getIndices(), (std::vector<int>{-2, 1, 4}));
    // Level 1 runs from 5 down to 4, so a walk would yield nothing, yet firstState still gives the
    // lower bounds, with an empty value.
    const IterationState empty = Iteration({-2, 5, 1}, {-2, 4, 1}).firstState();
    EXPECT_EQ(empty.getIndices(), (std::vector<int>{-2, 5, 1}));
    EXPECT_EQ(empty.value(), "");
    // A value-list level without values: its entry becomes 1.
    EXPECT_EQ(Iteration({-2, -6, 1}, {-2, -6, 1}).firstState().getIndices(), (std::vector<int>{-2, 1, 1}));
}

TEST(IterationBounds, RestrictToFixesLevelsAfterTheInstanceLevel) {
    Iteration iteration({-2, 1, 1}, {-2, 1, 3});
    // Entry k applies to level k + 1, and a 0 leaves its level as it is: here level 1 keeps its
    // bounds and level 2 is fixed at 2.
    EXPECT_TRUE(iteration.restrictTo({0, 2}));
    EXPECT_EQ(walk(iteration), (Vectors{{-2, 1, 2}}));

    Iteration outside({-2, 1, 1}, {-2, 1, 3});
    EXPECT_FALSE(outside.restrictTo({5}));
    // The 2 lies within 1..3 and is applied before the 7 is found outside 1..3. A false result can
    // therefore leave the iteration changed.
    Iteration partly({-2, 1, 1}, {-2, 3, 3});
    EXPECT_FALSE(partly.restrictTo({2, 7}));
    EXPECT_EQ(partly.lower(), (std::vector<int>{-2, 2, 1}));  // the level fixed before stays fixed
}

TEST(IterationBounds, LevelsBeyondTheIterationRaise) {
    Iteration iteration({-2, 1, 1}, {-2, 1, 3});
    // Levels count from 0, so three levels end at 2. The third entry would fall on level 3, and
    // that raises even though the entry is 0.
    EXPECT_THROW(iteration.restrictTo({0, 0, 0}), std::runtime_error);
    EXPECT_THROW(iteration.fixLevel(3, 1), std::runtime_error);
    EXPECT_THROW(iteration.capUpper(7, 1), std::runtime_error);
    EXPECT_THROW(iteration.setLower(3, 1), std::runtime_error);
    EXPECT_THROW(Iteration({1, 1}, {1}), std::runtime_error);
    EXPECT_THROW(IterationState({-2, 1}).index(2), std::runtime_error);
    EXPECT_THROW(IterationState().lastIndex(), std::runtime_error);
}

TEST(IterationBounds, CapUpperLowersOnlyRanges) {
    Iteration iteration({-2, 1, 1}, {-2, 1, 99});
    EXPECT_FALSE(iteration.capUpper(1, 0));   // fixed level
    EXPECT_FALSE(iteration.capUpper(2, 99));  // not lower
    // The cap of 0 is lifted to the lower bound 1, so 1..99 shrinks to the single row 1 instead of
    // becoming empty.
    EXPECT_TRUE(iteration.capUpper(2, 0));    // never below the lower bound
    EXPECT_EQ(iteration.upper(), (std::vector<int>{-2, 1, 1}));
    // The size is the product of the level widths: 3 * 0 = 0 here, 3 * 5 = 15 below.
    EXPECT_EQ(Iteration({1, 1}, {3, 0}).size(), 0);
    EXPECT_EQ(Iteration({1, 1}, {3, 5}).size(), 15);
}

TEST(IterationExistence, InstalledOnlyAboveOneHundredVectors) {
    ExistenceIndex index;
    // 1 * 10 * 10 is exactly 100 and is still refused; 1 * 10 * 11 = 110 is accepted. The
    // iteration keeps the address it was given, so the index has to outlive its use.
    Iteration hundred({-2, 1, 1}, {-2, 10, 10});
    EXPECT_FALSE(hundred.installExistenceIndex(&index));
    EXPECT_EQ(hundred.existenceIndex(), nullptr);
    Iteration more({-2, 1, 1}, {-2, 10, 11});
    EXPECT_TRUE(more.installExistenceIndex(&index));
    EXPECT_EQ(more.existenceIndex(), &index);
}

TEST(IterationExistence, SkipsAdvancedValuesWithoutDataButNotTheFirstDescent) {
    ExistenceIndex index;
    index.registerIdentifier(RtInternalIdentifier("f", {1, 1}, -2));
    index.registerIdentifier(RtInternalIdentifier("f", {1, 4}, -2));
    index.registerIdentifier(RtInternalIdentifier("f", {3, 2}, -2));
    // 99 * 99 vectors are enough for the index to be accepted. After row 1, rows 2 and 3 are
    // skipped for 4, and level-1 value 2 is skipped for 3. {-2, 3, 1} then appears although only
    // {3, 2} was registered, so a visited vector is no proof of data.
    Iteration iteration({-2, 1, 1}, {-2, 99, 99});
    ASSERT_TRUE(iteration.installExistenceIndex(&index));
    // (-2, 1, 1) is the untested first descent; afterwards only existing
    // prefixes are visited, and a new level-1 value descends untested to row 1.
    EXPECT_EQ(walk(iteration), (Vectors{{-2, 1, 1}, {-2, 1, 4}, {-2, 3, 1}, {-2, 3, 2}}));
}

class RejectOdd : public IterationFilter {
public:
    bool admissible(const IterationState& state) const override { return state.lastIndex() % 2 == 0; }
};

class RejectAll : public IterationFilter {
public:
    bool admissible(const IterationState&) const override { return false; }
};

TEST(IterationFilter, KeepsOnlyAdmittedVectors) {
    RejectOdd odd;
    EXPECT_EQ(walk(Iteration({-2, 1}, {-2, 5}, &odd, nullptr)), (Vectors{{-2, 2}, {-2, 4}}));
    RejectAll all;
    const Iteration none({-2, 1, 3}, {-2, 1, 9}, &all, nullptr);
    EXPECT_FALSE(none.begin().hasNext());
    // firstState does not ask the filter: it gives the lower bounds even where every vector is
    // rejected.
    EXPECT_EQ(none.firstState().getIndices(), (std::vector<int>{-2, 1, 3}));
}

TEST(IterationValueLevel, RunsOverItsValueText) {
    // With a text set, the level counts as one step and keeps -6 in the indices; the text itself
    // is read through value().
    Iteration iteration({-2, -6, 1}, {-2, -6, 2});
    iteration.setValueText("X");
    IterationCursor cursor = iteration.begin();
    const IterationState first = cursor.next();
    EXPECT_EQ(first.getIndices(), (std::vector<int>{-2, -6, 1}));
    EXPECT_EQ(first.value(), "X");
    EXPECT_EQ(cursor.next().getIndices(), (std::vector<int>{-2, -6, 2}));
    EXPECT_FALSE(cursor.hasNext());
}

// Admits even last indices, and only when it is shown the iteration's outer state.
class EvenWithOuter : public IterationFilter {
public:
    // The outer state is compared by address, so an equal copy would not be admitted, and the
    // object must outlive the filter.
    explicit EvenWithOuter(const IterationState* outer) : outer_(outer) {}
    bool admissible(const IterationState& state) const override {
        return state.outer() == outer_ && state.lastIndex() % 2 == 0;
    }

private:
    const IterationState* outer_;
};

TEST(IterationWalk, CurrentAndStepWalkAsNextDoes) {
    const IterationState outer({-2, 8});
    EvenWithOuter even(&outer);
    Iteration valueLevel({-2, -6, 1}, {-2, -6, 3});
    valueLevel.setValueText("X");
    // The array holds copies, so the value text has to be set before this point.
    const Iteration cases[] = {
        Iteration({1, 1}, {2, 3}),
        Iteration({-2, 1}, {-2, 6}, &even, &outer),
        valueLevel,
        Iteration({1, 3}, {2, 2}),
    };
    for (const Iteration& iteration : cases) {
        std::vector<IterationState> byNext;
        for (IterationCursor cursor = iteration.begin(); cursor.hasNext();) byNext.push_back(cursor.next());
        std::size_t k = 0;
        for (IterationCursor cursor = iteration.begin(); cursor.hasNext(); cursor.step(), ++k) {
            // The reference is used only before the loop's step moves the cursor on.
            const IterationState& state = cursor.current();
            // Stops a walk that runs too long before byNext is read past its end; the count after
            // the loop catches one that ends early.
            ASSERT_LT(k, byNext.size());
            EXPECT_EQ(state.getIndices(), byNext[k].getIndices());
            EXPECT_EQ(state.value(), byNext[k].value());
            EXPECT_EQ(state.outer(), nullptr);  // the filter's outer state is not handed out
        }
        EXPECT_EQ(k, byNext.size());
    }
    // If the filter had not been shown the outer state, both walks would be empty and still agree,
    // so the expected vectors are spelled out here.
    EXPECT_EQ(walk(cases[1]), (Vectors{{-2, 2}, {-2, 4}, {-2, 6}}));

    // The last level runs from 3 to 2, so this cursor is exhausted from the start and both calls
    // must raise.
    IterationCursor done = cases[3].begin();
    EXPECT_THROW(done.current(), std::runtime_error);
    EXPECT_THROW(done.step(), std::runtime_error);
}

}  // namespace
}  // namespace kavrelrules_54_0
