#pragma once

// The expansion of a field reference with range levels at an iteration state
// into the identifiers it denotes, and a walk over several references row by
// row. Before walking, a caller narrows the range levels to what the data
// hold (the data-access context's largest index per level and its row count)
// and, for spaces of more than 100 vectors, installs the existence test that
// skips index prefixes without data.

#include "rules-runtime/data/RuntimeIdentifiers.h"
#include "rules-runtime/eval/FieldRef.h"
#include "rules-runtime/eval/HeldRows.h"
#include "rules-runtime/eval/Iteration.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {

class DataAccessContext;
class ReferenceCursor;

class ReferenceIteration {
public:
    // The index vectors the reference denotes at the state.
    ReferenceIteration(const FieldRef& ref, const IterationState& state);
    // The one vector of the identifier (its -1 entries taken from the state).
    ReferenceIteration(const RtInternalIdentifier& id, const IterationState& state);
    // As with a state, with an empty state.
    explicit ReferenceIteration(const FieldRef& ref);
    ReferenceIteration(const ReferenceIteration& other);
    ReferenceIteration& operator=(const ReferenceIteration& other);
    ReferenceIteration(ReferenceIteration&&) noexcept = default;
    ReferenceIteration& operator=(ReferenceIteration&&) noexcept = default;
    ~ReferenceIteration();

    void swap(ReferenceIteration& other) noexcept;

    // The number of vectors the ranges span, as made (before any narrowing).
    std::int64_t count() const noexcept { return count_; }
    std::size_t levelCount() const noexcept { return iteration_->levelCount(); }
    // The reference's name is a field key (for an identifier: its path does
    // not begin with '/'); its last level is then the row level.
    bool isFieldKey() const noexcept { return isFieldKey_; }
    bool isRangeLevel(std::size_t k) const noexcept;
    bool firstLevelIsRange() const noexcept { return isRangeLevel(0); }
    const std::string& name() const noexcept { return name_; }

    bool capUpper(std::size_t k, int v) { return iteration_->capUpper(k, v); }
    // Fixes level k to v.
    void setLevel(std::size_t k, int v);
    // Caps level 0 at the context's highest instance.
    bool capFirstLevel(const DataAccessContext& context);
    // Caps the last level at the context's row count.
    bool capLastLevelToRowCount(const DataAccessContext& context);
    // For a field key the last level at the row count, then every level from
    // `from` (up to the one before the last for a field key) at the context's
    // largest index of that level; whether any bound was lowered.
    bool capLevels(const DataAccessContext& context, std::size_t from);
    // Installs the context's existence test (above 100 vectors only).
    bool installExistenceIndex(DataAccessContext& context);

    // The identifier of the first vector; std::runtime_error "NoSuchElement"
    // when the reference denotes nothing at the state.
    RtInternalIdentifier firstIdentifier() const;
    ReferenceCursor begin() const;

    const Iteration& iteration() const noexcept { return *iteration_; }
    Iteration& iteration() noexcept { return *iteration_; }

private:
    friend class ReferenceCursor;

    std::string name_;
    // The state the walk was made for, and the iteration made from it; both
    // on the heap, so that the iteration's pointer to the state and a
    // cursor's pointer to the iteration survive a move.
    std::unique_ptr<IterationState> state_;
    std::unique_ptr<Iteration> iteration_;
    bool isFieldKey_ = false;
    SemanticIndexTemplate template_;
    std::string pathText_;
    bool useOuterState_ = false;
    std::int64_t count_ = 0;
};

// A walk over the identifiers of a ReferenceIteration, which must outlive it.
class ReferenceCursor {
public:
    explicit ReferenceCursor(const ReferenceIteration& ref);
    bool hasNext() const noexcept { return cursor_.hasNext(); }
    // The identifier of the current vector, then advances; std::runtime_error
    // "NoSuchElement" when hasNext is false.
    RtInternalIdentifier next();
    // The same written into out in place (assignInternalIdentifier), so that
    // a walk can reuse one identifier for all its occurrences.
    void nextInto(RtInternalIdentifier& out);
    void rebind(const ReferenceIteration& ref) noexcept;

private:
    // The reference's spec at its state, evaluated at the first identifier
    // (the same for all of them).
    const SemanticIndexSpec& spec();

    const ReferenceIteration* ref_;
    IterationCursor cursor_;
    std::optional<SemanticIndexSpec> spec_;
};

