#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ravo/host/FindingValues.h"
#include "ravo/host/HostRequest.h"

using ravo::host::FindingValues;

namespace {

using Sets = std::vector<std::pair<FindingValues::Slot, std::string>>;

// The values as a map of names kept them: a later set replaces an earlier one.
std::map<std::string, std::string> asMap(const Sets& sets) {
    std::map<std::string, std::string> map;
    for (const auto& [slot, value] : sets) map[std::string(FindingValues::nameOf(slot))] = value;
    return map;
}

FindingValues filled(const Sets& sets) {
    FindingValues values;
    for (const auto& [slot, value] : sets) values.set(slot, value);
    return values;
}

}  // namespace

// Whatever the order of the sets, and however often a value is replaced by a
// longer, shorter or empty one, the values read back as a map of them would.
TEST(FindingValues, ReadBackAsAMapOfTheValuesSet) {
    const std::string longText(300, 'x');
    const std::vector<Sets> cases = {
        {},
        {{FindingValues::kText, "Das Feld ist unbekannt."}},
        {{FindingValues::kTicket, "T-1"}, {FindingValues::kField, "6000401"}, {FindingValues::kText, longText}},
        // Last slot first, then the first one: the values in between move.
        {{FindingValues::kText, "t"}, {FindingValues::kTicket, "T"}, {FindingValues::kRuleName, "Euer_600044"}},
        // Replacements: longer, shorter, empty, the same.
        {{FindingValues::kField, "1"},
         {FindingValues::kUsb, "2"},
         {FindingValues::kField, "longer field"},
         {FindingValues::kUsb, ""},
         {FindingValues::kField, "f"},
         {FindingValues::kErrorId, "e"},
         {FindingValues::kErrorId, "e"}},
        // Every slot, in reverse.
        {{FindingValues::kText, "10"},
         {FindingValues::kErrorId, "9"},
         {FindingValues::kRuleName, "8"},
         {FindingValues::kPrivateNumber, "7"},
         {FindingValues::kUsb, "6"},
         {FindingValues::kFormLine, "5"},
         {FindingValues::kFirstIndex, "4"},
         {FindingValues::kLastIndex, "3"},
         {FindingValues::kField, "2"},
         {FindingValues::kTicket, "1"}},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const FindingValues values = filled(cases[c]);
        const std::map<std::string, std::string> expected = asMap(cases[c]);
        EXPECT_EQ(values.toMap(), expected) << c;
        EXPECT_TRUE(values == expected) << c;
        EXPECT_EQ(values.size(), expected.size()) << c;
        EXPECT_EQ(values.empty(), expected.empty()) << c;
        // Iteration in the order of the names, as the map's.
        std::vector<std::pair<std::string, std::string>> seen;
        for (const auto& [name, value] : values) seen.emplace_back(name, value);
        EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>(expected.begin(), expected.end()))) << c;
        for (std::size_t s = 0; s < FindingValues::kSlotCount; ++s) {
            const auto slot = static_cast<FindingValues::Slot>(s);
            const std::string name(FindingValues::nameOf(slot));
            const auto it = expected.find(name);
            EXPECT_EQ(values.isSet(slot), it != expected.end()) << c << " " << name;
            EXPECT_EQ(values.count(name), it != expected.end() ? 1U : 0U) << c << " " << name;
            if (it == expected.end()) {
                EXPECT_EQ(values.find(name), values.end()) << c << " " << name;
                EXPECT_EQ(values.get(slot), "") << c << " " << name;
                EXPECT_THROW((void)values.at(name), std::out_of_range) << c << " " << name;
            } else {
                ASSERT_NE(values.find(name), values.end()) << c << " " << name;
                EXPECT_EQ(values.find(name)->second, it->second) << c << " " << name;
                EXPECT_EQ(values.at(name), it->second) << c << " " << name;
                EXPECT_EQ(values.get(slot), it->second) << c << " " << name;
            }
        }
    }
}

TEST(FindingValues, AnEmptyValueIsSetAndAnUnknownNameIsNone) {
    FindingValues values;
    values.set(FindingValues::kPrivateNumber, "");
    EXPECT_TRUE(values.isSet(FindingValues::kPrivateNumber));
    EXPECT_EQ(values.at("privateNumber"), "");
    EXPECT_FALSE(values == FindingValues());
    EXPECT_FALSE(values == (std::map<std::string, std::string>{}));
    EXPECT_EQ(values.find("noSuchValue"), values.end());
    EXPECT_FALSE(FindingValues::slotOf("noSuchValue").has_value());
    EXPECT_FALSE(values == (std::map<std::string, std::string>{{"noSuchValue", ""}}));
}

