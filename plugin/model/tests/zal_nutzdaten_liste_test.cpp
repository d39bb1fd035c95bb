/*
 * Tests ZALNutzdatenListe, which owns data blocks and travels through the host as a bare
 * INutzdaten pointer. The tests cover access by position, recovery of the concrete list and block
 * types by dynamic_cast, and destruction through the interface. The describe tests then compare
 * the complete log, in which the list writes its own lines and lets the blocks write theirs in
 * between.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "testing/ModelTestSupport.h"
#include "plugin/model/ZALErklDaten.h"
#include "plugin/model/ZALNutzdatenListe.h"

using model_test::Line;
using model_test::loggedLines;
using ravo::plugin2::iface::INutzdaten;
using ravo::zal2::ZALDaten;
using ravo::zal2::ZALErklDaten;
using ravo::zal2::ZALIdentifier;
using ravo::zal2::ZALNutzdatenListe;

namespace {

// Gives back the message so that tests can compare its exact text, or a marker when nothing was
// thrown.
std::string outOfRangeText(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::out_of_range& e) {
        return e.what();
    }
    return "(no out_of_range)";
}

TEST(ZALNutzdatenListe, BlocksByPosition) {
    ZALNutzdatenListe list;
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(outOfRangeText([&] { list.at(0); }), "invalid vector subscript");

    auto block = std::make_unique<ZALErklDaten>();
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards. It
    // lets the test check that the list hands back the same object and not a copy.
    ZALErklDaten* raw = block.get();
    list.add(std::move(block));
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list.at(0), raw);
    EXPECT_EQ(static_cast<const ZALNutzdatenListe&>(list).atConst(0), raw);
    // With one block stored, position 1 is the first invalid one. The failed access must not
    // enlarge the list.
    EXPECT_EQ(outOfRangeText([&] { list.at(1); }), "invalid vector subscript");
    EXPECT_EQ(outOfRangeText([&] { list.atConst(1); }), "invalid vector subscript");
    EXPECT_EQ(list.size(), 1u);

    EXPECT_THROW(list.add(nullptr), std::invalid_argument);
    EXPECT_EQ(list.size(), 1u);
}

// The shapes the steps tell apart when they recover the list from a request.
TEST(ZALNutzdatenListe, ListAndBlockTypesAreRecognisable) {
    class ForeignList : public INutzdaten {};
    const std::unique_ptr<INutzdaten> foreign = std::make_unique<ForeignList>();
    EXPECT_EQ(dynamic_cast<ZALNutzdatenListe*>(foreign.get()), nullptr);
    foreign->describe();  // the interface's own body does nothing

    auto list = std::make_unique<ZALNutzdatenListe>();
    list->add(std::make_unique<ZALErklDaten>());
    // The list also takes a plain ZALDaten, so code that needs a ZALErklDaten has to test the type
    // of each block, as the casts below do.
    list->add(std::make_unique<ZALDaten>(""));
    const std::unique_ptr<INutzdaten> asHost(std::move(list));
    auto* recovered = dynamic_cast<ZALNutzdatenListe*>(asHost.get());
    ASSERT_NE(recovered, nullptr);
    EXPECT_NE(dynamic_cast<ZALErklDaten*>(recovered->at(0)), nullptr);
    EXPECT_EQ(dynamic_cast<ZALErklDaten*>(recovered->at(1)), nullptr);
}

TEST(ZALNutzdatenListe, DestroyingTheListDestroysItsBlocks) {
    // Counts destructor runs through a reference to the test's own variable, which has to outlive
    // the blocks.
    struct Counted : ZALErklDaten {
        explicit Counted(int& counter) : destroyed(counter) {}
        ~Counted() override { ++destroyed; }
        int& destroyed;
    };
    int destroyed = 0;
    {
        // Declared outside the inner scope so that it takes over the list before the local
        // variable ends. The count is still 0 after that scope and reaches 2 only when this
        // pointer is destroyed, which needs virtual destructors in the interface and the blocks.
        std::unique_ptr<INutzdaten> asHost;
        {
            auto list = std::make_unique<ZALNutzdatenListe>();
            list->add(std::make_unique<Counted>(destroyed));
            list->add(std::make_unique<Counted>(destroyed));
            asHost = std::move(list);
        }
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 2);
}

class ZALNutzdatenListeDescribe : public model_test::LoggerFixture {
protected:
    ZALNutzdatenListe list;
    void SetUp() override {
        // This override replaces the one of the fixture, so the base version has to be called
        // explicitly for the logger to be prepared.
        LoggerFixture::SetUp();
        for (const char* stnr : {"111", "222"}) {
            auto block = std::make_unique<ZALErklDaten>();
            block->setStNr(stnr);
            list.add(std::move(block));
        }
    }
};

TEST_F(ZALNutzdatenListeDescribe, HeadingAndBlockDumpPerBlockWhenLevelOneIsEnabled) {
    const Line blockSummary{2, "ZALErklDaten  Nutzdaten eines Erklaerungssteuerfalls inklusive Vorsatzdaten"};
    const Line count{1, "ZALDaten  Nutzdaten mit 1 Feldern."};
    const Line field{1, "ZALDaten  /Vorsatzdat/Vorsatzdaten/StNr (1, 1), Usb: -2, Index Lieferung: DEFAULT"};
    // Headings count from 1 although positions start at 0. Each heading is followed at once by the
    // complete output of its block, so list and block lines alternate.
    list.describe();
    EXPECT_EQ(loggedLines(), (std::vector<Line>{
                                 {2, "ZALNutzdatenListe  Nutzdatenliste mit 2 Nutzdatensaetzen"},
                                 {1, "ZALNutzdatenListe  - 1. Nutzdatensatz:"},
                                 blockSummary,
                                 count,
                                 field,
                                 {1, "ZALNutzdatenListe  - 2. Nutzdatensatz:"},
                                 blockSummary,
                                 count,
                                 field,
                             }));
}

TEST_F(ZALNutzdatenListeDescribe, OnlyTheSummaryWhenLevelOneIsDisabled) {
    ravo::host::hostLogger().setMinimumLevel(2);
    // The call through the const interface must reach the override of the list. With level 1
    // disabled the blocks are not asked at all, otherwise their level 2 summaries would appear
    // here.
    static_cast<const INutzdaten&>(list).describe();
    EXPECT_EQ(loggedLines(), (std::vector<Line>{{2, "ZALNutzdatenListe  Nutzdatenliste mit 2 Nutzdatensaetzen"}}));

    ravo::host::hostLogger().clear();
    // With no logger available, neither the list nor its blocks may write or fail.
    ravo::host::setLoggerAvailable(false);
    list.describe();
    EXPECT_TRUE(loggedLines().empty());
}

}  // namespace
