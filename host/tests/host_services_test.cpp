#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "ravo/host/HostObjects.h"
#include "ravo/host/HostProfile.h"
#include "ravo/host/StandInHost.h"
#include "ravo/plugin2/iface/Factory.h"
#include "ravo/plugin2/iface/IHostServices.h"

using namespace ravo::plugin2::iface;
using ravo::host::HostProfile;

namespace {

template <typename T>
std::unique_ptr<T> make(std::uint32_t id, IHostContext* context) {
    FactoryFunc f = getFactoryFuncById(id);
    if (!f) return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(f(context)));
}

class HostServices : public ::testing::Test {
protected:
    void SetUp() override { ravo::host::setActiveProfile(HostProfile::defaults()); }
    void TearDown() override { ravo::host::setActiveProfile(HostProfile::defaults()); }
    ravo::host::HostContext context;
};

}  // namespace

TEST_F(HostServices, FactoryIdsOfTheHost) {
    for (std::uint32_t id : {1u, 3u, 4u, 6u, 7u, 8u}) EXPECT_NE(getFactoryFuncById(id), nullptr) << id;
    for (std::uint32_t id : {0u, 2u, 5u, 9u, 100u}) EXPECT_EQ(getFactoryFuncById(id), nullptr) << id;
    // Context factories answer null without a context.
    EXPECT_EQ(make<ISettings>(FACTORY_SETTINGS, nullptr), nullptr);
}

TEST_F(HostServices, SettingsAnswerFromTheProfile) {
    ravo::host::setActiveProfile(HostProfile::fromJson(
        R"({"settings": {"pruefdatum": "01.02.2016"}, "yesNoSettings": {"trace": true}})"));
    auto settings = make<ISettings>(FACTORY_SETTINGS, &context);
    std::string text;
    bool flag = false;
    EXPECT_TRUE(settings->getText("pruefdatum", text));
    EXPECT_EQ(text, "01.02.2016");
    EXPECT_FALSE(settings->getText("other", text));
    EXPECT_TRUE(settings->getYesNo("trace", flag));
    EXPECT_TRUE(flag);
}

TEST_F(HostServices, KeyCheckAndProducerPermissions) {
    ravo::host::setActiveProfile(
        HostProfile::fromJson(R"({"keyCheckAnswer": 610001048, "producerPermissions": ["druck"]})"));
    EXPECT_EQ(make<IKeyCheck>(FACTORY_KEY_CHECK, &context)->checkKey("abc"), 610001048u);
    auto producer = make<IHersteller>(FACTORY_HERSTELLER, &context);
    EXPECT_TRUE(producer->hasPermission("druck"));
    EXPECT_FALSE(producer->hasPermission("versand"));
}

TEST_F(HostServices, FileSystemObjectWorksOnRealFiles) {
    const std::string path = ::testing::TempDir() + "host_fs_probe.txt";
    std::remove(path.c_str());
    auto fs = make<IFileSystemObject>(FACTORY_FILE_SYSTEM, &context);
    fs->setPath(path);
    EXPECT_NE(fs->test(IFileSystemObject::EXISTS), 0u);
    EXPECT_EQ(fs->create(), 0u);
    EXPECT_EQ(fs->test(IFileSystemObject::EXISTS), 0u);
    EXPECT_TRUE(fs->isRegularFile());
    EXPECT_EQ(fs->afterCreation(), 0u);
    EXPECT_NE(fs->test(IFileSystemObject::EXISTS), 0u);

    std::ofstream(path) << "<?xml version=\"1.0\"?><x/>";
    std::string content;
    EXPECT_TRUE(fs->readContent(content));
    EXPECT_EQ(content, "<?xml version=\"1.0\"?><x/>");
    std::remove(path.c_str());
}

TEST_F(HostServices, LoggerIsOneObjectAndCanBeWithdrawn) {
    FactoryFunc f = getFactoryFuncById(FACTORY_LOGGER);
    auto* a = static_cast<ILogger*>(f(nullptr));
    auto* b = static_cast<ILogger*>(f(nullptr));
    EXPECT_EQ(a, b);
    ravo::host::setLoggerAvailable(false);
    EXPECT_EQ(f(nullptr), nullptr);
    ravo::host::setLoggerAvailable(true);
}

TEST(HostProfileJson, RefusesBadDocuments) {
    const char* bad[] = {"{not json", "[]", R"({"unknownEntry": 1})", R"({"flags": {"testCase": "yes"}})"};
    for (const char* doc : bad) {
        try {
            HostProfile::fromJson(doc);
            ADD_FAILURE() << doc;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("host profile: ", 0), 0u) << e.what();
        }
    }
    EXPECT_THROW(HostProfile::fromFile("/nonexistent/profile.json"), std::runtime_error);
}

TEST(HostProfileJson, EntriesNotNamedKeepTheirDefault) {
    const HostProfile p = HostProfile::fromJson(R"({"flags": {"testCase": true}})");
    EXPECT_TRUE(p.flags.at("testCase"));
    EXPECT_FALSE(p.flags.at("printWanted"));
    EXPECT_EQ(p.laender.at("09"), "BY");
}