// The walk of a reference at a state within one call: like a
// ReferenceIteration with its cursor, but it copies neither the state nor
// the reference's name, path text and template, so both must outlive it.
class ReferenceWalk {
public:
    ReferenceWalk(const FieldRef& ref, const IterationState& state);
    ReferenceWalk(const ReferenceWalk&) = delete;
    ReferenceWalk& operator=(const ReferenceWalk&) = delete;
    // Gives the buffers of the bounds back to the per-thread reserve.
    ~ReferenceWalk();

    // The number of vectors the ranges span, as made (before any narrowing).
    std::int64_t count() const noexcept { return count_; }
    std::size_t levelCount() const noexcept { return iteration_.levelCount(); }
    bool isFieldKey() const noexcept { return ref_.isFieldKey(); }
    bool isRangeLevel(std::size_t k) const noexcept {
        return k < iteration_.levelCount() && iteration_.upper()[k] > iteration_.lower()[k];
    }
    bool firstLevelIsRange() const noexcept { return isRangeLevel(0); }
    const std::string& name() const noexcept { return ref_.name(); }
    bool capUpper(std::size_t k, int v) { return iteration_.capUpper(k, v); }
    // Caps level 0 at the context's highest instance.
    bool capFirstLevel(const DataAccessContext& context);
    // Installs the context's existence test (above 100 vectors only).
    bool installExistenceIndex(DataAccessContext& context);
    // After narrowing: when the walk's only range is its row level and the
    // reference is a plain field key (no filter, semantic index or column),
    // the walk visits only the rows of that range that hold a stored or
    // rejected value in the context, in ascending order; whether it does.
    // Every row it leaves out reads as absent and admissible.
    bool restrictToHeldRows(const DataAccessContext& context);
    // The number of vectors the walk visits: the held rows, or its bounds' size.
    std::int64_t visitCount() const noexcept { return heldOnly_ ? heldRows_.count() : iteration_.size(); }

    // A walk over the identifiers, which the walk must outlive; the bounds
    // are not changed while it runs.
    class Cursor {
    public:
        explicit Cursor(const ReferenceWalk& walk);
        Cursor(const Cursor&) = delete;
        Cursor& operator=(const Cursor&) = delete;
        ~Cursor();
        bool hasNext() const noexcept { return walk_->heldOnly_ ? row_ != 0 : cursor_.hasNext(); }
        // The identifier of the current vector written into out in place
        // (assignInternalIdentifier), then advances; std::runtime_error
        // "NoSuchElement" when hasNext is false.
        void nextInto(RtInternalIdentifier& out);

    private:
        const ReferenceWalk* walk_;
        IterationCursor cursor_;
        // The current held row (0 at the end) of a walk over held rows.
        int row_ = 0;
        // The reference's spec at the state, evaluated at the first identifier.
        std::optional<SemanticIndexSpec> spec_;
    };
    Cursor begin() const { return Cursor(*this); }

private:
    const FieldRef& ref_;
    const IterationState& state_;
    Iteration iteration_;
    std::int64_t count_ = 0;
    bool heldOnly_ = false;
    RowMask heldRows_;
};

// The identifiers of several references row by row: the rows come from a
// leading reference; in every row all occurrences of the first reference of
// the list come first, then those of the second, and so on.
class MultiReferenceIteration {
public:
    // Takes the first row at once; std::runtime_error "NoSuchElement" when the
    // leading reference denotes nothing at the state.
    MultiReferenceIteration(const FieldRef& leading, const std::vector<FieldRef>& refs, const IterationState& state);
    MultiReferenceIteration(const MultiReferenceIteration& other);
    MultiReferenceIteration& operator=(const MultiReferenceIteration& other);
    ~MultiReferenceIteration();

    // The number of rows the leading reference spans.
    std::int64_t count() const noexcept { return rowIteration_->size(); }
    // Narrows the rows and every reference to the data, installs the
    // existence tests, and starts again at the first row ("NoSuchElement"
    // when no row is left).
    void restrictToContext(DataAccessContext& context);
    // The next identifier; the identifier with an empty path marks the end.
    RtInternalIdentifier next();
    // Skips the rest of the current row; false when no row is left.
    bool advanceRow();

private:
    void resetTo(const std::vector<int>& row);

    std::unique_ptr<IterationState> state_;
    std::unique_ptr<Iteration> rowIteration_;
    std::unique_ptr<IterationCursor> rowCursor_;
    bool leadingIsFieldKey_ = false;
    std::vector<ReferenceIteration> refs_;
    std::vector<ReferenceCursor> cursors_;
    std::size_t current_ = 0;
    bool active_ = true;
};

}  // namespace kavrelrules_54_0
