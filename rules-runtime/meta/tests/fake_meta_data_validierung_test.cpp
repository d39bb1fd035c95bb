// The shared stand-in of the validation metadata answers as the data type's
// validation metadata does, so that the tests built on it mean something.

#include "testing/FakeMetaDataValidierung.h"

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using meta_test::FakeMetaDataValidierung;

// Gives the text of the std::invalid_argument that f throws. The last return marks a call that
// threw nothing, so a missing exception shows up as a readable mismatch; an exception of another
// type leaves this function and fails the test.
std::string messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "<no std::invalid_argument>";
}

class FakeMetaDataValidierungTest : public ::testing::Test {
protected:
    // Builds two roots. "/EUER" holds one container and one field directly, and a second field
    // sits one level deeper, which lets the tests tell children from grandchildren.
    FakeMetaDataValidierungTest() {
        meta.addContainer("/EUER", {1});
        meta.addContainer("/EUER/AnlEÜR801", {1, 0});
        meta.addField("6000302", "/EUER/AnlEÜR801/6000302", {1, 1}).maxZeile = 1;
        meta.addField("6000017", "/EUER/6000017", {1, 99});
        meta.addContainer("/SE", {1}).maxUsb = 99999;
    }
    FakeMetaDataValidierung meta;
};

TEST_F(FakeMetaDataValidierungTest, NamesAndPaths) {
    EXPECT_EQ(meta.getUniqueName("/EUER/AnlEÜR801/6000302"), "6000302");
    const std::string container = "/EUER/AnlEÜR801";
    // Compares addresses: a container name comes back as a reference to the argument itself, so
    // the caller's string must outlive the result. That is why it is a named variable here.
    EXPECT_EQ(&meta.getUniqueName(container), &container);
    EXPECT_EQ(messageOf([&] { (void)meta.getUniqueName("/nix"); }), "Feld </nix> in Regelmenge nicht definiert");
    EXPECT_EQ(meta.getPfadName("6000302"), "/EUER/AnlEÜR801/6000302");
    EXPECT_EQ(meta.getPfadName("/EUER"), "/EUER");
    EXPECT_EQ(messageOf([&] { (void)meta.getPfadName("x"); }), "Container <x> in Regelmenge nicht definiert");
    EXPECT_TRUE(meta.isField("/EUER/6000017"));
    EXPECT_FALSE(meta.isUniqueName("/EUER/6000017"));
}

TEST_F(FakeMetaDataValidierungTest, LevelsAndLimits) {
    EXPECT_EQ(meta.getMaxIndicesByName("6000017"), (std::vector<long>{1, 99}));
    // Limits are looked up by unique name; the path of the same field is rejected.
    EXPECT_EQ(messageOf([&] { (void)meta.getMaxIndicesByName("/EUER/6000017"); }),
              "Feld </EUER/6000017> in Regelmenge nicht definiert");
    EXPECT_EQ(meta.getContainerMaxIndices("/EUER/AnlEÜR801"), (std::vector<long>{1, 0}));
    EXPECT_EQ(meta.getMaxUSB("/SE"), 99999);
    // Unknown names do not throw in these getters but give fixed defaults: -2, 0 and a null
    // pointer.
    EXPECT_EQ(meta.getMaxUSB("unbekannt"), -2);
    EXPECT_EQ(meta.getMaxZeile("unbekannt"), 0);
    EXPECT_EQ(meta.getFormatDefinition("unbekannt"), nullptr);
    EXPECT_EQ(meta.getAssessmentYear(), 2016);
    meta.vzBasiert = false;
    EXPECT_EQ(meta.getAssessmentYear(), 2000);
    EXPECT_THROW((void)meta.getAppVersion(), boost::bad_any_cast);
}

TEST_F(FakeMetaDataValidierungTest, Children) {
    // Containers are listed by path and fields by unique name. 6000302 is missing because it lies
    // below the child container.
    EXPECT_EQ(meta.getChildNames("/EUER"), (std::set<std::string>{"/EUER/AnlEÜR801", "6000017"}));
    EXPECT_EQ(meta.getFieldUniqueNames("/EUER/AnlEÜR801"), (std::set<std::string>{"6000302"}));
    EXPECT_TRUE(meta.getChildNames("/nix").empty());
}

}  // namespace
