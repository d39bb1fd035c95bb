// The error collector under a heap that runs out: a finding whose copy fails
// at any of its allocations is not kept at all, and the findings kept before
// stay as they were. The program's own operator new fails every allocation
// after a given number of them; each case is swept from the first
// allocation of the call on until the call goes through.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ravo/host/HostRequest.h"

namespace {
// Allocations that still succeed; below 0 there is no limit.
long g_allowed = -1;
}  // namespace

void* operator new(std::size_t size) {
    if (g_allowed == 0) throw std::bad_alloc();
    if (g_allowed > 0) --g_allowed;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using ravo::host::ErrorCollector;
using ravo::host::Finding;

// The limit for the scope of one call.
class AllocationLimit {
public:
    explicit AllocationLimit(long allowed) { g_allowed = allowed; }
    ~AllocationLimit() { g_allowed = -1; }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};

std::unique_ptr<ravo::plugin2::iface::IErrorRecord> recordOf(ErrorCollector& collector, const std::string& text,
                                                             bool withContext) {
    std::unique_ptr<ravo::plugin2::iface::IErrorRecord> record;
    collector.newRecord(record);
    record->setTicket("T1");
    record->setFieldName("/EUER/AnlEUR/Allgemein/6000017");
    record->setRuleName("/EUER/Regeln/Euer_600003");
    record->setErrorId("600003");
    record->setText(text);
    if (withContext) record->setContext({{"Zeile", "1"}, {"Beteiligter", "Gesellschafterin Nummer 2"}});
    return record;
}

struct Case {
    const char* name;
    std::size_t earlier;  // findings kept before the one that runs out
    std::size_t textSize;
    bool withContext;
};

// The collector's first finding (its list's and its store's first blocks),
// the first of a new block of the list, and a text larger than the store's
// blocks.
const Case kCases[] = {
    {"first", 0, 60, true},
    {"newListBlock", 64, 60, true},
    {"textLargerThanAStoreBlock", 3, 40000, false},
};

TEST(CollectorOutOfMemory, KeepsNothingOfAFindingWhoseCopyFails) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        long failures = 0;
        for (long allowed = 0;; ++allowed) {
            ASSERT_LT(allowed, 1000) << "the call never went through";
            ErrorCollector collector;
            for (std::size_t k = 0; k < c.earlier; ++k) {
                collector.addError(*recordOf(collector, "frueher " + std::to_string(k), k % 2 == 0));
            }
            const std::vector<Finding> before(collector.findings.begin(), collector.findings.end());
            const auto record = recordOf(collector, std::string(c.textSize, 'x'), c.withContext);
            bool failed = false;
            try {
                const AllocationLimit limit(allowed);
                collector.addError(*record);
            } catch (const std::bad_alloc&) {
                failed = true;
            }
            const std::vector<Finding> after(collector.findings.begin(), collector.findings.end());
            if (failed) {
                ++failures;
                EXPECT_EQ(after.size(), before.size()) << "after " << allowed << " allocations";
                for (std::size_t k = 0; k < before.size() && k < after.size(); ++k) {
                    EXPECT_EQ(after[k].kind, before[k].kind);
                    EXPECT_EQ(after[k].record.values, before[k].record.values);
                    EXPECT_EQ(after[k].record.context, before[k].record.context);
                }
                continue;
            }
            ASSERT_EQ(after.size(), before.size() + 1);
            EXPECT_EQ(after.back().kind, "error");
            EXPECT_EQ(after.back().record.values.at("text"), std::string(c.textSize, 'x'));
            EXPECT_EQ(after.back().record.values.size(), 5u);
            EXPECT_EQ(after.back().record.context.has_value(), c.withContext);
            break;
        }
        // Not a sweep that met no failing allocation: the call allocates.
        EXPECT_GT(failures, 0);
    }
}

}  // namespace
