// The short way of the walks over held rows gives what the walk it stands
// for gives: for references of every shape at states of every kind, either
// it declines (and the caller walks as usual), or it yields the identifiers,
// the size of the range as made and the narrowing that the walk narrowed to
// the data and restricted to the held rows yields. The held rows' cache of
// field names answers by the name asked, not by where it stands.

#include "EvalTestSupport.h"
#include "rules-runtime/eval/FieldRef.h"
#include "rules-runtime/eval/FieldResolution.h"
#include "rules-runtime/eval/HeldRowWalk.h"
#include "rules-runtime/eval/MainValidatorController.h"
#include "rules-runtime/eval/ReferenceIteration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kavrelrules_54_0 {
namespace {

std::vector<int> rowsIn(const RowMask& rows) {
    std::vector<int> out;
    for (int r = rows.next(0); r != 0; r = rows.next(r)) out.push_back(r);
    return out;
}

// The identifier in full: name, instance, indices, column and whether it has a semantic index.
std::string describe(const RtInternalIdentifier& id) {
    std::string out = id.getName() + "@" + std::to_string(id.getUsb());
    for (const int index : id.getIndices()) out += "@" + std::to_string(index);
    return out + "|" + id.getText() + (id.getSpec().isNone() ? "" : "|semantic");
}

class HeldRowWalkTest : public ::testing::Test, public eval_test::RunFixture {
protected:
    HeldRowWalkTest() : controller(&ergebnis, &context, &logger, &parameters, &meta, nullptr) {
        for (const int row : {1, 3, 40}) store("6000020", {1, row}, -2, "5");
        store("6000017", {1, 1}, -2, "1");
        store("6500002", {1, 2}, 7, "4");
        store("6500002", {1, 9}, 8, "4");
        reject("6000020", {1, 12}, -2);
        context.indexIdentifiers();
    }

    // What the walk yields, narrowed and restricted to the held rows; empty
    // with held false when it walks its bounds instead.
    struct Walked {
        bool held = false;
        std::vector<std::string> ids;
        std::int64_t positions = 0;
        bool lowered = false;
    };
    Walked walk(const FieldRef& ref, const IterationState& state) {
        Walked out;
        ReferenceWalk walk(ref, state);
        out.positions = walk.count();
        out.lowered = controller.capReferenceLevels(walk);
        out.held = walk.restrictToHeldRows(context);
        RtInternalIdentifier id("", {}, INDEX_NO_INSTANCE);
        for (ReferenceWalk::Cursor cursor = walk.begin(); cursor.hasNext();) {
            cursor.nextInto(id);
            out.ids.push_back(describe(id));
        }
        return out;
    }

public:
    MainValidatorController controller;
};

TEST_F(HeldRowWalkTest, GivesWhatTheWalkOverHeldRowsGives) {
    struct Case {
        const char* what;
        FieldRef ref;
        std::vector<int> state;
        bool shortWay;
    };
    const auto rows = [](const char* name, int instance, int occurrence, int from, int to) {
        FieldRefBuilder builder;
        builder.setName(name).setFlag(true).setFirst(instance).addIndex(occurrence);
        if (from == to) {
            builder.addIndex(from);
        } else {
            builder.addRange(from, to);
        }
        return builder.build();
    };
    const Case cases[] = {
        {"all rows of the main form", rows("6000020", -2, 1, 1, 99), {}, true},
        {"rows from 2, the rejected row among them", rows("6000020", -2, 1, 2, 99), {}, true},
        {"a range below the row count", rows("6000020", -2, 1, 1, 20), {}, true},
        {"a range ending at the row count", rows("6000020", -2, 1, 1, 40), {}, true},
        {"a range past the row count, from above it", rows("6000020", -2, 1, 60, 99), {}, true},
        {"an occurrence without data", rows("6000020", -2, 2, 1, 99), {}, true},
        {"the state's instance", rows("6500002", -1, 1, 1, 99), {1, 1, 1}, true},
        {"the other instance", rows("6500002", -1, 1, 1, 99), {2, 1, 1}, true},
        {"the state's occurrence", rows("6500002", 1, -1, 1, 99), {1, 1, 1}, true},
        {"the state's row", rows("6000020", -2, 1, -1, -1), {-2, 1, 3}, true},
        {"a fixed row without a value", rows("6000020", -2, 1, 2, 2), {}, true},
        {"a fixed row with a value", rows("6000020", -2, 1, 40, 40), {}, true},
        {"a range past the rows a set holds, narrowed to the row count", rows("6000020", -2, 1, 1, 200), {}, true},
        {"a range beyond the rows a set holds", rows("6000020", -2, 1, 130, 200), {}, false},
        {"instances as a range",
         FieldRefBuilder().setName("6500002").setFlag(true).setFirst(1, 9).addIndex(1).addRange(1, 99).build(),
         {},
         false},
        {"a path, not a field key",
         FieldRefBuilder().setName("/EUER/AnlEUR/Zeilen/6000020").setFirst(-2).addIndex(1).addRange(1, 99).build(),
         {},
         false},
        {"one level only",
         FieldRefBuilder().setName("6000017").setFlag(true).setFirst(-2).addRange(1, 5).build(),
         {},
         false},
        {"with a column",
         FieldRefBuilder()
             .setName("6000020")
             .setFlag(true)
             .setFirst(-2)
             .addIndex(1)
             .addRange(1, 99)
             .setPathText("Text")
             .build(),
         {},
         false},
        {"with a semantic index",
         FieldRefBuilder()
             .setName("6000020")
             .setFlag(true)
             .setFirst(-2)
             .addIndex(1)
             .addRange(1, 99)
             .setTemplate("\"A\"")
             .build(),
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const IterationState state(c.state);
        HeldRowWalk held;
        const bool shortWay = held.prepare(c.ref, state, context);
        EXPECT_EQ(shortWay, c.shortWay);
        if (!shortWay) continue;
        const Walked walked = walk(c.ref, state);
        ASSERT_TRUE(walked.held);
        std::vector<std::string> ids;
        RtInternalIdentifier id("", {}, INDEX_NO_INSTANCE);
        for (const int row : rowsIn(held.rows())) {
            held.assign(id, c.ref, row);
            ids.push_back(describe(id));
        }
        EXPECT_EQ(ids, walked.ids);
        EXPECT_EQ(held.positions(), walked.positions);
        EXPECT_EQ(held.lowered(), walked.lowered);
    }
}

TEST(HeldRowsCache, AnswersByTheNameAskedNotWhereItStands) {
    HeldRows held;
    held.record(RtInternalIdentifier("6000020", {1, 4}, -2));
    std::string name = "6000020";
    EXPECT_EQ(rowsIn(held.rowsOf(name, -2, 1)), (std::vector<int>{4}));
    // The same string, now another field: first unknown, then recorded.
    name = "6000021";
    EXPECT_TRUE(held.rowsOf(name, -2, 1).empty());
    held.record(RtInternalIdentifier("6000021", {1, 8}, -2));
    EXPECT_EQ(rowsIn(held.rowsOf(name, -2, 1)), (std::vector<int>{8}));
    name = "6000020";
    EXPECT_EQ(rowsIn(held.rowsOf(name, -2, 1)), (std::vector<int>{4}));
    // A row of a field already known is seen at once.
    held.record(RtInternalIdentifier("6000020", {1, 6}, -2));
    EXPECT_EQ(rowsIn(held.rowsOf(name, -2, 1)), (std::vector<int>{4, 6}));
}

}  // namespace
}  // namespace kavrelrules_54_0
