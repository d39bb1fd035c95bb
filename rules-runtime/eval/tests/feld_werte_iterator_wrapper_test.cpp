// The formal check's walk over the field values: trace lines only when
// information lines are wanted, and a clear error for a read past the end.

#include "rules-runtime/data/SingleValueAdapters.h"
#include "rules-runtime/eval/FeldWerteIteratorWrapper.h"
#include "testing/FakeRuntime.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace kavrelrules_54_0 {
namespace {

// Walks a FeldWerteIteratorWrapper over the values of a DatenImpl and checks what it leaves in a
// recording logger. The logger is built with the levels it wants, so the same walk gives trace
// lines with "info" and none with an empty list. Reading past the end must throw with a logger and
// without one. Lines are compared by a fixed start or fragment, since the text after the '@' is
// left open.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

TEST(FeldWerteIteratorWrapper, WalksWithOneTraceLinePerStepWhenWanted) {
    DatenImpl daten;
    const RtExternalIdentifier a("a", {1}, -2);
    const RtExternalIdentifier b("b", {1}, -2);
    daten.addWert(&a, "1");
    daten.addWert(&b, "2");
    runtime_test::RecordingLogger logger({"info"});
    std::string names;
    {
        FeldWerteIteratorWrapper wrapper(&logger, daten.createIterator());
        for (; wrapper.hasNext(); wrapper.next()) names += wrapper.current().getName() + wrapper.currentWert();
    }
    EXPECT_EQ(names, "a1b2");
    // 1 + 2 fields * 2 lines = 5, so hasNext() and currentWert() must not log; an extra line would
    // also shift the indices read below.
    ASSERT_EQ(logger.lines.size(), 5u);  // construction, then current and next for each field
    EXPECT_TRUE(startsWith(logger.lines[0].text, "Neuer FeldWerteIteratorWrapper fuer iterator @"));
    EXPECT_TRUE(startsWith(logger.lines[1].text, "Aktuelles Element des FeldWerteIterators @"));
    EXPECT_TRUE(startsWith(logger.lines[2].text, "FeldWerteIterator @"));
    EXPECT_NE(logger.lines[2].text.find(" wird weitergeschaltet."), std::string::npos);

    runtime_test::RecordingLogger silent;
    FeldWerteIteratorWrapper quiet(&silent, daten.createIterator());
    for (; quiet.hasNext(); quiet.next()) quiet.current();
    EXPECT_TRUE(silent.lines.empty());
}

TEST(FeldWerteIteratorWrapper, ReadPastTheEndRaisesAndIsLogged) {
    DatenImpl empty;
    runtime_test::RecordingLogger logger({"error"});
    FeldWerteIteratorWrapper wrapper(&logger, empty.createIterator());
    EXPECT_FALSE(wrapper.hasNext());
    EXPECT_THROW(wrapper.current(), std::runtime_error);
    // Only the failed read is recorded: the construction line is no error line, and hasNext() at
    // the end is no error.
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].level, "error");
    EXPECT_NE(logger.lines[0].text.find("abzufragen, aber dieser iterator ist nicht gueltig."), std::string::npos);

    // A null logger is permitted, and the read must still end in the exception.
    FeldWerteIteratorWrapper withoutLogger(nullptr, empty.createIterator());
    EXPECT_THROW(withoutLogger.current(), std::runtime_error);
}

}  // namespace
}  // namespace kavrelrules_54_0
