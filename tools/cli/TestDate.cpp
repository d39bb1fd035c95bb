/*
 * Brings a test date into the 14 digits of the host setting, refuses an unusable --test-date and
 * words the note for a profile's test date that stopped the processing. checkTestDate uses the
 * conversion only as a test and drops its result. It and the note read the active host profile, so
 * that has to be in place before they are called.
 */
#include "TestDate.h"

#include <algorithm>

#include "CliBasics.h"
#include "ravo/host/HostProfile.h"

namespace ravo::cli {
namespace {

// Status codes of the processing: a test date for a real case, and a test
// date the module cannot read.
constexpr std::uint32_t STATUS_REAL_CASE_WITH_TEST_DATE = 610001019;
constexpr std::uint32_t STATUS_SETTING_INVALID = 610001861;

bool digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Relies on its callers for digits only and at most four of them, so the sum cannot overflow.
int number(std::string_view text) {
    int n = 0;
    for (const char c : text) n = n * 10 + (c - '0');
    return n;
}

// 2000 is a leap year, 1900 is not: it divides by 100 but leaves 300 when divided by 400, so
// 1900-02-29 is refused.
bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// A calendar date of the years the module's date library reads (1400 to 9999).
bool validDate(int year, int month, int day) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // No upper limit is tested, as the year comes from four digits. The month is checked here
    // before it serves as an index into kDays.
    if (year < 1400 || month < 1 || month > 12 || day < 1) return false;
    const int last = kDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
    return day <= last;
}

std::string profileTestDate() {
    const auto& settings = ravo::host::activeProfile().settings;
    const auto it = settings.find(kTestDateSetting);
    // A missing setting and an empty one look the same to the caller.
    return it == settings.end() ? std::string() : it->second;
}

}  // namespace

std::optional<std::string> testDateSetting(std::string_view value) {
    std::string date, time = "000000";
    // The length is compared first, which keeps the indexes and substr calls within the text.
    // "2016-12-31" gives "20161231", and with the preset time "20161231000000".
    if (value.size() == 10 && value[4] == '-' && value[7] == '-' && digits(value.substr(0, 4)) &&
        digits(value.substr(5, 2)) && digits(value.substr(8, 2))) {
        date = std::string(value.substr(0, 4)) + std::string(value.substr(5, 2)) + std::string(value.substr(8, 2));
    } else if ((value.size() == 8 || value.size() == 14) && digits(value)) {
        date = std::string(value.substr(0, 8));
        if (value.size() == 14) time = std::string(value.substr(8));
    } else {
        return std::nullopt;
    }
    const std::string_view d(date), t(time);
    if (!validDate(number(d.substr(0, 4)), number(d.substr(4, 2)), number(d.substr(6, 2)))) return std::nullopt;
    // The last time accepted is 235959; "20161231240000" and a leap second of 60 are refused.
    if (number(t.substr(0, 2)) > 23 || number(t.substr(2, 2)) > 59 || number(t.substr(4, 2)) > 59) return std::nullopt;
    return date + time;
}

void checkTestDate(const Options& opt) {
    if (opt.testDate.empty()) return;
    if (!testDateSetting(opt.testDate)) {
        throw OptionError("--test-date \"" + opt.testDate + "\" is no date; give it as " + kTestDateForms);
    }
    const auto& flags = ravo::host::activeProfile().flags;
    const auto testCase = flags.find("testCase");
    // Either source is enough: the option alone, or the profile's flag when it is present and
    // true.
    if (!opt.testCase && (testCase == flags.end() || !testCase->second)) {
        throw OptionError(std::string("--test-date: ") + kTestDateNeedsTestCase);
    }
}

std::string testDateNote(std::uint32_t status) {
    if (status == STATUS_REAL_CASE_WITH_TEST_DATE) {
        return std::string("the host profile sets a test date (setting \"") + kTestDateSetting + "\"). " +
               kTestDateNeedsTestCase;
    }
    // This status counts as a test date's only when the profile sets one; otherwise the result is
    // empty and the caller falls back on the module's own reason.
    if (status == STATUS_SETTING_INVALID && !profileTestDate().empty()) {
        return "the test date \"" + profileTestDate() + "\" of the host profile (setting \"" + kTestDateSetting +
               "\") is no date of the form YYYYMMDDhhmmss";
    }
    return {};
}

}  // namespace ravo::cli
