#pragma once

// Repetition iteration: the space of index vectors a rule walks (a lower and
// an upper bound per level, level 0 being the sub-area instance level), the
// cursor that walks it in odometer order (the last level fastest) and the
// state it hands out for every admissible vector. The same machinery expands
// a field reference into its identifiers.
//
// Optional parts prune a walk: an existence test that skips index prefixes
// without data (installed only for spaces of more than 100 vectors), a filter
// that admits or rejects whole vectors, and a value-list level (lower bound
// -6) that runs over texts instead of numbers.
//
// Reads of a level or an index that a caller could get wrong (a level beyond
// the iteration's levels, an index beyond a state's entries) raise
// std::runtime_error instead of reading past the vectors.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kavrelrules_54_0 {

class DataAccessContext;
class ExistenceIndex;

// One position of a walk: the full index vector (entry 0 the instance level,
// entry k + 1 the field's further level k), the current value of a value-list
// level, and the state in which the walk that produced it was made.
class IterationState {
public:
    IterationState() = default;
    explicit IterationState(std::vector<int> indices, std::string value = std::string(),
                            const IterationState* outer = nullptr);
    IterationState(const IterationState&) = default;
    IterationState& operator=(const IterationState&) = default;
    IterationState(IterationState&&) noexcept = default;
    IterationState& operator=(IterationState&&) noexcept = default;
    virtual ~IterationState();

    const std::vector<int>& getIndices() const noexcept { return indices_; }
    // Entry k; std::runtime_error when the state has no entry k.
    int index(std::size_t k) const;
    // The last entry; std::runtime_error for a state without entries.
    int lastIndex() const;
    const std::string& value() const noexcept { return value_; }
    // The state the producing walk was made in; null when none.
    const IterationState* outer() const noexcept { return outer_; }
    void setOuter(const IterationState* outer) noexcept { outer_ = outer; }
    // No indices and an empty value.
    bool isEmpty() const noexcept { return indices_.empty() && value_.empty(); }
    void swap(IterationState& other) noexcept;

private:
    // The cursor keeps its position in a state that it updates in place.
    friend class IterationCursor;

    std::vector<int> indices_;
    std::string value_;
    const IterationState* outer_ = nullptr;
};

// Admits or rejects complete index vectors of a walk.
class IterationFilter {
public:
    virtual ~IterationFilter();
    virtual bool admissible(const IterationState& state) const = 0;

protected:
    IterationFilter() = default;
    IterationFilter(const IterationFilter&) = default;
    IterationFilter& operator=(const IterationFilter&) = default;
};

class IterationCursor;

// The space of a walk. Copyable; the pointers (existence index, value source,
// filter, outer state) are shared, not duplicated, and must outlive every
// cursor over the iteration.
class Iteration {
public:
    // The form every generated rule uses. Bounds of different lengths raise
    // std::runtime_error.
    Iteration(std::vector<int> lower, std::vector<int> upper);
    Iteration(std::vector<int> lower, std::vector<int> upper, ExistenceIndex* existenceIndex, std::int32_t checkLevel);
    Iteration(std::vector<int> lower, std::vector<int> upper, IterationFilter* filter,
              const IterationState* outerState);
    Iteration(std::vector<int> lower, std::vector<int> upper, std::vector<std::string> valueFields,
              const DataAccessContext* valueSource);
    Iteration(std::vector<int> lower, std::vector<int> upper, ExistenceIndex* existenceIndex,
              std::vector<std::string> valueFields, const DataAccessContext* valueSource);

    // A cursor standing on the first admissible vector.
    IterationCursor begin() const;

    // fixLevel(k + 1, indices[k]) for k = 0, 1, ...; false as soon as one
    // fails (the levels fixed before stay fixed). An index vector with more
    // entries than there are levels after level 0 raises std::runtime_error.
    bool restrictTo(const std::vector<int>& indices);
    // v = 0 leaves the level and gives true; v outside the level's bounds
    // gives false; otherwise the level becomes v..v.
    bool fixLevel(std::size_t level, int v);
    // Lowers the upper bound of a range level to max(v, lower); true when it
    // changed. A fixed level (lower = upper) is left alone.
    bool capUpper(std::size_t level, int v);
    void setLower(std::size_t level, int v);
    void setUpper(std::size_t level, int v);
    void setValueText(std::string text) { valueText_ = std::move(text); }

