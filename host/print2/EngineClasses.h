#pragma once

// The engine's own classes that a template may name (the template renderer
// component and the four built-in conditions), and the resolution of
// variable references in template texts.

#include <cstddef>
#include <string>
#include <vector>

#include "ravo/print2/FormatState.h"
#include "ravo/print2/IteratorAttendant.h"
#include "ravo/print2/ObjectFactory.h"

namespace ravo::print2::detail {

// The component that walks the running data; its configuration variable
// "benutzeKomponenten" names the attendants in calling order.
class FormatTemplateRendererIndexed : public XMLConfigComponent {};

// The engine's classes by name: "FormatTemplateRendererIndexed",
// "Bedingung_istWahr", "Bedingung_variablenWert", "Bedingung_istGesetzt",
// "Bedingung_arithmetisch".
const ObjectFactory& engineFactory();

inline constexpr int kMaxResolveDepth = 16;
inline constexpr std::size_t kMaxResolvedBytes = 256U * 1024U;

// Replaces every "${name}" by the value the store's chain gives (resolved in
// turn), the empty text for an unknown name. "\${name}" is kept as it stands.
// Throws PrintException when the result would exceed kMaxResolvedBytes.
std::string resolveReferences(const std::string& text, const FormatStateVariables& variables);

// Resolves the kept "\${name}" references of page output: first from
// `pageVariables`, then from `variables`.
std::string resolvePageReferences(const std::string& text, const FormatStateVariables& pageVariables);

[[nodiscard]] bool hasPageReferences(const std::string& text);

// A text read once into its segments: literal runs (a kept "\${name}" among
// them) and the names of the references to resolve. resolveParsed gives the
// same text as resolveReferences on the text parsed; a template keeps its
// texts for the document, so the engine parses each one once.
struct ParsedReferences {
    struct Segment {
        bool reference = false;  // text: the name referred to, or the literal run
        std::string text;
        bool nested = false;  // the name holds references of its own
    };
    std::vector<Segment> segments;
};

[[nodiscard]] ParsedReferences parseReferences(const std::string& text);
std::string resolveParsed(const ParsedReferences& parsed, const FormatStateVariables& variables);

}  // namespace ravo::print2::detail
