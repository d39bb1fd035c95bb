// Reading and interpreting the print template.

#include "PrintTemplate.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <set>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/sax/Locator.hpp>

#include "ElementAttributes.h"
#include "ravo/print2/PrintException.h"
#include "ravo/print2/PrintNames.h"
#include "util/XmlParserSetUp.h"

namespace ravo::print2::detail {

namespace {

// Turns the text of a print template into the checked structure the engine works from, in two
// stages. parseTemplateXml runs Xerces-C over the text in memory, and TreeHandler builds a tree of
// XmlNode from its events; interpretTemplate gives that tree to an Interpreter, which fills one
// PrintTemplate and moves it out. Bindings are read before the rest because layout elements are
// resolved through them, and layout references are checked last, once all layouts are known.
// Counters in the result number the layouts, layout elements and running-data nodes while they are
// read. A refusal during the parse travels as TemplateRefused and leaves as PrintException.
constexpr const char* kSource = "PrintTemplate";

[[noreturn]] void fail(const std::string& message, int line) {
    std::string text = "Druckvorlage: " + message;
    if (line > 0) text += " (Zeile " + std::to_string(line) + ")";
    throw PrintException(text, kSource, __LINE__);
}

std::string transcodedUtf8(const XMLCh* text, XMLSize_t length) {
    xercesc::TranscodeToStr transcoded(text, length, "UTF-8");
    // Copied with the length in bytes, since the buffer belongs to the transcoder and goes with it
    // at the return.
    return std::string(reinterpret_cast<const char*>(transcoded.str()), transcoded.length());
}

// UTF-16 to UTF-8 by hand: the parser's own transcoder is made anew for every text. A lone surrogate
// (never in a well-formed template) is left to the parser's transcoder.
std::string utf8(const XMLCh* text, XMLSize_t length) {
    std::string out;
    // One byte per unit is exact for plain ASCII; other text makes the string grow.
    out.reserve(length);
    for (XMLSize_t i = 0; i < length; ++i) {
        const auto c = static_cast<std::uint32_t>(text[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // Two bytes: U+00E4 gives 0xC0 | 3 = C3 and 0x80 | 0x24 = A4.
            out.push_back(static_cast<char>(0xC0U | (c >> 6U)));
            out.push_back(static_cast<char>(0x80U | (c & 0x3FU)));
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // A surrogate pair is one code point above U+FFFF: D83D DE00 gives 0x10000 + (0x3D <<
            // 10) + 0x200 = 0x1F600, written below as F0 9F 98 80.
            const std::uint32_t cp = 0x10000U + ((c - 0xD800U) << 10U) + (static_cast<std::uint32_t>(text[i + 1]) - 0xDC00U);
            out.push_back(static_cast<char>(0xF0U | (cp >> 18U)));
            out.push_back(static_cast<char>(0x80U | ((cp >> 12U) & 0x3FU)));
            out.push_back(static_cast<char>(0x80U | ((cp >> 6U) & 0x3FU)));
            out.push_back(static_cast<char>(0x80U | (cp & 0x3FU)));
            // The low half was used up with the high one; without this step it would be met again
            // as a lone surrogate.
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // Starts over with the whole text and drops what `out` holds, so a result comes from
            // one of the two ways, not from a mixture.
            return transcodedUtf8(text, length);
        } else {
            // Three bytes for the rest of the basic plane: U+20AC gives E2 82 AC.
            out.push_back(static_cast<char>(0xE0U | (c >> 12U)));
            out.push_back(static_cast<char>(0x80U | ((c >> 6U) & 0x3FU)));
            out.push_back(static_cast<char>(0x80U | (c & 0x3FU)));
        }
    }
    return out;
}

std::string utf8(const XMLCh* text) {
    if (text == nullptr) return {};
    return utf8(text, xercesc::XMLString::stringLen(text));
}

// Thrown out of the handler to stop the parse with a message of our own.
struct TemplateRefused {
    std::string message;
    // 0 when the parser had given no locator yet; fail then leaves the line out.
    int line;
};

// Builds the element tree from the parser's events. The tree is owned from root_ downwards, while
// stack_ holds plain pointers to the elements still open. These stay valid while the child lists
// grow, because each list holds its nodes by unique_ptr and only the pointers move. Neither the
// count nor the stack is reset, so a handler serves one parse.
class TreeHandler : public xercesc::DefaultHandler {
public:
    // The locator belongs to the parser and is only meaningful while the parse runs; it is the
    // source of the line numbers.
    void setDocumentLocator(const xercesc::Locator* locator) override { locator_ = locator; }

    void startElement(const XMLCh* /*uri*/, const XMLCh* /*localname*/, const XMLCh* qname,
                      const xercesc::Attributes& attributes) override {
        // Counted before anything is built: element 400000 still passes, the next one is refused.
        if (++elements_ > kMaxElements) refuse("zu viele Elemente (hoechstens " + std::to_string(kMaxElements) + ")");
        // With 48 elements open, another start tag is refused. This also bounds the recursion of
        // the Interpreter, which follows the same nesting.
        if (stack_.size() >= kMaxDepth)
            refuse("zu tief geschachtelt (hoechstens " + std::to_string(kMaxDepth) + " Ebenen)");
        auto node = std::make_unique<XmlNode>();
        node->name = utf8(qname);
        node->line = currentLine();
        for (XMLSize_t i = 0; i < attributes.getLength(); ++i) {
            // Attributes keep the order the parser gives them in, under their names as written,
            // prefix included.
            node->attributes.emplace_back(utf8(attributes.getQName(i)), utf8(attributes.getValue(i)));
        }
        // Taken before the node is moved into its owner, since `node` is null afterwards and the
        // stack still needs the address.
        XmlNode* raw = node.get();
        if (stack_.empty()) {
            root_ = std::move(node);
        } else {
            stack_.back()->children.push_back(std::move(node));
        }
        stack_.push_back(raw);
    }

    void endElement(const XMLCh* /*uri*/, const XMLCh* /*localname*/, const XMLCh* /*qname*/) override {
        // The parser reports an end only for an element it has started; a mismatched tag ends in
        // fatalError instead.
        stack_.pop_back();
    }

    void characters(const XMLCh* const chars, const XMLSize_t length) override {
        // Nothing is open outside the root element, so there is no node to take the text.
        if (stack_.empty() || length == 0) return;
        // The parser may deliver one text in several pieces, so they are appended. Text before,
        // between and after child elements runs together in the parent's string.
        stack_.back()->text.append(utf8(chars, length));
    }

    // A document type declaration is refused outright: no entity of any
    // kind, internal or external, reaches the template.
    void startDTD(const XMLCh* /*name*/, const XMLCh* /*publicId*/, const XMLCh* /*systemId*/) override {
        refuse("DOCTYPE-Deklarationen sind nicht erlaubt");
    }
    void startEntity(const XMLCh* name) override { refuse("Entitaet '" + utf8(name) + "' ist nicht erlaubt"); }

    void fatalError(const xercesc::SAXParseException& e) override {
        // Throwing leaves the parse at once, so no half-built tree is handed on.
        throw TemplateRefused{"kein wohlgeformtes XML: " + utf8(e.getMessage()), static_cast<int>(e.getLineNumber())};
    }
    // Errors the parser could go on from are treated like fatal ones.
    void error(const xercesc::SAXParseException& e) override { fatalError(e); }

    // Leaves the handler without a root, so it is called once, after the parse. Null when no
    // element was started.
    std::unique_ptr<XmlNode> takeRoot() { return std::move(root_); }

private:
    [[noreturn]] void refuse(const std::string& message) { throw TemplateRefused{message, currentLine()}; }
    int currentLine() const { return locator_ != nullptr ? static_cast<int>(locator_->getLineNumber()) : 0; }

    const xercesc::Locator* locator_ = nullptr;
    std::unique_ptr<XmlNode> root_;
    std::vector<XmlNode*> stack_;
    std::size_t elements_ = 0;
};

// A missing attribute and an empty one are refused alike, so callers may rely on a text of at
// least one character.
std::string required(const XmlNode& node, const std::string& key) {
    const std::string* value = node.attribute(key);
    if (value == nullptr || value->empty()) {
        fail("Element <" + node.name + "> ohne Attribut '" + key + "'", node.line);
    }
    return *value;
}

// Makes no difference between a missing and an empty attribute; both give an empty string.
std::string optional(const XmlNode& node, const std::string& key) {
    const std::string* value = node.attribute(key);
    return value == nullptr ? std::string() : *value;
}

void readVariable(const XmlNode& node, std::map<std::string, std::string>& into) {
    // A name given twice keeps the later value; a variable without a value is stored as an empty
    // text.
    into[required(node, "varname")] = optional(node, "varstringwert");
}

// Looks at the direct children only and fails at the first one not named. An empty list therefore
// means that no child is allowed, as for <vorlagentrigger>.
void expectOnly(const XmlNode& node, std::initializer_list<const char*> allowed) {
    for (const auto& child : node.children) {
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return child->name == a; })) {
            fail("unerwartetes Element <" + child->name + "> in <" + node.name + ">", child->line);
        }
    }
}

