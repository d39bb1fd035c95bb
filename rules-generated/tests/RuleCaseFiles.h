/*
 * Turns line-based case texts into field maps and those maps into XML. readCaseFile splits each
 * line into tokens, picks a branch by the first word and fills a CaseFile, stopping with an
 * exception at the first line it cannot accept. A caller then takes a case, has fieldsOf lay its
 * edits over the shared baseline, and passes the resulting map to declarationXml. FieldKey ties
 * the steps together: its sort order decides the order in which the XML is written.
 */
#pragma once

// The rule case files (rules-generated/tests/cases/*.cases, format in
// cases/FORMAT.md): their reader, and the declaration that a case stands for,
// written as the full XML form that the module's reader takes.

#include <cstddef>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace rule_cases {

// A field of a case: its name (field number or header name), its row and its
// participant instance (-2: none).
struct FieldKey {
    std::string name;
    int row = 1;
    int usb = -2;

    // The instance is compared first, so a map holds all fields of one participant next to each
    // other. declarationXml relies on this to open each Usb element once; sorting by name first
    // would scatter a participant over several elements.
    friend bool operator<(const FieldKey& a, const FieldKey& b) {
        return std::tie(a.usb, a.name, a.row) < std::tie(b.usb, b.name, b.row);
    }
    friend bool operator==(const FieldKey& a, const FieldKey& b) = default;
};

// Leaves out row and instance when they have their defaults, in the notation that detail::fieldOf
// reads. Name 12 with row 3 and instance 1 gives "12[3]@1"; with row 1 and instance -2 it gives
// just "12".
inline std::string textOf(const FieldKey& key) {
    std::string text = key.name;
    if (key.row != 1) text += "[" + std::to_string(key.row) + "]";
    if (key.usb != -2) text += "@" + std::to_string(key.usb);
    return text;
}

// One expected finding. A formal one names the error key in `rule` and has
// no kind and no message.
struct Expected {
    bool formal = false;
    std::string rule;
    std::string kind;  // "error" or "hint"
    FieldKey field;
    std::string message;
    // Line of the expect entry in the case file, so that a mismatch can be traced back to it.
    int line = 0;
};

struct Case {
    std::string name;
    int line = 0;
    // In order: a value set (or replaced), or a field removed (no value).
    std::vector<std::pair<FieldKey, std::optional<std::string>>> edits;
    std::vector<Expected> expected;
};

struct CaseFile {
    std::string path;
    std::vector<std::string> rules;
    std::map<FieldKey, std::string> baseline;
    std::vector<Case> cases;

    // The fields of the case: the baseline with the case's edits.
    std::map<FieldKey, std::string> fieldsOf(const Case& c) const {
        // Works on a copy, so one case never changes the baseline of the next. Edits apply in file
        // order: a later value for the same key wins, and removing a field that is not there does
        // nothing.
        std::map<FieldKey, std::string> fields = baseline;
        for (const auto& [key, value] : c.edits) {
            if (value) {
                fields[key] = *value;
            } else {
                fields.erase(key);
            }
        }
        return fields;
    }
};

namespace detail {

struct Token {
    std::string text;
    // Tells a quoted text from a bare word with the same characters; the reader demands quotes for
    // case names and messages and refuses them for fields.
    bool quoted = false;
};

// Never returns, so callers may go on after it as if the checked condition held.
[[noreturn]] inline void fail(const std::string& path, int line, const std::string& what) {
    throw std::runtime_error(path + ":" + std::to_string(line) + ": " + what);
}

// The words of a line: quoted texts (with \" and \\) and runs of other
// characters; "#" outside a quoted text ends the line.
inline std::vector<Token> tokenize(const std::string& line, const std::string& path, int number) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // The token exists even when nothing stands between the quotes, so a field can be
            // given an empty value.
            Token token{std::string(), true};
            ++i;
            for (;;) {
                if (i >= line.size()) fail(path, number, "a quoted text is not closed");
                if (line[i] == '\\') {
                    // The length is tested first, so a backslash at the end of the line is
                    // reported instead of being read past.
                    if (i + 1 >= line.size() || (line[i + 1] != '"' && line[i + 1] != '\\')) {
                        fail(path, number, "only \\\" and \\\\ stand for characters in a quoted text");
                    }
                    token.text += line[i + 1];
                    i += 2;
                } else if (line[i] == '"') {
                    ++i;
                    break;
                } else {
                    token.text += line[i++];
                }
            }
            tokens.push_back(std::move(token));
        } else {
            Token token;
            // A quote ends a bare word even without a blank: a"b" gives the two tokens a and b. A
            // '#' inside a word stays part of it, so a#b is one word; it starts a comment only
            // where a new token would begin.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '"') {
                token.text += line[i++];
            }
            tokens.push_back(std::move(token));
        }
    }
    return tokens;
}

