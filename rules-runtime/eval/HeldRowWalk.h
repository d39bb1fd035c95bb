#pragma once

// The short way of the walks that visit only held rows. A reference to a
// row field that is a plain field key (no filter, semantic index, column or
// outer state) with fixed or current instance and occurrence denotes at a
// state one instance, one occurrence and a row range (or a single row). Narrowed to the data and restricted to the held rows,
// such a walk visits exactly the held rows of that range; this finds them
// from the reference and the state without building the walk's bounds.
// Whatever the reference, prepare() answers false when the walk would not
// end up restricted to held rows, and the caller walks as usual.

#include "rules-runtime/eval/FieldRef.h"
#include "rules-runtime/eval/HeldRows.h"

#include <cstdint>

namespace kavrelrules_54_0 {

class DataAccessContext;
class IterationState;
class RtInternalIdentifier;

class HeldRowWalk {
public:
    // True when the reference has this shape at the state; the held rows,
    // the size of the range as made and whether narrowing lowered it are
    // then set.
    bool prepare(const FieldRef& ref, const IterationState& state, const DataAccessContext& context);

    // The held rows of the narrowed range.
    const RowMask& rows() const noexcept { return rows_; }
    // The number of rows the range spans as made (before any narrowing).
    std::int64_t positions() const noexcept { return positions_; }
    // Narrowing to the row count lowered the range's end.
    bool lowered() const noexcept { return lowered_; }
    // The identifier of the row written into out in place.
    void assign(RtInternalIdentifier& out, const FieldRef& ref, int row) const;

private:
    RowMask rows_;
    std::int64_t positions_ = 0;
    int instance_ = 0;
    int occurrence_ = 0;
    bool lowered_ = false;
};

}  // namespace kavrelrules_54_0