// Good for one run: all steps write into result_, which run moves out at the end. When a step
// fails, the exception leaves with nothing returned, and the part read so far goes with the
// object.
class Interpreter {
public:
    PrintTemplate run(const XmlNode& root) {
        if (root.name != "ravoprint") fail("Wurzelelement muss <ravoprint> sein, nicht <" + root.name + ">", root.line);
        result_.identity = root.attributeMap();
        // Bindings first: layouts use them, whatever their place in the file.
        for (const auto& child : root.children) {
            if (child->name == "registrierklasse") readBinding(*child);
        }
        for (const auto& child : root.children) {
            const std::string& name = child->name;
            if (name == "registrierklasse") continue;
            if (name == "konfigurationen") {
                readConfigurations(*child);
            } else if (name == "fixierungen") {
                readFixations(*child);
            } else if (name == "laufdaten") {
                readRunData(*child);
            } else if (name == "formatvorlagen") {
                readLayouts(*child);
            } else {
                fail("unerwartetes Element <" + name + "> in <ravoprint>", child->line);
            }
        }
        // Has to follow the loop, since <laufdaten> may stand before <formatvorlagen> in the file.
        checkReferences();
        // A member is not moved out by itself, and a copy is impossible because outputs and run
        // nodes own their elements by unique_ptr.
        return std::move(result_);
    }

private:
    void readBinding(const XmlNode& node) {
        const std::string klasse = required(node, "klassenname");
        const std::string element = required(node, "elementname");
        const auto& known = knownLayoutClasses();
        // Refusing unknown classes here is what lets readElements turn a bound class into its
        // LayoutClass without checking again.
        if (std::find(known.begin(), known.end(), klasse) == known.end()) {
            fail("unbekannte Layoutklasse '" + klasse + "'", node.line);
        }
        // An element name bound twice takes the later class.
        result_.bindings[element] = klasse;
    }

