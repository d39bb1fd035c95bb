#pragma once

// Field references: which field a rule reads (by field key or path) and, for
// each index level, which index or range of indices it means, with the
// builder through which the generated rules make them, their text form (used
// by message placeholders and semantic index templates) and the semantic
// index template that every built reference owns.
//
// A level may hold, with start equal to end, the markers -1 (the current
// index, taken from the iteration state), -2 (instance index not set), -4
// (semantic index) and -6 (value-list level).

#include "rules-runtime/data/RuntimeIdentifiers.h"
#include "rules-runtime/eval/FieldSlots.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {

class IterationFilter;
class IterationState;
class SemanticIndexTemplate;

// Index markers of levels, identifiers and states.
inline constexpr int INDEX_CURRENT = -1;
inline constexpr int INDEX_NO_INSTANCE = -2;
inline constexpr int INDEX_SEMANTIC = -4;
inline constexpr int INDEX_NOT_FOUND = -5;
inline constexpr int INDEX_VALUE_LIST = -6;

// The index range of one level, start first.
struct LayerSpec {
    std::int32_t start = 0;
    std::int32_t end = 0;

    friend bool operator==(const LayerSpec&, const LayerSpec&) = default;
    // By start, then end.
    friend bool operator<(const LayerSpec& a, const LayerSpec& b) noexcept {
        return a.start != b.start ? a.start < b.start : a.end < b.end;
    }
};

// A reference to a field with an index range per level. A plain value type:
// copying gives the copy its own copy of the template.
class FieldRef {
public:
    static constexpr std::int32_t NAME_UNSET = 0;
    static constexpr std::int32_t NAME_FIELD_KEY = 1;
    static constexpr std::int32_t NAME_PATH = 2;

    // Empty name, first (0, 0), no levels, no template, nameKind unset.
    FieldRef();
    FieldRef(const FieldRef& other);
    FieldRef& operator=(const FieldRef& other);
    FieldRef(FieldRef&& other) noexcept;
    FieldRef& operator=(FieldRef&& other) noexcept;
    ~FieldRef();

    const std::string& name() const noexcept { return name_; }
    // The slot of the name (FieldSlots.h), given when the reference is
    // built; kNoFieldSlot for a default-constructed reference.
    FieldSlot slot() const noexcept { return slot_; }
    // The instance (USB) level.
    const LayerSpec& first() const noexcept { return first_; }
    // The further levels, level 1 first.
    const std::vector<LayerSpec>& levels() const noexcept { return levels_; }
    // Further level k; std::out_of_range "invalid vector subscript" beyond them.
    const LayerSpec& level(std::size_t k) const;
    // first followed by the further levels.
    std::vector<LayerSpec> allLevels() const;
    // The template; null only for a default-constructed reference.
    const SemanticIndexTemplate* getTemplate() const noexcept { return template_.get(); }
    // The display text after "->" of the text form; empty by default.
    const std::string& pathText() const noexcept { return pathText_; }
    // Some further level is a range, or else the first level is.
    bool isRepeatable() const noexcept { return repeatable_; }
    IterationFilter* filter() const noexcept { return filter_; }
    std::int32_t nameKind() const noexcept { return nameKind_; }
    bool isUnset() const noexcept { return nameKind_ == NAME_UNSET; }
    bool isFieldKey() const noexcept { return nameKind_ == NAME_FIELD_KEY; }
    // Resolution and iteration use the outer state of the given state.
    bool useOuterState() const noexcept { return useOuterState_; }
    // Some further level has start != end.
    bool hasRangeLevel() const noexcept;

private:
    friend class FieldRefBuilder;

    std::string name_;
    FieldSlot slot_ = kNoFieldSlot;
    LayerSpec first_;
    std::vector<LayerSpec> levels_;
    std::unique_ptr<SemanticIndexTemplate> template_;
    std::string pathText_;
    bool repeatable_ = false;
    IterationFilter* filter_ = nullptr;
    std::int32_t nameKind_ = NAME_UNSET;
    bool useOuterState_ = false;
};

// How the semantic index of an identifier is found: nothing, the value of
// another field (a nested reference resolved at the state), or a fixed
// semantic index spec.
class SemanticIndexTemplate {
public:
    static constexpr std::int32_t KIND_NONE = 0;
    static constexpr std::int32_t KIND_FIELD_REF = 1;
    static constexpr std::int32_t KIND_SPEC = 2;

