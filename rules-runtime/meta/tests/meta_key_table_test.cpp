#include "rules-runtime/meta/MetaKeyTable.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rules-runtime/meta/MetaEntity.h"
#include "rules-runtime/meta/MetaKeys.h"

namespace kavrelrules_54_0 {
namespace {

// Every key has its own position below size(), and no other text has one.
void expectPositions(const MetaKeyTable& table, const std::set<std::string>& keys) {
    EXPECT_EQ(table.keys(), keys);
    ASSERT_EQ(table.size(), keys.size());
    std::set<std::size_t> positions;
    for (const std::string& key : keys) {
        const std::size_t position = table.indexOf(key);
        EXPECT_LT(position, table.size()) << key;
        positions.insert(position);
        // Texts a character longer or shorter are other keys or none.
        for (const std::string& other : {key + "x", key.substr(0, key.size() - 1)}) {
            if (keys.count(other) == 0) {
                EXPECT_EQ(table.indexOf(other), MetaKeyTable::npos) << other;
            }
        }
    }
    EXPECT_EQ(positions.size(), keys.size());
}

TEST(MetaKeyTable, EachKeyHasItsOwnPosition) {
    for (const char* const* list :
         {MetaFeldKeys::keyList(), MetaContainerKeys::keyList(), MetaDatenartKeys::keyList()}) {
        std::set<std::string> keys;
        for (const char* const* k = list; *k != nullptr; ++k) keys.insert(*k);
        expectPositions(*MetaKeyTable::of(list), keys);
    }
    const char* const repeated[] = {"bb", "a", "bb", "c", "ab", "a", nullptr};
    expectPositions(MetaKeyTable(repeated), {"a", "ab", "bb", "c"});
    expectPositions(MetaKeyTable(nullptr), {});
}

TEST(MetaKeyTable, TheSameListGivesTheSameTable) {
    EXPECT_EQ(MetaKeyTable::of(MetaFeldKeys::keyList()), MetaKeyTable::of(MetaFeldKeys::keyList()));
    EXPECT_NE(MetaKeyTable::of(MetaFeldKeys::keyList()), MetaKeyTable::of(MetaContainerKeys::keyList()));
}

// A list made anew at the place of an earlier one, with other texts, gets its
// own table; entities of the earlier one keep theirs.
TEST(MetaKeyTable, AListWithOtherTextsAtTheSameAddressGetsItsOwnTable) {
    const char* list[] = {"Name", "MaxZeile", nullptr};
    const MetaEntity first(list);
    list[1] = "PfadName";
    const MetaEntity second(list);
    EXPECT_EQ(first.getSchluesselMenge(), (std::set<std::string>{"MaxZeile", "Name"}));
    EXPECT_EQ(second.getSchluesselMenge(), (std::set<std::string>{"Name", "PfadName"}));
    EXPECT_THROW(second.getWert("MaxZeile"), SchluesselNichtDefiniertException);
    EXPECT_NO_THROW(first.getWert("MaxZeile"));
    EXPECT_TRUE(MetaKeyTable::of(list)->isBuiltFrom(list));
}

}  // namespace
}  // namespace kavrelrules_54_0
