/*
 * Builds references to fields, from text, from an identifier or step by step, and evaluates the
 * semantic index attached to them. parseFieldRef and fieldRefFromIdentifier both feed a
 * FieldRefBuilder, whose build() derives the slot and the repeatable flag, so these stay
 * consistent with name and levels. A reference can own a SemanticIndexTemplate, which can hold
 * another reference; parsing and copying therefore recurse. Nothing is resolved until evaluate()
 * receives an iteration state.
 */
#include "rules-runtime/eval/FieldRef.h"

#include "rules-runtime/eval/FieldResolution.h"
#include "rules-runtime/eval/Iteration.h"
#include "rules-runtime/values/TextHelpers.h"
#include "util/Convert.h"

#include <stdexcept>
#include <utility>

namespace kavrelrules_54_0 {

// ---------------------------------------------------------------------------
// FieldRef

FieldRef::FieldRef() = default;

// The template is cloned, so two references never share one, and the clone copies any reference
// nested in it. The filter is copied as a plain pointer, so both references use the same filter
// object.
FieldRef::FieldRef(const FieldRef& other)
    : name_(other.name_),
      slot_(other.slot_),
      first_(other.first_),
      levels_(other.levels_),
      template_(other.template_ ? std::make_unique<SemanticIndexTemplate>(*other.template_) : nullptr),
      pathText_(other.pathText_),
      repeatable_(other.repeatable_),
      filter_(other.filter_),
      nameKind_(other.nameKind_),
      useOuterState_(other.useOuterState_) {}

FieldRef& FieldRef::operator=(const FieldRef& other) {
    if (this != &other) {
        // The copy is complete before this object changes: if copying throws, the old content
        // stays, and a source nested inside this object's own template is read before that
        // template is released.
        FieldRef copy(other);
        *this = std::move(copy);
    }
    return *this;
}

FieldRef::FieldRef(FieldRef&& other) noexcept = default;
FieldRef& FieldRef::operator=(FieldRef&& other) noexcept = default;
FieldRef::~FieldRef() = default;

const LayerSpec& FieldRef::level(std::size_t k) const {
    if (k >= levels_.size()) throw std::out_of_range("invalid vector subscript");
    return levels_[k];
}

std::vector<LayerSpec> FieldRef::allLevels() const {
    std::vector<LayerSpec> all;
    all.reserve(levels_.size() + 1);
    all.push_back(first_);
    all.insert(all.end(), levels_.begin(), levels_.end());
    return all;
}

bool FieldRef::hasRangeLevel() const noexcept {
    // The instance level first_ is not looked at here; build() adds it when it derives the
    // repeatable flag.
    for (const LayerSpec& l : levels_) {
        if (l.start != l.end) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// SemanticIndexTemplate

SemanticIndexTemplate::SemanticIndexTemplate() = default;

SemanticIndexTemplate::SemanticIndexTemplate(FieldRef ref) : kind_(KIND_FIELD_REF), ref_(std::move(ref)) {}

SemanticIndexTemplate::SemanticIndexTemplate(SemanticIndexSpec spec) : kind_(KIND_SPEC), spec_(std::move(spec)) {}

SemanticIndexTemplate::SemanticIndexTemplate(std::string text)
    : kind_(KIND_SPEC), spec_(SemanticIndexSpec(std::move(text))) {}

SemanticIndexTemplate::~SemanticIndexTemplate() = default;

void SemanticIndexTemplate::swap(SemanticIndexTemplate& other) noexcept {
    std::swap(kind_, other.kind_);
    spec_.swap(other.spec_);
    std::swap(ref_, other.ref_);
}

SemanticIndexTemplate SemanticIndexTemplate::fromSpec(const SemanticIndexSpec& spec) {
    // An identifier becomes a field reference, to be resolved later against the iteration state,
    // while a text stays fixed. A specification that is neither gives a default template.
    if (spec.isIdentifier() && spec.getIdentifier() != nullptr) {
        return SemanticIndexTemplate(fieldRefFromIdentifier(*spec.getIdentifier()));
    }
    if (spec.isText()) return SemanticIndexTemplate(SemanticIndexSpec(spec));
    return SemanticIndexTemplate();
}

SemanticIndexTemplate SemanticIndexTemplate::parseTemplate(const std::string& text) {
    // Empty text gives a template with an empty text, and must be handled before front() is
    // called. A leading quote marks a literal; other text is parsed as a reference, which may
    // carry a template of its own.
    if (text.empty()) return SemanticIndexTemplate(std::string());
    if (text.front() != '"') return SemanticIndexTemplate(parseFieldRef(text));
    return SemanticIndexTemplate(stripFirstAndLast(text));
}

SemanticIndexSpec SemanticIndexTemplate::evaluate(const IterationState& state) const {
    // A fixed specification does not depend on the state. A field reference needs a state that is
    // not empty; without one the result is a default specification.
    if (kind_ == KIND_SPEC) return spec_;
    if (kind_ == KIND_FIELD_REF && !state.isEmpty()) return SemanticIndexSpec(resolveFieldRef(ref_, state));
    return SemanticIndexSpec();
}

// ---------------------------------------------------------------------------
// FieldRefBuilder

FieldRefBuilder::FieldRefBuilder(const FieldRef& ref)
    : name_(ref.name()),
      first_(ref.first()),
      levels_(ref.levels()),
      flag_(ref.isFieldKey()),
      pathText_(ref.pathText()),
      useOuterState_(ref.useOuterState()) {}

FieldRefBuilder& FieldRefBuilder::setName(std::string name) {
    name_ = std::move(name);
    return *this;
}

FieldRefBuilder& FieldRefBuilder::setFirst(int i) { return setFirst(i, i); }

FieldRefBuilder& FieldRefBuilder::setFirst(int from, int to) {
    first_ = LayerSpec{from, to};
    return *this;
}

FieldRefBuilder& FieldRefBuilder::addIndex(int i) { return addRange(i, i); }

FieldRefBuilder& FieldRefBuilder::addRange(int from, int to) {
    // Levels are appended, so the order of the calls is the order of the indices.
    levels_.push_back(LayerSpec{from, to});
    return *this;
}

FieldRefBuilder& FieldRefBuilder::setFlag(bool fieldKey) {
    flag_ = fieldKey;
    return *this;
}

FieldRefBuilder& FieldRefBuilder::setPathText(std::string text) {
    pathText_ = std::move(text);
    return *this;
}

FieldRefBuilder& FieldRefBuilder::setFilter(IterationFilter* filter) {
    filter_ = filter;
    return *this;
}

FieldRefBuilder& FieldRefBuilder::setUseOuterState(bool useOuterState) {
    useOuterState_ = useOuterState;
    return *this;
}

FieldRefBuilder& FieldRefBuilder::setTemplate(const std::string& text) {
    // The text is taken literally here; the quoted and reference forms are told apart in
    // parseTemplate().
    template_ = SemanticIndexTemplate(text);
    return *this;
}

FieldRefBuilder& FieldRefBuilder::setTemplate(const FieldRef& ref) {
    template_ = SemanticIndexTemplate(ref);
    return *this;
}

FieldRefBuilder& FieldRefBuilder::setTemplate(const SemanticIndexTemplate& semanticTemplate) {
    template_ = semanticTemplate;
    return *this;
}

FieldRefBuilder& FieldRefBuilder::resolveCurrentLevels(int i) {
    for (LayerSpec& l : levels_) {
        // The start alone decides, and the whole level becomes the single index i. The instance
        // level first_ is left as it is.
        if (l.start == INDEX_CURRENT) l = LayerSpec{i, i};
    }
    return *this;
}

void FieldRefBuilder::build(FieldRef& out) const {
    // The result is assembled in a local and moved out last, so out keeps its old content if a
    // step throws. The builder's own members are copied and it can build again.
    FieldRef ref;
    ref.name_ = name_;
    ref.slot_ = fieldSlotOf(name_);
    ref.first_ = first_;
    ref.levels_ = levels_;
    ref.template_ = std::make_unique<SemanticIndexTemplate>(template_);
    ref.pathText_ = pathText_;
    // One level with differing bounds is enough: levels 1 to 1 and 2 to 5 make the reference
    // repeatable, as does an instance level from 1 to 2.
    ref.repeatable_ = ref.hasRangeLevel() || first_.start != first_.end;
    ref.filter_ = filter_;
    ref.nameKind_ = flag_ ? FieldRef::NAME_FIELD_KEY : FieldRef::NAME_PATH;
    ref.useOuterState_ = useOuterState_;
    out = std::move(ref);
}

FieldRef FieldRefBuilder::build() const {
    FieldRef ref;
    build(ref);
    return ref;
}

// ---------------------------------------------------------------------------

FieldRef fieldRefFromIdentifier(const RtInternalIdentifier& id) {
    FieldRefBuilder builder;
    builder.setName(id.getName()).setFlag(!isAbsolutePath(id)).setFirst(id.getUsb()).setPathText(id.getText());
    for (const int index : id.getIndices()) builder.addIndex(index);
    return builder.build();
}

FieldRef parseFieldRef(const std::string& text) {
    FieldRefBuilder builder;
    std::string kept = text;
    // The part after the first '#' is cut off before the rest is searched, because a nested
    // reference may contain its own "->", '@' and '#'. For "A@1@2-5->c#B@1@e" the template is
    // parsed from "B@1@e", the path text is "c", the name is "A", the instance level is 1 and one
    // level runs from 2 to 5.
    const std::size_t hash = kept.find('#');
    if (hash != std::string::npos) {
        builder.setTemplate(SemanticIndexTemplate::parseTemplate(kept.substr(hash + 1)));
        kept.erase(hash);
    }
    const std::size_t arrow = kept.find("->");
    if (arrow != std::string::npos) {
        builder.setPathText(kept.substr(arrow + 2));
        kept.erase(arrow);
    }
    std::vector<std::string> pieces;
    splitAtChar(trimText(kept, " "), '@', pieces);
    // A name and an instance level are required; further levels may be missing.
    if (pieces.size() < 2) {
        throw std::invalid_argument("Die Feldreferenz '" + text + "' nennt keine Instanzebene");
    }
    builder.setName(pieces[0]);
    const LayerSpec first = parseLayerSpec(pieces[1]);
    builder.setFirst(first.start, first.end);
    for (std::size_t k = 2; k < pieces.size(); ++k) {
        const LayerSpec level = parseLayerSpec(pieces[k]);
        builder.addRange(level.start, level.end);
    }
    return builder.build();
}

LayerSpec parseLayerSpec(const std::string& text) {
    if (text == "e") return LayerSpec{INDEX_CURRENT, INDEX_CURRENT};
    // Markers are compared as whole texts before the split, since one written with a minus sign
    // would otherwise be cut at it.
    for (const int marker : {INDEX_NO_INSTANCE, INDEX_SEMANTIC, INDEX_VALUE_LIST}) {
        if (text == std::to_string(marker)) return LayerSpec{marker, marker};
    }
    std::vector<std::string> pieces;
    splitAtChar(text, '-', pieces);
    // "2-5" gives the range 2 to 5; for "3" the first and last piece are the same, which gives 3
    // to 3.
    return LayerSpec{ravo::util::parseInt(pieces.front()), ravo::util::parseInt(pieces.back())};
}

}  // namespace kavrelrules_54_0
