// The print engine: components and fixation, the walk of the running data,
// conditional layouts, the flow of rows over pages and the page-fixed
// outputs.

#include "ravo/print2/PrintEngine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "AttributeValues.h"
#include "Composer.h"
#include "EngineClasses.h"
#include "EngineFailure.h"
#include "ElementAttributes.h"
#include "LineBreaking.h"
#include "PdfDocument.h"
#include "PrintTemplate.h"
#include "TemplateCache.h"
#include "VariableWatch.h"
#include "WalkEntries.h"
#include "ravo/plugin2/iface/IPrintDaten.h"
#include "ravo/print2/DataSetServiceRaVoDataImpl.h"
#include "ravo/print2/FormatConditionalAssignmentPredicate.h"
#include "ravo/print2/FormatFixationExternalClass.h"
#include "ravo/print2/IteratorAttendant.h"
#include "ravo/print2/PrintException.h"
#include "ravo/print2/PrintNames.h"
#include "ravo/print2/RequestObjects.h"

#ifndef RAVO_PRINT_FONT_REGULAR
#define RAVO_PRINT_FONT_REGULAR "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif
#ifndef RAVO_PRINT_FONT_BOLD
#define RAVO_PRINT_FONT_BOLD "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

namespace ravo::print2 {

PrintEngineSettings PrintEngineSettings::defaults() {
    PrintEngineSettings settings;
    settings.fontRegular = RAVO_PRINT_FONT_REGULAR;
    settings.fontBold = RAVO_PRINT_FONT_BOLD;
    return settings;
}

namespace detail {
namespace {

constexpr double kDefaultFontSize = 9.0;
constexpr double kLineFactor = 1.2;

using formatting::finder::FormatConditionalAssignmentPredicate;

class Instance : public FormatTemplateInstanceAbstract {
public:
    Instance(const FormatTemplate* element, int number) : element_(element), number_(number) {}
    [[nodiscard]] const FormatTemplate* getTemplate() const override { return element_; }
    [[nodiscard]] int getInstanceNumber() const override { return number_; }

private:
    const FormatTemplate* element_;
    int number_;
};

// Enters an element for the lifetime of the scope.
class Entered {
public:
    Entered(FormatState& state, const FormatTemplateInstanceAbstract* instance)
        : state_(state), store_(state.enterElement(instance)) {}
    ~Entered() {
        // Let go first, so that the state may keep the store for the next element.
        store_ = {};
        state_.leaveElement();
    }
    Entered(const Entered&) = delete;
    Entered& operator=(const Entered&) = delete;
    FormatStateVariables& store() { return *store_; }

private:
    FormatState& state_;
    BaseIntrusivePtr<FormatStateVariables> store_;
};

class Engine {
public:
    Engine(const PrintEngineSettings& settings, const ObjectFactory* moduleFactory,
           plugin2::iface::IPrintDaten* printDaten, PrintEngine::ChoiceLog& choices)
        : settings_(settings), moduleFactory_(moduleFactory), printDaten_(printDaten), choices_(choices) {}

    std::string render(const std::string& text, int& pageCount) {
        template_ = readTemplate(text);
        elementAttributes_.resize(template_->layoutElementCount);
        styles_.resize(template_->layoutElementCount);
        nodePaths_.resize(template_->runNodeCount);
        layoutChoices_.resize(template_->layoutCount);
        pdf_ = std::make_unique<PdfDocument>(settings_.fontRegular, settings_.fontBold, settings_.compress);

        service_.reset(new DataSetServiceRaVoDataImpl(printDaten_));
        state_.registerService(DataSetServiceRaVoDataImpl::getDataSetServiceName(), service_);
        walkEntries_.setService(service_.get());
        setUpGlobals();
        configureComponents();
        setUpFlowArea();

        forEachAttendant([&](IteratorAttendant& a) { a.onDocumentBegin(&state_); });
        runFixation();
        placeFlowAreaBelowHeader();
        for (const RunNode& node : template_->run) walk(node, Filter{});
        if (fixation_) fixation_->evaluateAfterLayout(&state_);

        std::vector<Page> pages = composer_.finish();
        const int total = static_cast<int>(pages.size());
        // Each page is drawn as soon as its page-fixed outputs are known, and its operations are let go, so
        // that the next pages' drawing finds their room.
        for (int p = 1; p <= total; ++p) {
            forEachAttendant([&](IteratorAttendant& a) { a.onPageBegin(&state_, p); });
            Page& page = pages[static_cast<std::size_t>(p - 1)];
            takePageVariables(page);
            pageOutputs(p, total, fixedOps_);
            // The page-fixed outputs are placed for odd pages; on even pages they move with the running content.
            if (const double dx = composer_.pageShift(p); dx != 0.0) {
                for (auto& op : fixedOps_) detail::shift(op, dx, 0.0);
            }
            resolvePending(page, p, total);
            pdf_->addPage(fixedOps_, page.ops);
            std::vector<DrawOp>().swap(page.ops);
            forEachAttendant([&](IteratorAttendant& a) { a.onPageEnd(&state_, p); });
        }
        forEachAttendant([&](IteratorAttendant& a) { a.onDocumentEnd(&state_); });
        forEachAttendant([&](IteratorAttendant& a) { a.onExit(); });
        pageCount = total;
        return pdf_->save();
    }

private:
    struct Filter {
        int usb = -2;
        int mziRow = 0;
    };

    // Objects ----------------------------------------------------------------

    BaseIntrusivePtr<BaseObject> createObject(const std::string& className, int line) {
        BaseIntrusivePtr<BaseObject> object = engineFactory().create(className);
        if (!object && moduleFactory_ != nullptr) object = moduleFactory_->create(className);
        if (!object) fail("Klasse '" + className + "' ist nicht registriert", line);
        return object;
    }

    // Called with each attendant in turn; the call is taken as it is (wrapping it in a std::function would
    // allocate its captures at every element).
    template <typename Call>
    void forEachAttendant(const Call& call) {
        for (const auto& attendant : attendants_) call(*attendant);
    }

    void setUpGlobals() {
        BaseIntrusivePtr<FormatStateVariables> globals;
        static_cast<void>(state_.getVariables(SCOPE_GLOBAL, globals));
        globals->setStringVariable("ravo.print.ravoPrintVersion", settings_.engineVersion);
        globals->setStringVariable("ravo.betriebsmodus", std::to_string(settings_.operatingMode));
        int printMode = settings_.printModeWithoutSettings;
        if (printDaten_ != nullptr) {
            if (const IPrintSettings* printSettings = printDaten_->getDruckeinstellungen()) {
                printMode = printSettings->isPreview() ? 1 : 2;
            }
        }
        globals->setIntVariable(getRAVOPRINT2_CONTEXT_PRINT_MODE(), printMode);
        for (const auto& [name, value] : template_->globals) globals->setStringVariable(name, value);
    }

