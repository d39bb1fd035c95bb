#pragma once

// Turning field references and field names into concrete identifiers and
// iterations at an iteration state: the internal identifier of a field name
// or of a single-occurrence reference at a state, the per-level ranges a
// reference denotes at a state (its -1 levels taken from the state), and the
// iteration over exactly the index vectors a reference or an identifier
// denotes there.

#include "rules-runtime/data/RuntimeIdentifiers.h"
#include "rules-runtime/eval/FieldRef.h"
#include "rules-runtime/eval/Iteration.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kavrelrules_54_0 {

// The identifier of the field name at the state: the state's indices without
// entry 0 (the first -6 among them becoming -4, with a text spec of the
// state's value), entry 0 as instance index, the given text, and the given
// spec unless it is none. A state without entries raises the invalid-argument
// error of sliceIndices.
RtInternalIdentifier makeInternalIdentifier(const std::string& name, const IterationState& state,
                                            const std::string& text, const SemanticIndexSpec& spec);
// The same with an empty text and spec none.
RtInternalIdentifier makeInternalIdentifier(const std::string& name, const IterationState& state);
// makeInternalIdentifier written into out in place, keeping its buffers. A
// state without entries raises the same error and leaves out unchanged.
void assignInternalIdentifier(RtInternalIdentifier& out, const std::string& name, const IterationState& state,
                              const std::string& text, const SemanticIndexSpec& spec);

// The identifier a single-occurrence reference denotes at the state (its
// outer state when the reference says so): each level's start, -1 taken from
// the state, -6 becoming -4; the template's spec, or a text spec of the
// state's value when some index is -4 and the template gives none. A range
// level raises std::invalid_argument "Internal error: the method must not be
// called for repeatable templates!"; a -1 level the state has no entry for,
// and a missing outer state, raise std::runtime_error.
RtInternalIdentifier resolveFieldRef(const FieldRef& ref, const IterationState& state);
// The same written into out in place, keeping its buffers; the same errors,
// raised before out is changed.
void resolveFieldRef(const FieldRef& ref, const IterationState& state, RtInternalIdentifier& out);

// An identifier on loan from the calling thread's reserve, for a walk that
// rewrites one identifier in place for every occurrence it visits: the
// identifier's buffers survive from one walk to the next, so the walks of a
// thread stop allocating once they have made their first. A walk inside a
// walk borrows another one. It holds whatever its last borrower left: write
// it in full (assignInternalIdentifier, resolveFieldRef) before reading it.
class ScratchIdentifier {
public:
    ScratchIdentifier();
    ScratchIdentifier(const ScratchIdentifier&) = delete;
    ScratchIdentifier& operator=(const ScratchIdentifier&) = delete;
    ~ScratchIdentifier();

    RtInternalIdentifier& get() noexcept { return *id_; }

private:
    std::unique_ptr<RtInternalIdentifier> id_;
};

// One (start[k], end[k]) per position; different lengths raise
// std::invalid_argument.
std::vector<LayerSpec> startEndIndicesToLayerSpecs(const std::vector<int>& start, const std::vector<int>& end);
// (every start, every end).
std::pair<std::vector<int>, std::vector<int>> layerSpecsToBounds(const std::vector<LayerSpec>& specs);
// Every spec whose start is -1 becomes (state[k], state[k]); a -1 at a
// position the state has no entry for raises std::invalid_argument "given
// iteration state is insufficient to resolve all iterations in given layer spec".
std::vector<LayerSpec> layerSpecsFromState(const std::vector<LayerSpec>& specs, const std::vector<int>& stateIndices);
// The iteration over the specs' bounds with the filter, outer state := &state
// (borrowed) and the state's value as value text.
Iteration makeIteration(const std::vector<LayerSpec>& specs, IterationFilter* filter, const IterationState& state);
// The iteration over the index vectors the reference denotes at the state
// (its outer state when the reference says so and the state is not empty).
Iteration iterationOfFieldRef(const FieldRef& ref, const IterationState& state);
// The same with the bounds written into the given vectors (whose buffers the
// iteration takes over).
Iteration iterationOfFieldRef(const FieldRef& ref, const IterationState& state, std::vector<int> lower,
                              std::vector<int> upper);
// The iteration over the identifier's one full index vector (its -1 entries
// taken from the state).
Iteration iterationOfIdentifier(const RtInternalIdentifier& id, const IterationState& state);

}  // namespace kavrelrules_54_0
