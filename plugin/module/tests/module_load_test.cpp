// Loads the built module through the stand-in host exactly as the host
// library does and checks what it announces and registers.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <xercesc/util/PlatformUtils.hpp>

#include "ravo/host/HostRequest.h"
#include "ravo/host/ModuleLoader.h"
#include "ravo/host/StandInHost.h"
#include "ravo/plugin2/iface/IKavrelDataProcessingService.h"
#include "ravo/plugin2/iface/IProcessingInfoService.h"
#include "ravo/plugin2/iface/ISchemaResolverService.h"

namespace {

using ravo::host::LoadedModule;
using ravo::host::Registry;
using TextMap = ravo::plugin2::iface::TextMap;

// The properties expected of the first three registrations, compared as a whole: an extra or
// missing key fails the test. The fourth registration carries these and two more.
const TextMap kBaseMap = {
    {"Label-Information", "6.0"},
    {"Datenart", "77"},
    {"Veranlagungszeitraum", "2016"},
    {"ZAL Runtime-Version", "54_0"},
};

// The module is a member and googletest makes a new fixture object for each test, so every test
// here goes through loading again and brings its own registry.
class ModuleLoad : public ::testing::Test {
protected:
    LoadedModule module{RAVO_MODULE_PATH};
};

TEST_F(ModuleLoad, AnnouncesVersionsAndRegistersFourServicesInOrder) {
    Registry registry;
    // The record of calls is shared by the process and not tied to this registry. Without clearing
    // it, calls made earlier would shift the indices checked below.
    ravo::host::clearRecordedCalls();
    EXPECT_TRUE(module.initialize(registry));

    ASSERT_EQ(registry.announcedVersions, (std::vector<std::string>{"43, 2, 4, 0", "2025, 43, 2, 4", "42.0.0.0"}));
    // Guards the indexing that follows; with fewer entries the loops would read past the end.
    ASSERT_EQ(registry.registrations.size(), 4u);
    const std::pair<int, const char*> expected[] = {
        {1, "ravo_plugin_get_selectlistservice_euer"},
        {4, "ravo_plugin_get_processinginformation_service_euer"},
        {7, "ravo_plugin_get_schema_resolver_service_euer"},
        {2, "ravo_plugin_get_dataprocessing_service_euer"},
    };
    // Compares by position, so the order of kinds 1, 4, 7, 2 is part of what is checked and not
    // just their presence.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(registry.registrations[i].kind, expected[i].first);
        EXPECT_EQ(registry.registrations[i].getterName, expected[i].second);
        EXPECT_EQ(registry.registrations[i].dataTypeId, "EUER_2016");
    }
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(registry.registrations[i].properties, kBaseMap) << i;

    TextMap extended = kBaseMap;
    extended["ZAL Paketbezeichnung"] = "";
    extended["Druckvorlage-Information"] = "2016_77.xml*6.0";
    EXPECT_EQ(registry.registrations[3].properties, extended);

    // The announcement comes first, then the registrations; nothing else is asked of the host.
    const auto calls = ravo::host::recordedCalls();
    // The announcement sits at index 1 and the four registrations take 2 to 5, which together with
    // the entry at index 0 makes six.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[1], "Registry.announceVersions(43, 2, 4, 0 | 2025, 43, 2, 4 | 42.0.0.0)");
    EXPECT_EQ(calls[5], "Registry.registerService(2, ravo_plugin_get_dataprocessing_service_euer, EUER_2016)");
}