    void configureComponents() {
        const Configuration* chosen = nullptr;
        for (const auto& configuration : template_->configurations) {
            const auto& clients = configuration.clients;
            if (std::find(clients.begin(), clients.end(), settings_.clientKind) != clients.end()) {
                chosen = &configuration;
                break;
            }
        }
        if (chosen == nullptr) {
            if (template_->configurations.empty()) fail("keine Konfiguration", 0);
            fail("keine Konfiguration fuer den Klienten '" + settings_.clientKind + "'", 0);
        }
        std::map<std::string, BaseIntrusivePtr<IteratorAttendant>> byName;
        const FormatTemplateRendererIndexed* renderer = nullptr;
        std::vector<BaseIntrusivePtr<BaseObject>> created;
        for (const auto& component : chosen->components) {
            BaseIntrusivePtr<BaseObject> object = createObject(component.className, component.line);
            const ObjectFactory& initialiser = moduleFactory_ != nullptr ? *moduleFactory_ : engineFactory();
            initialiser.initInstance(*object, component.name, component.name, component.variables);
            if (auto* r = dynamic_cast<FormatTemplateRendererIndexed*>(object.get())) {
                if (renderer != nullptr) fail("mehr als ein Template-Renderer", component.line);
                renderer = r;
            } else if (auto attendant = dynamicPointerCast<IteratorAttendant>(object)) {
                if (!byName.emplace(component.name, attendant).second) {
                    fail("Komponente '" + component.name + "' ist doppelt definiert", component.line);
                }
            } else {
                fail("Klasse '" + component.className + "' ist keine Komponente", component.line);
            }
            created.push_back(object);
        }
        renderer_ = created;
        if (renderer == nullptr) fail("keine Komponente der Klasse FormatTemplateRendererIndexed", 0);
        std::string names;
        static_cast<void>(renderer->getConfiguration().getStringVariable("benutzeKomponenten", names));
        for (const std::string& name : PrintUtil_splitStringX(names, ",")) {
            const auto it = byName.find(name);
            if (it == byName.end()) fail("benutzte Komponente '" + name + "' ist nicht konfiguriert", 0);
            attendants_.push_back(it->second);
        }
        for (const auto& attendant : attendants_) attendant->onInit();
    }

    void runFixation() {
        forEachAttendant([&](IteratorAttendant& a) { a.onFixationBegin(&state_); });
        if (!template_->fixationClass.empty()) {
            BaseIntrusivePtr<BaseObject> object = createObject(template_->fixationClass, 0);
            fixation_ = dynamicPointerCast<FormatFixationExternalClass>(object);
            if (!fixation_) fail("Klasse '" + template_->fixationClass + "' ist keine Fixierungsklasse", 0);
            classVariables_.reset(new SimplyTypedMap());
            for (const auto& [name, value] : template_->classVariables) classVariables_->setStringVariable(name, value);
            std::list<std::string> names(template_->exportNames.begin(), template_->exportNames.end());
            fixation_->evaluate(&state_, names, classVariables_.get(), state_.getExportVariables().get());
        }
        forEachAttendant([&](IteratorAttendant& a) { a.onFixationEnd(&state_); });
    }

    // Layouts ------------------------------------------------------------------

    static const LayoutElement* findFlowArea(const std::vector<LayoutElement>& elements) {
        for (const auto& element : elements) {
            if (element.kind == LayoutClass::Laufdatenbereich) return &element;
            if (const auto* inner = findFlowArea(element.children)) return inner;
        }
        return nullptr;
    }

    void setUpFlowArea() {
        const LayoutElement* area = nullptr;
        for (const auto& output : template_->outputs) {
            const Layout& layout = template_->layouts.at(output.layoutRef);
            area = findFlowArea(layout.elements);
            for (const auto& alternative : layout.alternatives) {
                if (area == nullptr) area = findFlowArea(alternative.elements);
            }
            if (area != nullptr) break;
        }
        if (area == nullptr) return;
        BaseIntrusivePtr<FormatStateVariables> globals;
        static_cast<void>(state_.getVariables(SCOPE_GLOBAL, globals));
        const ElementAttributes& a = attributesOf(*area);
        composer_.setArea(number(a, Attr::randOben, 20.0, *globals, area->line),
                          number(a, Attr::randUnten, 20.0, *globals, area->line),
                          number(a, Attr::randLinks, 15.0, *globals, area->line),
                          number(a, Attr::randRechts, 15.0, *globals, area->line),
                          number(a, Attr::duplexVerschiebung, 0.0, *globals, area->line));
        areaTop_ = number(a, Attr::randOben, 20.0, *globals, area->line);
        headerGap_ = find(a, Attr::abstandKopf) != nullptr
                         ? std::max(0.0, number(a, Attr::abstandKopf, 0.0, *globals, area->line))
                         : -1.0;
    }

    // With "abstandKopf", the flowing area begins below the header where the header reaches lower than the area's
    // top: below each header row ("imKopf") by its "platzDanach", or by "abstandKopf" where it has none, the rows
    // as the page-fixed outputs lay them out on the first page and on a further page, with the values the
    // fixation leaves (a header row whose text the running content sets keeps its room by its "hoehe").
    void placeFlowAreaBelowHeader() {
        if (headerGap_ < 0.0) return;
        std::vector<DrawOp> scratch;
        measuring_ = true;
        pageOutputs(1, 2, scratch);
        const double first = headerBottom_;
        pageOutputs(2, 3, scratch);
        const double further = headerBottom_;
        measuring_ = false;
        forgetFixedOutputs();
        composer_.setTops(std::max(areaTop_, first), std::max(areaTop_, further));
    }

    // The condition of an alternative, made and given its parameters once per document: a condition keeps
    // nothing between evaluations, so every field that chooses among the alternatives asks the same object.
    FormatConditionalAssignmentPredicate* conditionOf(const Alternative& alternative) {
        auto& held = conditions_[&alternative];
        if (!held) {
            held = createObject(alternative.conditionClass, alternative.line);
            auto* condition = dynamic_cast<FormatConditionalAssignmentPredicate*>(held.get());
            if (condition == nullptr)
                fail("Klasse '" + alternative.conditionClass + "' ist keine Bedingung", alternative.line);
            condition->setParameters(alternative.parameters);
        }
        return static_cast<FormatConditionalAssignmentPredicate*>(held.get());
    }

    // The elements of a layout as chosen in the current element.
    // The layout a reference of the template names (the references stay where they are for the document).
    const Layout& layoutOf(const std::string& ref) {
        const Layout*& known = layoutsByRef_[&ref];
        if (known == nullptr) known = &template_->layouts.at(ref);
        return *known;
    }

    const std::vector<LayoutElement>& choose(const std::string& ref) {
        static const std::vector<LayoutElement> none;
        const Layout& layout = layoutOf(ref);
        if (!layout.conditional) return layout.elements;
        // The conditions and the texts of the choices of a layout are kept by their places.
        const std::size_t count = layout.alternatives.size();
        LayoutChoices& known = layoutChoices_[layout.index];
        if (known.conditions.empty()) {
            known.conditions.assign(count, nullptr);
            known.texts.assign(count + 1, kNoText);
        }
        // The text of each choice is made once per document.
        const auto record = [&](std::uint32_t& place, auto&& text) {
            if (measuring_) return;
            if (place == kNoText) {
                place = static_cast<std::uint32_t>(choices_.texts.size());
                choices_.texts.push_back(text());
            }
            choices_.made.push_back(place);
        };
        const auto holds = [&](std::size_t i) {
            FormatConditionalAssignmentPredicate*& condition = known.conditions[i];
            if (condition == nullptr) condition = conditionOf(layout.alternatives[i]);
            return condition->evaluate(&state_);
        };
        const auto chosen = [&](std::size_t i) -> const std::vector<LayoutElement>& {
            if (i == count) {
                record(known.texts[count], [&] { return ref + ": keine"; });
                return none;
            }
            const Alternative& alternative = layout.alternatives[i];
            record(known.texts[i], [&] { return ref + ": " + std::to_string(i + 1) + " " + alternative.conditionClass; });
            return alternative.elements;
        };
        for (std::size_t i = 0; i < count; ++i) {
            if (holds(i)) return chosen(i);
            if (!layout.alternatives[i].alsoWhereLower) continue;
            // Also where it takes less room than the alternative chosen without it (each condition asked once).
            std::size_t other = i + 1;
            while (other < count && !holds(other)) ++other;
            if (other == count) return chosen(count);
            BaseIntrusivePtr<FormatStateVariables> store;
            static_cast<void>(state_.getVariables(SCOPE_LOCAL, store));
            const bool lower = flowHeight(layout.alternatives[i].elements, *store) <
                               flowHeight(layout.alternatives[other].elements, *store) - 1e-6;
            return chosen(lower ? i : other);
        }
        return chosen(count);
    }

