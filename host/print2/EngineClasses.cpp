// The engine's template renderer component, its built-in conditions and the
// resolution of variable references.

#include "EngineClasses.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <utility>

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

// The parameters a condition reads are taken once, when the template hands them over, instead of being looked
// up by name at every evaluation.
class NegatablePredicate : public FormatConditionalAssignmentPredicate {
public:
    void setParameters(const std::map<std::string, std::string>& parameters) override {
        FormatConditionalAssignmentPredicate::setParameters(parameters);
        negated_ = parameterOrEmpty("negiert") == "ja";
        readParameters();
    }

protected:
    [[nodiscard]] bool negated() const { return negated_; }
    [[nodiscard]] std::string parameterOrEmpty(const char* name) const {
        std::string value;
        static_cast<void>(getParameter(name, value));
        return value;
    }
    virtual void readParameters() = 0;

private:
    bool negated_ = false;
};

class Bedingung_istWahr : public FormatConditionalAssignmentPredicate {
public:
    bool evaluate(FormatState* /*state*/) override { return true; }
};

// varname's value equals varstringwert; an undefined variable never equals.
class Bedingung_variablenWert : public NegatablePredicate {
public:
    bool evaluate(FormatState* state) override {
        const bool equal = localStore(state)->getStringVariable(name_, value_) && value_ == expected_;
        return equal != negated();
    }

private:
    void readParameters() override {
        name_ = parameterOrEmpty("varname");
        expected_ = parameterOrEmpty("varstringwert");
    }

    std::string name_;
    std::string expected_;
    std::string value_;  // room for the variable's value, kept from one evaluation to the next
};

class Bedingung_istGesetzt : public NegatablePredicate {
public:
    bool evaluate(FormatState* state) override { return localStore(state)->isDefined(name_) != negated(); }

private:
    void readParameters() override { name_ = parameterOrEmpty("varname"); }

    std::string name_;
};

bool parseNumber(std::string_view text, double& out) {
    std::string normalised;
    normalised.reserve(text.size());
    for (const char c : text) {
        if (std::isspace(static_cast<unsigned char>(c)) == 0) normalised.push_back(c == ',' ? '.' : c);
    }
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
        double a = 0;
        double b = 0;
        const bool numbers = first_.read(*store, a) && second_.read(*store, b);
        if (operation_ == Operation::Unknown) {
            throw PrintException("Bedingung_arithmetisch: unbekannte Operation '" + parameterOrEmpty("operation") + "'",
                                 kSource, __LINE__);
        }
        bool result = false;
        switch (operation_) {
            case Operation::Greater: result = numbers && a > b; break;
            case Operation::Less: result = numbers && a < b; break;
            case Operation::Equal: result = numbers && a == b; break;
            case Operation::Unequal: result = numbers && a != b; break;
            case Operation::GreaterOrEqual: result = numbers && a >= b; break;
            case Operation::LessOrEqual: result = numbers && a <= b; break;
            case Operation::Unknown: break;
        }
        return result != negated();
    }

private:
    enum class Operation : unsigned char { Greater, Less, Equal, Unequal, GreaterOrEqual, LessOrEqual, Unknown };

    // A value of the comparison: a text without references is read as a number once.
    struct Operand {
        ParsedReferences parsed;
        bool references = false;
        bool number = false;
        double value = 0;

        void take(const std::string& text) {
            references = text.find('$') != std::string::npos;
            if (references) {
                parsed = parseReferences(text);
            } else {
                parsed = {};
                number = parseNumber(text, value);
            }
        }
        bool read(const FormatStateVariables& store, double& out) const {
            if (references) return parseNumber(resolveParsed(parsed, store), out);
            out = value;
            return number;
        }
    };

    void readParameters() override {
        std::string operation = parameterOrEmpty("operation");
        std::transform(operation.begin(), operation.end(), operation.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        static constexpr std::pair<std::string_view, Operation> kOperations[] = {
            {"groesser", Operation::Greater},      {"kleiner", Operation::Less},
            {"gleich", Operation::Equal},          {"ungleich", Operation::Unequal},
            {"groessergleich", Operation::GreaterOrEqual}, {"kleinergleich", Operation::LessOrEqual}};
        operation_ = Operation::Unknown;
        for (const auto& [name, value] : kOperations) {
            if (operation == name) operation_ = value;
        }
        first_.take(parameterOrEmpty("wert1"));
        second_.take(parameterOrEmpty("wert2"));
    }

    Operation operation_ = Operation::Unknown;
    Operand first_;
    Operand second_;
};

// The place of the "}" that closes a reference whose name starts at `open`: a name may hold references of its
// own ("${a.${b}}"), whose braces it skips. npos when none closes it.
std::size_t closingBrace(std::string_view all, std::size_t open, bool& nested) {
    std::size_t close = all.find('}', open);
    std::size_t inner = all.find("${", open);
    nested = inner < close;
    for (int depth = 1; close != std::string_view::npos;) {
        if (inner < close) {
            ++depth;
            inner = all.find("${", inner + 2);
        } else {
            if (--depth == 0) return close;
            close = all.find('}', close + 1);
        }
    }
    return std::string_view::npos;
}

// Splits a text into its literal runs and its references, "${name}" and
// "\${name}", in order: `literal(run)` for each run (an unclosed "${" is
// literal with all that follows it), `reference(name, escaped, whole)` for
// each reference, `whole` being its text with the braces. A name may hold
// references itself ("${a.${b}}"), which are resolved before it: `nested` says
// that it does.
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
        bool nested = false;
        const std::size_t close = closingBrace(all, open, nested);
        if (close == std::string_view::npos) {
            literal(all.substr(i));
            return;
        }
        reference(all.substr(open, close - open), escaped, all.substr(i, close + 1 - i), nested);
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
            [&](std::string_view name, bool escaped, std::string_view whole, bool nested) {
                if (escaped && keepEscaped) {
                    append(whole);
                } else if (depth < kMaxResolveDepth) {
                    resolveName(std::string(name), nested, escaped, variables, depth, keepEscaped, pageVariables);
                }
            });
    }

    void resolveName(const std::string& name, bool nested, bool escaped, const FormatStateVariables& variables,
                     int depth, bool keepEscaped, const FormatStateVariables* pageVariables) {
        if (nested) {
            // The references in the name first: the name is what they give.
            if (depth >= kMaxResolveDepth) return;
            Resolver inner;
            inner.run(name, variables, depth + 1, false, pageVariables);
            resolveName(inner.out, false, escaped, variables, depth + 1, keepEscaped, pageVariables);
            return;
        }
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
    scanReferences(text, literal, [&](std::string_view name, bool escaped, std::string_view whole, bool nested) {
        if (escaped) {
            literal(whole);
        } else {
            parsed.segments.push_back({true, std::string(name), nested});
        }
    });
    return parsed;
}

std::string resolveParsed(const ParsedReferences& parsed, const FormatStateVariables& variables) {
    if (parsed.segments.size() == 1 && !parsed.segments.front().reference) return parsed.segments.front().text;
    Resolver resolver;
    for (const auto& segment : parsed.segments) {
        if (segment.reference) {
            resolver.resolveName(segment.text, segment.nested, false, variables, 0, true, nullptr);
        } else {
            resolver.append(segment.text);
        }
    }
    return std::move(resolver.out);
}

}  // namespace ravo::print2::detail