    void readConfigurations(const XmlNode& node) {
        expectOnly(node, {"konfiguration"});
        for (const auto& child : node.children) {
            Configuration configuration;
            configuration.name = required(*child, "name");
            configuration.typ = optional(*child, "typ");
            configuration.clients = PrintUtil_splitStringX(optional(*child, "klienten"), ",");
            expectOnly(*child, {"komponente"});
            for (const auto& c : child->children) {
                Component component;
                component.name = required(*c, "name");
                component.className = required(*c, "klassenname");
                component.line = c->line;
                expectOnly(*c, {"variable"});
                for (const auto& v : c->children) readVariable(*v, component.variables);
                configuration.components.push_back(std::move(component));
            }
            result_.configurations.push_back(std::move(configuration));
        }
    }

    void readFixations(const XmlNode& node) {
        expectOnly(node, {"fixierungsklasse", "globalevariablen", "ausgabe"});
        for (const auto& child : node.children) {
            if (child->name == "fixierungsklasse") {
                // The empty string serves as "none seen yet"; this works because `required` does
                // not let an empty class name through.
                if (!result_.fixationClass.empty()) fail("mehr als eine Fixierungsklasse", child->line);
                result_.fixationClass = required(*child, "klassenname");
                result_.exportNames = PrintUtil_splitStringX(optional(*child, "exportvariablen"), ",");
                expectOnly(*child, {"variable"});
                for (const auto& v : child->children) readVariable(*v, result_.classVariables);
            } else if (child->name == "globalevariablen") {
                expectOnly(*child, {"variable"});
                for (const auto& v : child->children) {
                    // Globals are kept as a list, so order and repeated names survive, unlike the
                    // variables that go into maps.
                    result_.globals.emplace_back(required(*v, "varname"), optional(*v, "varstringwert"));
                }
            } else {
                // Only <ausgabe> is left here, as expectOnly has refused other names.
                Output output;
                output.layoutRef = required(*child, "vorlageRef");
                expectOnly(*child, {"variable"});
                for (const auto& v : child->children) readVariable(*v, output.variables);
                // An output has no name of its own, so its element takes the id of its layout.
                output.element = std::make_unique<FormatTemplate>("ausgabe", output.layoutRef, child->attributeMap());
                result_.outputs.push_back(std::move(output));
            }
        }
    }