    // The room the rows of a layout's elements take in the flow, each with the room before and after it; rows at
    // page positions and continuation rows take none.
    double flowHeight(const std::vector<LayoutElement>& elements, const FormatStateVariables& vars) {
        double height = 0.0;
        for (const auto& element : elements) {
            const ElementAttributes& a = attributesOf(element);
            const LayoutClass k = element.kind;
            if (k == LayoutClass::Laufdatenbereich || k == LayoutClass::ErstelleDokument ||
                k == LayoutClass::DruckSpalteDef || flag(a, Attr::druckAbsolut, vars) ||
                flag(a, Attr::istStatischeAusgabe, vars)) {
                continue;
            }
            if (const AttributeSlot& slot = a[Attr::fortsetzung]; slot.text != nullptr) {
                const std::string value = resolved(slot, vars);
                if (value == "ueberschrift" || isYes(value)) continue;
            }
            RowBox row;
            row.ops = composer_.takeOps();
            if (k == LayoutClass::DruckZeile || k == LayoutClass::TabellenZeile) {
                const double x = composer_.left() + number(a, Attr::xpos, 0.0, vars, element.line);
                const double y = number(a, Attr::ypos, 0.0, vars, element.line);
                for (const auto& child : element.children) addToRow(child, vars, row, x, y);
                row.height = std::max(row.height, number(a, Attr::hoehe, 0.0, vars, element.line));
                height += number(a, Attr::platzDavor, 0.0, vars, element.line) +
                          number(a, Attr::platzDanach, 0.0, vars, element.line);
            } else if (k == LayoutClass::DruckTrennlinie) {
                row.height = number(a, Attr::ypos, 0.5, vars, element.line) + 0.5;
                height += number(a, Attr::platzDavor, 0.0, vars, element.line) +
                          number(a, Attr::platzDanach, 0.0, vars, element.line);
            } else {
                addToRow(element, vars, row, composer_.left(), 0.0);
            }
            height += row.height;
            composer_.giveBack(row.ops);
        }
        return height;
    }

    void output(const std::string& ref) {
        if (ref.empty()) return;
        const std::vector<LayoutElement>& elements = choose(ref);
        auto* instance = const_cast<FormatTemplateInstanceAbstract*>(state_.currentInstance());
        forEachAttendant([&](IteratorAttendant& a) { a.onLayoutChosen(&state_, instance, ref); });
        BaseIntrusivePtr<FormatStateVariables> store;
        static_cast<void>(state_.getVariables(SCOPE_LOCAL, store));
        columns_.clear();
        for (const auto& element : elements) layoutTopLevel(element, *store, nullptr, 0, 0);
    }

    // Attribute values ---------------------------------------------------------

    // A text of the template with its references resolved; the template's texts stay where they are for the
    // document, so each is parsed once.
    std::string resolved(const std::string& text, const FormatStateVariables& vars) {
        if (text.find('$') == std::string::npos) return text;
        auto known = parsedTexts_.find(&text);
        if (known == parsedTexts_.end()) known = parsedTexts_.emplace(&text, parseReferences(text)).first;
        return resolveParsed(known->second, vars);
    }

    // The attributes of an element as the engine reads them, read on its first use in the document.
    const ElementAttributes& attributesOf(const LayoutElement& element) {
        const std::unique_ptr<ElementAttributes>& held = elementAttributes_[element.index];
        return held ? *held : readAttributesOf(element);
    }

    const ElementAttributes& readAttributesOf(const LayoutElement& element) {
        std::unique_ptr<ElementAttributes>& held = elementAttributes_[element.index];
        held = std::make_unique<ElementAttributes>(readElementAttributes(element.attributes, element.line));
        return *held;
    }

    static std::string resolved(const AttributeSlot& slot, const FormatStateVariables& vars) {
        return slot.references ? resolveParsed(slot.parsed, vars) : *slot.text;
    }

    // The text an element's attributes hold under a key, null when they hold none.
    static const std::string* find(const ElementAttributes& a, Attr key) { return a[key].text; }

    static std::string attribute(const ElementAttributes& a, Attr key, const FormatStateVariables& vars) {
        const AttributeSlot& slot = a[key];
        return slot.text == nullptr ? std::string() : resolved(slot, vars);
    }

    static bool flag(const ElementAttributes& a, Attr key, const FormatStateVariables& vars) {
        const AttributeSlot& slot = a[key];
        if (slot.text == nullptr) return false;
        return slot.references ? isYes(resolveParsed(slot.parsed, vars)) : slot.yes;
    }

    // A colour attribute; one without references is read once per document.
    Color color(const ElementAttributes& a, Attr key, const FormatStateVariables& vars, int line) {
        const AttributeSlot& slot = a[key];
        if (slot.text == nullptr) return parseColor(std::string(), line);
        if (slot.references) return parseColor(resolveParsed(slot.parsed, vars), line);
        auto known = colors_.find(slot.text);
        if (known == colors_.end()) known = colors_.emplace(slot.text, parseColor(*slot.text, line)).first;
        return known->second;
    }

    // A number attribute: a value without references was read with the element's attributes, one with
    // references is read at every use.
    static double number(const ElementAttributes& a, Attr key, double fallback, const FormatStateVariables& vars,
                         int line) {
        const AttributeSlot& slot = a[key];
        using Number = AttributeSlot::Number;
        switch (slot.number) {
            case Number::Absent:
            case Number::Blank: return fallback;
            case Number::Literal: return slot.value;
            case Number::Invalid: return parseNumber(*slot.text, attrName(key), fallback, line);
            case Number::WithReferences: break;
        }
        std::string text = resolveParsed(slot.parsed, vars);
        if (slot.remembered && text == slot.lastResolved) return slot.lastValue;
        // A blank text gives the fallback of the use, which is not remembered.
        if (text.find_first_not_of(" \t") == std::string::npos) return fallback;
        const double value = parseNumber(text, attrName(key), fallback, line);
        slot.lastResolved = std::move(text);
        slot.lastValue = value;
        slot.remembered = true;
        return value;
    }

    // The text an element prints; false when it names nothing defined.
    static bool content(const ElementAttributes& a, const FormatStateVariables& vars, std::string& out) {
        const AttributeSlot& slot = a[Attr::inhalt];
        if (slot.text == nullptr) return false;
        if (a.contentTemplate) {
            out = resolveParsed(slot.parsed, vars);
            return true;
        }
        if (!vars.getStringVariable(*slot.text, out)) return false;
        if (out.find('$') != std::string::npos) out = resolveReferences(out, vars);
        return true;
    }

    // Rows -----------------------------------------------------------------------

