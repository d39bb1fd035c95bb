/*
 * Turns field references and identifiers into the sequence of concrete internal identifiers they
 * stand for, one per index position. ReferenceIteration keeps its own copies and can be copied
 * freely, ReferenceWalk is a lighter single pass with borrowed index buffers, and
 * MultiReferenceIteration runs several references side by side along the rows of a leading one.
 * Bounds are to be capped first and cursors taken afterwards, because a cursor starts from the
 * bounds it finds. Cursors point into the iteration they were made from, so they must not outlive
 * it and need rebinding after a copy.
 */
#include "rules-runtime/eval/ReferenceIteration.h"

#include "rules-runtime/eval/DataAccessContext.h"
#include "rules-runtime/eval/FieldResolution.h"
#include "rules-runtime/eval/ThreadReserve.h"

#include <stdexcept>
#include <utility>

namespace kavrelrules_54_0 {

namespace {

// A copy of the iteration whose outer state, when it was the source's own
// state, becomes the copy's own state.
std::unique_ptr<Iteration> copyIteration(const Iteration& iteration, const IterationState* from,
                                         const IterationState* to) {
    auto copy = std::make_unique<Iteration>(iteration);
    // Without this the copy would keep pointing at the state owned by the source and dangle once
    // the source is gone. An outer state belonging to someone else stays shared.
    if (copy->outerState() == from) copy->setOuterState(to);
    return copy;
}

}  // namespace

// ---------------------------------------------------------------------------
// ReferenceIteration

ReferenceIteration::ReferenceIteration(const FieldRef& ref, const IterationState& state)
    : name_(ref.name()),
      state_(std::make_unique<IterationState>(state)),
      iteration_(std::make_unique<Iteration>(iterationOfFieldRef(ref, *state_))),
      isFieldKey_(ref.isFieldKey()),
      template_(ref.getTemplate() != nullptr ? *ref.getTemplate() : SemanticIndexTemplate()),
      pathText_(ref.pathText()),
      useOuterState_(ref.useOuterState()),
      count_(iteration_->size()) {}

// The identifier already carries its semantic index, so the template is only a wrapper around that
// fixed spec. state_ has to exist before iteration_, which is built on it.
ReferenceIteration::ReferenceIteration(const RtInternalIdentifier& id, const IterationState& state)
    : name_(id.getName()),
      state_(std::make_unique<IterationState>(state)),
      iteration_(std::make_unique<Iteration>(iterationOfIdentifier(id, *state_))),
      isFieldKey_(!isAbsolutePath(id)),
      template_(SemanticIndexTemplate::fromSpec(id.getSpec())),
      pathText_(id.getText()),
      count_(iteration_->size()) {}

// The temporary state is copied by the constructor called here, so nothing refers to it
// afterwards.
ReferenceIteration::ReferenceIteration(const FieldRef& ref) : ReferenceIteration(ref, IterationState()) {}

ReferenceIteration::ReferenceIteration(const ReferenceIteration& other)
    : name_(other.name_),
      state_(std::make_unique<IterationState>(*other.state_)),
      iteration_(copyIteration(*other.iteration_, other.state_.get(), state_.get())),
      isFieldKey_(other.isFieldKey_),
      template_(other.template_),
      pathText_(other.pathText_),
      useOuterState_(other.useOuterState_),
      count_(other.count_) {}

ReferenceIteration& ReferenceIteration::operator=(const ReferenceIteration& other) {
    if (this != &other) {
        // The copy is completed before anything is exchanged, so a failure while copying leaves
        // this object as it was.
        ReferenceIteration copy(other);
        swap(copy);
    }
    return *this;
}

ReferenceIteration::~ReferenceIteration() = default;

// State and iteration live on the heap and only their pointers change hands, so each iteration
// still finds its own state at the same address.
void ReferenceIteration::swap(ReferenceIteration& other) noexcept {
    name_.swap(other.name_);
    state_.swap(other.state_);
    iteration_.swap(other.iteration_);
    std::swap(isFieldKey_, other.isFieldKey_);
    template_.swap(other.template_);
    pathText_.swap(other.pathText_);
    std::swap(useOuterState_, other.useOuterState_);
    std::swap(count_, other.count_);
}

// A level fixed to one value, or one beyond the last level, is no range.
bool ReferenceIteration::isRangeLevel(std::size_t k) const noexcept {
    return k < iteration_->levelCount() && iteration_->upper()[k] > iteration_->lower()[k];
}

void ReferenceIteration::setLevel(std::size_t k, int v) {
    iteration_->setLower(k, v);
    iteration_->setUpper(k, v);
}

bool ReferenceIteration::capFirstLevel(const DataAccessContext& context) {
    if (iteration_->levelCount() == 0) return false;
    return capUpper(0, context.getLevelSizeWithUsb(0));
}

bool ReferenceIteration::capLastLevelToRowCount(const DataAccessContext& context) {
    if (iteration_->levelCount() == 0) return false;
    return capUpper(iteration_->levelCount() - 1, context.getRowCount());
}

// For a field key the last level holds rows, so it is capped by the row count, whatever from says,
// and left out of the loop. With three levels and from 0, level 2 gets the row count and levels 0
// and 1 their level sizes.
bool ReferenceIteration::capLevels(const DataAccessContext& context, std::size_t from) {
    bool changed = isFieldKey_ && capLastLevelToRowCount(context);
    std::size_t end = iteration_->levelCount();
    if (isFieldKey_ && end > 0) --end;
    // capUpper stands before the || so that it runs for each level; the other way round, the first
    // change would stop all further capping.
    for (std::size_t k = from; k < end; ++k) changed = capUpper(k, context.getLevelSizeWithUsb(k)) || changed;
    return changed;
}

bool ReferenceIteration::installExistenceIndex(DataAccessContext& context) {
    return iteration_->installExistenceIndex(&context.getExistenceIndex());
}

// Starts a cursor of its own on each call, so asking does not move any other cursor.
RtInternalIdentifier ReferenceIteration::firstIdentifier() const {
    const IterationState* st = state_.get();
    // The outer state serves only to evaluate the semantic index; the position still comes from
    // this iteration.
    if (useOuterState_) {
        if (st->outer() == nullptr) {
            throw std::runtime_error("Die Feldreferenz '" + name_ + "' verlangt einen aeusseren Iterationszustand");
        }
        st = st->outer();
    }
    const SemanticIndexSpec spec = template_.evaluate(*st);
    IterationCursor cursor = iteration_->begin();
    return makeInternalIdentifier(name_, cursor.next(), pathText_, spec);
}

ReferenceCursor ReferenceIteration::begin() const { return ReferenceCursor(*this); }

// ---------------------------------------------------------------------------
// ReferenceCursor

ReferenceCursor::ReferenceCursor(const ReferenceIteration& ref) : ref_(&ref), cursor_(*ref.iteration_) {}

RtInternalIdentifier ReferenceCursor::next() {
    RtInternalIdentifier id(std::string(), std::vector<int>(), INDEX_NO_INSTANCE);
    nextInto(id);
    return id;
}

void ReferenceCursor::nextInto(RtInternalIdentifier& out) {
    // This refers to the cursor's current position, so the identifier must be filled before step
    // moves on.
    const IterationState& state = cursor_.current();
    assignInternalIdentifier(out, ref_->name_, state, ref_->pathText_, spec());
    cursor_.step();
}

const SemanticIndexSpec& ReferenceCursor::spec() {
    // The spec depends on the reference's state and not on the position, so one evaluation on
    // first use serves the whole pass.
    if (!spec_) spec_.emplace(ref_->template_.evaluate(*ref_->state_));
    return *spec_;
}

// Used after a copy, when the cursor still points at the source's reference. The cached spec is
// dropped, as it was evaluated for the former one.
void ReferenceCursor::rebind(const ReferenceIteration& ref) noexcept {
    ref_ = &ref;
    cursor_.rebind(*ref.iteration_);
    spec_.reset();
}

// ---------------------------------------------------------------------------
// ReferenceWalk

namespace {

using IndexBufferReserve = ThreadReserve<std::vector<int>>;

// A walk borrows two buffers for its bounds and each of its cursors one for the position. The
// destructors hand them back, so their capacity can be reused.
std::vector<int> lendIndexBuffer() {
    return IndexBufferReserve::lend([] { return std::vector<int>(); });
}

// A buffer that never held an index is not worth keeping.
void returnIndexBuffer(std::vector<int>&& buffer) noexcept {
    if (buffer.capacity() != 0) IndexBufferReserve::giveBack(std::move(buffer));
}

}  // namespace

ReferenceWalk::ReferenceWalk(const FieldRef& ref, const IterationState& state)
    : ref_(ref),
      state_(state),
      iteration_(iterationOfFieldRef(ref, state, lendIndexBuffer(), lendIndexBuffer())),
      count_(iteration_.size()) {}

ReferenceWalk::~ReferenceWalk() {
    std::vector<int> lower;
    std::vector<int> upper;
    iteration_.releaseBounds(lower, upper);
    returnIndexBuffer(std::move(lower));
    returnIndexBuffer(std::move(upper));
}

// In a walk limited to held rows, row_ is the next row to deliver and 0 means the end. The choice
// is read here, so restrictToHeldRows must come before the cursor is made.
ReferenceWalk::Cursor::Cursor(const ReferenceWalk& walk)
    : walk_(&walk), cursor_(walk.iteration_, lendIndexBuffer()), row_(walk.heldOnly_ ? walk.heldRows_.next(0) : 0) {}

ReferenceWalk::Cursor::~Cursor() { returnIndexBuffer(cursor_.releaseBuffer()); }

bool ReferenceWalk::capFirstLevel(const DataAccessContext& context) {
    if (iteration_.levelCount() == 0) return false;
    return capUpper(0, context.getLevelSizeWithUsb(0));
}

bool ReferenceWalk::installExistenceIndex(DataAccessContext& context) {
    return iteration_.installExistenceIndex(&context.getExistenceIndex());
}

// Replaces counting through the row range by visiting only rows the context holds. It applies only
// to a plain field key without filter, outer state, path text or semantic index; otherwise it
// returns false and leaves the walk as it was.
bool ReferenceWalk::restrictToHeldRows(const DataAccessContext& context) {
    const FieldRef& ref = ref_;
    if (!ref.isFieldKey() || ref.filter() != nullptr || ref.useOuterState() || !ref.pathText().empty()) return false;
    if (ref.getTemplate() != nullptr && ref.getTemplate()->getKind() != SemanticIndexTemplate::KIND_NONE) return false;
    const std::vector<int>& lower = iteration_.lower();
    const std::vector<int>& upper = iteration_.upper();
    // Instance, occurrence, row: only the row is a range.
    if (lower.size() != 3 || lower[0] != upper[0] || lower[1] != upper[1] || upper[2] > RowMask::kMaxRow) return false;
    // Rows must start at 1 or above, because the cursor uses 0 as its end mark.
    if (lower[0] == INDEX_VALUE_LIST || lower[1] < 0 || lower[2] < 1) return false;
    // With bounds {1, 2, 1} to {1, 2, 40} and rows 3 and 7 held, the cursor delivers indices {2,
    // 3} and {2, 7} in instance 1 and is then at its end.
    heldRows_ = context.heldRows(ref.slot(), ref.name(), lower[0], lower[1]).within(lower[2], upper[2]);
    heldOnly_ = true;
    return true;
}

void ReferenceWalk::Cursor::nextInto(RtInternalIdentifier& out) {
    if (walk_->heldOnly_) {
        if (row_ == 0) throw std::runtime_error("NoSuchElement");
        const std::vector<int>& lower = walk_->iteration_.lower();
        const int indices[2] = {lower[1], row_};
        // Each part of out is written anew, since the caller may pass in the identifier of the
        // previous step.
        out.setName(walk_->ref_.name());
        out.setText(walk_->ref_.pathText());
        out.setUsb(lower[0]);
        out.assignIndices(indices, indices + 2);
        out.setSpec(SemanticIndexSpec());
        row_ = walk_->heldRows_.next(row_);
        return;
    }
    const IterationState& position = cursor_.current();
    if (!spec_) {
        const SemanticIndexTemplate* semanticTemplate = walk_->ref_.getTemplate();
        spec_.emplace(semanticTemplate != nullptr ? semanticTemplate->evaluate(walk_->state_) : SemanticIndexSpec());
    }
    assignInternalIdentifier(out, walk_->ref_.name(), position, walk_->ref_.pathText(), *spec_);
    cursor_.step();
}

// ---------------------------------------------------------------------------
// MultiReferenceIteration

MultiReferenceIteration::MultiReferenceIteration(const FieldRef& leading, const std::vector<FieldRef>& refs,
                                                 const IterationState& state)
    : state_(std::make_unique<IterationState>(state)),
      rowIteration_(std::make_unique<Iteration>(iterationOfFieldRef(leading, *state_))),
      rowCursor_(std::make_unique<IterationCursor>(*rowIteration_)),
      leadingIsFieldKey_(leading.isFieldKey()) {
    // The first row is taken at once, so the references are already set to it before next is
    // called.
    const IterationState firstRow = rowCursor_->next();
    refs_.reserve(refs.size());
    for (const FieldRef& ref : refs) refs_.emplace_back(ref, *state_);
    resetTo(firstRow.getIndices());
}

MultiReferenceIteration::MultiReferenceIteration(const MultiReferenceIteration& other)
    : state_(std::make_unique<IterationState>(*other.state_)),
      rowIteration_(copyIteration(*other.rowIteration_, other.state_.get(), state_.get())),
      rowCursor_(std::make_unique<IterationCursor>(*other.rowCursor_)),
      leadingIsFieldKey_(other.leadingIsFieldKey_),
      refs_(other.refs_),
      cursors_(other.cursors_),
      current_(other.current_),
      active_(other.active_) {
    // The copied cursors still point into the source, so each is tied to the copy's own iteration
    // at the same place in the list.
    rowCursor_->rebind(*rowIteration_);
    for (std::size_t k = 0; k < cursors_.size(); ++k) cursors_[k].rebind(refs_[k]);
}

MultiReferenceIteration& MultiReferenceIteration::operator=(const MultiReferenceIteration& other) {
    if (this != &other) {
        MultiReferenceIteration copy(other);
        std::swap(state_, copy.state_);
        std::swap(rowIteration_, copy.rowIteration_);
        std::swap(rowCursor_, copy.rowCursor_);
        std::swap(leadingIsFieldKey_, copy.leadingIsFieldKey_);
        // Swapping vectors leaves their elements where they are, so the pointers the cursors hold
        // into refs_ stay valid without rebinding.
        std::swap(refs_, copy.refs_);
        std::swap(cursors_, copy.cursors_);
        std::swap(current_, copy.current_);
        std::swap(active_, copy.active_);
    }
    return *this;
}

MultiReferenceIteration::~MultiReferenceIteration() = default;

// Fixes the leading levels of each reference to the given row and starts all of them afresh: row
// {1, 2} sets level 0 to 1 and level 1 to 2, while deeper levels keep their ranges.
void MultiReferenceIteration::resetTo(const std::vector<int>& row) {
    cursors_.clear();
    for (ReferenceIteration& ref : refs_) {
        for (std::size_t k = 0; k < row.size(); ++k) ref.setLevel(k, row[k]);
    }
    cursors_.reserve(refs_.size());
    // Made only after the levels are set, so that the cursors start at the new bounds.
    for (const ReferenceIteration& ref : refs_) cursors_.emplace_back(ref);
    current_ = 0;
}

// Exhausts all references for one row before moving to the next: two single-valued references over
// rows 1 and 2 come as A1, B1, A2, B2. Past the end it does not throw but returns an identifier
// with an empty name and no indices.
RtInternalIdentifier MultiReferenceIteration::next() {
    while (active_) {
        for (; current_ < cursors_.size(); ++current_) {
            if (cursors_[current_].hasNext()) return cursors_[current_].next();
        }
        advanceRow();
    }
    return RtInternalIdentifier(std::string(), std::vector<int>(), -2);
}

bool MultiReferenceIteration::advanceRow() {
    if (!rowCursor_->hasNext()) {
        active_ = false;
        return false;
    }
    const IterationState row = rowCursor_->next();
    resetTo(row.getIndices());
    return true;
}

// Caps the leading rows and the deeper levels of the references by what the context holds, then
// starts again from the first row. Progress made before is lost, so it belongs before the first
// next.
void MultiReferenceIteration::restrictToContext(DataAccessContext& context) {
    const std::size_t levels = rowIteration_->levelCount();
    for (std::size_t k = 0; k < levels; ++k) {
        // The row level of a field key holds rows, counted by the context's row count.
        const bool rowLevel = leadingIsFieldKey_ && k + 1 == levels;
        rowIteration_->capUpper(k, rowLevel ? context.getRowCount() : context.getLevelSizeWithUsb(k));
    }
    rowIteration_->installExistenceIndex(&context.getExistenceIndex());
    for (ReferenceIteration& ref : refs_) {
        // Starts behind the leading levels, since resetTo overwrites those for each row anyway.
        ref.capLevels(context, levels);
        ref.installExistenceIndex(context);
    }
    // The old cursor began under the former bounds and has already moved past its first row.
    rowCursor_ = std::make_unique<IterationCursor>(*rowIteration_);
    active_ = true;
    const IterationState firstRow = rowCursor_->next();
    resetTo(firstRow.getIndices());
}

}  // namespace kavrelrules_54_0
