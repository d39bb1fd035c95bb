/*
 * Checks how ZalLoggerAdapter passes the rules runtime's log calls to the host logger and answers
 * its is...Enabled questions. Messages go straight to the host with a fixed level and a "ZAL"
 * mark, while the answers for trace and info depend on a yes/no host setting. The adapter gets its
 * settings object either from a host context or ready-made from the test, and owns it. Logger,
 * profile and recorded calls are process-wide, so the fixture resets logger and profile around
 * each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "plugin/validation/ZalLoggerAdapter.h"
#include "ravo/host/HostObjects.h"
#include "ravo/host/HostProfile.h"
#include "ravo/host/StandInHost.h"

using ravo::host::hostLogger;
using ravo::zal2::ZalLoggerAdapter;

namespace {

class LoggerAdapter : public ::testing::Test {
protected:
    void SetUp() override {
        hostLogger().clear();
        // The adapter writes infos at level 0, so a higher minimum could hide the lines the tests
        // look for.
        hostLogger().setMinimumLevel(0);
        ravo::host::setLoggerAvailable(true);
    }
    void TearDown() override {
        // setRuleTrace replaces the profile for the whole process. Without this reset a rule trace
        // switched on here would carry over into later tests.
        ravo::host::setActiveProfile(ravo::host::HostProfile::defaults());
        ravo::host::setLoggerAvailable(true);
        hostLogger().clear();
    }

    static void setRuleTrace(const char* json) {
        ravo::host::setActiveProfile(ravo::host::HostProfile::fromJson(json));
    }
};

// A settings object whose answers a test sets; it may write the out value
// and still report a failure.
class FakeSettings : public ravo::plugin2::iface::ISettings {
public:
    bool answer = true;
    bool writtenValue = true;
    // Not owned, and null when nobody wants the keys. The list has to outlive the adapter that
    // holds this object.
    std::vector<std::string>* askedKeys = nullptr;

    bool getText(const std::string&, std::string&) override { return false; }
    bool getYesNo(const std::string& key, bool& value) override {
        if (askedKeys) askedKeys->push_back(key);
        value = writtenValue;
        return answer;
    }
};

// The adapter takes over the returned object, so a test cannot reach it afterwards. The asked list
// is how it still sees which keys were read.
std::unique_ptr<ravo::plugin2::iface::ISettings> fake(bool answer, bool writtenValue,
                                                      std::vector<std::string>* asked = nullptr) {
    auto s = std::make_unique<FakeSettings>();
    s->answer = answer;
    s->writtenValue = writtenValue;
    s->askedKeys = asked;
    return s;
}

}  // namespace

TEST_F(LoggerAdapter, SeveritiesReachTheHostAtTheirLevelsMarkedZal) {
    // Without settings isTraceEnabled() is false, yet the trace line below still arrives. The
    // logging methods do not filter; asking first is up to the caller.
    ZalLoggerAdapter adapter(nullptr);
    kavrelrules_54_0::ILogger& logger = adapter;
    logger.trace("t");
    logger.debug("d");
    logger.info("x");
    logger.warn("x");
    logger.error("e");
    logger.fatal("f");
    logger.info("");
    const auto lines = hostLogger().lines();
    // The host levels do not follow the order of severity: info is 0, below trace and debug at 1.
    // Warn is 3, and error and fatal share 4.
    const std::vector<std::pair<std::uint32_t, std::string>> expected = {
        {1, "ZAL  t"}, {1, "ZAL  d"}, {0, "ZAL  x"}, {3, "ZAL  x"}, {4, "ZAL  e"}, {4, "ZAL  f"}, {0, "ZAL  "},
    };
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines[i].level, expected[i].first) << i;
        EXPECT_EQ(lines[i].text, expected[i].second) << i;
    }
}

TEST_F(LoggerAdapter, WithoutHostLoggerLinesAreDroppedQuietly) {
    ravo::host::setLoggerAvailable(false);
    ZalLoggerAdapter adapter(nullptr);
    adapter.error("nobody listens");
    // Switched back on before the check, so a line held back and delivered later would be found
    // too.
    ravo::host::setLoggerAvailable(true);
    EXPECT_TRUE(hostLogger().lines().empty());
}

TEST_F(LoggerAdapter, WithoutSettingsOnlyTheRuleTraceIsOff) {
    // A null context gets no settings object from the host.
    ZalLoggerAdapter adapter(nullptr);
    ZalLoggerAdapter none(std::unique_ptr<ravo::plugin2::iface::ISettings>{});
    // Both ways of having no settings, a null context and an empty pointer, must give the same
    // answers.
    for (const kavrelrules_54_0::ILogger* logger :
         {static_cast<kavrelrules_54_0::ILogger*>(&adapter), static_cast<kavrelrules_54_0::ILogger*>(&none)}) {
        EXPECT_FALSE(logger->isTraceEnabled());
        EXPECT_FALSE(logger->isInfoEnabled());
        EXPECT_TRUE(logger->isDebugEnabled());
        EXPECT_TRUE(logger->isWarnEnabled());
        EXPECT_TRUE(logger->isErrorEnabled());
        EXPECT_TRUE(logger->isFatalEnabled());
    }
}

TEST_F(LoggerAdapter, RuleTraceFollowsTheSettingsAnswer) {
    struct Case {
        const char* name;
        bool answer;
        bool writtenValue;
        bool expected;
    };
    // The trace is on only when the read succeeds and the value is true. In the third case the
    // value is true but the read failed, so it must be ignored.
    const Case cases[] = {
        {"read, on", true, true, true},
        {"read, off", true, false, false},
        {"failed, out value set anyway", false, true, false},
        {"failed, off", false, false, false},
    };
    for (const auto& c : cases) {
        // Declared before the adapter, because the fake inside the adapter writes to it.
        std::vector<std::string> asked;
        ZalLoggerAdapter adapter(fake(c.answer, c.writtenValue, &asked));
        EXPECT_EQ(adapter.isTraceEnabled(), c.expected) << c.name;
        EXPECT_EQ(adapter.isInfoEnabled(), c.expected) << c.name;
        EXPECT_TRUE(adapter.isDebugEnabled()) << c.name;
        // Asked afresh for each question, under the rule-trace key.
        EXPECT_EQ(asked, (std::vector<std::string>{ravo::zal2::kRuleTraceSettingKey, ravo::zal2::kRuleTraceSettingKey}))
            << c.name;
    }
}

TEST_F(LoggerAdapter, HostSettingsForTheContextSwitchTheRuleTrace) {
    ravo::host::HostContext context;
    ZalLoggerAdapter adapter(&context);
    // Not set in the host settings: off.
    EXPECT_FALSE(adapter.isTraceEnabled());
    // The profile changes while the adapter is alive, and its next answer already follows. A value
    // remembered from the first question would fail here.
    setRuleTrace(R"({"yesNoSettings": {"ZAL.Regeltrace": true}})");
    EXPECT_TRUE(adapter.isTraceEnabled());
    EXPECT_TRUE(adapter.isInfoEnabled());
    setRuleTrace(R"({"yesNoSettings": {"ZAL.Regeltrace": false}})");
    EXPECT_FALSE(adapter.isInfoEnabled());
    // Warnings and errors pass whatever the setting says.
    EXPECT_TRUE(adapter.isWarnEnabled());
    EXPECT_TRUE(adapter.isErrorEnabled());
}

TEST_F(LoggerAdapter, SettingsObjectIsCreatedOncePerAdapterAndReleased) {
    ravo::host::clearRecordedCalls();
    // Recording of setting reads has its own switch. It is turned on for the two getYesNo entries
    // counted below and off again afterwards, since TearDown does not reset it.
    ravo::host::setRecordSettingReads(true);
    {
        // The inner block ends the adapter's life before the calls are fetched; otherwise the
        // destructor entry would still be missing. The context is declared first and so outlives
        // the adapter.
        ravo::host::HostContext context;
        ZalLoggerAdapter adapter(&context);
        adapter.isTraceEnabled();
        adapter.isInfoEnabled();
    }
    ravo::host::setRecordSettingReads(false);
    const auto calls = ravo::host::recordedCalls();
    auto count = [&](const std::string& call) { return std::count(calls.begin(), calls.end(), call); };
    EXPECT_EQ(count("SettingsFactory(context)"), 1);
    // Two questions cause two reads through the one settings object: the object is kept, its
    // answers are not.
    EXPECT_EQ(count("Settings.getYesNo(ZAL.Regeltrace)"), 2);
    EXPECT_EQ(count("Settings.~Settings()"), 1);
}