    // A top-level element of a layout: a row or an element that forms its
    // own row. In page output (`page` != null) everything is placed at its
    // own position on that page.
    void layoutTopLevel(const LayoutElement& element, const FormatStateVariables& vars, std::vector<DrawOp>* page,
                        int pageNumber, int pages) {
        const ElementAttributes& a = attributesOf(element);
        if (page != nullptr) {
            const std::string* range = find(a, Attr::druckbereich);
            if (range != nullptr && !pageRange(*range, vars, element.line).covers(pageNumber, pages)) return;
        }
        const LayoutClass k = element.kind;
        if (k == LayoutClass::Laufdatenbereich) return;
        if (k == LayoutClass::ErstelleDokument) {
            // The document's info, set again only when it changes (most forms give the same).
            std::array<std::string, 3> info{attribute(a, Attr::titel, vars), attribute(a, Attr::autor, vars),
                                            attribute(a, Attr::betreff, vars)};
            if (!infoSet_ || info != info_) {
                pdf_->setInfo(info[0], info[1], info[2]);
                info_ = std::move(info);
                infoSet_ = true;
            }
            return;
        }
        if (k == LayoutClass::DruckSpalteDef) {
            defineColumn(element, vars);
            return;
        }
        RowBox row;
        row.ops = composer_.takeOps();
        const bool isRow = k == LayoutClass::DruckZeile || k == LayoutClass::TabellenZeile;
        const bool absolute =
            page != nullptr || flag(a, Attr::druckAbsolut, vars) || flag(a, Attr::istStatischeAusgabe, vars);
        const double originX = absolute ? 0.0 : composer_.left();
        if (isRow) {
            const double x = originX + number(a, Attr::xpos, 0.0, vars, element.line);
            const double y = number(a, Attr::ypos, 0.0, vars, element.line);
            for (const auto& child : element.children) addToRow(child, vars, row, x, y);
            row.height = std::max(row.height, number(a, Attr::hoehe, 0.0, vars, element.line));
            row.before = number(a, Attr::platzDavor, 0.0, vars, element.line);
            row.after = number(a, Attr::platzDanach, 0.0, vars, element.line);
            // Kept with the next row, or ("bereich") with every row of the part of the running data it was
            // output for.
            const std::string keep = attribute(a, Attr::zusammenMit, vars);
            if (page == nullptr && keep == "bereich") {
                composer_.keepScopeTogether();
            } else {
                row.keepWithNext = !keep.empty() && keep != "nein";
            }
            // A continuation row is not placed here, but at the top of each further page that part goes on on;
            // one of a heading ("ueberschrift") names the headings around it, and stands there only where no
            // heading inside has one. A heading's continues the block it heads.
            if (const AttributeSlot& slot = a[Attr::fortsetzung]; slot.text != nullptr) {
                const std::string value = resolved(slot, vars);
                const bool heading = value == "ueberschrift";
                if (heading || isYes(value)) {
                    if (page == nullptr) composer_.addContinuation(std::move(row), heading, inStaticContent_);
                    return;
                }
            }
        } else if (k == LayoutClass::DruckTrennlinie) {
            const double y = number(a, Attr::ypos, 0.5, vars, element.line);
            LineOp line;
            line.x1 = originX + number(a, Attr::xpos, 0.0, vars, element.line);
            line.x2 = absolute ? line.x1 + number(a, Attr::breite, composer_.width(), vars, element.line)
                               : composer_.left() + composer_.width();
            line.y1 = line.y2 = y;
            line.lineWidth = number(a, Attr::linienstaerke, 0.3, vars, element.line);
            line.color = color(a, Attr::farbe, vars, element.line);
            row.ops.emplace_back(line);
            row.height = y + 0.5;
            row.before = number(a, Attr::platzDavor, 0.0, vars, element.line);
            row.after = number(a, Attr::platzDanach, 0.0, vars, element.line);
        } else {
            addToRow(element, vars, row, originX, 0.0);
        }
        if (absolute) {
            if (page != nullptr) {
                if (isRow && flag(a, Attr::imKopf, vars)) {
                    const double y = number(a, Attr::ypos, 0.0, vars, element.line);
                    const double least = y + number(a, Attr::hoehe, 0.0, vars, element.line);
                    const double below = find(a, Attr::platzDanach) != nullptr ? std::max(0.0, row.after) : -1.0;
                    headerRows_.push_back({page->size(), page->size() + row.ops.size(), y,
                                           std::max(row.height, least), row.before, below});
                }
                for (auto& op : row.ops) page->push_back(std::move(op));
                composer_.giveBack(row.ops);
            } else {
                composer_.placeAbsolute(std::move(row.ops), row.variables);
            }
        } else {
            composer_.place(std::move(row));
        }
    }

    // The pages an element of the page output prints on; a range without references is read once per document.
    PageRange pageRange(const std::string& text, const FormatStateVariables& vars, int line) {
        if (text.find('$') != std::string::npos) return parsePageRange(resolved(text, vars), line);
        auto known = pageRanges_.find(&text);
        if (known == pageRanges_.end()) known = pageRanges_.emplace(&text, parsePageRange(text, line)).first;
        return known->second;
    }

    void defineColumn(const LayoutElement& element, const FormatStateVariables& vars) {
        const ElementAttributes& a = attributesOf(element);
        const std::string nr = attribute(a, Attr::nr, vars);
        if (nr.empty()) fail("HaruDruckSpalteDef ohne Attribut 'nr'", element.line);
        columns_[nr] = {number(a, Attr::xpos, 0.0, vars, element.line),
                        number(a, Attr::breite, 0.0, vars, element.line)};
    }

    // Adds an element to a row whose origin is (x, y) (y relative to the row).
    void addToRow(const LayoutElement& element, const FormatStateVariables& vars, RowBox& row, double x, double y) {
        const ElementAttributes& a = attributesOf(element);
        const LayoutClass k = element.kind;
        const int line = element.line;
        if (k == LayoutClass::DruckZeile || k == LayoutClass::TabellenZeile) {
            const double ix = x + number(a, Attr::xpos, 0.0, vars, line);
            const double iy = y + number(a, Attr::ypos, 0.0, vars, line);
            for (const auto& child : element.children) addToRow(child, vars, row, ix, iy);
        } else if (k == LayoutClass::DruckSpalteDef) {
            defineColumn(element, vars);
        } else if (k == LayoutClass::DruckText || k == LayoutClass::DruckSpalte || k == LayoutClass::DruckTextFrei) {
            addText(element, vars, row, x, y);
        } else if (k == LayoutClass::DruckRechteck) {
            RectOp rect;
            rect.x = x + number(a, Attr::xpos, 0.0, vars, line);
            rect.y = y + number(a, Attr::ypos, 0.0, vars, line);
            rect.w = std::max(0.0, number(a, Attr::breite, 0.0, vars, line));
            rect.h = std::max(0.0, number(a, Attr::hoehe, 0.0, vars, line));
            rect.strokeColor = color(a, Attr::farbe, vars, line);
            const std::string fill = attribute(a, Attr::fuellfarbe, vars);
            rect.fill = !fill.empty();
            rect.fillColor = parseColor(fill, line);
            rect.stroke = !flag(a, Attr::ohneRahmen, vars);
            rect.lineWidth = number(a, Attr::linienstaerke, 0.3, vars, line);
            row.height = std::max(row.height, rect.y + rect.h);
            row.ops.emplace_back(rect);
        } else if (k == LayoutClass::DruckLinie || k == LayoutClass::DruckTrennlinie) {
            LineOp l;
            l.x1 = x + number(a, Attr::xpos, 0.0, vars, line);
            l.y1 = y + number(a, Attr::ypos, 0.0, vars, line);
            l.x2 = find(a, Attr::xpos2) != nullptr ? x + number(a, Attr::xpos2, 0.0, vars, line)
                                                   : l.x1 + number(a, Attr::breite, composer_.width(), vars, line);
            l.y2 = find(a, Attr::ypos2) != nullptr ? y + number(a, Attr::ypos2, 0.0, vars, line) : l.y1;
            l.lineWidth = number(a, Attr::linienstaerke, 0.3, vars, line);
            l.color = color(a, Attr::farbe, vars, line);
            row.height = std::max(row.height, std::max(l.y1, l.y2) + 0.5);
            row.ops.emplace_back(l);
        } else {
            fail("Layoutelement der Klasse '" + element.klasse + "' ist hier nicht erlaubt", line);
        }
    }

    // How a text element prints, read from its attributes.
    struct TextStyle {
        double xpos = 0.0;
        double width = 0.0;
        double size = kDefaultFontSize;
        double padding = 0.0;
        double ypos = 0.0;
        double minHeight = 0.0;
        double maxHeight = 0.0;  // a wrapped text is set smaller until it fits this height (0: it grows)
        double minSize = 6.0;    // down to this size
        double angle = 0.0;
        bool hasXpos = false;
        bool hasWidth = false;
        bool bold = false;
        bool frame = false;
        bool wrap = false;
        bool underline = false;
        bool ignoreEmpty = false;
        bool drop = false;
        bool grow = false;  // a text too tall for its height even at its smallest size grows at that size
        bool free = false;
        Align align = Align::Left;
        Color color;
        std::string column;
        std::uint16_t pageVariable = 0;  // the text sets this page variable and is not drawn
    };

