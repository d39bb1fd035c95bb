// The engine's template renderer component, its built-in conditions and the
// resolution of variable references.

#include "EngineClasses.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "ravo/print2/FormatConditionalAssignmentPredicate.h"
#include "ravo/print2/PrintException.h"

namespace ravo::print2::detail {

namespace {

using formatting::finder::FormatConditionalAssignmentPredicate;

constexpr const char* kSource = "EngineClasses";

BaseIntrusivePtr<FormatStateVariables> localStore(FormatState* state) {
    BaseIntrusivePtr<FormatStateVariables> store;
    if (state == nullptr || !state->getVariables(SCOPE_LOCAL, store)) {
        throw PrintException("Bedingung ohne Druckzustand ausgewertet", kSource, __LINE__);
    }
    return store;
}

class NegatablePredicate : public FormatConditionalAssignmentPredicate {
protected:
    [[nodiscard]] bool negated() const {
        std::string value;
        return getParameter("negiert", value) && value == "ja";
    }
    [[nodiscard]] std::string parameterOrEmpty(const char* name) const {
        std::string value;
        static_cast<void>(getParameter(name, value));
        return value;
    }
};

class Bedingung_istWahr : public FormatConditionalAssignmentPredicate {
public:
    bool evaluate(FormatState* /*state*/) override { return true; }
};

// varname's value equals varstringwert; an undefined variable never equals.
class Bedingung_variablenWert : public NegatablePredicate {
public:
    bool evaluate(FormatState* state) override {
        std::string value;
        const bool equal = localStore(state)->getStringVariable(parameterOrEmpty("varname"), value) &&
                           value == parameterOrEmpty("varstringwert");
        return equal != negated();
    }
};

class Bedingung_istGesetzt : public NegatablePredicate {
public:
    bool evaluate(FormatState* state) override {
        return localStore(state)->isDefined(parameterOrEmpty("varname")) != negated();
    }
};

bool parseNumber(const std::string& text, double& out) {
    std::string normalised = text;
    normalised.erase(std::remove_if(normalised.begin(), normalised.end(),
                                    [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }),
                     normalised.end());
    std::replace(normalised.begin(), normalised.end(), ',', '.');
    if (normalised.empty() || normalised.size() > 64) return false;
    char* end = nullptr;
    out = std::strtod(normalised.c_str(), &end);
    return end == normalised.c_str() + normalised.size();
}

// wert1 operation wert2 on numbers, after resolving references; a value that
// is no number makes the condition false.
class Bedingung_arithmetisch : public NegatablePredicate {
public:
    bool evaluate(FormatState* state) override {
        const auto store = localStore(state);
        std::string operation = parameterOrEmpty("operation");
        std::transform(operation.begin(), operation.end(), operation.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        double a = 0;
        double b = 0;
        const bool numbers = parseNumber(resolveReferences(parameterOrEmpty("wert1"), *store), a) &&
                             parseNumber(resolveReferences(parameterOrEmpty("wert2"), *store), b);
        bool result = false;
        if (operation == "groesser") {
            result = numbers && a > b;
        } else if (operation == "kleiner") {
            result = numbers && a < b;
        } else if (operation == "gleich") {
            result = numbers && a == b;
        } else if (operation == "ungleich") {
            result = numbers && a != b;
        } else if (operation == "groessergleich") {
            result = numbers && a >= b;
        } else if (operation == "kleinergleich") {
            result = numbers && a <= b;
        } else {
            throw PrintException("Bedingung_arithmetisch: unbekannte Operation '" + parameterOrEmpty("operation") + "'",
                                 kSource, __LINE__);
        }
        return result != negated();
    }
};

// Splits a text into its literal runs and its references, "${name}" and
// "\${name}", in order: `literal(run)` for each run (an unclosed "${" is
// literal with all that follows it), `reference(name, escaped, whole)` for
// each reference, `whole` being its text with the braces.
template <typename Literal, typename Reference>
void scanReferences(std::string_view all, Literal literal, Reference reference) {
    std::size_t i = 0;
    while (i < all.size()) {
        const bool escaped = all.compare(i, 3, "\\${") == 0;
        if (!escaped && all.compare(i, 2, "${") != 0) {
            const std::size_t next = all.find_first_of("$\\", i + 1);
            const std::size_t end = next == std::string_view::npos ? all.size() : next;
            literal(all.substr(i, end - i));
            i = end;
            continue;
        }
        const std::size_t open = i + (escaped ? 3 : 2);
        const std::size_t close = all.find('}', open);
        if (close == std::string_view::npos) {
            literal(all.substr(i));
            return;
        }
        reference(all.substr(open, close - open), escaped, all.substr(i, close + 1 - i));
        i = close + 1;
    }
}

struct Resolver {
    std::string out;