    void readRunData(const XmlNode& node) {
        expectOnly(node, {"vordruck", "untersachbereich", "vorlagentrigger"});
        // Appends, so several <laufdaten> elements form one sequence in file order.
        for (const auto& child : node.children) result_.run.push_back(readRunNode(*child, 0));
    }

    RunNode readRunNode(const XmlNode& node, int blockDepth) {
        RunNode run;
        run.line = node.line;
        // Drawn before the children are read, so a parent is numbered ahead of its content: a
        // <vordruck> with one <block> of two <feld> gives 0, 1, 2 and 3. A <textvariable> takes no
        // number.
        run.index = result_.runNodeCount++;
        run.layoutRef = optional(node, "vorlageRef");
        // Stays empty for the kinds that have no name: <untersachbereich>, <statischerinhalt> and
        // <mzi>.
        std::string name;
        if (node.name == "vordruck") {
            run.kind = RunKind::Vordruck;
            name = required(node, "name");
            expectOnly(node, {"block"});
        } else if (node.name == "untersachbereich") {
            run.kind = RunKind::Untersachbereich;
            expectOnly(node, {"vordruck"});
        } else if (node.name == "block") {
            run.kind = RunKind::Block;
            name = required(node, "name");
            expectOnly(node, {"block", "feld", "mzi", "statischerinhalt"});
            run.keepFields = isYes(optional(node, "zusammenhalten"));
        } else if (node.name == "statischerinhalt") {
            run.kind = RunKind::StaticContent;
            expectOnly(node, {"textvariable"});
        } else if (node.name == "feld") {
            run.kind = RunKind::Feld;
            name = required(node, "id");
            // front() needs a non-empty string, which `required` guarantees.
            if (name.front() != '/') fail("Feld-ID '" + name + "' ist kein Pfad", node.line);
            // A field must name its layout; the optional reading above would have let it pass
            // empty.
            run.layoutRef = required(node, "vorlageRef");
            expectOnly(node, {"textvariable"});
        } else if (node.name == "mzi") {
            run.kind = RunKind::Mzi;
            expectOnly(node, {"feld"});
            const std::string max = optional(node, "max");
            // Checks the form only: up to six digits, so 999999 passes while 1000000, "-1" and "3
            // " are refused. The value itself travels on in the element's attributes.
            if (!max.empty() && (max.find_first_not_of("0123456789") != std::string::npos || max.size() > 6)) {
                fail("ungueltiges Attribut max='" + max + "'", node.line);
            }
        } else if (node.name == "vorlagentrigger") {
            run.kind = RunKind::Trigger;
            name = required(node, "name");
            run.layoutRef = required(node, "vorlageRef");
            expectOnly(node, {});
        } else {
            fail("unerwartetes Element <" + node.name + ">", node.line);
        }
        run.element = std::make_unique<FormatTemplate>(node.name, name, node.attributeMap());
        for (const auto& child : node.children) {
            if (child->name == "textvariable") {
                // A text goes into the map of its parent and makes no node of its own; a repeated
                // varname keeps the later text.
                run.texts[required(*child, "varname")] = child->text;
                continue;
            }
            RunNode inner = readRunNode(*child, run.kind == RunKind::Block ? blockDepth + 1 : blockDepth);
            // Each node gathers the ids of the fields below it in file order, repeats included. A
            // <block> with <feld> "/a" and an <mzi> holding <feld> "/b" gets "/a" and "/b", and so
            // does the <vordruck> around it. A field's own list stays empty. This has to happen
            // before `inner` is moved away.
            if (inner.kind == RunKind::Feld) {
                run.fieldPaths.push_back(inner.element->getName());
            } else {
                run.fieldPaths.insert(run.fieldPaths.end(), inner.fieldPaths.begin(), inner.fieldPaths.end());
            }
            run.children.push_back(std::move(inner));
        }
        return run;
    }