    TextStyle readTextStyle(const LayoutElement& element, const FormatStateVariables& vars) {
        const ElementAttributes& a = attributesOf(element);
        const int line = element.line;
        TextStyle t;
        t.xpos = number(a, Attr::xpos, 0.0, vars, line);
        t.width = number(a, Attr::breite, 0.0, vars, line);
        t.hasXpos = a[Attr::xpos].text != nullptr;
        t.hasWidth = a[Attr::breite].text != nullptr;
        t.column = attribute(a, Attr::spalte, vars);
        t.size = std::clamp(number(a, Attr::fontgroesse, kDefaultFontSize, vars, line), 1.0, 200.0);
        t.bold = flag(a, Attr::fett, vars);
        t.frame = flag(a, Attr::rahmen, vars);
        t.padding = std::max(0.0, number(a, Attr::rand, t.frame ? 0.8 : 0.0, vars, line));
        const std::string alignText = attribute(a, Attr::ausrichtung, vars);
        t.align = alignText == "rechts"                                ? Align::Right
                  : (alignText == "mitte" || alignText == "zentriert") ? Align::Centre
                                                                       : Align::Left;
        t.free = element.kind == LayoutClass::DruckTextFrei;
        t.wrap = flag(a, Attr::textumbruch, vars);
        // Nothing runs out of its box: a line too wide is shortened, or the text left out where a shortened
        // text would mislead ("zuBreit" = "weglassen").
        t.drop = attribute(a, Attr::zuBreit, vars) == "weglassen";
        // A text that may not be cut ("zuHoch" = "wachsen") grows past its height at its smallest size.
        t.grow = attribute(a, Attr::zuHoch, vars) == "wachsen";
        t.ignoreEmpty = flag(a, Attr::ignoriereKeinInhalt, vars);
        t.ypos = number(a, Attr::ypos, 0.0, vars, line);
        t.underline = flag(a, Attr::unterstrichen, vars);
        t.color = color(a, Attr::farbe, vars, line);
        t.angle = t.free ? number(a, Attr::winkel, 0.0, vars, line) : 0.0;
        t.minHeight = number(a, Attr::hoehe, 0.0, vars, line);
        t.maxHeight = std::max(0.0, number(a, Attr::hoeheMax, 0.0, vars, line));
        t.minSize = std::clamp(number(a, Attr::fontgroesseMin, std::min(6.0, t.size), vars, line), 1.0, t.size);
        if (const std::string name = attribute(a, Attr::seitenvariable, vars); !name.empty()) {
            t.pageVariable = pageVariableNumber(name, line);
        }
        return t;
    }

    // The number of a page variable (counted from 1), given to its name on its first use.
    std::uint16_t pageVariableNumber(const std::string& name, int line) {
        const auto known = std::find(pageVariables_.begin(), pageVariables_.end(), name);
        if (known != pageVariables_.end()) return static_cast<std::uint16_t>(known - pageVariables_.begin() + 1);
        if (pageVariables_.size() >= 1000) fail("mehr als 1000 Seitenvariablen", line);
        pageVariables_.push_back(name);
        pageValues_.emplace_back();
        return static_cast<std::uint16_t>(pageVariables_.size());
    }

    // The page variables as a page leaves them: the values its running content sets, in their order, over those
    // of the pages before; set where the page-fixed outputs find them, and taken out of what the page draws.
    void takePageVariables(Page& page) {
        if (!page.variables) return;
        const auto isVariable = [](const DrawOp& op) {
            const auto* text = std::get_if<TextOp>(&op);
            return text != nullptr && text->pageVariable != 0;
        };
        BaseIntrusivePtr<FormatStateVariables> globals;
        static_cast<void>(state_.getVariables(SCOPE_GLOBAL, globals));
        for (auto& op : page.ops) {
            if (!isVariable(op)) continue;
            TextOp& text = std::get<TextOp>(op);
            std::string& value = pageValues_[text.pageVariable - 1];
            if (value == text.text && pageValuesSet_) continue;
            value = std::move(text.text);
            // Set only when it changes: the page-fixed outputs keep what they drew while nothing is set.
            globals->setStringVariable(pageVariables_[text.pageVariable - 1], value);
        }
        if (!pageValuesSet_) {
            for (std::size_t i = 0; i < pageVariables_.size(); ++i) {
                globals->setStringVariable(pageVariables_[i], pageValues_[i]);
            }
            pageValuesSet_ = true;
        }
        page.ops.erase(std::remove_if(page.ops.begin(), page.ops.end(), isVariable), page.ops.end());
    }

    // The style of a text element; one whose attributes hold no references is read once per document.
    const TextStyle& textStyle(const LayoutElement& element, const FormatStateVariables& vars) {
        std::unique_ptr<TextStyle>& held = styles_[element.index];
        if (held) return *held;
        if (!attributesOf(element).literalStyle) {
            scratchStyle_ = readTextStyle(element, vars);
            return scratchStyle_;
        }
        TextStyle style = readTextStyle(element, vars);
        held = std::make_unique<TextStyle>(std::move(style));
        return *held;
    }

    void addText(const LayoutElement& element, const FormatStateVariables& vars, RowBox& row, double x, double y) {
        const TextStyle& style = textStyle(element, vars);
        // The text is read into the room of the text placed before; a text of one line is handed on to its
        // operation.
        std::string& text = text_;
        text.clear();
        const bool have = content(attributesOf(element), vars, text);
        if (style.pageVariable != 0) {
            // Not drawn: the value rides with its row to the page the row lands on.
            TextOp& op = std::get<TextOp>(row.ops.emplace_back(std::in_place_type<TextOp>));
            op.x = x;
            op.y = y + style.ypos;
            op.text.swap(text);
            op.pageVariable = style.pageVariable;
            row.variables = true;
            return;
        }
        if ((!have || text.empty()) && style.ignoreEmpty) return;

        double xpos = style.xpos;
        double width = style.width;
        if (!style.column.empty()) {
            const auto column = columns_.find(style.column);
            if (column != columns_.end()) {
                if (!style.hasXpos) xpos = column->second.first;
                if (!style.hasWidth) width = column->second.second;
            }
        }
        double size = style.size;
        const bool bold = style.bold;
        const double padding = style.padding;
        double lineHeight = size * kLineFactor / kPointsPerMm;
        const bool pending = hasPageReferences(text);
        const bool free = style.free;
        // The measure holds one pointer, which std::function keeps without allocating.
        struct {
            const PdfDocument* pdf;
            double size;
            bool bold;
        } font{pdf_.get(), size, bold};
        const TextMeasure measure = [f = &font](const std::string& t) {
            return f->pdf->textWidth(t, f->size, f->bold);
        };
        // Most texts are one line that fits its box; they are taken as they stand, measured once as the
        // breaking and shortening would measure them.
        const bool measured = !pending && !free && width > 2 * padding;
        const double inner = width - 2 * padding;
        const bool oneLine = text.find('\n') == std::string::npos && (text.empty() || text.back() != '\r');
        // A text of one line is handed to its operation as it stands; other texts are split into `lines`
        // (their own, handed over) or take the lines of a wrapping kept for the document (copied).
        bool single = false;
        std::vector<std::string>& lines = lines_;
        const std::vector<std::string>* source = &lines;
        if (measured && style.wrap) {
            if (oneLine && isPlainParagraph(text) && measure(text) <= inner) {
                single = true;
            } else {
                source = &wrapped(text, inner, size, bold, measure, lines);
            }
            const auto tooTall = [&](std::size_t count) {
                return static_cast<double>(count) * lineHeight + 2 * padding > style.maxHeight + 1e-6;
            };
            if (style.maxHeight > 0.0 && tooTall(single ? 1 : source->size())) {
                // A text that may not grow past its height is set smaller until it fits, down to its smallest
                // size; the lines that do not fit even then are left out, the last one kept ending in "…" (or,
                // for a text that may not be cut, kept: it grows at its smallest size).
                lines = single ? std::vector<std::string>{text} : std::vector<std::string>(*source);
                while (tooTall(lines.size()) && size > style.minSize) {
                    size = font.size = std::max(style.minSize, size - 0.5);
                    lineHeight = size * kLineFactor / kPointsPerMm;
                    lines = breakLines(text, inner, measure);
                }
                const auto fit = static_cast<std::size_t>(
                    std::max(1.0, std::floor((style.maxHeight - 2 * padding + 1e-6) / lineHeight)));
                if (lines.size() > fit && !style.grow) {
                    lines.resize(fit);
                    lines.back() = shortenToFit(lines.back() + "…", inner, measure);
                }
                single = false;
                source = &lines;
            }
        } else if (oneLine) {
            if (measured && measure(text) > inner) {
                if (style.drop) return;
                text = shortenToFit(text, inner, measure);
            }
            single = true;
        } else {
            lines = splitLines(text);
            if (measured) {
                for (auto& l : lines) {
                    if (measure(l) <= inner) continue;
                    if (style.drop) return;
                    l = shortenToFit(l, inner, measure);
                }
            }
        }
        const std::size_t count = single ? 1 : source->size();
        const double boxX = x + xpos;
        const double boxY = y + style.ypos;
        const double textWidth = width > 0.0 ? width - 2 * padding : 0.0;
        // A frame without a width takes the text's (a text without a width is never shortened).
        const double frameWidth = !style.frame || width > 0.0 ? width : pdf_->textWidth(text, size, bold) + 2 * padding;
        // Each line's operation is made where the row keeps it.
        for (std::size_t i = 0; i < count; ++i) {
            TextOp& op = std::get<TextOp>(row.ops.emplace_back(std::in_place_type<TextOp>));
            op.x = boxX + padding;
            op.y = boxY + padding + static_cast<double>(i) * lineHeight;
            op.width = textWidth;
            op.height = lineHeight;
            op.size = size;
            op.angle = style.angle;
            op.color = style.color;
            if (single) {
                op.text.swap(text);
            } else if (source == &lines) {
                op.text = std::move(lines[i]);
            } else {
                op.text = (*source)[i];
            }
            op.align = textWidth > 0.0 ? style.align : Align::Left;
            op.bold = bold;
            op.underline = style.underline;
            op.pending = pending;
        }
        const double height = std::max(style.minHeight, static_cast<double>(count) * lineHeight + 2 * padding);
        if (style.frame) {
            RectOp rect;
            rect.x = boxX;
            rect.y = boxY;
            rect.w = frameWidth;
            rect.h = height;
            rect.lineWidth = 0.2;
            row.ops.emplace_back(rect);
        }
        if (!free) row.height = std::max(row.height, boxY + height);
    }

