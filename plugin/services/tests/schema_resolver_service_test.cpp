// The schema-resolver service: the names and the version it answers, and the
// schemas it hands out, which inflate to exactly the repository's files.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "io/ErklSteuerWriter.h"
#include "plugin/services/BaseResolverService.h"
#include "plugin/services/ServiceGetters.h"
#include "ravo/host/HostObjects.h"
#include "service_test_support.h"
#include "testing/ModelTestSupport.h"

namespace {

using ravo::plugin2::iface::ISchemaResolverService;
using service_test::HeldService;

constexpr const char* kMainSchema = "kavrel11_eds_000002_extern.xsd";
constexpr const char* kDeclarationSchema = "eds_000002_11.xsd";

class SchemaResolver : public model_test::HostFixture {
protected:
    HeldService<ISchemaResolverService> resolver{
        ravo::plugin::createSchemaResolverService(new ravo::host::HostContext("resolver"))};
};

TEST_F(SchemaResolver, NamesTheMainSchemaAndTheVersionButNoSecondSchema) {
    ASSERT_NE(resolver, nullptr);
    // The preset text makes a write visible: a successful call must replace it, and the failing
    // call for the second schema must leave its own preset alone.
    std::string name = "vorher";
    EXPECT_TRUE(resolver->getMainSchemaName(name));
    EXPECT_EQ(name, kMainSchema);

    std::string second = "vorher";
    EXPECT_FALSE(resolver->getSecondSchemaName(second));
    EXPECT_EQ(second, "vorher");

    EXPECT_EQ(resolver->getSchemaVersion(), "000002");
    EXPECT_EQ(resolver->getReservedText(), "");
    // Having no second schema is an ordinary answer, so none of these queries may leave a line in
    // the host's log.
    EXPECT_TRUE(ravo::host::hostLogger().lines().empty());
}

TEST_F(SchemaResolver, EachEmbeddedSchemaInflatesToExactlyItsFile) {
    for (const char* name : {kMainSchema, kDeclarationSchema}) {
        SCOPED_TRACE(name);
        // The file is read when the test runs, so editing a schema without renewing its embedded
        // copy fails here.
        const std::string file = service_test::readSourceFile(std::string("plugin/services/schemas/") + name);
        const std::uint8_t* data = nullptr;
        std::uint64_t inflated = 0, compressed = 0;
        // The sizes come back as inflated, then compressed, while inflateExactly() below takes
        // compressed first. Both are 64-bit integers, so the compiler does not notice a swap.
        ASSERT_TRUE(resolver->resolveSchema(name, data, inflated, compressed));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(inflated, file.size());
        // Strictly smaller, which also catches the two sizes being exchanged.
        EXPECT_LT(compressed, inflated);
        EXPECT_EQ(service_test::inflateExactly(data, compressed, inflated), file);
    }
}

TEST_F(SchemaResolver, SchemasAreLatin1DocumentsOfTheNamespaceTheWriterUses) {
    const std::string ns = ravo::zal2::getErklaerungNamespace();
    // Fixes only the end of the namespace; the loop below then looks for the complete string in
    // both schemas, so writer and schemas cannot drift apart.
    ASSERT_EQ(ns.substr(ns.size() - std::string("/kavrelxml/schema/v11").size()), "/kavrelxml/schema/v11");
    for (const char* name : {kMainSchema, kDeclarationSchema}) {
        SCOPED_TRACE(name);
        const std::string text = service_test::resolvedSchemaText(*resolver, name);
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix: nothing may precede the XML declaration, and a line feed must follow it.
        EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n", 0), 0u);
        EXPECT_NE(text.find("targetNamespace=\"" + ns + "\""), std::string::npos);
        EXPECT_NE(text.find("elementFormDefault=\"qualified\""), std::string::npos);
        EXPECT_NE(text.find("attributeFormDefault=\"unqualified\""), std::string::npos);
    }
}

TEST_F(SchemaResolver, OtherNamesResolveToNothing) {
    // The included basis schemas are the host's; names match exactly.
    const char* const names[] = {
        "../../../KavrelBasisSchema/Schema/th000011_extern.xsd",
        "../../../KavrelBasisSchema/Schema/ndh000011.xsd",
        "./eds_000002_11.xsd",
        "EDS_000002_11.xsd",
        "eds_000002_11.xsd ",
        "",
    };
    // Its address is one the service cannot hand out itself, so finding it unchanged in data
    // proves that the pointer was not written.
    const std::uint8_t marker = 0;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::uint8_t* data = &marker;
        // Non-zero presets tell the outputs apart after a failure: inflated goes from 77 to 0,
        // while compressed stays 88 and the pointer stays as it was. Callers have to go by the
        // return value, not by the pointer.
        std::uint64_t inflated = 77, compressed = 88;
        EXPECT_FALSE(resolver->resolveSchema(name, data, inflated, compressed));
        EXPECT_EQ(inflated, 0u);
        EXPECT_EQ(data, &marker);
        EXPECT_EQ(compressed, 88u);
    }
}

