#pragma once

// Shared pieces of the data-model tests: an identifier of another type (as
// the rules runtime builds them), a fixture that resets the host logger and
// one that also resets the host profile and the record of host calls.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ravo/host/HostProfile.h"
#include "ravo/host/StandInHost.h"
#include "rules-runtime/values/RuntimeInterfaces.h"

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

// As LoggerFixture; the default host profile is active and no host calls are
// recorded, at the start and again afterwards.
class HostFixture : public LoggerFixture {
protected:
    void SetUp() override {
        LoggerFixture::SetUp();
        resetHost();
    }
    void TearDown() override {
        resetHost();
        LoggerFixture::TearDown();
    }
    static void resetHost() {
        ravo::host::setActiveProfile(ravo::host::HostProfile::defaults());
        ravo::host::clearRecordedCalls();
    }
};

}  // namespace model_test
