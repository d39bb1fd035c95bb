/*
 * Checks the e-mail verifier together with the list of top-level domains that its verdicts rest
 * on. The embedded text is first compared with the data file, then its parsed set is examined, and
 * last the verifier is run on addresses, giving 0 or 501.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "rules-runtime/verify/EMailVerifier.h"
#include "rules-runtime/verify/TopLevelDomains.h"

using namespace kavrelrules_54_0;

namespace {

int check(const std::string& v) { return EMailVerifier::instance().check(v, nullptr); }

// Binary mode keeps the line ends as stored. If the file cannot be opened the result is an empty
// string, and the comparison with the embedded text fails.
std::string dataFile() {
    const char* root = std::getenv("RAVO_TEST_DATA");
    std::ifstream in(
        std::string(root != nullptr ? root : ".") + "/rules-runtime/verify/data/tlds-alpha-by-domain-2021042200.txt",
        std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace

TEST(TopLevelDomainList, EmbeddedListIsTheDataFileOfThatVersion) {
    const std::string_view text = topLevelDomainListText();
    EXPECT_EQ(text.size(), 10066u);
    EXPECT_EQ(text.substr(0, text.find('\n')), "# Version 2021042200, Last Updated Thu Apr 22 07:07:01 2021 UTC");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1498);
    EXPECT_NE(text.back(), '\n');
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "ZW");
    EXPECT_EQ(text, dataFile());
}

TEST(TopLevelDomainList, ParsedLowerCaseWithTheCommentLine) {
    const auto& domains = topLevelDomains();
    // 1498 line feeds without a final one make 1499 lines, and each line becomes an entry of its
    // own.
    EXPECT_EQ(domains.size(), 1499u);
    EXPECT_EQ(domains.count("de"), 1u);
    EXPECT_EQ(domains.count("xn--p1ai"), 1u);
    EXPECT_EQ(domains.count("DE"), 0u);
    EXPECT_EQ(domains.count("# version 2021042200, last updated thu apr 22 07:07:01 2021 utc"), 1u);
    // Blank lines give no entry, and the second A falls together with the first in the set.
    EXPECT_EQ(parseTopLevelDomains("A\n\nB\nA\n"), (std::set<std::string>{"a", "b"}));
    EXPECT_TRUE(parseTopLevelDomains("").empty());
}

TEST(EMailVerifier, SyntaxAndTopLevelDomain) {
    const std::string label63(63, 'a');
    const std::string label64(64, 'a');
    struct Case {
        std::string value;
        int expected;
    };
    // The part before the @ may begin or end with a dot or repeat it, the domain may not. A single
    // label is enough if it is in the list, so max@de passes and max@localhost does not. Labels
    // may have 63 characters but not 64, and no hyphen at either end.
    const Case cases[] = {
        {"max@example.de", 0},
        {"max@EXAMPLE.DE", 0},
        {"max@sub.example.museum", 0},
        {"max@example.xn--p1ai", 0},
        {"max@de", 0},
        {"max@localhost", 501},
        {"max@example.123", 501},
        {"max@example.invalidtld", 501},
        {"max@" + label63 + ".de", 0},
        {"max@" + label64 + ".de", 501},
        {"max@-example.de", 501},
        {"max@example-.de", 501},
        {"max@ex-ample.de", 0},
        {"max@example..de", 501},
        {"max@example.de.", 501},
        {"max@.example.de", 501},
        {"max@ex ample.de", 501},
        {"max @example.de", 501},
        {"max@@example.de", 501},
        {"a@b@example.de", 501},
        {".max.@example.de", 0},
        {"a..b@example.de", 0},
        {"{a|b}~`'@example.de", 0},
        {"m\xC3\xA4x@example.de", 501},
        {"\xFF@example.de", 501},
        {"@example.de", 501},
        {"max@", 501},
        {"", 501},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(check(c.value), c.expected) << c.value;
    }
}
