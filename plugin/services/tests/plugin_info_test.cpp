/*
 * Checks the plug-in's property list and the text map built for the host against literal expected
 * values. The list tests take the module's own list from pluginPropertyList() and then call
 * buildPluginPropertyList() with entries of their own. The map tests fill a FakeValidator with
 * properties, pass it to buildHostPropertyMap() and compare the whole result, so a surplus entry
 * fails as much as a missing one.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <boost/any.hpp>

#include "plugin/services/PluginInfo.h"
#include "rules-runtime/meta/IKXValidator.h"

using namespace ravo::plugin;

TEST(PluginPropertyList, ModuleListInOrder) {
    const PropertyList expected = {
        {"isBetaVersion", "false"},
        {"verfahren", "KavrelErklaerung"},
        {"datenArt", "EUER"},
        {"allowNonAuthenticatedTransmission", "true"},
        {"allowAuthenticatedTransmission", "true"},
        {"allowPrinting", "true"},
        {"forcePrintForSendNoSig", "true"},
        {"transformNutzdaten", "true"},
        {"allowTransportSchluessel", "false"},
    };
    EXPECT_EQ(pluginPropertyList(), expected);
}

// Neither "true" nor "x" from the given isBetaVersion entries survives: a=1, isBetaVersion=true,
// b=2, isBetaVersion=x becomes isBetaVersion=false, a=1, b=2. Empty input still yields the flag.
TEST(PluginPropertyList, BetaFlagFirstAndOnceWhateverTheEntriesHold) {
    EXPECT_EQ(buildPluginPropertyList({}), (PropertyList{{"isBetaVersion", "false"}}));
    EXPECT_EQ(buildPluginPropertyList({{"a", "1"}, {"isBetaVersion", "true"}, {"b", "2"}, {"isBetaVersion", "x"}}),
              (PropertyList{{"isBetaVersion", "false"}, {"a", "1"}, {"b", "2"}}));
}

namespace {
// A validator whose properties a test sets.
class FakeValidator : public kavrelrules_54_0::IKXValidator {
public:
    std::map<std::string, boost::any> props;
    void checkAll(kavrelrules_54_0::IDaten*, const std::map<std::string, kavrelrules_54_0::IApplikationsBed*>&,
                  kavrelrules_54_0::IErgebnis*, const kavrelrules_54_0::ValidierungsParameter&,
                  kavrelrules_54_0::ILogger*) const override {}
    const kavrelrules_54_0::IMetaDatenartVZApp* getMeta() const override { return nullptr; }
    // An unset key throws, while a key set to an empty boost::any returns that empty value. The
    // tests use both cases, so they must stay distinct.
    boost::any getProperty(const std::string& key) const override {
        const auto it = props.find(key);
        if (it == props.end()) throw std::runtime_error("unknown");
        return it->second;
    }
};
}  // namespace

TEST(HostPropertyMap, NotPeriodBasedGivesVersionInsteadOfPeriod) {
    FakeValidator v;
    // boost::any keeps the exact type it is given, so the texts are wrapped in std::string; a bare
    // literal would be stored as a character pointer.
    v.props = {{"Version", std::string("1.0")}, {"BranchUrsprung", std::string("b7")},
               {"Datenart", std::string("12")}, {"VZbasiert", false},
               {"VZ", std::string("2016")},     {"AppVersion", std::string("2020")}};
    // The names cross over: the property "Version" arrives as "Label-Information", and the map's
    // "Version" is taken from "AppVersion". With "VZbasiert" false, the "VZ" value 2016 appears
    // nowhere.
    const ravo::plugin2::iface::TextMap expected = {{"Label-Information", "1.0"},
                                                    {"Branch-Information", "b7"},
                                                    {"Datenart", "12"},
                                                    {"Version", "2020"},
                                                    {"ZAL Runtime-Version", "54_0"}};
    EXPECT_EQ(buildHostPropertyMap(v), expected);
}

TEST(HostPropertyMap, EmptyOrWronglyTypedPropertiesAreLeftOut) {
    FakeValidator v;
    // In order: an empty any, an empty string, a number where text is expected and text where a
    // bool is expected. "VZ" and "AppVersion" are unset, so asking for them throws.
    v.props = {{"Version", boost::any()},
               {"BranchUrsprung", std::string()},
               {"Datenart", 77},
               {"VZbasiert", std::string("true")}};
    EXPECT_EQ(buildHostPropertyMap(v), (ravo::plugin2::iface::TextMap{{"ZAL Runtime-Version", "54_0"}}));
}