    SemanticIndexTemplate();
    explicit SemanticIndexTemplate(FieldRef ref);
    explicit SemanticIndexTemplate(SemanticIndexSpec spec);
    // KIND_SPEC with a text index spec holding the text (not parsed).
    explicit SemanticIndexTemplate(std::string text);
    SemanticIndexTemplate(const SemanticIndexTemplate&) = default;
    SemanticIndexTemplate& operator=(const SemanticIndexTemplate&) = default;
    SemanticIndexTemplate(SemanticIndexTemplate&&) noexcept = default;
    SemanticIndexTemplate& operator=(SemanticIndexTemplate&&) noexcept = default;
    virtual ~SemanticIndexTemplate();

    void swap(SemanticIndexTemplate& other) noexcept;

    // none -> the default template; identifier -> kind field reference with
    // fieldRefFromIdentifier of it; text -> KIND_SPEC with a copy.
    static SemanticIndexTemplate fromSpec(const SemanticIndexSpec& spec);
    // The template text of the reference text form: empty -> an empty text
    // index spec; beginning with '"' -> a text index spec without the first and last
    // character; otherwise a field reference text (parseFieldRef).
    static SemanticIndexTemplate parseTemplate(const std::string& text);

    // KIND_SPEC: a copy of the index spec. KIND_FIELD_REF at a non-empty
    // state: an identifier index spec of resolveFieldRef(ref, state). Otherwise none.
    SemanticIndexSpec evaluate(const IterationState& state) const;

    std::int32_t getKind() const noexcept { return kind_; }
    const SemanticIndexSpec& getSpec() const noexcept { return spec_; }
    const FieldRef& getRef() const noexcept { return ref_; }

private:
    std::int32_t kind_ = KIND_NONE;
    SemanticIndexSpec spec_;
    FieldRef ref_;
};

// Builds field references; every setter returns the builder. The builder is
// left unchanged by build and can build again.
class FieldRefBuilder {
public:
    FieldRefBuilder() = default;
    // Takes over name, first, levels, path text and useOuterState; flag :=
    // the reference is a field key. Template and filter are not taken over.
    explicit FieldRefBuilder(const FieldRef& ref);

    FieldRefBuilder& setName(std::string name);
    FieldRefBuilder& setFirst(int i);
    FieldRefBuilder& setFirst(int from, int to);
    FieldRefBuilder& addIndex(int i);
    FieldRefBuilder& addRange(int from, int to);
    // true: the name is a field key.
    FieldRefBuilder& setFlag(bool fieldKey);
    FieldRefBuilder& setPathText(std::string text);
    FieldRefBuilder& setFilter(IterationFilter* filter);
    FieldRefBuilder& setUseOuterState(bool useOuterState);
    // A fixed semantic index text (KIND_SPEC; not parsed).
    FieldRefBuilder& setTemplate(const std::string& text);
    FieldRefBuilder& setTemplate(const char* text) { return setTemplate(std::string(text)); }
    FieldRefBuilder& setTemplate(const FieldRef& ref);
    FieldRefBuilder& setTemplate(const SemanticIndexTemplate& semanticTemplate);
    // Every further level whose start is -1 becomes (i, i).
    FieldRefBuilder& resolveCurrentLevels(int i);

    void build(FieldRef& out) const;
    FieldRef build() const;

private:
    std::string name_;
    LayerSpec first_;
    std::vector<LayerSpec> levels_;
    SemanticIndexTemplate template_;
    bool flag_ = false;
    std::string pathText_;
    IterationFilter* filter_ = nullptr;
    bool useOuterState_ = false;
};

// The reference that denotes exactly this identifier: its path as name (a
// field key unless it begins with '/'), its instance index as first level, one
// fixed level per index, its text as path text; no template set.
FieldRef fieldRefFromIdentifier(const RtInternalIdentifier& id);

// A reference from its text form: name '@' first level ('@' further level)*,
// optionally "->" and a path text, optionally '#' and a template text. Blanks
// around the part before "->" are trimmed; the result has nameKind path. A
// text without any '@' raises std::invalid_argument; a level that does not
// convert raises the conversion error (boost::bad_lexical_cast).
FieldRef parseFieldRef(const std::string& text);

// One level of the text form: "e" -> (-1, -1); "-2", "-4", "-6" -> that
// marker; otherwise the first and the last '-'-separated piece as decimal
// start and end ("3" -> (3, 3), "1-99" -> (1, 99)).
LayerSpec parseLayerSpec(const std::string& text);

}  // namespace kavrelrules_54_0