    void readLayouts(const XmlNode& node) {
        expectOnly(node, {"vorlage", "bedingtevorlage"});
        for (const auto& child : node.children) {
            Layout layout;
            layout.id = required(*child, "id");
            if (child->name == "vorlage") {
                layout.elements = readElements(*child);
            } else {
                layout.conditional = true;
                expectOnly(*child, {"alternativen"});
                // The alternatives of several <alternativen> lists are joined in file order.
                for (const auto& list : child->children) {
                    expectOnly(*list, {"alternative"});
                    for (const auto& alt : list->children) layout.alternatives.push_back(readAlternative(*alt));
                }
                if (layout.alternatives.empty())
                    fail("bedingte Vorlage '" + layout.id + "' ohne Alternative", child->line);
            }
            // The number equals the count of layouts stored so far, and the count rises only after
            // the insertion succeeded, so the numbers have no gaps.
            layout.index = result_.layoutCount;
            if (!result_.layouts.emplace(layout.id, std::move(layout)).second) {
                // The id is read from the node again because `layout` may already have been moved
                // from, even though the insertion failed.
                fail("Vorlage '" + required(*child, "id") + "' ist doppelt definiert", child->line);
            }
            ++result_.layoutCount;
        }
    }

    Alternative readAlternative(const XmlNode& node) {
        Alternative alternative;
        alternative.line = node.line;
        alternative.alsoWhereLower = isYes(optional(node, "auchWennNiedriger"));
        bool haveCondition = false;
        bool haveLayout = false;
        for (const auto& child : node.children) {
            // A second <bedingung> or <vorlage> finds its flag set and falls through to the
            // refusal below.
            if (child->name == "bedingung" && !haveCondition) {
                haveCondition = true;
                alternative.conditionClass = required(*child, "auswerten");
                alternative.parameters = child->attributeMap();
                // The class name is held on its own, so the parameters contain just what is meant
                // for the condition.
                alternative.parameters.erase("auswerten");
            } else if (child->name == "vorlage" && !haveLayout) {
                haveLayout = true;
                alternative.elements = readElements(*child);
            } else {
                fail("Alternative erwartet genau eine <bedingung> und eine <vorlage>, nicht <" + child->name + ">",
                     child->line);
            }
        }
        if (!haveCondition) fail("Alternative ohne <bedingung>", node.line);
        return alternative;
    }

    // Calls itself for nested elements; each level must be bound, as the outermost is.
    std::vector<LayoutElement> readElements(const XmlNode& node) {
        std::vector<LayoutElement> elements;
        for (const auto& child : node.children) {
            const auto binding = result_.bindings.find(child->name);
            if (binding == result_.bindings.end()) {
                fail("Layoutelement <" + child->name + "> ist nicht registriert", child->line);
            }
            LayoutElement element;
            element.klasse = binding->second;
            const auto& known = knownLayoutClasses();
            // The position in knownLayoutClasses() is cast to the enum, so both must list the
            // classes in the same order: "XMLHaruDruckZeile" stands at position 2, as
            // LayoutClass::DruckZeile does. The search finds its entry, since readBinding admits
            // no other class.
            element.kind = static_cast<LayoutClass>(std::find(known.begin(), known.end(), element.klasse) - known.begin());
            element.attributes = {child->attributes.begin(), child->attributes.end()};
            element.line = child->line;
            // Taken before the children are read, so a parent comes before its content; the count
            // runs on across all layouts.
            element.index = result_.layoutElementCount++;
            element.children = readElements(*child);
            elements.push_back(std::move(element));
        }
        return elements;
    }

    void checkLayoutRef(const std::string& ref, int line, bool mayBeEmpty) {
        if (ref.empty() && mayBeEmpty) return;
        if (result_.layouts.count(ref) == 0) fail("Vorlage '" + ref + "' ist nicht definiert", line);
    }