// Row and instance are optional and keep the defaults of FieldKey when missing: "12[3]" gives row
// 3 and instance -2, "12@1" gives row 1 and instance 1. The whole token must match, so trailing
// characters are an error.
inline FieldKey fieldOf(const Token& token, const std::string& path, int line) {
    static const std::regex pattern(R"(([0-9A-Za-z_]+)(?:\[([0-9]+)\])?(?:@(-?[0-9]+))?)");
    std::smatch m;
    if (token.quoted || !std::regex_match(token.text, m, pattern)) {
        fail(path, line, "'" + token.text + "' is no field (FIELD[ROW][@USB])");
    }
    FieldKey key{m[1].str()};
    if (m[2].matched) key.row = std::stoi(m[2].str());
    if (m[3].matched) key.usb = std::stoi(m[3].str());
    return key;
}

}  // namespace detail

inline CaseFile readCaseFile(const std::string& path) {
    using detail::fail;
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    CaseFile file;
    file.path = path;
    bool inBaseline = false;
    bool sawBaseline = false;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        const std::vector<detail::Token> t = detail::tokenize(text, path, number);
        if (t.empty()) continue;
        // A quoted first word is replaced by an empty text so that it cannot pass for a keyword.
        // The conditional yields a temporary, which the const reference keeps alive until the end
        // of the loop pass.
        const std::string& word = t[0].quoted ? std::string() : t[0].text;
        if (word == "rules") {
            if (!file.rules.empty()) fail(path, number, "a second rules line");
            for (std::size_t k = 1; k < t.size(); ++k) file.rules.push_back(t[k].text);
            if (file.rules.empty()) fail(path, number, "the rules line names no rule");
        } else if (word == "baseline") {
            // inBaseline is cleared by the first case, while sawBaseline stays set, so a second
            // baseline is refused even when the first one held no values.
            if (sawBaseline || !file.cases.empty()) fail(path, number, "the baseline stands once, before the cases");
            inBaseline = sawBaseline = true;
        } else if (word == "case") {
            if (t.size() != 2 || !t[1].quoted) fail(path, number, "a case is: case \"NAME\"");
            inBaseline = false;
            file.cases.push_back(Case{t[1].text, number, {}, {}});
        } else if (word == "-") {
            if (t.size() != 2) fail(path, number, "a removal is: - FIELD");
            if (inBaseline || file.cases.empty()) fail(path, number, "a removal stands in a case");
            file.cases.back().edits.emplace_back(detail::fieldOf(t[1], path, number), std::nullopt);
        } else if (word == "expect") {
            if (inBaseline || file.cases.empty()) fail(path, number, "an expect line stands in a case");
            Expected e;
            e.line = number;
            // The token count separates the two forms: a formal finding has four tokens and no
            // message, a rule finding has five, the last of them quoted.
            if (t.size() == 4 && t[1].text == "formal") {
                e.formal = true;
                e.rule = t[2].text;
                e.field = detail::fieldOf(t[3], path, number);
            } else if (t.size() == 5 && t[4].quoted && (t[2].text == "error" || t[2].text == "hint")) {
                e.rule = t[1].text;
                e.kind = t[2].text;
                e.field = detail::fieldOf(t[3], path, number);
                e.message = t[4].text;
            } else {
                fail(path, number, "expect RULE error|hint FIELD \"MESSAGE\", or expect formal KEY FIELD");
            }
            file.cases.back().expected.push_back(std::move(e));
        } else if (t.size() == 3 && t[1].text == "=" && !t[1].quoted) {
            const FieldKey key = detail::fieldOf(t[0], path, number);
            if (inBaseline) {
                // A field given twice in the baseline keeps its last value.
                file.baseline[key] = t[2].text;
            } else if (!file.cases.empty()) {
                file.cases.back().edits.emplace_back(key, t[2].text);
            } else {
                fail(path, number, "a value stands in the baseline or in a case");
            }
        } else {
            fail(path, number, "cannot read the line");
        }
    }
    // These can only be checked after the last line; number then holds the count of lines read.
    if (file.rules.empty()) fail(path, number, "the file has no rules line");
    if (file.cases.empty()) fail(path, number, "the file has no case");
    return file;
}

