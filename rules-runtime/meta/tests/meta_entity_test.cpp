// The tables of this file are laid out by hand, one row per case.
// clang-format off
#include "rules-runtime/meta/MetaEntity.h"
#include "rules-runtime/meta/MetaKeys.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kavrelrules_54_0 {
namespace {

using AnnotationMap = std::map<std::string, std::string>;

// A data type as the concrete entities build one: an embedded MetaEntity
// that slots 1 and 3 forward to.
class TestDatenart final : public IMetaDatenartVZApp {
public:
    TestDatenart() : entity_(MetaDatenartKeys::keyList()) {}
    const std::set<std::string>& getSchluesselMenge() const override { return entity_.getSchluesselMenge(); }
    const std::string& getTypName() const override { return typName_; }
    const boost::any& getWert(const std::string& key) const override { return entity_.getWert(key); }
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const override {
        return basisWertParams(*this, key, params);
    }
    void set(const std::string& key, const boost::any& value) { entity_.setWert(key, value); }

private:
    std::string typName_ = "ravo_77_2016_54.0.1";
    MetaEntity entity_;
};

class TestFeld final : public IMetaFeld {
public:
    TestFeld() : entity_(MetaFeldKeys::keyList()) {}
    const std::set<std::string>& getSchluesselMenge() const override { return entity_.getSchluesselMenge(); }
    const std::string& getTypName() const override { return name_; }
    const boost::any& getWert(const std::string& key) const override { return entity_.getWert(key); }
    const std::string& getKennzahl(const std::vector<long>&, const std::string&) const override { return empty_; }
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const override {
        return basisWertParams(*this, key, params);
    }
    const std::string& getSachbereich(const std::vector<long>&, const std::string&) const override { return empty_; }
    std::string convertForOutput(const std::string& value, const DarstellungsInformation*, bool,
                                 const IDefdatenSteuernummer*) const override {
        return value;
    }
    void set(const std::string& key, const boost::any& value) { entity_.setWert(key, value); }

private:
    std::string name_ = "6000302";
    std::string empty_;
    MetaEntity entity_;
};

std::vector<std::string> listOf(const char* const* list) {
    std::vector<std::string> out;
    for (; *list != nullptr; ++list) {
        out.emplace_back(*list);
    }
    return out;
}

// ---------------------------------------------------------------------------
// MetaEntity

TEST(MetaEntity, RepeatedKeysAreKeptOnceAndSorted) {
    const char* const keys[] = {"b", "a", "b", "c", "a", nullptr};
    const MetaEntity entity(keys);
    EXPECT_EQ(std::vector<std::string>(entity.getSchluesselMenge().begin(), entity.getSchluesselMenge().end()),
              (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(entity.getTypName(), "MetaEntity");
}

TEST(MetaEntity, NullOrEmptyKeyListAcceptsNoKey) {
    const char* const none[] = {nullptr};
    for (const char* const* list : {static_cast<const char* const*>(nullptr), none}) {
        const MetaEntity entity(list);
        EXPECT_TRUE(entity.getSchluesselMenge().empty());
        EXPECT_THROW(entity.getWert(""), SchluesselNichtDefiniertException);
    }
}

TEST(MetaEntity, AcceptedKeyWithoutValueIsTheSharedEmptyValue) {
    const char* const keys[] = {"Name", "MaxZeile", nullptr};
    const MetaEntity one(keys);
    const MetaEntity other(keys);
    const boost::any& value = one.getWert("Name");
    EXPECT_TRUE(value.empty());
    EXPECT_EQ(&value, &other.getWert("MaxZeile"));
    EXPECT_EQ(&value, &MetaEntity::emptyWert());
    EXPECT_THROW(boost::any_cast<std::string>(value), boost::bad_any_cast);
}

TEST(MetaEntity, SetStoresACopyAndReplaces) {
    const char* const keys[] = {"Name", "MaxZeile", nullptr};
    MetaEntity entity(keys);
    std::string text = "6000302";
    entity.setWert("Name", text);
    text = "changed";
    const boost::any& name = entity.getWert("Name");
    EXPECT_EQ(boost::any_cast<std::string>(name), "6000302");

    // setting another key leaves the reference to the first valid
    entity.setWert("MaxZeile", 99L);
    EXPECT_EQ(boost::any_cast<std::string>(name), "6000302");
    EXPECT_EQ(boost::any_cast<long>(entity.getWert("MaxZeile")), 99L);
    // extraction is by exact type
    EXPECT_THROW(boost::any_cast<int>(entity.getWert("MaxZeile")), boost::bad_any_cast);

    entity.setWert("MaxZeile", 1L);
    EXPECT_EQ(boost::any_cast<long>(entity.getWert("MaxZeile")), 1L);
    // an empty value may be stored; the key then reads as holding none
    entity.setWert("Name", boost::any());
    EXPECT_TRUE(entity.getWert("Name").empty());
}

TEST(MetaEntity, UnknownKeyIsRefusedWithKeyAndEntity) {
    const char* const keys[] = {"Name", nullptr};
    MetaEntity entity(keys);
    entity.setWert("Name", std::string("x"));

    try {
        entity.getWert("name");
        FAIL() << "no error";
    } catch (const SchluesselNichtDefiniertException& e) {
        EXPECT_STREQ(e.what(), "Unbekannter Schluessel 'name' beim Zugriff auf die Metadatenschnittstelle.");
        EXPECT_EQ(e.getSchluessel(), "name");
        EXPECT_EQ(e.getEntity(), &entity);
        // copyable, and a standard runtime error
        const SchluesselNichtDefiniertException copy = e;
        EXPECT_STREQ(copy.what(), e.what());
        EXPECT_EQ(copy.getSchluessel(), "name");
        EXPECT_EQ(copy.getEntity(), &entity);
        const std::runtime_error& base = copy;
        EXPECT_STREQ(base.what(), e.what());
    }

    try {
        entity.setWert("Unbekannt", std::string("y"));
        FAIL() << "no error";
    } catch (const SchluesselNichtDefiniertException& e) {
        EXPECT_EQ(e.getSchluessel(), "Unbekannt");
        EXPECT_EQ(e.getEntity(), &entity);
    }
    // nothing changed
    EXPECT_EQ(entity.getSchluesselMenge().size(), 1u);
    EXPECT_EQ(boost::any_cast<std::string>(entity.getWert("Name")), "x");
}

// ---------------------------------------------------------------------------
// Key vocabulary

struct KeyGroupCase {
    const char* group;
    const char* const* list;
    std::size_t count;
    std::vector<std::string> expected;
};

TEST(MetaKeys, KeyListsHoldTheKeysInOrder) {
    const KeyGroupCase cases[] = {
        {"Datenart",
         MetaDatenartKeys::keyList(),
         MetaDatenartKeys::KEY_COUNT,
         {"Datenart", "VZ", "AppVersion", "Anwendung", "Version", "BranchUrsprung", "Dezimaltrenner", "VZbasiert",
          "MetaContainer", "ContainerListe", "MetaFeld", "XMLReader", "XMLWriter", "IndexFields",
          "eXMLRootGroupLevelAsRoot", "eXMLRootElementName", "eXMLSchemaSpecificationVersion", "DVLNamespace",
          "AnhaengeVersion", "AnhaengeNamespace", "Z81DV", "Annotation", "ALL_AnnotatedEntities"}},
        {"Container",
         MetaContainerKeys::keyList(),
         MetaContainerKeys::KEY_COUNT,
         {"Name", "PfadName", "ContainerListe", "FelderListe", "MaxIndices", "MaxIndex", "MaxUSB", "USBIndexFeld",
          "IndexFields", "Annotation"}},
        {"Feld",
         MetaFeldKeys::keyList(),
         MetaFeldKeys::KEY_COUNT,
         {"Name",
          "PfadName",
          "MaxZeile",
          "MaxLaenge",
          "MinLaenge",
          "Feldtyp",
          "Fehlertext",
          "Nachkommastellen",
          "Format",
          "WertWahr",
          "WertFalsch",
          "EnumerationWerte",
          "DezimalTrenner",
          "FormatKennzeichen",
          "UniqueName",
          "Sonderdruck",
          "EingefuegtKennzeichen",
          "EnumerationFreitextBezeichnung",
          "VordruckZeilennummer",
          "MaxIndices",
          "EnumerationOberflaechenwerte",
          "SValue",
          "ExplicitlyMandatory",
          "EnumerationCategoryValues",
          "InterneNr",
          "Validierung",
          "TransientField",
          "SbKzRepetition1",
          "SbKz",
          "IndexFieldRequired4SbKzQuery",
          "IndexField",
          "HierarchyLevel4UsbMapping",
          "CustomErrorMessageForRequired",
          "Annotation"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(listOf(c.list), c.expected);
        EXPECT_EQ(c.expected.size(), c.count);
        // the list builds a key set with every key, each once
        const MetaEntity entity(c.list);
        EXPECT_EQ(entity.getSchluesselMenge().size(), c.count);
    }
}

TEST(MetaKeys, NamedConstantsMatchTheirTexts) {
    struct Case {
        const std::string& constant;
        const char* text;
    };
    const Case cases[] = {
        {MetaDatenartKeys::KEY_Datenart(), "Datenart"},
        {MetaDatenartKeys::KEY_VZ(), "VZ"},
        {MetaDatenartKeys::KEY_AppVersion(), "AppVersion"},
        {MetaDatenartKeys::KEY_Anwendung(), "Anwendung"},
        {MetaDatenartKeys::KEY_Version(), "Version"},
        {MetaDatenartKeys::KEY_BranchUrsprung(), "BranchUrsprung"},
        {MetaDatenartKeys::KEY_Dezimaltrenner(), "Dezimaltrenner"},
        {MetaDatenartKeys::KEY_VZbasiert(), "VZbasiert"},
        {MetaDatenartKeys::KEY_MetaContainer(), "MetaContainer"},
        {MetaDatenartKeys::KEY_ContainerListe(), "ContainerListe"},
        {MetaDatenartKeys::KEY_MetaFeld(), "MetaFeld"},
        {MetaDatenartKeys::KEY_XMLReader(), "XMLReader"},
        {MetaDatenartKeys::KEY_XMLWriter(), "XMLWriter"},
        {MetaDatenartKeys::KEY_IndexFields(), "IndexFields"},
        {MetaDatenartKeys::KEY_eXMLRootGroupLevelAsRoot(), "eXMLRootGroupLevelAsRoot"},
        {MetaDatenartKeys::KEY_eXMLRootElementName(), "eXMLRootElementName"},
        {MetaDatenartKeys::KEY_eXMLSchemaSpecificationVersion(), "eXMLSchemaSpecificationVersion"},
        {MetaDatenartKeys::KEY_DVLNamespace(), "DVLNamespace"},
        {MetaDatenartKeys::KEY_AnhaengeVersion(), "AnhaengeVersion"},
        {MetaDatenartKeys::KEY_AnhaengeNamespace(), "AnhaengeNamespace"},
        {MetaDatenartKeys::KEY_Z81DV(), "Z81DV"},
        {MetaDatenartKeys::KEY_Annotation(), "Annotation"},
        {MetaDatenartKeys::KEY_ALL_AnnotatedEntities(), "ALL_AnnotatedEntities"},
        {MetaDatenartKeys::KEY_MetaFeldUnique(), "MetaFeldEindeutig"},
        {MetaContainerKeys::KEY_Name(), "Name"},
        {MetaContainerKeys::KEY_PfadName(), "PfadName"},
        {MetaContainerKeys::KEY_ContainerListe(), "ContainerListe"},
        {MetaContainerKeys::KEY_FelderListe(), "FelderListe"},
        {MetaContainerKeys::KEY_MaxIndices(), "MaxIndices"},
        {MetaContainerKeys::KEY_MaxIndex(), "MaxIndex"},
        {MetaContainerKeys::KEY_MaxUSB(), "MaxUSB"},
        {MetaContainerKeys::KEY_USBIndexFeld(), "USBIndexFeld"},
        {MetaContainerKeys::KEY_IndexFields(), "IndexFields"},
        {MetaContainerKeys::KEY_Annotation(), "Annotation"},
        {MetaFeldKeys::KEY_Name(), "Name"},
        {MetaFeldKeys::KEY_PfadName(), "PfadName"},
        {MetaFeldKeys::KEY_MaxZeile(), "MaxZeile"},
        {MetaFeldKeys::KEY_MaxLaenge(), "MaxLaenge"},
        {MetaFeldKeys::KEY_MinLaenge(), "MinLaenge"},
        {MetaFeldKeys::KEY_Feldtyp(), "Feldtyp"},
        {MetaFeldKeys::KEY_Fehlertext(), "Fehlertext"},
        {MetaFeldKeys::KEY_Nachkommastellen(), "Nachkommastellen"},
        {MetaFeldKeys::KEY_Format(), "Format"},
        {MetaFeldKeys::KEY_WertWahr(), "WertWahr"},
        {MetaFeldKeys::KEY_WertFalsch(), "WertFalsch"},
        {MetaFeldKeys::KEY_EnumerationWerte(), "EnumerationWerte"},
        {MetaFeldKeys::KEY_DezimalTrenner(), "DezimalTrenner"},
        {MetaFeldKeys::KEY_FormatKennzeichen(), "FormatKennzeichen"},
        {MetaFeldKeys::KEY_UniqueName(), "UniqueName"},
        {MetaFeldKeys::KEY_Sonderdruck(), "Sonderdruck"},
        {MetaFeldKeys::KEY_EingefuegtKennzeichen(), "EingefuegtKennzeichen"},
        {MetaFeldKeys::KEY_EnumerationFreitextBezeichnung(), "EnumerationFreitextBezeichnung"},
        {MetaFeldKeys::KEY_VordruckZeilennummer(), "VordruckZeilennummer"},
        {MetaFeldKeys::KEY_MaxIndices(), "MaxIndices"},
        {MetaFeldKeys::KEY_EnumerationOberflaechenwerte(), "EnumerationOberflaechenwerte"},
        {MetaFeldKeys::KEY_SValue(), "SValue"},
        {MetaFeldKeys::KEY_ExplicitlyMandatory(), "ExplicitlyMandatory"},
        {MetaFeldKeys::KEY_EnumerationCategoryValues(), "EnumerationCategoryValues"},
        {MetaFeldKeys::KEY_InterneNr(), "InterneNr"},
        {MetaFeldKeys::KEY_Validierung(), "Validierung"},
        {MetaFeldKeys::KEY_TransientField(), "TransientField"},
        {MetaFeldKeys::KEY_SbKzRepetition1(), "SbKzRepetition1"},
        {MetaFeldKeys::KEY_SbKz(), "SbKz"},
        {MetaFeldKeys::KEY_IndexFieldRequired4SbKzQuery(), "IndexFieldRequired4SbKzQuery"},
        {MetaFeldKeys::KEY_IndexField(), "IndexField"},
        {MetaFeldKeys::KEY_HierarchyLevel4UsbMapping(), "HierarchyLevel4UsbMapping"},
        {MetaFeldKeys::KEY_CustomErrorMessageForRequired(), "CustomErrorMessageForRequired"},
        {MetaFeldKeys::KEY_Annotation(), "Annotation"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.constant, c.text);
    }
    // one process-wide object per constant
    EXPECT_EQ(&MetaFeldKeys::KEY_Validierung(), &MetaFeldKeys::KEY_Validierung());
}

TEST(MetaKeys, UniqueFieldKeyIsNotAcceptedByTheDataType) {
    const TestDatenart datenart;
    EXPECT_EQ(datenart.getSchluesselMenge().count(MetaDatenartKeys::KEY_MetaFeldUnique()), 0u);
    EXPECT_THROW(datenart.getWert(MetaDatenartKeys::KEY_MetaFeldUnique()), SchluesselNichtDefiniertException);
}

// ---------------------------------------------------------------------------
// Parameterised queries shared by every entity

class AnnotationQuery : public ::testing::Test {
protected:
    TestDatenart datenart;
};

TEST_F(AnnotationQuery, WrongParametersAreRefused) {
    struct Case {
        const char* name;
        std::vector<boost::any> params;
        const char* message;
    };
    const char* const countMessage = "Anzahl der zusaetzlich zum Schluessel uebergebenen Parameter muss 1 sein";
    const char* const typeMessage = "Falscher Datentyp fuer Parameter (erwartet: std::string als Annotation key).";
    const Case cases[] = {
        {"none", {}, countMessage},
        {"two", {std::string("a"), std::string("b")}, countMessage},
        {"int", {42}, typeMessage},
        {"char pointer", {static_cast<const char*>("a")}, typeMessage},
        {"empty any", {boost::any()}, typeMessage},
    };
    datenart.set("Annotation", AnnotationMap{{"a", "1"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            datenart.getWertParams("Annotation", c.params);
            ADD_FAILURE() << "no error";
        } catch (const SchluesselNichtDefiniertException&) {
            ADD_FAILURE() << "wrong exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(AnnotationQuery, WithoutAnnotationsAnswersEmpty) {
    const boost::any answer = datenart.getWertParams("Annotation", {std::string("x")});
    EXPECT_TRUE(answer.empty());
}

TEST_F(AnnotationQuery, AnswersTheTextOfTheKey) {
    datenart.set("Annotation", AnnotationMap{{"_pelox.z81.kernel.deactivateLegalCharCheck", "true"}, {"leer", ""}});
    struct Case {
        const char* key;
        bool found;
        const char* value;
    };
    const Case cases[] = {
        {"_pelox.z81.kernel.deactivateLegalCharCheck", true, "true"},
        {"leer", true, ""},
        {"fehlt", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const boost::any answer = datenart.getWertParams("Annotation", {std::string(c.key)});
        ASSERT_EQ(!answer.empty(), c.found);
        if (c.found) {
            EXPECT_EQ(boost::any_cast<std::string>(answer), c.value);
        }
    }
}

TEST_F(AnnotationQuery, AnAnnotationValueOfAnotherTypeCountsAsNone) {
    datenart.set("Annotation", std::string("keine Tabelle"));
    EXPECT_TRUE(datenart.getWertParams("Annotation", {std::string("keine Tabelle")}).empty());
}

TEST_F(AnnotationQuery, OtherKeysAnswerACopyOfTheirValue) {
    datenart.set("Datenart", std::string("77"));
    // parameters are ignored
    boost::any answer = datenart.getWertParams("Datenart", {42, std::string("x")});
    EXPECT_EQ(boost::any_cast<std::string>(answer), "77");
    // a copy: the stored value stays as it was
    boost::any_cast<std::string&>(answer) = "78";
    EXPECT_EQ(boost::any_cast<std::string>(datenart.getWert("Datenart")), "77");

    EXPECT_TRUE(datenart.getWertParams("VZ", {}).empty());
    EXPECT_THROW(datenart.getWertParams("Unbekannt", {}), SchluesselNichtDefiniertException);
}

TEST(AnnotationQueryOnField, UsesTheFieldsOwnAnnotations) {
    TestFeld feld;
    EXPECT_TRUE(feld.getWertParams("Annotation", {std::string("a")}).empty());
    feld.set("Annotation", AnnotationMap{{"a", "Feld"}});
    EXPECT_EQ(boost::any_cast<std::string>(feld.getWertParams("Annotation", {std::string("a")})), "Feld");
}

// ---------------------------------------------------------------------------
// Accessors over one key

TEST(MetaAccessors, ReadTheirKeys) {
    TestDatenart datenart;
    datenart.set("AnhaengeNamespace", std::string("urn:anhaenge"));
    datenart.set("AnhaengeVersion", std::string("1"));
    datenart.set("DVLNamespace", std::string("urn:dvl"));
    datenart.set("eXMLRootElementName", std::string("Wurzel"));
    datenart.set("eXMLSchemaSpecificationVersion", std::string("2.0"));
    datenart.set("eXMLRootGroupLevelAsRoot", true);
    EXPECT_EQ(anhaengeNamespaceOf(datenart), "urn:anhaenge");
    EXPECT_EQ(anhaengeVersionOf(datenart), "1");
    EXPECT_EQ(dvlNamespaceOf(datenart), "urn:dvl");
    EXPECT_EQ(eXMLRootElementNameOf(datenart), "Wurzel");
    EXPECT_EQ(eXMLSchemaSpecificationVersionOf(datenart), "2.0");
    EXPECT_TRUE(eXMLRootGroupLevelAsRootOf(datenart));

    TestFeld feld;
    feld.set("TransientField", true);
    EXPECT_TRUE(isTransientField(feld));
    feld.set("TransientField", false);
    EXPECT_FALSE(isTransientField(feld));
}

TEST(MetaAccessors, MissingOrMistypedValueRaisesBadAnyCast) {
    TestDatenart datenart;
    EXPECT_THROW(anhaengeNamespaceOf(datenart), boost::bad_any_cast);
    EXPECT_THROW(eXMLRootGroupLevelAsRootOf(datenart), boost::bad_any_cast);
    datenart.set("eXMLRootGroupLevelAsRoot", 1);
    EXPECT_THROW(eXMLRootGroupLevelAsRootOf(datenart), boost::bad_any_cast);
    datenart.set("DVLNamespace", "urn:dvl");  // a char pointer, not a std::string
    EXPECT_THROW(dvlNamespaceOf(datenart), boost::bad_any_cast);

    TestFeld feld;
    EXPECT_THROW(isTransientField(feld), boost::bad_any_cast);
}

}  // namespace
}  // namespace kavrelrules_54_0
