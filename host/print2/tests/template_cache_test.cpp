// The templates kept by their text: the same text gives the same template,
// any other text its own, and a text that fails to read fails every time.

#include <gtest/gtest.h>

#include <string>

#include "../TemplateCache.h"
#include "ravo/print2/PrintException.h"

using ravo::print2::PrintException;
using ravo::print2::detail::PrintTemplate;
using ravo::print2::detail::readTemplate;

namespace {

// A template that reads, whose only global variable holds `value`.
std::string withGlobal(const std::string& value) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<ravoprint template="t">
  <konfigurationen><konfiguration name="c" typ="pdf" klienten="x"/></konfigurationen>
  <fixierungen typ="PDF"><globalevariablen><variable varname="g" varstringwert=")" +
           value + R"("/></globalevariablen></fixierungen>
  <laufdaten/>
  <formatvorlagen typ="PDF"><vorlage id="leer"/></formatvorlagen>
</ravoprint>
)";
}

std::string globalOf(const PrintTemplate& read) {
    return read.globals.size() == 1 && read.globals[0].first == "g" ? read.globals[0].second : "?";
}

TEST(TemplateCache, EachTextGetsItsOwnTemplateAndTheSameTextTheSameOne) {
    // More texts than are kept, read in turn and again, each twice in a row.
    const char* const values[] = {"a", "b", "a", "c", "d", "e", "f", "a", "b", "ab", "a"};
    for (const char* value : values) {
        const auto first = readTemplate(withGlobal(value));
        const auto second = readTemplate(withGlobal(value));
        ASSERT_TRUE(first);
        EXPECT_EQ(first.get(), second.get()) << value;
        EXPECT_EQ(globalOf(*first), value);
    }
}

TEST(TemplateCache, ATextThatFailsFailsEveryTimeAndKeepsNothing) {
    const std::string good = withGlobal("gut");
    const auto kept = readTemplate(good);
    const std::string cases[] = {"", "kein xml", good.substr(0, good.size() / 2), good + "<x/>"};
    for (const std::string& text : cases) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_THROW(static_cast<void>(readTemplate(text)), PrintException) << text << " " << attempt;
        }
    }
    EXPECT_EQ(readTemplate(good).get(), kept.get());
}

}  // namespace