// A second registry must get the full four registrations from the same loaded module, so
// initialising cannot be something that works once per load.
TEST_F(ModuleLoad, InitialisingAgainDoesTheSameAgain) {
    Registry first, second;
    module.initialize(first);
    module.initialize(second);
    ASSERT_EQ(second.registrations.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(first.registrations[i].properties, second.registrations[i].properties);
}

// The getter a registration names, as the host finds it.
template <typename Service>
ravo::plugin2::iface::ServiceGetter<Service> registeredGetter(const LoadedModule& module, const Registry& registry,
                                                              int kind) {
    const auto it = std::find_if(registry.registrations.begin(), registry.registrations.end(),
                                 [&](const auto& r) { return r.kind == kind; });
    // A kind without a registration gives null, as does a getter name the module does not export,
    // so callers need to test one value.
    if (it == registry.registrations.end()) return nullptr;
    // The symbol comes without a type, and nothing checks the cast. The template argument has to
    // be the interface that belongs to the kind, as in kind 4 with IProcessingInfoService; a wrong
    // pair compiles and fails at the call.
    return reinterpret_cast<ravo::plugin2::iface::ServiceGetter<Service>>(module.symbol(it->getterName));
}

TEST_F(ModuleLoad, HostCreatesTheInformationAndResolverServicesThroughTheRegisteredGetters) {
    Registry registry;
    module.initialize(registry);
    const auto info = registeredGetter<ravo::plugin2::iface::IProcessingInfoService>(module, registry, 4);
    const auto resolver = registeredGetter<ravo::plugin2::iface::ISchemaResolverService>(module, registry, 7);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(resolver, nullptr);

    // Cleared after the initialisation, so that the exact comparison at the end sees what the two
    // services caused and nothing earlier.
    ravo::host::clearRecordedCalls();
    {
        // The new context is passed on and not deleted here, because the service destroys it. The
        // braces end this service before the next one is made.
        std::unique_ptr<ravo::plugin2::iface::IProcessingInfoService> service(info(new ravo::host::HostContext()));
        ASSERT_NE(service, nullptr);
        std::string value;
        EXPECT_TRUE(service->getProperty("datenArt", value));
        EXPECT_EQ(value, "EUER");
    }
    {
        std::unique_ptr<ravo::plugin2::iface::ISchemaResolverService> service(resolver(new ravo::host::HostContext()));
        ASSERT_NE(service, nullptr);
        std::string name;
        EXPECT_TRUE(service->getMainSchemaName(name));
        EXPECT_EQ(name, "kavrel11_eds_000002_extern.xsd");
        const std::uint8_t* data = nullptr;
        std::uint64_t inflated = 0, compressed = 0;
        EXPECT_TRUE(service->resolveSchema("eds_000002_11.xsd", data, inflated, compressed));
        // The schema is stored compressed, and the two sizes must not be swapped: the first is the
        // unpacked one.
        EXPECT_GT(inflated, compressed);
    }
    // Each service destroyed its host context as it was destroyed.
    EXPECT_EQ(ravo::host::recordedCalls(),
              (std::vector<std::string>{"HostContext.~HostContext()", "HostContext.~HostContext()"}));
}

TEST_F(ModuleLoad, TypeListGetsTheSingleValueTwo) { EXPECT_EQ(module.types(), (std::vector<std::int32_t>{2})); }

TEST_F(ModuleLoad, ValidatorFactoryPairIsExportedUnderItsQualifiedName) {
    // Mangled names of ravo_77_2016::ErzeugeKXValidator_ravo_77_2016() and
    // ravo_77_2016::ReleaseKXValidator_ravo_77_2016(const KXValidator_ravo_77_2016*).
    EXPECT_NE(module.symbol("_ZN12ravo_77_201631ErzeugeKXValidator_ravo_77_2016Ev"), nullptr);
    // In these names each part follows its length: 12 for the namespace ravo_77_2016, 31 for the
    // function and 24 for the class in the parameter. A changed name, namespace or parameter type
    // changes the text, and the lookup fails.
    EXPECT_NE(module.symbol("_ZN12ravo_77_201631ReleaseKXValidator_ravo_77_2016EPKNS_24KXValidator_ravo_77_2016E"),
              nullptr);
    // The plain name must not be found, since the pair has C++ linkage, unlike the service
    // getters.
    EXPECT_EQ(module.symbol("ErzeugeKXValidator_ravo_77_2016"), nullptr);
}

TEST_F(ModuleLoad, InternalsAreNotExported) {
    // This is the function that the exported initialise entry calls; it is reachable through that
    // entry but must not be visible by its own name.
    EXPECT_EQ(module.symbol("_ZN4ravo6plugin16initializePluginERNS_7plugin24iface15IPluginRegistryE"), nullptr);
    EXPECT_EQ(module.symbol("_ZN4ravo4util13errorCodeNameEi"), nullptr);
    // The prefix _ZTI marks type information, here of a class inside boost::any. Library code
    // compiled into the module has to stay hidden as well.
    EXPECT_EQ(module.symbol("_ZTIN5boost3any11placeholderE"), nullptr);
}

TEST(ModuleFile, VersionMarkersAreStoredInTheBuiltFile) {
    std::ifstream in(RAVO_MODULE_PATH, std::ios::binary);
    // The extra parentheses around the first iterator keep the compiler from reading this line as
    // the declaration of a function.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The bytes C2 A7 are the section sign in UTF-8. The R after them is no hex digit, so the
    // escape ends where it should.
    EXPECT_NE(bytes.find("\xC2\xA7RAVOVERSIONPROD=43, 2, 4, 0"), std::string::npos);
    EXPECT_NE(bytes.find("\xC2\xA7RAVOVERSIONFILE=2025, 43, 2, 4"), std::string::npos);
}

TEST(ModuleFile, ModuleKeptUntilExitStaysMappedAfterItsLoaderIsGone) {
    { LoadedModule kept(RAVO_MODULE_PATH, ravo::host::Residence::KeepUntilExit); }
    // With RTLD_NOLOAD the call loads nothing and gives a handle only when the module is already
    // mapped. A handle obtained this way counts as a reference, hence the dlclose below.
    void* handle = ::dlopen(RAVO_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(handle, nullptr);
    if (handle) ::dlclose(handle);
}

// Ends the child process with 1 and the fault on stderr when a condition does not hold.
void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "does not hold: %s\n", what);
        // This runs in a child process whose exit code is what the parent looks at, so a failed
        // condition has to become a code other than 0.
        std::exit(1);
    }
}