    void append(std::string_view piece) {
        if (out.size() + piece.size() > kMaxResolvedBytes) {
            throw PrintException("Variablenaufloesung ergibt mehr als " + std::to_string(kMaxResolvedBytes) + " Bytes",
                                 kSource, __LINE__);
        }
        out += piece;
    }

    // `keepEscaped`: "\${" stays for page output; otherwise it is resolved
    // through `pageVariables` first.
    void run(const std::string& text, const FormatStateVariables& variables, int depth, bool keepEscaped,
             const FormatStateVariables* pageVariables) {
        scanReferences(
            text, [&](std::string_view run) { append(run); },
            [&](std::string_view name, bool escaped, std::string_view whole) {
                if (escaped && keepEscaped) {
                    append(whole);
                } else if (depth < kMaxResolveDepth) {
                    resolveName(std::string(name), escaped, variables, depth, keepEscaped, pageVariables);
                }
            });
    }

    void resolveName(const std::string& name, bool escaped, const FormatStateVariables& variables, int depth,
                     bool keepEscaped, const FormatStateVariables* pageVariables) {
        std::string value;
        const bool found = (escaped && pageVariables != nullptr && pageVariables->getStringVariable(name, value)) ||
                           variables.getStringVariable(name, value);
        if (found) run(value, variables, depth + 1, keepEscaped, pageVariables);
    }
};

}  // namespace

const ObjectFactory& engineFactory() {
    static const ObjectFactory* factory = [] {
        auto* f = new ObjectFactory();
        f->registerAllocator("FormatTemplateRendererIndexed", new ObjectAllocator<FormatTemplateRendererIndexed>());
        f->registerAllocator("Bedingung_istWahr", new ObjectAllocator<Bedingung_istWahr>());
        f->registerAllocator("Bedingung_variablenWert", new ObjectAllocator<Bedingung_variablenWert>());
        f->registerAllocator("Bedingung_istGesetzt", new ObjectAllocator<Bedingung_istGesetzt>());
        f->registerAllocator("Bedingung_arithmetisch", new ObjectAllocator<Bedingung_arithmetisch>());
        return f;
    }();
    return *factory;
}

std::string resolveReferences(const std::string& text, const FormatStateVariables& variables) {
    if (text.find('$') == std::string::npos) return text;
    Resolver resolver;
    resolver.run(text, variables, 0, true, nullptr);
    return std::move(resolver.out);
}

std::string resolvePageReferences(const std::string& text, const FormatStateVariables& pageVariables) {
    if (text.find('$') == std::string::npos) return text;
    Resolver resolver;
    resolver.run(text, pageVariables, 0, false, &pageVariables);
    return std::move(resolver.out);
}

bool hasPageReferences(const std::string& text) { return text.find("\\${") != std::string::npos; }

ParsedReferences parseReferences(const std::string& text) {
    // The segments resolveReferences meets at its first level: a kept "\${name}" and an unclosed "${"
    // are literal text, and literal runs next to each other are one segment.
    ParsedReferences parsed;
    const auto literal = [&](std::string_view run) {
        if (parsed.segments.empty() || parsed.segments.back().reference) parsed.segments.emplace_back();
        parsed.segments.back().text += run;
    };
    scanReferences(text, literal, [&](std::string_view name, bool escaped, std::string_view whole) {
        if (escaped) {
            literal(whole);
        } else {
            parsed.segments.push_back({true, std::string(name)});
        }
    });
    return parsed;
}

std::string resolveParsed(const ParsedReferences& parsed, const FormatStateVariables& variables) {
    if (parsed.segments.size() == 1 && !parsed.segments.front().reference) return parsed.segments.front().text;
    Resolver resolver;
    for (const auto& segment : parsed.segments) {
        if (segment.reference) {
            resolver.resolveName(segment.text, false, variables, 0, true, nullptr);
        } else {
            resolver.append(segment.text);
        }
    }
    return std::move(resolver.out);
}

}  // namespace ravo::print2::detail
