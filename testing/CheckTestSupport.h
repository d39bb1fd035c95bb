#pragma once

// Shared pieces of the check-step tests: a fixture that resets the host
// logger, the host profile and the record of host calls, builders of
// requests and declaration blocks, and readers of what the host received.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "testing/ModelTestSupport.h"
#include "plugin/steps/ProcessingStep.h"
#include "plugin/model/ZALErklDaten.h"
#include "plugin/model/ZALNutzdatenListe.h"
#include "ravo/host/HostObjects.h"
#include "ravo/host/HostProfile.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/StandInHost.h"

namespace check_test {

using model_test::Line;
using model_test::loggedLines;
using Numbered = std::pair<std::string, std::int32_t>;

constexpr std::uint32_t kDetail = 1;
constexpr std::uint32_t kInfo = 2;
constexpr std::uint32_t kWarning = 3;
constexpr std::uint32_t kError = 4;

// Logger, host profile and recorded host calls start fresh and are restored.
class CheckFixture : public model_test::HostFixture {
protected:
    // Changes the active profile.
    template <typename Edit>
    static void editProfile(Edit edit) {
        ravo::host::HostProfile profile = ravo::host::activeProfile();
        edit(profile);
        ravo::host::setActiveProfile(profile);
    }

    ravo::host::HostContext hostContext;
    ravo::zal2::ProcessingContext context{&hostContext, nullptr};
    ravo::host::ErrorCollector collector;
};

inline std::unique_ptr<ravo::zal2::ZALErklDaten> erklBlock(const std::string& ticket) {
    auto block = std::make_unique<ravo::zal2::ZALErklDaten>();
    block->setNutzdatenTicket(ticket);
    return block;
}

// A request whose block list holds one declaration block per ticket.
inline std::unique_ptr<ravo::host::Request> requestWithTickets(const std::vector<std::string>& tickets) {
    auto request = std::make_unique<ravo::host::Request>("<xml/>");
    auto list = std::make_unique<ravo::zal2::ZALNutzdatenListe>();
    for (const auto& ticket : tickets) list->add(erklBlock(ticket));
    request->setNutzdaten(std::move(list));
    return request;
}

// The recorded host calls that begin with the prefix, in order.
inline std::vector<std::string> callsStartingWith(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& call : ravo::host::recordedCalls())
        if (call.rfind(prefix, 0) == 0) out.push_back(call);
    return out;
}

// The calls made on the tax-number service, in order.
inline std::vector<std::string> taxServiceCalls() { return callsStartingWith("TaxNumberService."); }

inline bool wasCalled(const std::string& call) {
    const auto calls = ravo::host::recordedCalls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// The piece written n times.
inline std::string repeat(const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

}  // namespace check_test
