// The sizes --max-input-size takes: a number of bytes, or a number with K, M
// or G in either case, each 1024 times the one before, also written with B
// or iB after it; every other spelling, 0 and more than 2^63 bytes refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "cli/CliBasics.h"
#include "cli/InputFile.h"

namespace {

using ravo::cli::parseSize;

struct SizeCase {
    const char* name;
    const char* text;
    std::uint64_t bytes;  // 0: refused
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class InputSize : public testing::TestWithParam<SizeCase> {};

TEST_P(InputSize, IsTakenOrRefused) {
    const SizeCase& c = GetParam();
    if (c.bytes != 0) {
        EXPECT_EQ(parseSize(c.text), c.bytes) << c.text;
        return;
    }
    try {
        parseSize(c.text);
        ADD_FAILURE() << "\"" << c.text << "\" taken as a size";
    } catch (const ravo::cli::OptionError& e) {
        EXPECT_EQ(std::string(e.what()), std::string("--max-input-size \"") + c.text +
                                             "\" is no size: give a number of bytes from 1, or a number with K, M "
                                             "or G (1K is 1024 bytes; k, KB and KiB alike)");
    }
}

constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kMiB = kKiB * 1024;
constexpr std::uint64_t kGiB = kMiB * 1024;

INSTANTIATE_TEST_SUITE_P(
    Spellings, InputSize,
    testing::Values(
        // Taken before, and still.
        SizeCase{"bytes", "1000", 1000}, SizeCase{"bytes_b", "1000B", 1000}, SizeCase{"k", "4k", 4 * kKiB},
        SizeCase{"K", "4K", 4 * kKiB}, SizeCase{"KiB", "4KiB", 4 * kKiB}, SizeCase{"M", "256M", 256 * kMiB},
        SizeCase{"MiB", "256MiB", 256 * kMiB}, SizeCase{"G", "2G", 2 * kGiB}, SizeCase{"GiB", "2GiB", 2 * kGiB},
        // Either case of each unit, with B or iB.
        SizeCase{"m", "1m", kMiB}, SizeCase{"g", "1g", kGiB}, SizeCase{"KB", "4KB", 4 * kKiB},
        SizeCase{"kB", "4kB", 4 * kKiB}, SizeCase{"kiB", "4kiB", 4 * kKiB}, SizeCase{"MB", "1MB", kMiB},
        SizeCase{"mB", "1mB", kMiB}, SizeCase{"GB", "1GB", kGiB}, SizeCase{"giB", "1giB", kGiB},
        SizeCase{"largest", "8589934592G", std::uint64_t{1} << 63},
        // Refused.
        SizeCase{"zero", "0", 0}, SizeCase{"zero_k", "0K", 0}, SizeCase{"empty", "", 0}, SizeCase{"unit_alone", "K", 0},
        SizeCase{"letter", "12x", 0}, SizeCase{"bits", "4kb", 0}, SizeCase{"lower_ib", "4Kib", 0},
        SizeCase{"i_alone", "4Ki", 0}, SizeCase{"bytes_ib", "4iB", 0}, SizeCase{"lower_b", "4b", 0},
        SizeCase{"terabytes", "1T", 0}, SizeCase{"two_units", "1KM", 0}, SizeCase{"blank", "4 K", 0},
        SizeCase{"leading_blank", " 4K", 0}, SizeCase{"sign", "+4K", 0}, SizeCase{"negative", "-4K", 0},
        SizeCase{"fraction", "1.5M", 0}, SizeCase{"beyond_range", "99999999999G", 0},
        SizeCase{"beyond_2_63", "8589934593G", 0}, SizeCase{"beyond_number", "99999999999999999999", 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
