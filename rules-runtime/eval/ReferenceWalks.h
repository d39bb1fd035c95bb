#pragma once

// The walk of the controller's conditions over the identifiers a list of
// field references denotes at an iteration state. A reference that is not
// repeatable denotes one identifier (its resolution at the state); a
// repeatable one is expanded over its ranges, which a condition may first
// narrow to the data (the controller's capReferenceLevels) and, for spaces of
// more than 100 vectors, prune with the existence index. Used by the
// controller's own sources only.

#include "rules-runtime/eval/DataAccessContext.h"
#include "rules-runtime/eval/FieldRef.h"
#include "rules-runtime/eval/FieldResolution.h"
#include "rules-runtime/eval/HeldRowWalk.h"
#include "rules-runtime/eval/Iteration.h"
#include "rules-runtime/eval/ReferenceIteration.h"
#include "rules-runtime/eval/RuntimeController.h"
#include "rules-runtime/eval/WalkMode.h"

#include <utility>

namespace kavrelrules_54_0 {

// How a repeatable reference's ranges are walked.
enum class WalkBound {
    Unbounded,                 // every position of the ranges
    Capped,                    // narrowed to the data
    CappedWithExistenceIndex,  // narrowed to the data and pruned by the existence index
    // Narrowed to the data and, for a walk over rows, to the rows that hold a
    // value (WalkMode::DataDriven): for a visit that only asks whether an
    // identifier is stored or rejected, the rows left out answer as absent.
    CappedToHeldRows,
    CappedWithExistenceIndexToHeldRows,  // both of the two before
};

// Calls visit(identifier) for every identifier the reference denotes at the
// state, in order, until visit returns true; whether it did. *capped (when
// given) is set when narrowing lowered a bound. The identifier visit gets is
// rewritten for the next occurrence: visit copies what it keeps.
template <class Visit>
bool visitReference(const RuntimeController& controller, const FieldRef& ref, const IterationState& state,
                    WalkBound bound, Visit&& visit, bool* capped = nullptr) {
    const bool toHeldRows =
        (bound == WalkBound::CappedToHeldRows || bound == WalkBound::CappedWithExistenceIndexToHeldRows) &&
        walkMode() == WalkMode::DataDriven;
    if (toHeldRows && ref.isRepeatable()) {
        // The usual shape of a walk over rows: its held rows straight from
        // the context, without the walk's bounds.
        HeldRowWalk held;
        if (held.prepare(ref, state, *controller.getDataAccessContext())) {
            if (capped != nullptr && held.lowered()) *capped = true;
            if (held.rows().empty()) return false;
            ScratchIdentifier scratch;
            RtInternalIdentifier& id = scratch.get();
            for (int row = held.rows().next(0); row != 0; row = held.rows().next(row)) {
                held.assign(id, ref, row);
                if (visit(static_cast<const RtInternalIdentifier&>(id))) return true;
            }
            return false;
        }
    }
    ScratchIdentifier scratch;
    RtInternalIdentifier& id = scratch.get();
    if (!ref.isRepeatable()) {
        // What the controller's toInternalIdentifier gives, without a new index vector.
        resolveFieldRef(ref, state, id);
        return visit(static_cast<const RtInternalIdentifier&>(id));
    }
    ReferenceWalk walk(ref, state);
    if (bound != WalkBound::Unbounded) {
        const bool lowered = controller.capReferenceLevels(walk);
        if (capped != nullptr && lowered) *capped = true;
        if (bound == WalkBound::CappedWithExistenceIndex || bound == WalkBound::CappedWithExistenceIndexToHeldRows)
            walk.installExistenceIndex(*controller.getDataAccessContext());
        if (toHeldRows) walk.restrictToHeldRows(*controller.getDataAccessContext());
    }
    for (ReferenceWalk::Cursor cursor = walk.begin(); cursor.hasNext();) {
        cursor.nextInto(id);
        if (visit(static_cast<const RtInternalIdentifier&>(id))) return true;
    }
    return false;
}

// The same for every reference of the list in order; stops at the first
// visit that returns true, and says whether one did.
template <class Visit>
bool visitReferences(const RuntimeController& controller, const std::vector<FieldRef>& refs,
                     const IterationState& state, WalkBound bound, Visit&& visit) {
    for (const FieldRef& ref : refs) {
        if (visitReference(controller, ref, state, bound,
                           [&](const RtInternalIdentifier& id) { return visit(ref, id); })) {
            return true;
        }
    }
    return false;
}

}  // namespace kavrelrules_54_0
