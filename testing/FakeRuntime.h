#pragma once

// Recording stand-ins for the rules runtime's interfaces to the data, the
// result collector and the logger (rules-runtime/values/RuntimeInterfaces.h),
// shared by the tests of the runtime's layers: a plain identifier, data that
// answer values and position texts from a map, a collector that records every
// finding, and a logger with switchable levels that records every line.

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "rules-runtime/values/RuntimeInterfaces.h"

namespace runtime_test {

// A plain identifier.
class TestIdentifier : public kavrelrules_54_0::IIdentifier {
public:
    TestIdentifier(std::string name, std::vector<int> indices, int usb = -2)
        : name_(std::move(name)), indices_(std::move(indices)), usb_(usb) {}
    const std::string& getName() const override { return name_; }
    const std::vector<int>& getIndices() const override { return indices_; }
    int getUsb() const override { return usb_; }
    kavrelrules_54_0::IIdentifier* clone() const override { return new TestIdentifier(*this); }

private:
    std::string name_;
    std::vector<int> indices_;
    int usb_;
};

// The key of an identifier in the fakes' maps.
using IdentifierKey = std::tuple<std::string, std::vector<int>, int>;
inline IdentifierKey keyOf(const kavrelrules_54_0::IIdentifier& id) {
    return {id.getName(), id.getIndices(), id.getUsb()};
}

// Data answering values from a map. formatPfad gives "<name>@<usb>@<i1>@<i2>..."
// unless a text is set for the identifier; every formatPfad call is recorded.
class FakeDaten : public kavrelrules_54_0::IDaten {
public:
    std::string getWert(const kavrelrules_54_0::IIdentifier* field) const override {
        if (field == nullptr) return {};
        const auto it = values_.find(keyOf(*field));
        return it == values_.end() ? std::string() : it->second;
    }
    std::string formatPfad(const kavrelrules_54_0::IIdentifier* field) const override {
        if (field == nullptr) return {};
        ++formatPfadCalls;
        const auto it = paths_.find(keyOf(*field));
        if (it != paths_.end()) return it->second;
        std::string text = field->getName() + "@" + std::to_string(field->getUsb());
        for (const int i : field->getIndices()) text += "@" + std::to_string(i);
        return text;
    }
    kavrelrules_54_0::IDatenIterator* createIterator() const override {
        throw std::logic_error("FakeDaten has no iterator");
    }
    void addWert(const kavrelrules_54_0::IIdentifier* field, std::string value) override {
        if (field != nullptr) values_[keyOf(*field)] = std::move(value);
    }

    // The position text of the identifier.
    void setPfad(const kavrelrules_54_0::IIdentifier& field, std::string text) {
        paths_[keyOf(field)] = std::move(text);
    }

    mutable int formatPfadCalls = 0;

private:
    std::map<IdentifierKey, std::string> values_;
    std::map<IdentifierKey, std::string> paths_;
};

// One recorded finding; kind "Info", "Hinweis" or "Fehler".
struct Finding {
    std::string kind;
    std::string rulePath;
    std::string ruleNumber;
    IdentifierKey field;
    std::string message;
    bool operator==(const Finding&) const = default;
};

inline void PrintTo(const Finding& f, std::ostream* os) {
    *os << f.kind << "(" << f.rulePath << ", " << f.ruleNumber << ", " << std::get<0>(f.field) << ", " << f.message
        << ")";
}

// A collector that records every finding; getFehlerAnzahl counts the errors.
class RecordingErgebnis : public kavrelrules_54_0::IErgebnis {
public:
    void addInfo(const std::string& rulePath, const std::string& ruleNumber, const kavrelrules_54_0::IIdentifier& field,
                 const std::string& message) override {
        findings.push_back({"Info", rulePath, ruleNumber, keyOf(field), message});
    }
    void addHinweis(const std::string& rulePath, const std::string& ruleNumber,
                    const kavrelrules_54_0::IIdentifier& field, const std::string& message) override {
        findings.push_back({"Hinweis", rulePath, ruleNumber, keyOf(field), message});
    }
    void addFehler(const std::string& rulePath, const std::string& ruleNumber,
                   const kavrelrules_54_0::IIdentifier& field, const std::string& message) override {
        findings.push_back({"Fehler", rulePath, ruleNumber, keyOf(field), message});
    }
    int getFehlerAnzahl() const override {
        int n = 0;
        for (const auto& f : findings) n += f.kind == "Fehler" ? 1 : 0;
        return n;
    }

    std::vector<Finding> findings;
};

// One recorded log line.
struct LogLine {
    std::string level;
    std::string text;
    bool operator==(const LogLine&) const = default;
};

inline void PrintTo(const LogLine& l, std::ostream* os) { *os << l.level << ": " << l.text; }

// A logger with switchable levels ("trace", "debug", "info", "warn", "error",
// "fatal"; all disabled at first) that records every line written and every
// level asked ("is<level>"), whether or not the level is enabled.
class RecordingLogger : public kavrelrules_54_0::ILogger {
public:
    explicit RecordingLogger(std::set<std::string> enabled = {}) : enabled_(std::move(enabled)) {}

    void trace(const std::string& text) override { lines.push_back({"trace", text}); }
    void debug(const std::string& text) override { lines.push_back({"debug", text}); }
    void info(const std::string& text) override { lines.push_back({"info", text}); }
    void warn(const std::string& text) override { lines.push_back({"warn", text}); }
    void error(const std::string& text) override { lines.push_back({"error", text}); }
    void fatal(const std::string& text) override { lines.push_back({"fatal", text}); }
    bool isTraceEnabled() const override { return ask("trace"); }
    bool isDebugEnabled() const override { return ask("debug"); }
    bool isInfoEnabled() const override { return ask("info"); }
    bool isWarnEnabled() const override { return ask("warn"); }
    bool isErrorEnabled() const override { return ask("error"); }
    bool isFatalEnabled() const override { return ask("fatal"); }

    void enable(const std::string& level) { enabled_.insert(level); }

    std::vector<LogLine> lines;
    mutable std::vector<std::string> asked;

private:
    bool ask(const std::string& level) const {
        asked.push_back(level);
        return enabled_.count(level) != 0;
    }

    std::set<std::string> enabled_;
};

}  // namespace runtime_test
