#pragma once

// Shared pieces of the data-model tests: an identifier of another type (as
// the rules runtime builds them) and a fixture that resets the host logger.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ravo/host/StandInHost.h"
#include "rules-runtime/RuntimeInterfaces.h"

namespace model_test {

// An identifier that is not a ZALIdentifier.
class ForeignIdentifier : public kavrelrules_54_0::IIdentifier {
public:
    ForeignIdentifier(std::string name, std::vector<int> indices, int usb = -2)
        : name_(std::move(name)), indices_(std::move(indices)), usb_(usb) {}
    const std::string& getName() const override { return name_; }
    const std::vector<int>& getIndices() const override { return indices_; }
    int getUsb() const override { return usb_; }
    kavrelrules_54_0::IIdentifier* clone() const override { return new ForeignIdentifier(*this); }

private:
    std::string name_;
    std::vector<int> indices_;
    int usb_;
};

struct Line {
    std::uint32_t level;
    std::string text;
    bool operator==(const Line&) const = default;
};

inline void PrintTo(const Line& line, std::ostream* os) { *os << line.level << ": " << line.text; }

inline std::vector<Line> loggedLines() {
    std::vector<Line> out;
    for (const auto& l : ravo::host::hostLogger().lines()) out.push_back({l.level, l.text});
    return out;
}

// Every level enabled, no lines, logger available; restored afterwards.
class LoggerFixture : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        ravo::host::setLoggerAvailable(true);
        ravo::host::hostLogger().setMinimumLevel(0);
        ravo::host::hostLogger().clear();
    }
};

}  // namespace model_test
