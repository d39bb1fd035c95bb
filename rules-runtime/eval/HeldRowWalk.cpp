#include "rules-runtime/eval/HeldRowWalk.h"

#include "rules-runtime/data/RuntimeIdentifiers.h"
#include "rules-runtime/eval/DataAccessContext.h"
#include "rules-runtime/eval/Iteration.h"

#include <algorithm>
#include <vector>

namespace kavrelrules_54_0 {

namespace {

// The fixed index of a level at the state: its start, or the state's index
// for the current-index marker; false when the state has no such entry.
bool fixedIndex(const LayerSpec& spec, const std::vector<int>& stateIndices, std::size_t k, int& out) {
    if (spec.start != INDEX_CURRENT) {
        out = spec.start;
        return true;
    }
    if (k >= stateIndices.size()) return false;
    out = stateIndices[k];
    return true;
}

}  // namespace

bool HeldRowWalk::prepare(const FieldRef& ref, const IterationState& state, const DataAccessContext& context) {
    if (!ref.isFieldKey() || ref.filter() != nullptr || ref.useOuterState() || !ref.pathText().empty()) return false;
    const SemanticIndexTemplate* semanticTemplate = ref.getTemplate();
    if (semanticTemplate != nullptr && semanticTemplate->getKind() != SemanticIndexTemplate::KIND_NONE) return false;
    const std::vector<LayerSpec>& levels = ref.levels();
    if (levels.size() != 2) return false;
    const LayerSpec& first = ref.first();
    const LayerSpec& occurrence = levels[0];
    const LayerSpec& row = levels[1];
    if (first.start != first.end || occurrence.start != occurrence.end) return false;
    const std::vector<int>& stateIndices = state.getIndices();
    if (!fixedIndex(first, stateIndices, 0, instance_) || !fixedIndex(occurrence, stateIndices, 1, occurrence_)) {
        return false;
    }
    if (instance_ == INDEX_VALUE_LIST || occurrence_ < 0) return false;
    int from = 0;
    int last = 0;
    if (row.start == row.end) {
        // A fixed row is never narrowed.
        if (!fixedIndex(row, stateIndices, 2, from)) return false;
        last = from;
        lowered_ = false;
        positions_ = 1;
    } else {
        if (row.start > row.end) return false;
        // Narrowed as the walks narrow a field key's row level: to the row
        // count, never below the range's start.
        const int rowCount = context.getRowCount();
        from = row.start;
        lowered_ = rowCount < row.end;
        last = lowered_ ? std::max(rowCount, row.start) : row.end;
        positions_ = static_cast<std::int64_t>(row.end) - row.start + 1;
    }
    if (from < 1 || last > RowMask::kMaxRow) return false;
    rows_ = context.heldRows(ref.slot(), ref.name(), instance_, occurrence_).within(from, last);
    return true;
}

void HeldRowWalk::assign(RtInternalIdentifier& out, const FieldRef& ref, int row) const {
    const int indices[2] = {occurrence_, row};
    out.setName(ref.name());
    out.setText(ref.pathText());
    out.setUsb(instance_);
    out.assignIndices(indices, indices + 2);
    out.setSpec(SemanticIndexSpec());
}

}  // namespace kavrelrules_54_0
