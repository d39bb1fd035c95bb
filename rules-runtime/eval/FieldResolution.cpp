/*
 * Turns a reference or a field name, together with an iteration state, into one concrete
 * identifier or into an Iteration over index ranges. The identifier functions exist in two forms,
 * one returning a new object and one rewriting an existing object; both must give equal results,
 * so a change to one belongs in the other too. Entry 0 of a state is the instance index, so
 * further level k of a reference, counted from 0, reads state entry k + 1. On the identifier side
 * -6 turns into -4 and the state's value then serves as fallback for the semantic index, while
 * iteration bounds keep -6.
 */
#include "rules-runtime/eval/FieldResolution.h"
#include "rules-runtime/eval/ThreadReserve.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

namespace kavrelrules_54_0 {

namespace {

const IterationState& outerOf(const IterationState& state, const std::string& name) {
    if (state.outer() == nullptr) {
        throw std::runtime_error("Die Feldreferenz '" + name + "' verlangt einen aeusseren Iterationszustand");
    }
    return *state.outer();
}

// Reads start only. Markers other than -1 and -6, such as -2, pass through unchanged. With state
// indices {1, 4}, level (-1, -1) at position 1 gives 4.
int resolveStart(const LayerSpec& level, const IterationState& state, std::size_t position) {
    if (level.start == INDEX_VALUE_LIST) return INDEX_SEMANTIC;
    if (level.start != INDEX_CURRENT) return level.start;
    return state.index(position);
}

using IdentifierReserve = ThreadReserve<std::unique_ptr<RtInternalIdentifier>>;

}  // namespace

RtInternalIdentifier makeInternalIdentifier(const std::string& name, const IterationState& state,
                                            const std::string& text, const SemanticIndexSpec& spec) {
    std::vector<int> indices;
    sliceIndices(state.getIndices(), 1, state.getIndices().size(), indices);
    SemanticIndexSpec valueSpec;
    // Stops at the first -6. State {1, 3, -6} with value "A" gives instance index 1, indices {3,
    // -4} and a text spec of "A".
    for (int& index : indices) {
        if (index == INDEX_VALUE_LIST) {
            index = INDEX_SEMANTIC;
            valueSpec = SemanticIndexSpec(state.value());
            break;
        }
    }
    return RtInternalIdentifier(name, std::move(indices), state.index(0), text,
                                spec.isNone() ? std::move(valueSpec) : spec);
}

RtInternalIdentifier makeInternalIdentifier(const std::string& name, const IterationState& state) {
    return makeInternalIdentifier(name, state, std::string(), SemanticIndexSpec());
}

void assignInternalIdentifier(RtInternalIdentifier& out, const std::string& name, const IterationState& state,
                              const std::string& text, const SemanticIndexSpec& spec) {
    const std::vector<int>& full = state.getIndices();
    // The front() and begin() + 1 below need at least one entry, so the check comes before the
    // first setter.
    if (full.empty()) {
        // Raises sliceIndices' error for a state without entries.
        std::vector<int> none;
        sliceIndices(full, 1, full.size(), none);
    }
    out.setName(name);
    out.setText(text);
    out.setUsb(full.front());
    out.assignIndices(full.begin() + 1, full.end());
    // Searches out's own copy, because the -6 must stay in the state.
    const auto valueLevel = std::find(out.getIndices().begin(), out.getIndices().end(), INDEX_VALUE_LIST);
    const bool hasValueLevel = valueLevel != out.getIndices().end();
    if (hasValueLevel) out.setIndex(static_cast<std::size_t>(valueLevel - out.getIndices().begin()), INDEX_SEMANTIC);
    // A reused identifier still carries its previous spec, so each case must end with the right
    // one: the given spec first, then the state's value for a -6 level, otherwise none. The last
    // branch skips the write when there is nothing to clear.
    if (!spec.isNone()) {
        out.setSpec(spec);
    } else if (hasValueLevel) {
        out.setSpec(SemanticIndexSpec(state.value()));
    } else if (!out.getSpec().isNone()) {
        out.setSpec(SemanticIndexSpec());
    }
}

RtInternalIdentifier resolveFieldRef(const FieldRef& ref, const IterationState& state) {
    // From here on st replaces state for levels, instance index, template and value alike, so that
    // one identifier never mixes two states.
    const IterationState& st = ref.useOuterState() ? outerOf(state, ref.name()) : state;
    std::vector<int> indices;
    indices.reserve(ref.levels().size());
    bool semantic = false;
    for (std::size_t k = 0; k < ref.levels().size(); ++k) {
        const LayerSpec& level = ref.levels()[k];
        if (level.start != level.end) {
            throw std::invalid_argument("Internal error: the method must not be called for repeatable templates!");
        }
        indices.push_back(resolveStart(level, st, k + 1));
        semantic = semantic || indices.back() == INDEX_SEMANTIC;
    }
    const int usb = resolveStart(ref.first(), st, 0);
    SemanticIndexSpec spec = ref.getTemplate() != nullptr ? ref.getTemplate()->evaluate(st) : SemanticIndexSpec();
    // Since resolveStart maps -6 to -4, this covers both markers. A spec from the template wins
    // over the state's value.
    if (semantic && spec.isNone()) spec = SemanticIndexSpec(st.value());
    return RtInternalIdentifier(ref.name(), std::move(indices), usb, ref.pathText(), std::move(spec));
}

void resolveFieldRef(const FieldRef& ref, const IterationState& state, RtInternalIdentifier& out) {
    const IterationState& st = ref.useOuterState() ? outerOf(state, ref.name()) : state;
    const std::vector<LayerSpec>& levels = ref.levels();
    // Every error first, in the order resolveFieldRef raises them; the
    // indices of up to eight levels are kept on the stack meanwhile.
    constexpr std::size_t kHeld = 8;
    int held[kHeld];
    bool semantic = false;
    for (std::size_t k = 0; k < levels.size(); ++k) {
        if (levels[k].start != levels[k].end) {
            throw std::invalid_argument("Internal error: the method must not be called for repeatable templates!");
        }
        const int index = resolveStart(levels[k], st, k + 1);
        // Indices past the eighth are only checked here and are resolved again when out is
        // written. That second pass meets the same st and so cannot raise a new error.
        if (k < kHeld) held[k] = index;
        semantic = index == INDEX_SEMANTIC || semantic;
    }
    const int usb = resolveStart(ref.first(), st, 0);
    const SemanticIndexTemplate* semanticTemplate = ref.getTemplate();
    // Nearly every reference has no semantic index: then the identifier's spec is none.
    const bool plain = !semantic && (semanticTemplate == nullptr ||
                                     semanticTemplate->getKind() == SemanticIndexTemplate::KIND_NONE);
    std::optional<SemanticIndexSpec> spec;
    if (!plain) {
        // Evaluating the template may resolve a nested reference and throw, so it happens before
        // out is touched.
        spec.emplace(semanticTemplate != nullptr ? semanticTemplate->evaluate(st) : SemanticIndexSpec());
        if (semantic && spec->isNone()) *spec = SemanticIndexSpec(st.value());
    }

    out.setName(ref.name());
    out.setText(ref.pathText());
    out.setUsb(usb);
    if (levels.size() <= kHeld) {
        out.assignIndices(held, held + levels.size());
    } else {
        out.resizeIndices(levels.size());
        for (std::size_t k = 0; k < levels.size(); ++k) out.setIndex(k, resolveStart(levels[k], st, k + 1));
    }
    // An empty optional means the plain case, where a spec left from an earlier use of out must be
    // removed.
    if (spec) {
        out.setSpec(std::move(*spec));
    } else if (!out.getSpec().isNone()) {
        out.setSpec(SemanticIndexSpec());
    }
}

ScratchIdentifier::ScratchIdentifier()
    : id_(IdentifierReserve::lend([] {
          return std::make_unique<RtInternalIdentifier>(std::string(), std::vector<int>(), INDEX_NO_INSTANCE);
      })) {}

// Nothing is cleared on return, which is what keeps the buffers for the next borrower.
ScratchIdentifier::~ScratchIdentifier() { IdentifierReserve::giveBack(std::move(id_)); }

// Starts {1, -1} and ends {99, -1} give (1, 99), (-1, -1); layerSpecsToBounds is the inverse.
std::vector<LayerSpec> startEndIndicesToLayerSpecs(const std::vector<int>& start, const std::vector<int>& end) {
    if (start.size() != end.size()) {
        throw std::invalid_argument(
            "Internal error: the method startEndIndicesToLayerSpecs() must not be called with indices with different "
            "sizes!");
    }
    std::vector<LayerSpec> specs;
    specs.reserve(start.size());
    for (std::size_t k = 0; k < start.size(); ++k) specs.push_back(LayerSpec{start[k], end[k]});
    return specs;
}

std::pair<std::vector<int>, std::vector<int>> layerSpecsToBounds(const std::vector<LayerSpec>& specs) {
    std::pair<std::vector<int>, std::vector<int>> bounds;
    bounds.first.reserve(specs.size());
    bounds.second.reserve(specs.size());
    for (const LayerSpec& spec : specs) {
        bounds.first.push_back(spec.start);
        bounds.second.push_back(spec.end);
    }
    return bounds;
}

// Specs (-1, -1), (1, 99) with state indices {2, 5} give (2, 2), (1, 99). A state shorter than the
// specs is accepted as long as no -1 lies beyond its end.
std::vector<LayerSpec> layerSpecsFromState(const std::vector<LayerSpec>& specs, const std::vector<int>& stateIndices) {
    std::vector<LayerSpec> resolved = specs;
    for (std::size_t k = 0; k < resolved.size(); ++k) {
        if (resolved[k].start != INDEX_CURRENT) continue;
        if (k >= stateIndices.size()) {
            throw std::invalid_argument(
                "given iteration state is insufficient to resolve all iterations in given "
                "layer spec");
        }
        resolved[k] = LayerSpec{stateIndices[k], stateIndices[k]};
    }
    return resolved;
}

// Bounds are passed on as they are, so -1 levels have to be resolved by layerSpecsFromState
// beforehand. The state must outlive the iteration, which keeps a pointer to it.
Iteration makeIteration(const std::vector<LayerSpec>& specs, IterationFilter* filter, const IterationState& state) {
    auto [lower, upper] = layerSpecsToBounds(specs);
    Iteration iteration(std::move(lower), std::move(upper), filter, &state);
    iteration.setValueText(state.value());
    return iteration;
}

Iteration iterationOfFieldRef(const FieldRef& ref, const IterationState& state) {
    return iterationOfFieldRef(ref, state, std::vector<int>(), std::vector<int>());
}

Iteration iterationOfFieldRef(const FieldRef& ref, const IterationState& state, std::vector<int> lower,
                              std::vector<int> upper) {
    // Unlike resolveFieldRef, an empty state is used itself here instead of demanding an outer
    // one; a -1 level then raises the error below.
    const IterationState& st = ref.useOuterState() && !state.isEmpty() ? outerOf(state, ref.name()) : state;
    // The bounds of the reference's levels (first the instance level) with
    // the current-index markers taken from the state, built in one pass.
    const std::vector<int>& stateIndices = st.getIndices();
    const std::vector<LayerSpec>& levels = ref.levels();
    // Old contents of the passed vectors do not matter, since the loop writes both bounds at each
    // position or throws.
    lower.resize(levels.size() + 1);
    upper.resize(levels.size() + 1);
    for (std::size_t k = 0; k < lower.size(); ++k) {
        const LayerSpec& spec = k == 0 ? ref.first() : levels[k - 1];
        if (spec.start != INDEX_CURRENT) {
            lower[k] = spec.start;
            upper[k] = spec.end;
            continue;
        }
        if (k >= stateIndices.size()) {
            throw std::invalid_argument(
                "given iteration state is insufficient to resolve all iterations in given "
                "layer spec");
        }
        // A current level shrinks to a single index: entry 5 gives the bounds 5 and 5.
        lower[k] = upper[k] = stateIndices[k];
    }
    Iteration iteration(std::move(lower), std::move(upper), ref.filter(), &st);
    iteration.setValueText(st.value());
    return iteration;
}

// Passing the same vector as start and end makes each level a single index, so no range arises.
Iteration iterationOfIdentifier(const RtInternalIdentifier& id, const IterationState& state) {
    const std::vector<int> full = id.fullIndices();
    return makeIteration(layerSpecsFromState(startEndIndicesToLayerSpecs(full, full), state.getIndices()), nullptr,
                         state);
}

}  // namespace kavrelrules_54_0
