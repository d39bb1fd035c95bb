// The forms of --test-date and the setting's form handed to the module.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

#include "cli/TestDate.h"

namespace {

// An empty setting means that the value is refused.
struct Case {
    const char* value;
    std::optional<std::string> setting;
};

class TestDateForms : public testing::TestWithParam<Case> {};

TEST_P(TestDateForms, GiveTheSettingsForm) {
    EXPECT_EQ(ravo::cli::testDateSetting(GetParam().value), GetParam().setting) << GetParam().value;
}

// A date alone gets midnight, so 20160101 becomes 20160101000000. The years are tried at both
// ends, 1400 taken and 1399 refused, and the leap day by the century rule: 2000 has one, 1900 has
// none. Hour 24, minute 60 and second 60 are each one too many.
INSTANTIATE_TEST_SUITE_P(Values, TestDateForms,
                         testing::Values(Case{"20160101", "20160101000000"}, Case{"20170131120000", "20170131120000"},
                                         Case{"2016-12-31", "20161231000000"}, Case{"20160229", "20160229000000"},
                                         Case{"20000229", "20000229000000"}, Case{"14000101", "14000101000000"},
                                         Case{"99991231235959", "99991231235959"}, Case{"20150229", std::nullopt},
                                         Case{"19000229", std::nullopt}, Case{"13991231", std::nullopt},
                                         Case{"20160431", std::nullopt}, Case{"20160001", std::nullopt},
                                         Case{"20160100", std::nullopt}, Case{"20160101240000", std::nullopt},
                                         Case{"20160101006000", std::nullopt}, Case{"20160101000060", std::nullopt},
                                         Case{"2016010112", std::nullopt}, Case{"2016-01-1", std::nullopt},
                                         Case{"2016/01/01", std::nullopt}, Case{"+2016-01-01", std::nullopt},
                                         Case{"2016-01-01T12", std::nullopt}, Case{"", std::nullopt},
                                         Case{"２０１６0101", std::nullopt}),
                         [](const auto& info) {
                             // The index keeps names distinct and non-empty: the empty value
                             // becomes "21_", and 2016/01/01 becomes "18_2016_01_01".
                             std::string name = std::to_string(info.index) + "_";
                             for (const char c : std::string(info.param.value)) {
                                 // GoogleTest takes only letters, digits and underscores in a
                                 // name. The cast is needed because isalnum is undefined for
                                 // negative values, which the bytes of the full-width digits can
                                 // be where char is signed.
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

}  // namespace
