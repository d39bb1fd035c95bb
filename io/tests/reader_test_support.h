#pragma once

// Shared pieces of the reader tests: a small data-type metadata with a few
// fields of this data type, a fixture that resets the stand-in host, and
// helpers to read the logged warnings and the fields of a block.

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "io/ErklaerungssteuerReader.h"
#include "plugin/ZALErklDaten.h"
#include "ravo/host/StandInHost.h"
#include "rules-runtime/MetaEntity.h"

namespace reader_test {

// A field whose "PfadName" holds the given value (an empty value for none).
class FakeFeld : public kavrelrules_54_0::IMetaFeld {
public:
    explicit FakeFeld(boost::any pfadName) : pfadName_(std::move(pfadName)) {}
    const std::set<std::string>& getSchluesselMenge() const override {
        static const std::set<std::string> keys = {"PfadName"};
        return keys;
    }
    const std::string& getTypName() const override {
        static const std::string name = "FakeFeld";
        return name;
    }
    const boost::any& getWert(const std::string& key) const override {
        if (key != "PfadName") throw kavrelrules_54_0::SchluesselNichtDefiniertException(key, this);
        return pfadName_;
    }
    const std::string& getKennzahl(const std::vector<long>&, const std::string&) const override { return empty_; }
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>&) const override {
        return getWert(key);
    }
    const std::string& getSachbereich(const std::vector<long>&, const std::string&) const override { return empty_; }
    std::string convertForOutput(const std::string& value, const kavrelrules_54_0::DarstellungsInformation*, bool,
                                 const kavrelrules_54_0::IDefdatenSteuernummer*) const override {
        return value;
    }

private:
    boost::any pfadName_;
    std::string empty_;
};

// Answers "MetaFeld" for its fields by number; null for any other number.
class FakeDatenart : public kavrelrules_54_0::IMetaDatenartVZApp {
public:
    FakeDatenart() {
        addFeld("6000021", std::string("/EUER/Signatur/6000021"));
        addFeld("6000026", std::string("/EUER/AnlEÜR801/6000026"));
        addFeld("6000027", std::string("/EUER/AnlEÜR801/6000027"));
        addFeld("Bundesfinanzamtsnummer", std::string("/Vorsatzdat/Vorsatzdaten/Bundesfinanzamtsnummer"));
        addFeld("0100070", std::string("/ESt1A/Allgemeine_Angaben/0100070"));
        // A field the data type knows, without a path name.
        addFeld("0100099", boost::any());
    }
    void addFeld(const std::string& nr, boost::any pfadName) {
        felder_[nr] = std::make_unique<FakeFeld>(std::move(pfadName));
    }

    const std::set<std::string>& getSchluesselMenge() const override {
        static const std::set<std::string> keys;
        return keys;
    }
    const std::string& getTypName() const override {
        static const std::string name = "FakeDatenart";
        return name;
    }
    const boost::any& getWert(const std::string& key) const override {
        throw kavrelrules_54_0::SchluesselNichtDefiniertException(key, this);
    }
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const override {
        if (key != "MetaFeld") throw std::logic_error("unexpected key " + key);
        if (params.size() != 1) throw std::runtime_error("Anzahl der Parameter muss 1 sein");
        const auto it = felder_.find(boost::any_cast<std::string>(params.front()));
        const kavrelrules_54_0::IMetaFeld* feld = it == felder_.end() ? nullptr : it->second.get();
        return boost::any(feld);
    }

private:
    std::map<std::string, std::unique_ptr<FakeFeld>> felder_;
};

struct Line {
    std::uint32_t level;
    std::string text;
    bool operator==(const Line&) const = default;
};

inline void PrintTo(const Line& line, std::ostream* os) { *os << line.level << ": " << line.text; }

inline std::vector<Line> loggedLines() {
    std::vector<Line> out;
    for (const auto& l : ravo::host::hostLogger().lines()) out.push_back({l.level, l.text});
    return out;
}