    // The lines of a text wrapped into a width. The labels of a participant's forms wrap alike for every
    // participant, so a wrapping is kept for the document (up to a bound, against texts that never recur);
    // the widths are the font's, the same for the same text, width, size and weight.
    // The lines are those kept for the document, or `lines` filled when the wrapping is not kept.
    const std::vector<std::string>& wrapped(const std::string& text, double width, double size, bool bold,
                                            const TextMeasure& measure, std::vector<std::string>& lines) {
        constexpr std::size_t kMaxKept = 4096;
        // The key is made in the room of the last one.
        std::string& key = wrapKey_;
        key.assign(text);
        key.push_back('\0');
        const double numbers[2] = {width, size};
        key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
        key.push_back(bold ? '1' : '0');
        const auto known = wrappings_.find(key);
        if (known != wrappings_.end()) return known->second;
        lines = breakLines(text, width, measure);
        if (wrappings_.size() < kMaxKept) return wrappings_.emplace(key, std::move(lines)).first->second;
        return lines;
    }

    static std::vector<std::string> splitLines(const std::string& text) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (;;) {
            const auto end = text.find('\n', start);
            std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!part.empty() && part.back() == '\r') part.pop_back();
            lines.push_back(std::move(part));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return lines;
    }

    // Walk -------------------------------------------------------------------------

    // The entries of the paths a node of the running data tests for data: its own for a field, every field's
    // inside it for the others; found on the node's first visit in the document.
    const std::vector<const WalkEntries::Path*>& pathsOf(const RunNode& node) {
        std::vector<const WalkEntries::Path*>& paths = nodePaths_[node.index];
        if (paths.empty()) {
            if (node.kind == RunKind::Feld) {
                paths.push_back(&walkEntries_.of(node.element->getName()));
            } else {
                paths.reserve(node.fieldPaths.size());
                for (const auto& path : node.fieldPaths) paths.push_back(&walkEntries_.of(path));
            }
        }
        return paths;
    }

    [[nodiscard]] bool hasData(const RunNode& node, const Filter& filter) {
        const auto& paths = pathsOf(node);
        return std::any_of(paths.begin(), paths.end(), [&](const WalkEntries::Path* path) {
            return path->find(filter.usb, filter.mziRow) != nullptr;
        });
    }

    void walk(const RunNode& node, const Filter& filter) {
        switch (node.kind) {
            case RunKind::Vordruck: {
                if (!hasData(node, filter)) return;
                const int number = ++formNumber_;
                Instance instance(node.element.get(), number);
                Entered entered(state_, &instance);
                composer_.startNewPageIfUsed();
                forEachAttendant([&](IteratorAttendant& a) { a.onVordruckBegin(&state_, &instance, number); });
                composer_.beginScope();
                output(node.layoutRef);
                for (const auto& child : node.children) walk(child, filter);
                composer_.endScope();
                forEachAttendant([&](IteratorAttendant& a) { a.onVordruckEnd(&state_, &instance, number); });
                return;
            }
            case RunKind::Untersachbereich: {
                std::vector<int> instances;
                for (const WalkEntries::Path* path : pathsOf(node)) {
                    for (const auto& key : path->keys) {
                        if (key.usb != -2 && (instances.empty() || instances.back() != key.usb)) {
                            instances.push_back(key.usb);
                        }
                    }
                }
                std::sort(instances.begin(), instances.end());
                instances.erase(std::unique(instances.begin(), instances.end()), instances.end());
                for (const int usb : instances) {
                    Instance instance(node.element.get(), usb);
                    Entered entered(state_, &instance);
                    forEachAttendant([&](IteratorAttendant& a) { a.onUntersachbereichBegin(&state_, &instance, usb); });
                    composer_.beginScope();
                    output(node.layoutRef);
                    Filter inner = filter;
                    inner.usb = usb;
                    for (const auto& child : node.children) walk(child, inner);
                    composer_.endScope();
                    forEachAttendant([&](IteratorAttendant& a) { a.onUntersachbereichEnd(&state_, &instance, usb); });
                }
                return;
            }
            case RunKind::Block: {
                if (!hasData(node, filter)) return;
                Instance instance(node.element.get(), 1);
                Entered entered(state_, &instance);
                forEachAttendant([&](IteratorAttendant& a) { a.onBlockBegin(&state_); });
                composer_.beginBlock();
                composer_.beginScope();
                output(node.layoutRef);
                // A block whose fields stay together: each run of its single fields (the first with the block's
                // heading) is a group, up to a repeated group or a block inside that prints.
                bool group = false;
                for (const auto& child : node.children) {
                    if (node.keepFields) {
                        const bool single = child.kind == RunKind::Feld || child.kind == RunKind::StaticContent;
                        if (single && !group) {
                            composer_.beginGroup();
                            group = true;
                        } else if (!single && group && hasData(child, filter)) {
                            composer_.endGroup();
                            group = false;
                        }
                    }
                    walk(child, filter);
                }
                if (group) composer_.endGroup();
                composer_.endScope();
                composer_.endBlock();
                forEachAttendant([&](IteratorAttendant& a) { a.onBlockEnd(&state_); });
                return;
            }
            case RunKind::StaticContent: {
                Instance instance(node.element.get(), 1);
                Entered entered(state_, &instance);
                for (const auto& [name, text] : node.texts) entered.store().setStringVariable(name, text);
                forEachAttendant([&](IteratorAttendant& a) { a.onStaticContent(&state_, &instance); });
                // A block's heading: not placed where it says again the heading the reader sees as current.
                composer_.beginHeading();
                inStaticContent_ = true;
                output(node.layoutRef);
                inStaticContent_ = false;
                composer_.endHeading();
                return;
            }
            case RunKind::Feld: {
                Instance instance(node.element.get(), filter.mziRow > 0 ? filter.mziRow : 1);
                const DataEntry* entry = pathsOf(node).front()->find(filter.usb, filter.mziRow);
                if (entry == nullptr) {
                    forEachAttendant([&](IteratorAttendant& a) {
                        a.onFieldWithoutData(&state_, &instance, node.element->getName());
                    });
                    return;
                }
                Entered entered(state_, &instance);
                for (const auto& [name, value] : node.element->getAttributes()) {
                    entered.store().setStringVariable(name, value);
                }
                for (const auto& [name, text] : node.texts) entered.store().setStringVariable(name, text);
                BaseIntrusivePtr<DataItemDataField> field =
                    DataSetServiceRaVoDataImpl::makeDataItem(*entry, filter.mziRow, std::move(spareItem_));
                service_->setCurrentDataField(field);
                forEachAttendant([&](IteratorAttendant& a) { a.onField(&state_, &instance, field.get()); });
                composer_.beginScope();
                output(node.layoutRef);
                composer_.endScope();
                forEachAttendant([&](IteratorAttendant& a) { a.onFieldEnd(&state_, &instance, field.get()); });
                service_->setCurrentDataField({});
                // An item no one kept takes the next field's values in its room.
                if (field->referenceCount() == 1) spareItem_ = std::move(field);
                return;
            }
            case RunKind::Mzi: {
                std::vector<int> rows;
                for (const WalkEntries::Path* path : pathsOf(node)) {
                    for (const auto& key : path->ofUsb(filter.usb)) {
                        if (key.row > 0) rows.push_back(key.row);
                    }
                }
                std::sort(rows.begin(), rows.end());
                rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
                for (const int row : rows) {
                    Instance instance(node.element.get(), row);
                    Entered entered(state_, &instance);
                    forEachAttendant([&](IteratorAttendant& a) { a.onMziBegin(&state_, &instance, row); });
                    composer_.beginScope();
                    output(node.layoutRef);
                    Filter inner = filter;
                    inner.mziRow = row;
                    for (const auto& child : node.children) walk(child, inner);
                    composer_.endScope();
                    forEachAttendant([&](IteratorAttendant& a) { a.onMziEnd(&state_, &instance, row); });
                }
                return;
            }
            case RunKind::Trigger: {
                Instance instance(node.element.get(), 1);
                Entered entered(state_, &instance);
                forEachAttendant(
                    [&](IteratorAttendant& a) { a.onTrigger(&state_, &instance, node.element->getName()); });
                composer_.beginScope();
                output(node.layoutRef);
                composer_.endScope();
                return;
            }
        }
    }

