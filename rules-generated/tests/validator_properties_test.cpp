/*
 * Checks the property lookup of the validator: known keys give a boost::any holding a string, char
 * or bool, other keys raise std::runtime_error. The last test takes a validator from the factory,
 * reads from it and hands it back to the matching release function.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "rules-generated/KXValidator_ravo_77_2016.h"

using ravo_77_2016::KXValidator_ravo_77_2016;

TEST(ValidatorProperties, TextValues) {
    const KXValidator_ravo_77_2016 v;
    const std::pair<const char*, const char*> cases[] = {
        {"Datenart", "77"},    {"AppVersion", "2016"}, {"Version", "6.0"},
        {"Anwendung", "ravo"}, {"BranchUrsprung", ""}, {"VZ", "2016"},
    };
    for (const auto& [key, value] : cases) {
        const boost::any a = v.getProperty(key);
        // The assertion leaves the test on another type, so the cast below cannot throw.
        ASSERT_EQ(a.type(), typeid(std::string)) << key;
        EXPECT_EQ(boost::any_cast<std::string>(a), value) << key;
    }
}

TEST(ValidatorProperties, TypedValues) {
    const KXValidator_ravo_77_2016 v;
    EXPECT_EQ(boost::any_cast<char>(v.getProperty("Dezimaltrenner")), ',');
    EXPECT_TRUE(boost::any_cast<bool>(v.getProperty("VZbasiert")));
    EXPECT_FALSE(boost::any_cast<bool>(v.getProperty("Z81DV")));
    // any_cast converts nothing: "2016" is held as a string, so asking for an int throws.
    EXPECT_THROW(boost::any_cast<int>(v.getProperty("VZ")), boost::bad_any_cast);
}

TEST(ValidatorProperties, UnknownKeysAreRefused) {
    const KXValidator_ravo_77_2016 v;
    // Near misses in case, a trailing blank or a line feed must not match a known key.
    for (const char* key : {"", "datenart", "Datenart ", "VZ\n", "Unbekannt"}) {
        try {
            v.getProperty(key);
            ADD_FAILURE() << "no error for \"" << key << "\"";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Der Schl\xC3\xBCssel wird nicht unterst\xC3\xBCtzt!");
        }
    }
}

TEST(ValidatorFactory, CreateAndRelease) {
    const KXValidator_ravo_77_2016* v = ravo_77_2016::ErzeugeKXValidator_ravo_77_2016();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(boost::any_cast<std::string>(v->getProperty("Datenart")), "77");
    ravo_77_2016::ReleaseKXValidator_ravo_77_2016(v);
    // Releasing a null pointer must be harmless.
    ravo_77_2016::ReleaseKXValidator_ravo_77_2016(nullptr);
}