    // Moves the bounds out into lower and upper (for reuse of their buffers);
    // the iteration is left without levels.
    void releaseBounds(std::vector<int>& lower, std::vector<int>& upper) noexcept;

    // Installs the existence test when the space has more than 100 vectors
    // (the product of the positive level widths); whether it was installed.
    bool installExistenceIndex(ExistenceIndex* index);

    // The state of the first admissible vector; when there is none, the lower
    // bounds (the value-list level's entry 1) with an empty value.
    IterationState firstState() const;

    std::size_t levelCount() const noexcept { return upper_.size(); }
    // The product of upper - lower + 1 over all levels, taken as it comes
    // (a level whose upper is below its lower makes it 0 or negative).
    std::int64_t size() const noexcept;
    const std::vector<int>& upper() const noexcept { return upper_; }
    const std::vector<int>& lower() const noexcept { return lower_; }
    std::int32_t checkLevel() const noexcept { return checkLevel_; }
    std::int32_t valueLevel() const noexcept { return valueLevel_; }
    const std::string& valueText() const noexcept { return valueText_; }
    IterationFilter* filter() const noexcept { return filter_; }
    const IterationState* outerState() const noexcept { return outerState_; }
    void setOuterState(const IterationState* outerState) noexcept { outerState_ = outerState; }
    ExistenceIndex* existenceIndex() const noexcept { return existenceIndex_; }

private:
    friend class IterationCursor;

    void checkLevelNumber(std::size_t level, const char* operation) const;

    std::vector<int> lower_;
    std::vector<int> upper_;
    std::int32_t checkLevel_ = -1;
    std::int32_t valueLevel_ = -1;
    std::vector<std::string> valueFields_;
    const DataAccessContext* valueSource_ = nullptr;
    ExistenceIndex* existenceIndex_ = nullptr;
    std::string valueText_;
    IterationFilter* filter_ = nullptr;
    const IterationState* outerState_ = nullptr;
};

// A walk over an Iteration, which must outlive it.
class IterationCursor {
public:
    explicit IterationCursor(const Iteration& iteration);
    // The same keeping its position in the given buffer, which
    // releaseBuffer gives back.
    IterationCursor(const Iteration& iteration, std::vector<int> buffer);
    std::vector<int> releaseBuffer() noexcept { return std::move(position_.indices_); }

    // The cursor stands on an admissible vector.
    bool hasNext() const noexcept { return hasNext_; }
    // The state of the current vector (outer null), then advances;
    // std::runtime_error "NoSuchElement" when hasNext is false.
    IterationState next();
    // The state of the current vector (outer null) without a copy; it changes
    // with the cursor (step). std::runtime_error "NoSuchElement" when hasNext
    // is false.
    const IterationState& current() const;
    // Advances to the next admissible vector; std::runtime_error
    // "NoSuchElement" when hasNext is false.
    void step();
    // Points the cursor, with its position, at another iteration of the same
    // space (the copy of the one it walked).
    void rebind(const Iteration& iteration) noexcept { iteration_ = &iteration; }

private:
    // The next admissible vector after the current one.
    bool advanceFromCurrent();
    bool advance(std::size_t level, bool first);
    bool advanceIndexLevel(std::size_t level, bool first);
    bool advanceValueLevel(std::size_t level, bool first);
    bool existenceTestPasses(std::size_t level);

    const Iteration* iteration_;
    bool hasNext_ = false;
    std::vector<std::string> values_;
    // The current vector and value-list text; its outer state is null except
    // while the filter is asked.
    IterationState position_;
    std::vector<int> prefix_;  // scratch buffer of the existence test
};

}  // namespace kavrelrules_54_0