    // Pages ---------------------------------------------------------------------------

    // The names of the page number and the page count, set at every output of every page, made once.
    static const std::string& pageNumberName() {
        static const std::string name = "haru.seitennummer";
        return name;
    }
    static const std::string& rangeName() {
        static const std::string name = "druckbereich";
        return name;
    }
    static const std::string& pageCountName() {
        static const std::string name = "haru.seitengesamt";
        return name;
    }

    // The page-fixed outputs of a page, into `ops` (emptied first; its room serves page after page).
    //
    // An output lays itself out alike on every page where it chooses the same layout, prints the same of
    // its elements and finds the same values: what it drew is kept and taken again, as long as no value
    // was set in any store since (but the page number and count of its own store), its layout did not
    // read the page number or count (the texts that show them are resolved on each page anyway), and it
    // names the pages of its elements without references. The conditions are asked and the attendants
    // called on every page as before. The header rows are stacked at the end (stackHeader). While the
    // header is measured, no attendant is called, no choice recorded and nothing kept.
    void pageOutputs(int pageNumber, int pages, std::vector<DrawOp>& ops) {
        ops.clear();
        headerRows_.clear();
        fixedOutputs_.resize(template_->outputs.size());
        for (std::size_t at = 0; at < template_->outputs.size(); ++at) {
            const auto& out = template_->outputs[at];
            if (detail::variableWrites() != writesSeen_) forgetFixedOutputs();
            Instance instance(out.element.get(), pageNumber);
            Entered entered(state_, &instance);
            FormatStateVariables& store = entered.store();
            for (const auto& [name, value] : out.variables) store.setStringVariable(name, value);
            store.setStringVariable(pageNumberName(), std::to_string(pageNumber));
            store.setStringVariable(pageCountName(), std::to_string(pages));
            writesSeen_ = detail::variableWrites();
            // The pages of the output: the range is read again only when its text changes.
            if (store.getStringVariable(rangeName(), range_)) {
                std::string text = resolveReferences(range_, store);
                FixedOutput& held = fixedOutputs_[at];
                if (!held.rangeRead || held.rangeText != text) {
                    held.range = parsePageRange(text, 0);
                    held.rangeText = std::move(text);
                    held.rangeRead = true;
                }
                if (!held.range.covers(pageNumber, pages)) continue;
            }
            if (!measuring_) {
                forEachAttendant([&](IteratorAttendant& a) { a.onOutput(&state_, &instance, pageNumber); });
            }
            const std::vector<LayoutElement>& elements = choose(out.layoutRef);
            if (!measuring_) {
                forEachAttendant([&](IteratorAttendant& a) { a.onLayoutChosen(&state_, &instance, out.layoutRef); });
            }
            if (detail::variableWrites() != writesSeen_) {
                forgetFixedOutputs();
                writesSeen_ = detail::variableWrites();
            }
            columns_.clear();
            const std::size_t first = ops.size();
            FixedOutput& kept = fixedOutputs_[at];
            const std::size_t firstHeaderRow = headerRows_.size();
            const bool keepable = !measuring_ && printedElements(elements, store, pageNumber, pages, printed_);
            if (keepable && kept.kept && kept.elements == &elements && kept.printed == printed_) {
                ops.insert(ops.end(), kept.ops.begin(), kept.ops.end());
                for (HeaderRow row : kept.header) {
                    row.first += first;
                    row.end += first;
                    headerRows_.push_back(row);
                }
            } else {
                detail::VariableWatch watch;
                watch.names[0] = &pageNumberName();
                watch.names[1] = &pageCountName();
                detail::watchVariableReads(&watch);
                try {
                    for (const auto& element : elements) layoutTopLevel(element, store, &ops, pageNumber, pages);
                } catch (...) {
                    detail::watchVariableReads(nullptr);
                    throw;
                }
                detail::watchVariableReads(nullptr);
                kept.kept = keepable && !watch.read && detail::variableWrites() == writesSeen_;
                if (kept.kept) {
                    kept.elements = &elements;
                    kept.printed = printed_;
                    kept.ops.assign(ops.begin() + static_cast<std::ptrdiff_t>(first), ops.end());
                    kept.header.assign(headerRows_.begin() + static_cast<std::ptrdiff_t>(firstHeaderRow),
                                       headerRows_.end());
                    for (HeaderRow& row : kept.header) {
                        row.first -= first;
                        row.end -= first;
                    }
                }
            }
            for (std::size_t i = first; i < ops.size(); ++i) {
                if (auto* text = std::get_if<TextOp>(&ops[i]); text != nullptr && text->pending) {
                    text->text = resolvePageReferences(text->text, store);
                    text->pending = false;
                }
            }
        }
        stackHeader(ops);
    }

