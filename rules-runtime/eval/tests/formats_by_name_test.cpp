// The formats of the fields a run reads, remembered by name: every name gets
// its own field's format (also among names that end alike or end another,
// and more names than are remembered), a name without a field none, and the
// metadata is asked again only for a name no longer remembered.

#include "EvalTestSupport.h"
#include "rules-runtime/eval/FormatsByName.h"
#include "testing/FakeMetaDataValidierung.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {
namespace {

TEST(FormatsByName, EveryNameGetsItsOwnFieldsFormat) {
    meta_test::FakeMetaDataValidierung meta;
    std::vector<std::string> names;
    for (int n = 0; n < 300; ++n) names.push_back("65" + std::to_string(10000 + n));
    for (const char* name : {"A-6507014", "B-6507014", "6507014", "7014"}) names.emplace_back(name);
    std::deque<eval_test::TestFormat> formats;
    for (const std::string& name : names) {
        formats.emplace_back();
        meta.addField(name, "/SE/SE_Beteiligter/" + name, {1, 1}).format = &formats.back();
    }
    const FormatsByName byName(&meta);
    for (int round = 0; round < 2; ++round) {
        for (std::size_t n = 0; n < names.size(); ++n) {
            const std::size_t k = (n * 7 + static_cast<std::size_t>(round)) % names.size();
            SCOPED_TRACE(names[k]);
            ASSERT_EQ(byName.of(names[k]), &formats[k]);
            ASSERT_EQ(byName.of(names[k] + "x"), nullptr);
        }
    }
    // Asked twice in a row: the metadata answers once.
    meta.asked.clear();
    byName.of("6507014");
    byName.of("6507014");
    EXPECT_LE(std::count(meta.asked.begin(), meta.asked.end(), "getFormatDefinition:6507014"), 1);
}

}  // namespace
}  // namespace kavrelrules_54_0
