// The processing-information service: the plug-in property list as a map the
// host reads and adds to, without changing what is there.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "plugin/services/PluginInfo.h"
#include "plugin/services/ProcessingInfoService.h"
#include "plugin/services/ServiceGetters.h"
#include "ravo/host/HostObjects.h"
#include "service_test_support.h"
#include "testing/ModelTestSupport.h"

namespace {

using ravo::plugin2::iface::IProcessingInfoService;

class ProcessingInfo : public model_test::HostFixture {
protected:
    service_test::HeldService<IProcessingInfoService> service{
        ravo::plugin::createProcessingInformationService(new ravo::host::HostContext("info"))};
};

TEST_F(ProcessingInfo, HoldsEveryEntryOfThePluginPropertyList) {
    // A fatal assertion, because the lines below dereference the service.
    ASSERT_NE(service, nullptr);
    // Fixes the count first, so that the loop cannot pass by running over an empty or shortened
    // list.
    ASSERT_EQ(ravo::plugin::pluginPropertyList().size(), 9u);
    for (const auto& [key, value] : ravo::plugin::pluginPropertyList()) {
        std::string got;
        EXPECT_TRUE(service->getProperty(key, got)) << key;
        EXPECT_EQ(got, value) << key;
    }
    std::string printing;
    EXPECT_TRUE(service->getProperty("allowPrinting", printing));
    EXPECT_EQ(printing, "true");
}

TEST_F(ProcessingInfo, AbsentOrInexactKeysAnswerFalseAndLeaveTheValue) {
    // In order: a key that is not in the list, one with different case, one with a trailing space
    // and the empty key. Matching is therefore exact, without trimming or case folding.
    for (const char* key : {"allowMultipleData", "AllowPrinting", "allowPrinting ", ""}) {
        // Set anew for each key, so the check below shows that a failed lookup writes nothing and
        // a caller's preset value survives.
        std::string value = "vorher";
        EXPECT_FALSE(service->getProperty(key, value)) << '"' << key << '"';
        EXPECT_EQ(value, "vorher");
    }
}

TEST_F(ProcessingInfo, SetPropertyAddsNewKeysAndKeepsExistingValues) {
    // The first value of a key wins, whether it came from the plug-in list or from an earlier
    // call: "datenArt" stays "EUER", and "allowMultipleData" stays "3" although "4" follows.
    service->setProperty("datenArt", "ESt");
    service->setProperty("allowMultipleData", "3");
    service->setProperty("allowMultipleData", "4");
    service->setProperty("", "leer");  // an empty key is a key like any other
    service->setProperty("", "anders");

    std::string value;
    EXPECT_TRUE(service->getProperty("datenArt", value));
    EXPECT_EQ(value, "EUER");
    EXPECT_TRUE(service->getProperty("allowMultipleData", value));
    EXPECT_EQ(value, "3");
    EXPECT_TRUE(service->getProperty("", value));
    EXPECT_EQ(value, "leer");
}

TEST(ProcessingInfoService, StartsEmpty) {
    // Built directly instead of through createProcessingInformationService(). "verfahren" is in
    // the plug-in list, so its absence shows that the constructor does not load that list.
    ravo::zal2::ProcessingInfoService empty(nullptr);
    std::string value;
    EXPECT_FALSE(empty.getProperty("verfahren", value));
}

}  // namespace