    // The header rows of a page one below the other: each stands at its ypos or, where a header row that
    // begins higher up reaches down to it, its platzDavor below the lowest of them; rows that begin at the
    // same height stand beside each other. Sets where the flowing area may begin below them: each row's
    // platzDanach (or abstandKopf) below it (0 without header rows).
    void stackHeader(std::vector<DrawOp>& ops) {
        headerBottom_ = 0.0;
        std::stable_sort(headerRows_.begin(), headerRows_.end(),
                         [](const HeaderRow& a, const HeaderRow& b) { return a.top < b.top; });
        double above = 0.0;    // the lowest point of the rows that begin higher up
        double reached = 0.0;  // the same, with the rows that begin at the height of the current one
        double height = -1.0;  // where the current rows begin
        for (const HeaderRow& row : headerRows_) {
            if (row.top > height) {
                above = reached;
                height = row.top;
            }
            const double dy = above > 0.0 ? std::max(0.0, above + row.before - row.top) : 0.0;
            if (dy > 0.0) {
                for (std::size_t i = row.first; i < row.end && i < ops.size(); ++i) detail::shift(ops[i], 0.0, dy);
            }
            reached = std::max(reached, row.bottom + dy);
            headerBottom_ = std::max(headerBottom_, row.bottom + dy + (row.after >= 0.0 ? row.after : std::max(0.0, headerGap_)));
        }
    }

    // Which of a page output's elements print on the page, into `printed`; false when that cannot be
    // told without resolving references or when an element does more than draw (the document's info).
    bool printedElements(const std::vector<LayoutElement>& elements, const FormatStateVariables& vars, int pageNumber,
                         int pages, std::vector<bool>& printed) {
        printed.clear();
        for (const auto& element : elements) {
            if (element.kind == LayoutClass::ErstelleDokument) return false;
            const std::string* range = find(attributesOf(element), Attr::druckbereich);
            if (range == nullptr) {
                printed.push_back(true);
                continue;
            }
            if (range->find('$') != std::string::npos) return false;
            printed.push_back(pageRange(*range, vars, element.line).covers(pageNumber, pages));
        }
        return true;
    }

    void forgetFixedOutputs() {
        for (auto& kept : fixedOutputs_) kept.kept = false;
    }

    void resolvePending(Page& page, int pageNumber, int pages) {
        Instance instance(nullptr, pageNumber);
        Entered entered(state_, &instance);
        entered.store().setStringVariable(pageNumberName(), std::to_string(pageNumber));
        entered.store().setStringVariable(pageCountName(), std::to_string(pages));
        for (auto& op : page.ops) {
            if (auto* text = std::get_if<TextOp>(&op); text != nullptr && text->pending) {
                text->text = resolvePageReferences(text->text, entered.store());
                text->pending = false;
            }
        }
        writesSeen_ = detail::variableWrites();  // the page number and count set here
    }

    const PrintEngineSettings& settings_;
    const ObjectFactory* moduleFactory_;
    plugin2::iface::IPrintDaten* printDaten_;
    PrintEngine::ChoiceLog& choices_;
    // The template, held for the document: the addresses of its texts are keys of the stores below.
    std::shared_ptr<const PrintTemplate> template_;
    std::unique_ptr<PdfDocument> pdf_;
    FormatState state_;
    BaseIntrusivePtr<DataSetServiceRaVoDataImpl> service_;
    std::vector<BaseIntrusivePtr<BaseObject>> renderer_;
    std::vector<BaseIntrusivePtr<IteratorAttendant>> attendants_;
    BaseIntrusivePtr<FormatFixationExternalClass> fixation_;
    BaseIntrusivePtr<SimplyTypedMap> classVariables_;
    Composer composer_;
    std::map<std::string, std::pair<double, double>> columns_;
    std::unordered_map<const Alternative*, BaseIntrusivePtr<BaseObject>> conditions_;
    std::unordered_map<const std::string*, Color> colors_;
    std::vector<std::unique_ptr<ElementAttributes>> elementAttributes_;  // by element
    std::vector<std::unique_ptr<TextStyle>> styles_;                     // by element, those read once
    WalkEntries walkEntries_;
    std::vector<std::vector<const WalkEntries::Path*>> nodePaths_;  // by node of the running data
    std::unordered_map<std::string, std::vector<std::string>> wrappings_;
    std::unordered_map<const std::string*, const Layout*> layoutsByRef_;
    // The conditions of a conditional layout's alternatives, and the places in choices_.texts of the texts of
    // its choices (the last: none holds), by the layout's place.
    static constexpr std::uint32_t kNoText = UINT32_MAX;
    struct LayoutChoices {
        std::vector<FormatConditionalAssignmentPredicate*> conditions;
        std::vector<std::uint32_t> texts;
    };
    std::vector<LayoutChoices> layoutChoices_;
    std::unordered_map<const std::string*, ParsedReferences> parsedTexts_;
    std::unordered_map<const std::string*, PageRange> pageRanges_;
    TextStyle scratchStyle_;
    std::vector<std::string> lines_;   // the lines of the text being placed
    std::string text_;                 // the text being placed
    std::vector<DrawOp> fixedOps_;     // the page-fixed outputs of the page being drawn
    std::string range_;                // the pages of the page-fixed output being drawn, as its store gives them
    std::array<std::string, 3> info_;  // the document's title, author and subject as set last
    bool infoSet_ = false;
    // A row of the header as a page-fixed output laid it out: its operations, where it begins (its ypos) and
    // ends (its content or its "hoehe"), the room it keeps below the header rows above it and the room it keeps
    // above the flowing area (below 0: abstandKopf).
    struct HeaderRow {
        std::size_t first, end;
        double top, bottom, before, after;
    };
    std::vector<HeaderRow> headerRows_;  // of the page whose outputs are laid out
    double headerBottom_ = 0.0;          // where the flowing area may begin below its header, 0 without one
    double headerGap_ = -1.0;            // the flowing area's least room below the header; -1: it keeps its top
    double areaTop_ = 20.0;              // the flowing area's own top
    bool measuring_ = false;             // the header is being measured, before the running content
    // What a page-fixed output drew on a page before, to be taken again on a page alike.
    struct FixedOutput {
        bool kept = false;
        const std::vector<LayoutElement>* elements = nullptr;  // the layout chosen
        std::vector<bool> printed;                             // which of its elements printed
        std::vector<DrawOp> ops;                               // page references not yet resolved
        std::vector<HeaderRow> header;                         // its header rows, by their ops in `ops`
        bool rangeRead = false;                                // the pages of the output read before
        std::string rangeText;                                 // from this text
        PageRange range;
    };
    std::vector<FixedOutput> fixedOutputs_;          // by output
    std::vector<bool> printed_;                      // the elements of the output being laid out that print
    std::uint64_t writesSeen_ = 0;                   // the values set in the stores when last looked
    std::string wrapKey_;                            // the key of the wrapping looked up last
    BaseIntrusivePtr<DataItemDataField> spareItem_;  // the data item of the field printed last
    int formNumber_ = 0;
    bool inStaticContent_ = false;            // the layout of a static content is being output
    std::vector<std::string> pageVariables_;  // the names of the page variables, by number from 1
    std::vector<std::string> pageValues_;     // their values as the page drawn last leaves them
    bool pageValuesSet_ = false;              // the values were set for the page-fixed outputs
};

}  // namespace
}  // namespace detail

PrintEngine::PrintEngine(PrintEngineSettings settings) : settings_(std::move(settings)) {}

std::string PrintEngine::render(const std::string& pageDescription, plugin2::iface::IPrintDaten* printDaten,
                                const ObjectFactory* moduleFactory) {
    pages_ = 0;
    choiceLog_ = {};
    choices_.clear();
    choicesListed_ = false;
    detail::Engine engine(settings_, moduleFactory, printDaten, choiceLog_);
    return engine.render(pageDescription, pages_);
}

const std::vector<std::string>& PrintEngine::layoutChoices() const {
    if (!choicesListed_) {
        choices_.clear();
        choices_.reserve(choiceLog_.made.size());
        for (const std::uint32_t at : choiceLog_.made) choices_.push_back(choiceLog_.texts[at]);
        choicesListed_ = true;
    }
    return choices_;
}

}  // namespace ravo::print2