// The texts logged at one level, in order.
inline std::vector<std::string> loggedAt(std::uint32_t level) {
    std::vector<std::string> out;
    for (const auto& l : ravo::host::hostLogger().lines()) {
        if (l.level == level) out.push_back(l.text);
    }
    return out;
}

inline std::vector<std::string> warnings() { return loggedAt(3); }

// Every stored field as "name[i,j]@usb=value" (usb -2 left out), in key order.
inline std::vector<std::string> felder(const ravo::zal2::ZALDaten& block) {
    std::vector<std::string> out;
    std::unique_ptr<kavrelrules_54_0::IDatenIterator> it(block.createIterator());
    for (; it->hasNext(); it->next()) {
        const auto& id = it->getIdentifier();
        std::string key = id.getName() + "[";
        for (std::size_t i = 0; i < id.getIndices().size(); ++i) {
            key += (i ? "," : "") + std::to_string(id.getIndices()[i]);
        }
        key += "]";
        if (id.getUsb() != -2) key += "@" + std::to_string(id.getUsb());
        out.push_back(key + "=" + it->getWert());
    }
    return out;
}

// The fields without the thirteen header values (their names start "/Vorsatzdat/").
inline std::vector<std::string> feldwerte(const ravo::zal2::ZALDaten& block) {
    std::vector<std::string> out;
    for (auto& f : felder(block)) {
        if (f.rfind("/Vorsatzdat/Vorsatzdaten/", 0) != 0) out.push_back(f);
    }
    return out;
}

inline std::string readTestFile(const std::string& relative) {
    const char* root = std::getenv("RAVO_TEST_DATA");
    const std::string path = std::string(root ? root : ".") + "/io/tests/data/" + relative;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("test data missing: " + path);
    std::ostringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

// Logger available with every level, no lines, no recorded calls; restored afterwards.
class ReaderFixture : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        ravo::host::setLoggerAvailable(true);
        ravo::host::hostLogger().setMinimumLevel(0);
        ravo::host::hostLogger().clear();
        ravo::host::clearRecordedCalls();
    }

    // Parses the text into a fresh block (mode 0 full form, 1 reduced form)
    // without a host context, so without progress reports.
    std::uint32_t parse(const std::string& xml, std::uint32_t mode) {
        block = std::make_unique<ravo::zal2::ZALErklDaten>();
        reader = std::make_unique<ravo::zal2::ErklaerungssteuerReader>(nullptr);
        ravo::host::hostLogger().clear();
        return reader->readErklXmlDaten(*block, mode, xml, &meta);
    }

    FakeDatenart meta;
    std::unique_ptr<ravo::zal2::ZALErklDaten> block;
    std::unique_ptr<ravo::zal2::ErklaerungssteuerReader> reader;
};

// "Zeile <l> (Spalte <c>): " for the position right behind the first
// occurrence of the anchor in the text (lines and columns count from 1,
// columns in characters), where the parser stands after that start tag.
inline std::string positionAfter(const std::string& xml, const std::string& anchor) {
    const std::size_t pos = xml.find(anchor);
    if (pos == std::string::npos) throw std::logic_error("anchor not in text: " + anchor);
    const std::size_t end = pos + anchor.size();
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(xml[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "Zeile " + std::to_string(line) + " (Spalte " + std::to_string(column) + "): ";
}

// A declaration whose Jahressteuererklaerung holds the given field part.
inline std::string declaration(const std::string& felderXml, const std::string& vorsatzXml = "<Vorsatz/>") {
    return "<DatenTeil><Nutzdatenblock><NutzdatenHeader version=\"11\"><NutzdatenTicket>T1</NutzdatenTicket>"
           "</NutzdatenHeader><Nutzdaten><Jahressteuererklaerung>" +
           vorsatzXml + felderXml + "</Jahressteuererklaerung></Nutzdaten></Nutzdatenblock></DatenTeil>";
}

}  // namespace reader_test
