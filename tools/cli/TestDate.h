// The test date of the rules: the forms --test-date takes, the form the host
// setting holds (eight characters of date, then the time of day:
// YYYYMMDDhhmmss), and the notes the command adds in front of the module's
// own message when a test date of the host profile stops the processing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Options.h"

namespace ravo::cli {

// The host setting that holds the test date of the rules.
inline constexpr const char* kTestDateSetting = "test.datum";

// The help's and the refusals' words.
inline constexpr const char* kTestDateForms = "YYYYMMDD, YYYYMMDDhhmmss or YYYY-MM-DD";
inline constexpr const char* kTestDateNeedsTestCase = "A test date needs a test case (--test-case).";

// The setting's form of a date in one of the accepted forms (midnight when
// no time is given), or nothing when the text is no such date.
std::optional<std::string> testDateSetting(std::string_view value);

// Refuses, before anything is processed, a --test-date that is no date and
// one for a case that is no test case (neither --test-case nor the host
// profile's flag testCase).
void checkTestDate(const Options& opt);

// The command's line in front of the module's message when processing ended
// with the status of a refused test date of the host profile, or empty.
std::string testDateNote(std::uint32_t status);

}  // namespace ravo::cli
