/*
 * Walks the index vectors between two bounds and hands out a state for each one that passes. An
 * Iteration holds the bounds and the optional pruning parts; its cursor keeps one position,
 * updated in place, and finds the first vector on construction. Each step then looks for the next
 * vector, either in a plain loop over the levels or, with a filter or a value-list level, by
 * recursion through advance(). The cursor reads the bounds through a pointer, so they should be
 * settled before it is made.
 */
#include "rules-runtime/eval/Iteration.h"

#include "rules-runtime/eval/DataAccessContext.h"
#include "rules-runtime/eval/ExistenceIndex.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <utility>

namespace kavrelrules_54_0 {

namespace {

// A lower bound of this value marks the value-list level; it is a marker, not a number to count
// from.
constexpr int kValueListLevel = -6;
constexpr int kWildcard = -4;
constexpr std::int64_t kExistenceIndexThreshold = 100;

// The first marked level counts; -1 means there is none.
std::int32_t positionOfValueLevel(const std::vector<int>& lower) {
    const auto it = std::find(lower.begin(), lower.end(), kValueListLevel);
    return it == lower.end() ? -1 : static_cast<std::int32_t>(it - lower.begin());
}

}  // namespace

// ---------------------------------------------------------------------------
// IterationState

IterationState::IterationState(std::vector<int> indices, std::string value, const IterationState* outer)
    : indices_(std::move(indices)), value_(std::move(value)), outer_(outer) {}

IterationState::~IterationState() = default;

int IterationState::index(std::size_t k) const {
    if (k >= indices_.size()) {
        throw std::runtime_error("Der Iterationszustand hat keinen Index auf Ebene " + std::to_string(k) + " (nur " +
                                 std::to_string(indices_.size()) + " Ebenen)");
    }
    return indices_[k];
}

int IterationState::lastIndex() const {
    if (indices_.empty()) throw std::runtime_error("Der Iterationszustand hat keine Indizes");
    return indices_.back();
}

void IterationState::swap(IterationState& other) noexcept {
    indices_.swap(other.indices_);
    value_.swap(other.value_);
    std::swap(outer_, other.outer_);
}

IterationFilter::~IterationFilter() = default;

// ---------------------------------------------------------------------------
// Iteration

Iteration::Iteration(std::vector<int> lower, std::vector<int> upper)
    : lower_(std::move(lower)), upper_(std::move(upper)), valueLevel_(positionOfValueLevel(lower_)) {
    // The other constructors delegate to this one, so the bounds are checked for them as well. The
    // value level is taken from the member, since the parameter has been moved from by then.
    if (lower_.size() != upper_.size()) {
        throw std::runtime_error("Iteration: " + std::to_string(lower_.size()) + " untere, aber " +
                                 std::to_string(upper_.size()) + " obere Grenzen");
    }
}

Iteration::Iteration(std::vector<int> lower, std::vector<int> upper, ExistenceIndex* existenceIndex,
                     std::int32_t checkLevel)
    : Iteration(std::move(lower), std::move(upper)) {
    existenceIndex_ = existenceIndex;
    checkLevel_ = checkLevel;
}

Iteration::Iteration(std::vector<int> lower, std::vector<int> upper, IterationFilter* filter,
                     const IterationState* outerState)
    : Iteration(std::move(lower), std::move(upper)) {
    filter_ = filter;
    outerState_ = outerState;
}

Iteration::Iteration(std::vector<int> lower, std::vector<int> upper, std::vector<std::string> valueFields,
                     const DataAccessContext* valueSource)
    : Iteration(std::move(lower), std::move(upper)) {
    valueFields_ = std::move(valueFields);
    valueSource_ = valueSource;
}

Iteration::Iteration(std::vector<int> lower, std::vector<int> upper, ExistenceIndex* existenceIndex,
                     std::vector<std::string> valueFields, const DataAccessContext* valueSource)
    : Iteration(std::move(lower), std::move(upper)) {
    existenceIndex_ = existenceIndex;
    valueFields_ = std::move(valueFields);
    valueSource_ = valueSource;
}

IterationCursor Iteration::begin() const { return IterationCursor(*this); }

void Iteration::checkLevelNumber(std::size_t level, const char* operation) const {
    if (level >= upper_.size()) {
        throw std::runtime_error(std::string("Iteration::") + operation + ": Ebene " + std::to_string(level) +
                                 " liegt ausserhalb der " + std::to_string(upper_.size()) + " Ebenen");
    }
}

// Level 0 is left out: {2, 0, 5} fixes level 1 to 2, leaves level 2 as it is and fixes level 3 to
// 5.
bool Iteration::restrictTo(const std::vector<int>& indices) {
    if (!indices.empty() && indices.size() + 1 > upper_.size()) {
        throw std::runtime_error("Iteration::restrictTo: " + std::to_string(indices.size()) +
                                 " Indizes fuer eine Iteration mit " + std::to_string(upper_.size()) + " Ebenen");
    }
    for (std::size_t k = 0; k < indices.size(); ++k) {
        if (!fixLevel(k + 1, indices[k])) return false;
    }
    return true;
}

bool Iteration::fixLevel(std::size_t level, int v) {
    checkLevelNumber(level, "fixLevel");
    if (v == 0) return true;
    if (v < lower_[level] || v > upper_[level]) return false;
    lower_[level] = v;
    upper_[level] = v;
    return true;
}

// A range 1..99 capped at 12 becomes 1..12; capped at 0 it becomes 1..1, so that the walk still
// visits its first position.
bool Iteration::capUpper(std::size_t level, int v) {
    checkLevelNumber(level, "capUpper");
    if (lower_[level] == upper_[level] || v >= upper_[level]) return false;
    upper_[level] = std::max(v, lower_[level]);
    return true;
}

void Iteration::setLower(std::size_t level, int v) {
    checkLevelNumber(level, "setLower");
    lower_[level] = v;
    // The new bound may set or remove the value-list marker, so the cached position is found
    // again.
    valueLevel_ = positionOfValueLevel(lower_);
}

void Iteration::setUpper(std::size_t level, int v) {
    checkLevelNumber(level, "setUpper");
    upper_[level] = v;
}

void Iteration::releaseBounds(std::vector<int>& lower, std::vector<int>& upper) noexcept {
    lower = std::move(lower_);
    upper = std::move(upper_);
    // A moved-from vector has no promised content; clearing both makes levelCount() reliably 0.
    lower_.clear();
    upper_.clear();
    valueLevel_ = -1;
}

bool Iteration::installExistenceIndex(ExistenceIndex* index) {
    std::int64_t product = 1;
    for (std::size_t k = 0; k < upper_.size(); ++k) {
        const std::int64_t width = static_cast<std::int64_t>(upper_[k]) - lower_[k] + 1;
        // Empty levels are passed over instead of making the product 0. Stopping above the
        // threshold also keeps it from overflowing: levels of 1, 9 and 99 positions give 891 and
        // install the index, while 10 by 10 gives exactly 100 and does not.
        if (width > 0) product *= width;
        if (product > kExistenceIndexThreshold) {
            existenceIndex_ = index;
            return true;
        }
    }
    return false;
}

IterationState Iteration::firstState() const {
    IterationCursor cursor(*this);
    if (cursor.hasNext()) return cursor.next();
    std::vector<int> indices = lower_;
    // The marker must not reach the caller as if it were an index.
    if (valueLevel_ >= 0) indices[static_cast<std::size_t>(valueLevel_)] = 1;
    return IterationState(std::move(indices));
}

std::int64_t Iteration::size() const noexcept {
    std::int64_t product = 1;
    for (std::size_t k = 0; k < upper_.size(); ++k) {
        // A value-list level counts here with the width of its numeric bounds, not with the number
        // of its texts.
        product *= static_cast<std::int64_t>(upper_[k]) - lower_[k] + 1;
    }
    return product;
}

// ---------------------------------------------------------------------------
// IterationCursor

IterationCursor::IterationCursor(const Iteration& iteration) : iteration_(&iteration), position_(iteration.lower_) {
    // Entering level 0 afresh finds the first admissible vector, so hasNext() is right before any
    // step.
    hasNext_ = advance(0, true);
}

IterationCursor::IterationCursor(const Iteration& iteration, std::vector<int> buffer) : iteration_(&iteration) {
    // Assigning into the buffer reuses its capacity; releaseBuffer() lets the caller pass it on to
    // the next cursor.
    buffer.assign(iteration.lower_.begin(), iteration.lower_.end());
    position_.indices_ = std::move(buffer);
    hasNext_ = advance(0, true);
}

IterationState IterationCursor::next() {
    // The copy comes first, because advancing overwrites the position in place.
    IterationState state = current();
    hasNext_ = advanceFromCurrent();
    return state;
}

const IterationState& IterationCursor::current() const {
    if (!hasNext_) throw std::runtime_error("NoSuchElement");
    return position_;
}

void IterationCursor::step() {
    if (!hasNext_) throw std::runtime_error("NoSuchElement");
    hasNext_ = advanceFromCurrent();
}

bool IterationCursor::advanceFromCurrent() {
    if (iteration_->filter_ != nullptr || iteration_->valueLevel_ >= 0) return advance(0, false);
    // Only index levels and no filter: the deepest level that can go on goes
    // on (past the vectors the existence test rules out) and every deeper one
    // starts again at its lower bound, as the recursive walk does, without
    // recursing. Every level held a position, so none is empty.
    const std::vector<int>& lower = iteration_->lower_;
    const std::vector<int>& upper = iteration_->upper_;
    std::vector<int>& current = position_.indices_;
    const std::size_t n = upper.size();
    for (std::size_t k = n; k-- > 0;) {
        // Counted in 64 bits, so that an upper bound at the largest int cannot overflow. With
        // bounds 1..1, 1..2, 1..3 the position (1,1,3) finds level 2 used up, moves level 1 to 2
        // and restarts level 2, giving (1,2,1).
        for (std::int64_t v = static_cast<std::int64_t>(current[k]) + 1; v <= upper[k]; ++v) {
            current[k] = static_cast<int>(v);
            // Only the prefix up to the level that moved is tested; the deeper levels restart at
            // their lower bounds untested.
            if (!existenceTestPasses(k)) continue;
            for (std::size_t j = k + 1; j < n; ++j) {
                if (lower[j] > upper[j]) return false;
                current[j] = lower[j];
            }
            return true;
        }
    }
    return false;
}

// Finds the next position from this level down. With first true the level is entered afresh from
// its start; with first false it holds a position, which stays while a deeper level can still
// move. A false result sends the caller's level on to its next number or text.
bool IterationCursor::advance(std::size_t level, bool first) {
    const std::size_t n = iteration_->upper_.size();
    if (level < n) {
        if (!first && level + 1 < n && advance(level + 1, false)) return true;
        if (static_cast<std::int32_t>(level) != iteration_->valueLevel_) return advanceIndexLevel(level, first);
        return advanceValueLevel(level, first);
    }
    // All levels are set. Only a walk without levels comes here with first
    // false: its one vector has been handed out already.
    if (!first) return false;
    const IterationFilter* filter = iteration_->filter_;
    if (filter == nullptr) return true;
    // The filter sees the position with the iteration's outer state; the
    // states the cursor hands out have none.
    struct OuterForFilter {
        IterationState& state;
        ~OuterForFilter() { state.outer_ = nullptr; }
    } outer{position_};
    position_.outer_ = iteration_->outerState_;
    // Rejection returns false, which makes the deepest level try its next value. The guard clears
    // the outer state after the answer, and also when the filter throws.
    return filter->admissible(position_);
}

bool IterationCursor::advanceIndexLevel(std::size_t level, bool first) {
    const std::int64_t upper = iteration_->upper_[level];
    std::vector<int>& current = position_.indices_;
    // When first is false the deeper levels are already used up, so this level goes on from the
    // number after its current one.
    std::int64_t v = first ? iteration_->lower_[level] : static_cast<std::int64_t>(current[level]) + 1;
    for (; v <= upper; ++v) {
        current[level] = static_cast<int>(v);
        // A level entered afresh takes its numbers untested; the test applies only when the level
        // moves on from a position it held.
        if (!first && !existenceTestPasses(level)) continue;
        if (advance(level + 1, true)) return true;
    }
    return false;
}

// Runs the level over texts, kept in value_; the level's entry in the index vector is not touched
// and keeps its lower bound.
bool IterationCursor::advanceValueLevel(std::size_t level, bool first) {
    if (first) {
        values_.clear();
        // A text set on the iteration wins over the value source. The texts are gathered anew at
        // every fresh entry, because they are asked for with the current position, which the
        // levels before this one change.
        if (!iteration_->valueText_.empty()) {
            values_.push_back(iteration_->valueText_);
        } else if (iteration_->valueSource_ != nullptr) {
            const std::set<std::string> texts =
                iteration_->valueSource_->keyTextsOf(iteration_->valueFields_, position_.indices_);
            values_.assign(texts.begin(), texts.end());
        }
        position_.value_.clear();
    }
    std::string& currentValue = position_.value_;
    std::size_t next = 0;
    // The place in the list is found again from the current text: with A, B, C and current B the
    // walk goes on at C. An empty current text starts at the beginning.
    if (!currentValue.empty()) {
        const auto it = std::find(values_.begin(), values_.end(), currentValue);
        if (it == values_.end()) throw std::runtime_error("Current value not in iteration interval?!?");
        next = static_cast<std::size_t>(it - values_.begin()) + 1;
    }
    for (; next < values_.size(); ++next) {
        currentValue = values_[next];
        if (advance(level + 1, true)) return true;
    }
    return false;
}

// Asks the index about the levels 0 to level of the current position; without an index everything
// passes.
bool IterationCursor::existenceTestPasses(std::size_t level) {
    ExistenceIndex* index = iteration_->existenceIndex_;
    if (index == nullptr) return true;
    const std::vector<int>& current = position_.indices_;
    prefix_.assign(current.begin(), current.begin() + static_cast<std::ptrdiff_t>(level) + 1);
    std::int32_t checkLevel = iteration_->checkLevel_;
    const std::int32_t valueLevel = iteration_->valueLevel_;
    if (valueLevel >= 0) {
        // With a value-list level the iteration's own check level gives way to the level before
        // it, and the entry that holds no real index becomes the wildcard: for value level 2 the
        // prefix (3, 1, -6, 7) is asked as (3, 1, -4, 7) with check level 1.
        checkLevel = valueLevel - 1;
        if (static_cast<std::size_t>(valueLevel) < prefix_.size())
            prefix_[static_cast<std::size_t>(valueLevel)] = kWildcard;
    }
    return index->contains(prefix_, checkLevel);
}

}  // namespace kavrelrules_54_0
