/*
 * Runs the two date verifiers over tables of short texts and compares the returned code, 0 for an
 * accepted text and 401 for any refused one. Both are called without reference data, and a failing
 * row prints its text.
 */
#include <gtest/gtest.h>

#include <string>

#include "rules-runtime/verify/DateVerifiers.h"

using namespace kavrelrules_54_0;

namespace {
struct Case {
    const char* value;
    int expected;
};
}  // namespace

TEST(DatumMMJJ, MonthAndAnyYear) {
    // A trailing blank or line feed is refused as well: the whole text has to fit, not just its
    // beginning.
    const Case cases[] = {
        {"01.16", 0},    {"12.16", 0},    {"12.99", 0},     {"10.00", 0},  {"09.16", 0},     {"00.16", 401},
        {"13.16", 401},  {"19.16", 401},  {"20.16", 401},   {"1.16", 401}, {"12.2016", 401}, {"12-16", 401},
        {"12.16 ", 401}, {" 12.16", 401}, {"12.16\n", 401}, {"", 401},     {"12.1a", 401},   {"12,16", 401},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DatumMMJJVerifier::instance().check(c.value, nullptr), c.expected) << c.value;
    }
}

TEST(DatumTTMMJJ, CalendarWithoutCentury) {
    // The year takes part in the day check: 29.02 passes for 16 and 00 and fails for 17, so 00
    // counts as a leap year.
    const Case cases[] = {
        {"29.02.16", 0},    {"29.02.00", 0},   {"29.02.17", 401}, {"28.02.17", 0},     {"30.02.16", 401},
        {"30.04.16", 0},    {"31.04.16", 401}, {"31.06.16", 401}, {"31.09.16", 401},   {"31.11.16", 401},
        {"31.05.16", 0},    {"31.12.16", 0},   {"32.05.16", 401}, {"00.05.16", 401},   {"15.00.16", 401},
        {"15.13.16", 401},  {"15.19.16", 401}, {"1.5.16", 401},   {"01.05.2016", 401}, {"01-05-16", 401},
        {"01.05.16 ", 401}, {"", 401},         {"39.01.16", 401}, {"10.10.16", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DatumTTMMJJVerifier::instance().check(c.value, nullptr), c.expected) << c.value;
    }
}