TEST(FindingValues, EqualWhenTheSameValuesAreSetWhateverTheOrder) {
    const FindingValues a = filled({{FindingValues::kTicket, "T"}, {FindingValues::kText, "x"}});
    const FindingValues b =
        filled({{FindingValues::kText, "old"}, {FindingValues::kTicket, "T"}, {FindingValues::kText, "x"}});
    EXPECT_EQ(a, b);
    EXPECT_NE(a, filled({{FindingValues::kTicket, "T"}}));
    EXPECT_NE(a, filled({{FindingValues::kTicket, "T"}, {FindingValues::kText, "y"}}));
}

// The collector keeps a copy of the record's values that does not change when
// the module goes on using its record.
TEST(FindingValues, TheCollectorKeepsItsOwnCopy) {
    ravo::host::ErrorCollector collector;
    std::unique_ptr<ravo::plugin2::iface::IErrorRecord> record;
    collector.newRecord(record);
    record->setText("first");
    record->setFieldName("6000401");
    collector.addError(*record);
    record->setText("second, longer text");
    collector.addHint(*record);
    ASSERT_EQ(collector.findings.size(), 2U);
    EXPECT_EQ(collector.findings[0].record.values,
              (std::map<std::string, std::string>{{"field", "6000401"}, {"text", "first"}}));
    EXPECT_EQ(collector.findings[1].record.values.at("text"), "second, longer text");
    EXPECT_EQ(record->getErrorId(), "");
}

// Values that grew past their first room, were replaced by a part of their
// own text, copied, moved and kept in a store read back the same; a kept
// copy that leaves the store, or is set again, makes a text of its own.
TEST(FindingValues, CopiesMovesAndKeptCopiesReadTheSame) {
    FindingValues values = filled({{FindingValues::kTicket, "T-1"}, {FindingValues::kText, std::string(400, 'y')}});
    values.set(FindingValues::kField, values.get(FindingValues::kTicket));  // a value from its own text
    values.set(FindingValues::kText, values.get(FindingValues::kText).substr(1, 3));
    const std::map<std::string, std::string> expected{{"ticket", "T-1"}, {"field", "T-1"}, {"text", "yyy"}};
    EXPECT_EQ(values, expected);

    FindingValues copy = values;
    EXPECT_EQ(copy, expected);
    FindingValues moved = std::move(copy);
    EXPECT_EQ(moved, expected);
    copy = moved;
    EXPECT_EQ(copy, expected);

    FindingValues outOfStore;
    {
        ravo::host::FindingTextStore store;
        FindingValues kept;
        kept.keepCopyOf(values, store);
        EXPECT_EQ(kept, expected);
        FindingValues setAgain;
        setAgain.keepCopyOf(values, store);
        setAgain.set(FindingValues::kUsb, "0");
        EXPECT_EQ(setAgain.get(FindingValues::kUsb), "0");
        EXPECT_EQ(setAgain.get(FindingValues::kField), "T-1");
        outOfStore = std::move(kept);
        FindingValues copied(setAgain);
        moved = copied;
    }
    values.set(FindingValues::kTicket, "changed");
    EXPECT_EQ(outOfStore, expected);
    EXPECT_EQ(moved.get(FindingValues::kUsb), "0");
    EXPECT_EQ(moved.size(), 4U);
}

// A collector's findings outlive their collector as copies, and a record
// reused after the collector took it changes none of them.
TEST(FindingValues, KeptFindingsCopiedOutOfTheCollectorStay) {
    std::vector<ravo::host::Finding> saved;
    std::unique_ptr<ravo::plugin2::iface::IErrorRecord> record;
    {
        ravo::host::ErrorCollector collector;
        collector.newRecord(record);
        for (int i = 0; i < 300; ++i) {
            record->setText("finding " + std::to_string(i));
            collector.addError(*record);
        }
        saved.assign(collector.findings.begin(), collector.findings.end());
        const ravo::host::ErrorCollector copy = collector;
        EXPECT_EQ(copy.findings.size(), 300U);
        EXPECT_EQ(copy.findings[299].record.values.at("text"), "finding 299");
    }
    record->setText("after");
    ASSERT_EQ(saved.size(), 300U);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(saved[i].record.values.at("text"), "finding " + std::to_string(i));
}
