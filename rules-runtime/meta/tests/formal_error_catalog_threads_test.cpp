// The formal-error catalogue is loaded on its first lookup, once for the
// whole process. Here several threads make their first lookups at the same
// moment, in a process that has looked nothing up yet (each test runs in a
// process of its own), and others theirs a moment later, when the load is
// done: they all get the catalogue's texts and it is loaded once. The
// ThreadSanitizer build runs this test: a lookup that reads the texts without
// knowing that their load is done is a race it reports.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "rules-runtime/meta/FormalErrorCatalog.h"

namespace kavrelrules_54_0 {
namespace {

std::atomic<int> g_loads{0};

std::string countedDocument() {
    ++g_loads;
    return formalErrorCatalogDocument();
}

TEST(FormalErrorCatalogThreads, LookupsAtOnceAndLaterOnOtherThreadsShareOneLoad) {
    ASSERT_FALSE(detail::formalErrorCatalogLoaded());
    detail::setFormalErrorCatalogSource(&countedDocument);
    constexpr int kThreads = 8;
    std::latch start(kThreads);
    std::vector<std::string> runtimeTexts(kThreads), keyedTexts(kThreads);
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            // Half of them look up later, with nothing but the catalogue's own
            // once-flag to tell them that the load is done; the others begin
            // at once, with one kind of lookup or the other.
            if (t >= kThreads / 2) std::this_thread::sleep_for(std::chrono::milliseconds(500));
            if (t % 2 == 0) runtimeTexts[t] = defaultFehlerLookup().getFormalErrorText(94);
            keyedTexts[t] = defaultFehlerLookup().getText("ungueltigeIBAN", 601);
            if (t % 2 != 0) runtimeTexts[t] = defaultFehlerLookup().getFormalErrorText(94);
        });
    }
    threads.clear();
    detail::setFormalErrorCatalogSource(nullptr);

    EXPECT_EQ(g_loads.load(), 1);
    EXPECT_TRUE(detail::formalErrorCatalogLoaded());
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(runtimeTexts[t], "'$<fieldName>$': Das Feld muss angegeben werden.") << t;
        EXPECT_EQ(keyedTexts[t].rfind("Feld '$<fieldName>$': Ungültige IBAN: ", 0), 0U) << t << ": " << keyedTexts[t];
    }
}

}  // namespace
}  // namespace kavrelrules_54_0
