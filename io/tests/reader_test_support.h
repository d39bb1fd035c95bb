#pragma once

// Shared pieces of the reader tests: a small data-type metadata with a few
// fields of this data type, a fixture that resets the stand-in host, and
// helpers to read the logged warnings and the fields of a block.
//
// Every input that the tests read goes through checkInput: whatever the
// input, the data part's offsets lie inside it. With the environment
// variable RAVO_FUZZ_SEED_DIR set, each input is also written to that
// directory (named by its MD5 digest), which gives the fuzzing targets their
// seeds (scripts/gen-fuzz-seeds.sh).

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
#include "testing/ModelTestSupport.h"
#include "plugin/model/ZALErklDaten.h"
#include "ravo/host/StandInHost.h"
#include "rules-runtime/meta/MetaEntity.h"
#include "testing/FakeMetadata.h"
#include "util/Md5.h"

namespace reader_test {

// Answers "MetaFeld" for its fields by number; null for any other number.
class FakeDatenart : public meta_test::FakeDatenart {
public:
    FakeDatenart() {
        addFeld("6000021", "/EUER/Signatur/6000021");
        addFeld("6000026", "/EUER/AnlEÜR801/6000026");
        addFeld("6000027", "/EUER/AnlEÜR801/6000027");
        addFeld("Bundesfinanzamtsnummer", "/Vorsatzdat/Vorsatzdaten/Bundesfinanzamtsnummer");
        addFeld("0100070", "/ESt1A/Allgemeine_Angaben/0100070");
        // A field the data type knows, without a path name.
        addFeld("0100099", meta_test::pfadFeld(boost::any()));
    }
};

using model_test::Line;
using model_test::loggedLines;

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

// Writes the input to RAVO_FUZZ_SEED_DIR when that is set.
inline void recordSeed(const std::string& input) {
    const char* dir = std::getenv("RAVO_FUZZ_SEED_DIR");
    if (dir == nullptr || *dir == 0) return;
    ravo::digest::MD5 md5;
    const std::uint8_t* digest =
        md5.digest(reinterpret_cast<const std::uint8_t*>(input.data()), 0, static_cast<std::uint32_t>(input.size()));
    static const char* const kHex = "0123456789abcdef";
    std::string name;
    for (int i = 0; i < 16; ++i) {
        name += kHex[digest[i] >> 4];
        name += kHex[digest[i] & 0xF];
    }
    std::ofstream out(std::string(dir) + "/" + name, std::ios::binary);
    out << input;
}

// The data part's offsets as the reader recorded them lie inside the input.
inline void checkInput(const std::string& input, const ravo::zal2::ErklaerungssteuerReader& reader) {
    recordSeed(input);
    EXPECT_LE(reader.getDataPartStart(), input.size()) << "data part starts behind the input";
    EXPECT_LE(reader.getDataPartEnd(), input.size()) << "data part ends behind the input";
}

// Logger available with every level, no lines, no recorded calls, default
// host profile; restored afterwards.
class ReaderFixture : public model_test::HostFixture {
protected:
    // Parses the text into a fresh block (mode 0 full form, 1 reduced form)
    // without a host context, so without progress reports.
    std::uint32_t parse(const std::string& xml, std::uint32_t mode) {
        block = std::make_unique<ravo::zal2::ZALErklDaten>();
        reader = std::make_unique<ravo::zal2::ErklaerungssteuerReader>(nullptr);
        ravo::host::hostLogger().clear();
        const std::uint32_t code = reader->readErklXmlDaten(*block, mode, xml, &meta);
        checkInput(xml, *reader);
        return code;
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

// A field in the given form: mode 0 a full-form Feld (optionally inside a
// Usb), mode 1 a Vordruck holding a Feld (optionally with a Kz).
inline std::string feld(std::uint32_t mode, const std::string& nr, const std::string& lfdNr, const std::string& index,
                        const std::string& wert, const std::string& usb = "") {
    if (mode == 0) {
        const std::string f =
            "<Feld nr=\"" + nr + "\" index=\"" + index + "\" lfdNr=\"" + lfdNr + "\" wert=\"" + wert + "\"/>";
        return usb.empty() ? f : "<Usb nr=\"" + usb + "\">" + f + "</Usb>";
    }
    const std::string kz = usb.empty() ? "" : "<Kz usb=\"" + usb + "\"/>";
    return "<Vordruck lfdNr=\"" + lfdNr + "\"><Feld nr=\"" + nr + "\" index=\"" + index + "\" wert=\"" + wert + "\">" +
           kz + "</Feld></Vordruck>";
}

}  // namespace reader_test