// The module sets the XML parser library up with a handler of its own when it
// reads; the library, which this process keeps loaded, outlives the module.
void unloadAfterReading() {
    // A null memory manager means that Xerces is not initialised. Without this start the later
    // check could not show that it was the module's reader that set the library up.
    require(xercesc::XMLPlatformUtils::fgMemoryManager == nullptr, "the parser library not set up at the start");
    {
        LoadedModule module(RAVO_MODULE_PATH);
        Registry registry;
        require(module.initialize(registry), "the module initialised");
        const auto getter = registeredGetter<ravo::plugin2::iface::IKavrelDataProcessingService>(module, registry, 2);
        require(getter != nullptr, "the data-processing getter found");
        // Declared after the module, so it is destroyed before it. The service's code lives in the
        // module, and its destructor could not run once the module is unloaded.
        std::unique_ptr<ravo::plugin2::iface::IKavrelDataProcessingService> service(
            getter(new ravo::host::HostContext()));
        require(service != nullptr, "the data-processing service made");
        ravo::host::Request request("<Kavrel/>");
        // The result is ignored, because the read serves to make the module set up the parser;
        // whether this bare root element is accepted does not matter.
        service->readEds(request);
        require(xercesc::XMLPlatformUtils::fgMemoryManager != nullptr, "the reader set the parser library up");
        require(xercesc::XMLPlatformUtils::fgUserPanicHandler != nullptr, "the reader gave it its handler");
    }
    void* const still = ::dlopen(RAVO_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD);
    require(still == nullptr, "the module left the process");
    require(xercesc::XMLPlatformUtils::fgMemoryManager != nullptr, "the parser library still set up");
    // A handler left behind would point into code that is no longer mapped, and the parser would
    // jump there on its next panic.
    require(xercesc::XMLPlatformUtils::fgUserPanicHandler == nullptr, "the library keeps no handler of the module");
    // The function must end the process itself; returning from it would make the death test fail.
    std::exit(0);
}

TEST(ModuleFile, AModuleUnloadedAfterReadingLeavesTheXmlParserNoHandlerInIt) {
    // In a child process started afresh, which starts with the library not
    // set up and the module not loaded, whatever the tests before it loaded.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(unloadAfterReading(), ::testing::ExitedWithCode(0), "");
}

TEST(ModuleFile, MissingModuleIsAClearError) {
    try {
        LoadedModule missing("/nonexistent/libnothing.so");
        // Reached when the constructor returns without throwing, which is a failure here.
        FAIL();
    } catch (const ravo::host::ModuleLoadError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot load module \"/nonexistent/libnothing.so\""), std::string::npos);
    }
}

}  // namespace