    void checkRun(const RunNode& node) {
        // Fields and triggers need a layout; the other kinds may do without one, but a reference
        // they do give must exist.
        checkLayoutRef(node.layoutRef, node.line, node.kind != RunKind::Feld && node.kind != RunKind::Trigger);
        for (const auto& child : node.children) checkRun(child);
    }

    void checkReferences() {
        // An Output keeps no line, so the message goes out without one.
        for (const auto& output : result_.outputs) checkLayoutRef(output.layoutRef, 0, false);
        for (const auto& node : result_.run) checkRun(node);
    }

    PrintTemplate result_;
};

}  // namespace

// Null means absent, which callers can tell from an empty value. The pointer leads into this node
// and holds only as long as its attributes stay unchanged.
const std::string* XmlNode::attribute(const std::string& key) const {
    for (const auto& [name, value] : attributes) {
        if (name == key) return &value;
    }
    return nullptr;
}

std::map<std::string, std::string> XmlNode::attributeMap() const {
    return std::map<std::string, std::string>(attributes.begin(), attributes.end());
}

const std::vector<std::string>& knownLayoutClasses() {
    static const std::vector<std::string> classes = {
        "XMLHaruDruckText",     "XMLHaruDruckTextFrei", "XMLHaruDruckZeile",      "XMLHaruLaufdatenbereich",
        "XMLHaruDruckRechteck", "XMLHaruDruckLinie",    "XMLHaruDruckTrennlinie", "XMLHaruErstelleDokument",
        "XMLHaruTabellenZeile", "XMLHaruDruckSpalte",   "XMLHaruDruckSpalteDef"};
    return classes;
}

std::unique_ptr<XmlNode> parseTemplateXml(const std::string& text) {
    // Both size checks come before any work of the parser.
    if (text.empty()) fail("leerer Text", 0);
    if (text.size() > kMaxTemplateBytes) {
        fail("zu gross (" + std::to_string(text.size()) + " Bytes, hoechstens " + std::to_string(kMaxTemplateBytes) +
                 ")",
             0);
    }
    // Declared before the parser, which is given its address below, so that it is destroyed after
    // it.
    xercesc::SecurityManager securityManager;
    std::unique_ptr<xercesc::SAX2XMLReader> parser;
    // The parser library reports a memory that ran out in its own type, here
    // as in the parse below.
    try {
        util::setUpXmlParser();
        parser.reset(xercesc::XMLReaderFactory::createXMLReader(xercesc::XMLPlatformUtils::fgMemoryManager));
    } catch (const xercesc::OutOfMemoryException&) {
        throw std::bad_alloc();
    }
    TreeHandler handler;
    parser->setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
    // With namespaces off, names are compared just as they are written in the file.
    parser->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, false);
    parser->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
    parser->setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
    parser->setProperty(xercesc::XMLUni::fgXercesSecurityManager, &securityManager);
    parser->setContentHandler(&handler);
    parser->setErrorHandler(&handler);
    // DOCTYPE and entity events arrive through the lexical handler only; without this line the
    // refusals in TreeHandler would not be reached.
    parser->setLexicalHandler(&handler);
    // The last argument leaves the buffer with the caller: the parser reads `text` in place, so it
    // must stay unchanged until parse returns.
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()),
                                      static_cast<XMLSize_t>(text.size()), "Druckvorlage", false);
    try {
        parser->parse(source);
    } catch (const TemplateRefused& refused) {
        fail(refused.message, refused.line);
    } catch (const xercesc::SAXParseException& e) {
        fail("kein wohlgeformtes XML: " + utf8(e.getMessage()), static_cast<int>(e.getLineNumber()));
    } catch (const xercesc::XMLException& e) {
        fail("kein wohlgeformtes XML: " + utf8(e.getMessage()), static_cast<int>(e.getSrcLine()));
    } catch (const xercesc::OutOfMemoryException&) {
        // This type is not derived from XMLException, so the handler above does not catch it.
        throw std::bad_alloc();
    }
    std::unique_ptr<XmlNode> root = handler.takeRoot();
    if (!root) fail("kein Wurzelelement", 0);
    return root;
}

PrintTemplate interpretTemplate(const XmlNode& root) { return Interpreter().run(root); }

}  // namespace ravo::print2::detail
