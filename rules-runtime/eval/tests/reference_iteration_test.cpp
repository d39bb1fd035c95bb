// The expansion of field references into identifiers: narrowing to the data,
// the first identifier, and the row-by-row walk over several references.

#include "EvalTestSupport.h"
#include "rules-runtime/eval/FieldResolution.h"
#include "rules-runtime/eval/ReferenceIteration.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace kavrelrules_54_0 {
namespace {

using Vectors = std::vector<std::vector<int>>;

// Expands field references and compares the resulting index vectors, whose first element is the
// instance and whose others are the levels. A ReferenceIteration is walked through cursors from
// begin(), so it can be walked repeatedly, and capLevels narrows later walks to the data. A
// MultiReferenceIteration instead holds its own position: next() moves it through the references
// of a row and on to the next row, and an identifier with an empty name marks the end.
Vectors walk(const ReferenceIteration& ref) {
    Vectors out;
    for (ReferenceCursor cursor = ref.begin(); cursor.hasNext();) out.push_back(cursor.next().fullIndices());
    return out;
}

class ReferenceIterationTest : public ::testing::Test, public eval_test::RunFixture {
protected:
    // Three rows exist, so a range of 1 to 99 has something to be narrowed to.
    ReferenceIterationTest() {
        for (const int row : {1, 2, 3}) store("6000020", {1, row}, -2, "1");
    }
    // Instance -2 and level 1 are fixed and only the row is a range, which makes 1 * 99 = 99
    // vectors before capping. The flag decides whether the name counts as a field key or as a
    // path.
    static FieldRef rows(int nameKind) {
        return FieldRefBuilder()
            .setName("6000020")
            .setFlag(nameKind == FieldRef::NAME_FIELD_KEY)
            .setFirst(-2)
            .addIndex(1)
            .addRange(1, 99)
            .build();
    }
};

TEST_F(ReferenceIterationTest, FieldKeyRowsAreCappedAtTheRowCount) {
    ReferenceIteration ref(rows(FieldRef::NAME_FIELD_KEY), IterationState({-2, 1, 1}));
    EXPECT_EQ(ref.count(), 99);
    EXPECT_TRUE(ref.capLevels(context, 1));
    // capLevels changes the walk, not the count, so count() must not be taken as the number of
    // identifiers afterwards.
    EXPECT_EQ(ref.count(), 99);  // counted as made
    EXPECT_EQ(walk(ref), (Vectors{{-2, 1, 1}, {-2, 1, 2}, {-2, 1, 3}}));
    EXPECT_EQ(ref.firstIdentifier(), RtInternalIdentifier("6000020", {1, 1}, -2));
}

TEST_F(ReferenceIterationTest, PathReferencesAreCappedAtTheLevelSize) {
    ReferenceIteration ref(rows(FieldRef::NAME_PATH), IterationState({-2, 1, 1}));
    EXPECT_TRUE(ref.capLevels(context, 1));
    // Rows are no level of the context: the level of index 1 holds only 1.
    EXPECT_EQ(walk(ref), (Vectors{{-2, 1, 1}}));
    // Both levels are fixed numbers, so there is no range to narrow and capLevels answers false.
    ReferenceIteration fixed(FieldRefBuilder().setName("6000017").setFirst(-2).addIndex(1).addIndex(1).build(),
                             IterationState());
    EXPECT_FALSE(fixed.capLevels(context, 0));
}

TEST_F(ReferenceIterationTest, CopiesWalkOnTheirOwn) {
    ReferenceIteration ref(rows(FieldRef::NAME_FIELD_KEY), IterationState({-2, 1, 1}));
    // Copied before the capping, so the copy keeps all 99 rows.
    ReferenceIteration copy(ref);
    ref.capLevels(context, 1);
    EXPECT_EQ(walk(copy).size(), 99u);
    // Moved after the capping, so the narrowed range of 3 rows goes along.
    ReferenceIteration moved(std::move(ref));
    EXPECT_EQ(walk(moved).size(), 3u);
}

TEST_F(ReferenceIterationTest, ReferenceThatDenotesNothingHasNoFirstIdentifier) {
    // The range 5 to 4 is empty. Building the iteration is allowed; only asking for its first
    // identifier raises.
    const ReferenceIteration empty(FieldRefBuilder().setName("6000020").setFirst(-2).addIndex(1).addRange(5, 4).build(),
                                   IterationState());
    EXPECT_THROW(empty.firstIdentifier(), std::runtime_error);
}

TEST_F(ReferenceIterationTest, IdentifierWalkHasOneVector) {
    // An iteration made from a finished identifier counts as a field key and yields just that
    // identifier.
    const ReferenceIteration one(RtInternalIdentifier("6000020", {1, 2}, -2), IterationState());
    EXPECT_TRUE(one.isFieldKey());
    EXPECT_EQ(walk(one), (Vectors{{-2, 1, 2}}));
}

TEST_F(ReferenceIterationTest, NextIntoRewritesOneIdentifierAsNextBuildsThem) {
    // The cases mix key, path, column text and templates with ranges and negative index codes, so
    // each part of an identifier that nextInto may have to rewrite occurs.
    const FieldRef cases[] = {
        rows(FieldRef::NAME_FIELD_KEY),
        FieldRefBuilder().setName("f").setFirst(-2).addIndex(-6).addRange(1, 3).setPathText("Spalte").build(),
        FieldRefBuilder(rows(FieldRef::NAME_PATH)).setTemplate("\"Wort\"").build(),
        FieldRefBuilder().setName("g").setFirst(-1).addRange(1, 2).addIndex(-4).setTemplate("Key@-2@e").build(),
    };
    for (const FieldRef& ref : cases) {
        // This local name hides the helper walk() inside the loop.
        const ReferenceIteration walk(ref, IterationState({-2, 1, 1}, "X"));
        std::vector<RtInternalIdentifier> built;
        for (ReferenceCursor cursor = walk.begin(); cursor.hasNext();) built.push_back(cursor.next());
        // An empty walk would let the comparison below pass without comparing anything.
        ASSERT_FALSE(built.empty());
        // One identifier that held another field before the walk.
        RtInternalIdentifier id("/EUER/Gruppe/Feld", {4, 5, 6, 7}, 9, "alter Text",
                                SemanticIndexSpec(std::string("Z")));
        std::size_t k = 0;
        for (ReferenceCursor cursor = walk.begin(); cursor.hasNext(); ++k) {
            cursor.nextInto(id);
            ASSERT_LT(k, built.size());
            EXPECT_EQ(id, built[k]);
            EXPECT_EQ(id.getText(), built[k].getText());
            // Rewriting in place has to renew the hash too, or equal identifiers would hash
            // differently.
            EXPECT_EQ(id.hashValue(), built[k].hashValue());
        }
        EXPECT_EQ(k, built.size());
        ReferenceCursor done = walk.begin();
        while (done.hasNext()) done.nextInto(id);
        // Past the end nextInto raises, unlike MultiReferenceIteration::next(), which returns an
        // empty name.
        EXPECT_THROW(done.nextInto(id), std::runtime_error);
    }
}

TEST_F(ReferenceIterationTest, MultiReferenceWalksRowByRow) {
    const FieldRef leading = FieldRefBuilder().setName("6000020").setFirst(-2).addRange(1, 2).build();
    const FieldRef a = FieldRefBuilder().setName("a").setFirst(-2).addIndex(1).addRange(1, 2).build();
    const FieldRef b = FieldRefBuilder().setName("b").setFirst(-2).addIndex(1).addRange(1, 2).build();
    MultiReferenceIteration multi(leading, {a, b}, IterationState());
    // Counts the rows of the leading reference, not the identifiers: 2 rows with 2 references of 2
    // vectors each give 8.
    EXPECT_EQ(multi.count(), 2);
    std::vector<std::string> names;
    Vectors vectors;
    for (RtInternalIdentifier id = multi.next(); !id.getName().empty(); id = multi.next()) {
        names.push_back(id.getName());
        vectors.push_back(id.fullIndices());
    }
    // Within a row each reference is walked to its end before the next one starts, and then the
    // whole sequence repeats for the second row.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "a", "b", "b", "a", "a", "b", "b"}));
    EXPECT_EQ(vectors.front(), (std::vector<int>{-2, 1, 1}));
    EXPECT_EQ(vectors[4], (std::vector<int>{-2, 2, 1}));  // the second row fixes level 1 to 2
    // Once ended it stays ended; further calls neither raise nor start over.
    EXPECT_TRUE(multi.next().getName().empty());
    EXPECT_TRUE(multi.next().getName().empty());
}

TEST_F(ReferenceIterationTest, AdvanceRowSkipsTheRestOfTheRow) {
    const FieldRef leading = FieldRefBuilder().setName("6000020").setFirst(-2).addRange(1, 2).build();
    const FieldRef a = FieldRefBuilder().setName("a").setFirst(-2).addIndex(1).addRange(1, 2).build();
    MultiReferenceIteration multi(leading, {a}, IterationState());
    EXPECT_EQ(multi.next().fullIndices(), (std::vector<int>{-2, 1, 1}));
    // Drops {-2, 1, 2}, the remaining vector of the first row.
    EXPECT_TRUE(multi.advanceRow());
    EXPECT_EQ(multi.next().fullIndices(), (std::vector<int>{-2, 2, 1}));
    // The copy takes over the current position and then moves independently, so both yield {-2, 2,
    // 2} next.
    MultiReferenceIteration copy(multi);
    EXPECT_EQ(copy.next().fullIndices(), (std::vector<int>{-2, 2, 2}));
    EXPECT_EQ(multi.next().fullIndices(), (std::vector<int>{-2, 2, 2}));
    // There is no third row; the failed advance leaves the iteration at its end.
    EXPECT_FALSE(multi.advanceRow());
    EXPECT_TRUE(multi.next().getName().empty());
}

}  // namespace
}  // namespace kavrelrules_54_0