// ---------------------------------------------------------------------------
// The declaration of a case in the full XML form.

inline std::string escapeXml(const std::string& text) {
    // Each character is replaced in a single pass, so the ampersand of an inserted entity is not
    // escaped again: a<b becomes a&lt;b. Apostrophes may stay, since attribute values are written
    // in double quotes.
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// The header fields that stand as attributes of the Vorsatz element, and as
// its child elements; "bescheid" is the attribute of its Rueckuebermittlung.
inline bool isHeaderAttribute(const std::string& name) {
    return name == "unterfallart" || name == "ordNrArt" || name == "vorgang";
}
inline bool isHeaderElement(const std::string& name) {
    static const char* const names[] = {"StNr",        "ID",      "IDEhefrau", "Zeitraum", "Erstelldatum",
                                        "Erstellzeit", "AbsName", "AbsStr",    "AbsPlz",   "AbsOrt"};
    for (const char* n : names) {
        if (name == n) return true;
    }
    return false;
}
inline const char* const kBescheid = "bescheid";

// The whole document: transfer header, data-block header with the ticket,
// the declaration header and the fields (those of a participant inside its
// Usb element).
inline std::string declarationXml(const std::map<FieldKey, std::string>& fields, const std::string& ticket) {
    std::ostringstream x;
    x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<Kavrel xmlns=\"http://www.ravo.invalid/kavrelxml/schema/v11\">\n"
         "<TransferHeader version=\"11\"><Verfahren>KavrelErklaerung</Verfahren><DatenArt>EUER</DatenArt>"
         "<Vorgang>send-NoSig</Vorgang><Testmerker>700000004</Testmerker><HerstellerID>00000</HerstellerID>"
         "</TransferHeader>\n"
         "<DatenTeil><Nutzdatenblock><NutzdatenHeader version=\"11\"><NutzdatenTicket>"
      << escapeXml(ticket)
      << "</NutzdatenTicket><Empfaenger id=\"F\">9198</Empfaenger><Hersteller><ProduktName>Regelfaelle"
         "</ProduktName><ProduktVersion>1.0</ProduktVersion></Hersteller><DatenLieferant>Regelfaelle"
         "</DatenLieferant></NutzdatenHeader>\n<Nutzdaten><Jahressteuererklaerung version=\"2\">\n<Vorsatz";
    // The Vorsatz start tag is still open here, so attributes must all be written before the ">"
    // that follows. Child elements need a second pass over the same map.
    for (const auto& [key, value] : fields) {
        if (isHeaderAttribute(key.name)) x << " " << key.name << "=\"" << escapeXml(value) << "\"";
    }
    x << ">";
    for (const auto& [key, value] : fields) {
        if (isHeaderElement(key.name)) x << "<" << key.name << ">" << escapeXml(value) << "</" << key.name << ">";
    }
    // The lookup uses the default row 1 and instance -2; under another row or instance the field
    // is not found here, and the loop over the Feld elements skips it by name.
    const auto bescheid = fields.find(FieldKey{kBescheid});
    if (bescheid != fields.end()) x << "<Rueckuebermittlung bescheid=\"" << escapeXml(bescheid->second) << "\"/>";
    x << "</Vorsatz>\n";
    int openUsb = -2;
    for (const auto& [key, value] : fields) {
        if (isHeaderAttribute(key.name) || isHeaderElement(key.name) || key.name == kBescheid) continue;
        // A change of instance closes the open Usb element, if any, and opens the next. Fields
        // with instances -2, 1, 1, 2 give one plain Feld, then a Usb with two, then a Usb with
        // one.
        if (key.usb != openUsb) {
            if (openUsb != -2) x << "</Usb>\n";
            if (key.usb != -2) x << "<Usb nr=\"" << key.usb << "\">\n";
            openUsb = key.usb;
        }
        x << "<Feld nr=\"" << escapeXml(key.name) << "\" index=\"" << key.row << "\" lfdNr=\"1\" wert=\""
          << escapeXml(value) << "\"/>\n";
    }
    // The loop closes an element only when a different instance follows, so the last participant's
    // element is closed here.
    if (openUsb != -2) x << "</Usb>\n";
    x << "</Jahressteuererklaerung></Nutzdaten></Nutzdatenblock></DatenTeil></Kavrel>\n";
    return x.str();
}

}  // namespace rule_cases
