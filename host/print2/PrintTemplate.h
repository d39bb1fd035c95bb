#pragma once

// The print template as the engine holds it after reading: the XML element
// tree (read with Xerces-C, DOCTYPE refused, nesting bounded) and its
// interpretation (class bindings, configurations, fixation, global
// variables, page-fixed outputs, running data, layouts). Every reference
// from the running data and the outputs to a layout is checked here, so a
// template that reads is one the walk can follow. Failures are
// PrintException with the template line.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ravo/print2/FormatState.h"

namespace ravo::print2::detail {

// Bounds of what a template may hold.
inline constexpr std::size_t kMaxTemplateBytes = 32U * 1024U * 1024U;
inline constexpr std::size_t kMaxDepth = 48;
inline constexpr std::size_t kMaxElements = 400000;

struct XmlNode {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::unique_ptr<XmlNode>> children;
    std::string text;
    int line = 0;

    [[nodiscard]] const std::string* attribute(const std::string& key) const;
    [[nodiscard]] std::map<std::string, std::string> attributeMap() const;
};

// Reads the template text; throws PrintException for text that is not
// well-formed XML, carries a DOCTYPE or exceeds the bounds.
std::unique_ptr<XmlNode> parseTemplateXml(const std::string& text);

// The engine's layout classes, in the order of knownLayoutClasses().
enum class LayoutClass {
    DruckText,
    DruckTextFrei,
    DruckZeile,
    Laufdatenbereich,
    DruckRechteck,
    DruckLinie,
    DruckTrennlinie,
    ErstelleDokument,
    TabellenZeile,
    DruckSpalte,
    DruckSpalteDef,
};

struct LayoutElement {
    std::string klasse;                                          // the bound engine class, e.g. "XMLHaruDruckText"
    LayoutClass kind = LayoutClass::DruckText;                   // the same, as the engine tells them apart
    std::map<std::string, std::string, std::less<>> attributes;  // looked up by literal names
    std::vector<LayoutElement> children;
    int line = 0;
    std::size_t index = 0;  // the element's place among all layout elements of the template
};

struct Alternative {
    std::string conditionClass;
    std::map<std::string, std::string> parameters;
    std::vector<LayoutElement> elements;
    int line = 0;
    // "auchWennNiedriger": it holds where its condition does, and also where its rows take less room in the flow
    // than those of the alternative chosen without it.
    bool alsoWhereLower = false;
};

struct Layout {
    std::string id;
    bool conditional = false;
    std::vector<LayoutElement> elements;    // plain layout
    std::vector<Alternative> alternatives;  // conditional layout
    std::size_t index = 0;                  // the layout's place among the template's layouts
};

struct Component {
    std::string name;
    std::string className;
    std::map<std::string, std::string> variables;
    int line = 0;
};

struct Configuration {
    std::string name;
    std::string typ;
    std::vector<std::string> clients;
    std::vector<Component> components;
};

struct Output {
    std::unique_ptr<FormatTemplate> element;
    std::string layoutRef;
    std::map<std::string, std::string> variables;
};

enum class RunKind { Vordruck, Untersachbereich, Block, StaticContent, Feld, Mzi, Trigger };

struct RunNode {
    RunKind kind = RunKind::Block;
    std::unique_ptr<FormatTemplate> element;
    std::string layoutRef;                     // may be empty
    std::map<std::string, std::string> texts;  // textvariable children
    std::vector<RunNode> children;
    std::vector<std::string> fieldPaths;  // every feld id inside, for the data test
    bool keepFields = false;  // a block's runs of single fields stay together ("zusammenhalten")
    int line = 0;
    std::size_t index = 0;  // the node's place among all nodes of the running data
};

struct PrintTemplate {
    std::map<std::string, std::string> identity;  // attributes of the root
    std::map<std::string, std::string> bindings;  // element name -> engine layout class
    std::vector<Configuration> configurations;
    std::string fixationClass;
    std::vector<std::string> exportNames;
    std::map<std::string, std::string> classVariables;
    std::vector<std::pair<std::string, std::string>> globals;
    std::vector<Output> outputs;
    std::vector<RunNode> run;
    std::map<std::string, Layout> layouts;
    std::size_t layoutElementCount = 0;  // the layout elements of all layouts
    std::size_t runNodeCount = 0;        // the nodes of the running data
    std::size_t layoutCount = 0;         // the layouts, numbered in the order they are read
};

// Interprets a read template; throws PrintException for structure it does not
// know or references that lead nowhere.
PrintTemplate interpretTemplate(const XmlNode& root);

// The engine's layout classes that `registrierklasse` may bind.
const std::vector<std::string>& knownLayoutClasses();

}  // namespace ravo::print2::detail