// ---- The service on tables of its own ----

const std::uint8_t kFirst[] = {1, 2, 3};
const std::uint8_t kSecond[] = {4, 5};
const std::uint8_t kRepeated[] = {6};
const std::uint8_t kBehindTheEnd[] = {7};

TEST(BaseResolverService, RegistersUpToTheFirstEntryWithoutDataAndKeepsTheFirstOfARepeatedName) {
    // The null at index 3 ends the registration, so "d.xsd" behind it stays unknown although its
    // data is present. The third entry repeats the name "a.xsd" with different data and sizes,
    // which shows which of the two is kept.
    const std::uint8_t* const data[] = {kFirst, kSecond, kRepeated, nullptr, kBehindTheEnd};
    const char* const names[] = {"a.xsd", "b.xsd", "a.xsd", "leer.xsd", "d.xsd"};
    // The four tables run in parallel: index 1 is "b.xsd" with kSecond, 2 bytes compressed and 20
    // inflated. The inflated sizes are free inventions, since nothing is decompressed in this
    // test.
    const std::uint32_t compressed[] = {3, 2, 1, 0, 1};
    const std::uint32_t inflated[] = {30, 20, 10, 0, 10};
    ravo::zal2::BaseResolverService service(nullptr, "a.xsd", std::nullopt, std::nullopt);
    service.registerEmbeddedSchemas(data, names, compressed, inflated);

    struct Expected {
        const char* name;
        const std::uint8_t* data;
        std::uint64_t compressed, inflated;
    };
    for (const Expected& e : {Expected{"a.xsd", kFirst, 3, 30}, Expected{"b.xsd", kSecond, 2, 20}}) {
        SCOPED_TRACE(e.name);
        const std::uint8_t* d = nullptr;
        std::uint64_t i = 0, c = 0;
        ASSERT_TRUE(service.resolveSchema(e.name, d, i, c));
        // Compares addresses, not contents: the service hands out the registered array itself, so
        // that array has to live as long as its users.
        EXPECT_EQ(d, e.data);
        EXPECT_EQ(c, e.compressed);
        EXPECT_EQ(i, e.inflated);
    }
    for (const char* name : {"leer.xsd", "d.xsd"}) {
        const std::uint8_t* d = nullptr;
        std::uint64_t i = 0, c = 0;
        EXPECT_FALSE(service.resolveSchema(name, d, i, c)) << name;
    }
}

TEST(BaseResolverService, WithoutNamesAndVersionAnswersFalseAndNN) {
    ravo::zal2::BaseResolverService service(nullptr, std::nullopt, std::nullopt, std::nullopt);
    std::string name = "vorher";
    EXPECT_FALSE(service.getMainSchemaName(name));
    EXPECT_FALSE(service.getSecondSchemaName(name));
    EXPECT_EQ(name, "vorher");
    // "NN" is the answer when no version was given at all, unlike the empty version further down,
    // which is returned as it is.
    EXPECT_EQ(service.getSchemaVersion(), "NN");

    ravo::zal2::BaseResolverService named(nullptr, "haupt.xsd", "zweit.xsd", "");
    // The same variable still holds "vorher" from the refused calls above, so the next check shows
    // that a successful call overwrites it.
    EXPECT_TRUE(named.getSecondSchemaName(name));
    EXPECT_EQ(name, "zweit.xsd");
    EXPECT_EQ(named.getSchemaVersion(), "");  // an empty version is a version
}

}  // namespace
