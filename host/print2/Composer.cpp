#include "Composer.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>

#include "EngineFailure.h"

namespace ravo::print2::detail {

namespace {

// The highest point an operation draws.
double opTop(const DrawOp& op) {
    if (const auto* t = std::get_if<TextOp>(&op)) return t->y;
    if (const auto* r = std::get_if<RectOp>(&op)) return r->y;
    const auto& l = std::get<LineOp>(op);
    return std::min(l.y1, l.y2);
}

}  // namespace

double opBottom(const DrawOp& op) {
    if (const auto* t = std::get_if<TextOp>(&op)) return t->y + t->height;
    if (const auto* r = std::get_if<RectOp>(&op)) return r->y + r->h;
    const auto& l = std::get<LineOp>(op);
    return std::max(l.y1, l.y2);
}

void shift(DrawOp& op, double dx, double dy) {
    if (auto* t = std::get_if<TextOp>(&op)) {
        t->x += dx;
        t->y += dy;
    } else if (auto* r = std::get_if<RectOp>(&op)) {
        r->x += dx;
        r->y += dy;
    } else {
        auto& l = std::get<LineOp>(op);
        l.x1 += dx;
        l.x2 += dx;
        l.y1 += dy;
        l.y2 += dy;
    }
}

void Composer::setArea(double top, double bottom, double left, double right, double duplex) {
    top_ = top;
    bottom_ = kPageHeight - bottom;
    left_ = left;
    right_ = right;
    duplex_ = duplex;
    if (bottom_ - top_ < 10.0 || kPageWidth - left_ - right_ - duplex_ < 10.0) {
        fail("Laufdatenbereich ist zu klein", 0);
    }
    firstTop_ = furtherTop_ = cursor_ = top_;
}

void Composer::setTops(double first, double further) {
    for (const double top : {first, further}) {
        if (bottom_ - top < 10.0) {
            fail("Kopfbereich reicht bis " + std::to_string(static_cast<int>(top)) +
                     " mm herab, zu tief fuer den Laufdatenbereich", 0);
        }
    }
    firstTop_ = first;
    furtherTop_ = further;
    if (pages_.empty()) top_ = cursor_ = first;
}

void Composer::startNewPageIfUsed() {
    flushKept();
    if (!pages_.empty() && hasRows()) newPage();
}

void Composer::beginBlock() { blocks_.push_back(++blockCount_); }

void Composer::endBlock() {
    if (blocks_.empty()) return;
    keepLastRowWithBlock(blocks_.back());
    blocks_.pop_back();
}

void Composer::beginScope() {
    Scope& scope = scopes_.emplace_back();
    scope.after = rowsPlaced_;
}

void Composer::endScope() {
    if (scopes_.empty()) return;
    Scope& scope = scopes_.back();
    if (scope.keep) {
        // The rows held back are placed while the scope is open: a page they go on over gets its continuation.
        scope.keep = false;
        --keepingScopes_;
        if (keepingScopes_ == 0 && groups_ == 0 && !kept_.empty() && !kept_.back().keepWithNext) flushKept();
    }
    if (!scope.continuation.empty() || !scope.heading.empty()) --continuedScopes_;
    scopes_.pop_back();
}

void Composer::keepScopeTogether() {
    if (scopes_.empty() || scopes_.back().keep) return;
    scopes_.back().keep = true;
    ++keepingScopes_;
}

void Composer::addContinuation(RowBox&& row, bool heading, bool enclosing) {
    if (scopes_.size() < (enclosing ? 2U : 1U)) return;
    Scope& scope = scopes_[scopes_.size() - (enclosing ? 2U : 1U)];
    if (scope.continuation.empty() && scope.heading.empty()) ++continuedScopes_;
    row.number = 0;
    row.keepWithNext = false;
    (heading ? scope.heading : scope.continuation).push_back(std::move(row));
    if (heading) {
        scope.chain = chainOf(scope.heading);
        if (headingDepth_ > 0) heldChain_ = scope.chain;
    }
}

std::uint32_t Composer::chainOf(const std::vector<RowBox>& rows) {
    std::string key;
    for (const RowBox& row : rows) {
        for (const DrawOp& op : row.ops) {
            if (const auto* t = std::get_if<TextOp>(&op)) key += t->text + '\n';
        }
        key += '\f';
    }
    const auto [known, added] = chains_.try_emplace(std::move(key), static_cast<std::uint32_t>(chains_.size() + 2));
    return known->second;
}

void Composer::beginHeading() {
    beginScope();
    if (headingDepth_++ == 0) heldChain_ = 1;
}

void Composer::endHeading() {
    if (headingDepth_ == 0) return;
    endScope();
    if (--headingDepth_ > 0) return;
    std::vector<RowBox> rows = std::move(heldHeading_);
    heldHeading_.clear();
    // The heading the reader sees last: of the rows held back to be kept with the next, or placed.
    std::uint32_t seen = currentChain_;
    for (auto row = kept_.rbegin(); row != kept_.rend(); ++row) {
        if (row->heading != 0) {
            seen = row->heading;
            break;
        }
    }
    const bool repeats = heldChain_ > 1 && heldChain_ == seen;
    if (!rows.empty()) rows.front().opensHeading = true;
    for (RowBox& row : rows) {
        if (repeats) {
            giveBack(row.ops);
            giveBack(row.absolute);
            continue;
        }
        row.heading = heldChain_;
        place(std::move(row));
    }
}

void Composer::beginGroup() { ++groups_; }

void Composer::endGroup() {
    if (groups_ == 0 || --groups_ > 0) return;
    // Rows that wait for a row to come (a heading without a field of its own), or for the end of a scope that
    // keeps its rows together, are placed with those.
    if (keepingScopes_ > 0 || kept_.empty() || kept_.back().keepWithNext) return;
    flushGroup();
}

double Composer::continuationHeight() const {
    double height = 0.0;
    bool first = true;
    const auto add = [&](const std::vector<RowBox>& rows) {
        for (const RowBox& row : rows) {
            height += (first ? 0.0 : row.before) + row.height + row.after;
            first = false;
        }
    };
    const Scope* innermost = nullptr;
    for (const Scope& scope : scopes_) {
        if (scope.begun && !scope.heading.empty()) innermost = &scope;
    }
    if (innermost != nullptr) add(innermost->heading);
    for (const Scope& scope : scopes_) {
        if (scope.begun) add(scope.continuation);
    }
    return height;
}

void Composer::flushGroup() {
    ensurePage();
    // The group's fields: a row and the rows kept with it count as one.
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        if (!kept_[i].keepWithNext || i + 1 == kept_.size()) ends.push_back(i + 1);
    }
    // The room of the rows from `from` to `to` placed one after another at the cursor, and on a page of their own.
    const auto fits = [&](std::size_t from, std::size_t to) {
        return cursor_ + (used_ ? kept_[from].before : 0.0) + keptRoom(from, to) <= bottom_ + 1e-6;
    };
    const double continued = continuationHeight();
    const double pageRoom = bottom_ - furtherTop_ - continued;
    const auto fitsAPage = [&](std::size_t from, std::size_t to) {
        return (continued > 0.0 ? kept_[from].before : 0.0) + keptRoom(from, to) <= pageRoom + 1e-6;
    };
    const auto emitRows = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) emitAndGiveBack(kept_[i]);
    };
    const std::size_t all = kept_.size();
    const std::size_t count = ends.size();
    if (fits(0, all) || (hasRows() && fitsAPage(0, all))) {
        // Here where it fits, else whole on the next page.
        if (!fits(0, all)) newPage();
        emitRows(0, all);
        kept_.clear();
        return;
    }
    // Taller than a page: a break leaves at least two fields on each side.
    std::size_t from = 0;
    std::size_t page = pages_.size();
    int here = 0;  // the group's fields on the page so far
    for (std::size_t field = 0; field < count; ++field) {
        const std::size_t to = ends[field];
        bool next = false;
        if (hasRows()) {
            // A field that does not fit goes whole to the next page where it fits one; the first goes with the
            // second, and the last but one with the last where that one would stand alone.
            next = (!fits(from, to) && fitsAPage(from, to)) ||
                   (field == 0 && count >= 2 && !fits(from, ends[1]) && fitsAPage(from, ends[1])) ||
                   (field + 2 == count && here >= 2 && !fits(from, all) && fitsAPage(from, all));
        }
        if (next) newPage();
        if (pages_.size() != page) {
            page = pages_.size();
            here = 0;
        }
        emitRows(from, to);
        if (pages_.size() != page) {
            page = pages_.size();
            here = 0;
        }
        ++here;
        from = to;
    }
    kept_.clear();
}

double Composer::putChain(const Chain& chain, double y, std::vector<DrawOp>& ops) const {
    const double dx = xShift();
    bool first = true;
    for (const RowBox& row : chain.rows) {
        const double before = first ? 0.0 : row.before;
        for (DrawOp op : row.ops) {
            shift(op, dx, y + before);
            ops.push_back(std::move(op));
        }
        y += before + row.height + row.after;
        first = false;
    }
    return y;
}

void Composer::placeContinuations() {
    pageTop_ = PageTop{};
    pageTop_.cursor = cursor_;
    currentChain_ = 0;
    if (continuedScopes_ == 0 || continuing_) return;
    continuing_ = true;
    // The headings first: the innermost scope's name those around it.
    for (const Scope& scope : scopes_) {
        if (scope.begun && !scope.heading.empty()) {
            pageTop_.chains.push_back({scope.firstRow, scope.heading, scope.chain});
        }
    }
    const auto placeAll = [&](const std::vector<RowBox>& rows) {
        for (const RowBox& row : rows) {
            RowBox copy = row;
            copy.block = blocks_.empty() ? 0 : blocks_.back();
            const double before = used_ ? copy.before : 0.0;
            put(copy, cursor_ + before);
            cursor_ += before + copy.height + copy.after;
            used_ = true;
        }
    };
    if (!pageTop_.chains.empty()) {
        pageTop_.chainFirstRow = pageTop_.chains.back().firstRow;
        currentChain_ = pageTop_.chains.back().chain;
        placeAll(pageTop_.chains.back().rows);
    }
    for (const Scope& scope : scopes_) {
        if (!scope.begun || scope.continuation.empty()) continue;
        pageTop_.own = true;
        placeAll(scope.continuation);
    }
    pageTop_.ops = pages_.back().ops.size();
    pageTop_.cursor = cursor_;
    continuing_ = false;
}

void Composer::keepLastRowWithBlock(int block) {
    // The block's last row (with the rows kept with it) is all its page holds, and the page before ends with
    // a row of the same block: that row and the rows kept with it move over, unless they are all that page has.
    // Rows held back wait for the row they are kept with; the block's last row is not placed yet.
    // On the page they move to they stand below the headings continued at its top; where they hold the first
    // row of the scope those headings name, the scope begins on that page, and the headings of the scope around
    // it take their place.
    if (!kept_.empty() || pages_.size() < 2 || pageTop_.own) return;
    const Placed last = lastOnPage_;
    const Placed before = lastOnPreviousPage_;
    if (!last.valid || !before.valid || !last.movable || !before.movable || last.rows != rowsOnPage_) return;
    if (last.block != block || before.block != block || before.rows >= rowsOnPreviousPage_) return;
    Page& previous = pages_[pages_.size() - 2];
    Page& current = pages_.back();
    if (before.endOp != previous.ops.size() || last.firstOp != pageTop_.ops || last.endOp != current.ops.size()) {
        return;
    }
    const Chain* chain = nullptr;  // the headings to place anew, null: those at the top stay
    bool replace = false;
    if (pageTop_.chainFirstRow != 0 && before.firstNumber <= pageTop_.chainFirstRow) {
        replace = true;
        for (auto c = pageTop_.chains.rbegin(); c != pageTop_.chains.rend(); ++c) {
            if (c->firstRow < before.firstNumber) {
                chain = &*c;
                break;
            }
        }
    }
    std::vector<DrawOp> moved;
    moved.reserve(previous.ops.size() - before.firstOp + current.ops.size());
    double y = pageTop_.cursor;
    if (replace) {
        y = chain != nullptr ? putChain(*chain, top_, moved) : top_;
    } else {
        for (std::size_t i = 0; i < pageTop_.ops; ++i) moved.push_back(current.ops[i]);
    }
    const bool below = y > top_ + 1e-9;  // rows of headings stand above the moved ones
    const double beforeAt = y + (below ? before.before : 0.0);
    const double lastAt = beforeAt + (before.bottom - before.y) + before.after + last.before;
    const double lastHeight = last.bottom - last.y;
    if (lastAt + lastHeight > bottom_ + 1e-6) return;
    // Both rows move in one pass: the one before below the headings at the top, the last below it.
    const double dx = xShift() - (pages_.size() % 2 == 0 ? duplex_ : 0.0);
    const std::size_t headingOps = moved.size();
    for (std::size_t i = before.firstOp; i < previous.ops.size(); ++i) {
        shift(previous.ops[i], dx, beforeAt - before.y);
        moved.push_back(std::move(previous.ops[i]));
    }
    previous.ops.resize(before.firstOp);
    current.variables = current.variables || previous.variables;
    for (std::size_t i = pageTop_.ops; i < current.ops.size(); ++i) {
        shift(current.ops[i], 0.0, lastAt - last.y);
        moved.push_back(std::move(current.ops[i]));
    }
    current.ops = std::move(moved);
    cursor_ = lastAt + lastHeight + last.after;
    rowsOnPage_ += before.rows;
    rowsOnPreviousPage_ -= before.rows;
    lastOnPreviousPage_.valid = false;
    if (replace) {
        pageTop_.ops = headingOps;
        pageTop_.chainFirstRow = chain != nullptr ? chain->firstRow : 0;
        pageTop_.cursor = y;
    }
    lastOnPage_.firstOp = headingOps;
    lastOnPage_.firstNumber = before.firstNumber;
    lastOnPage_.endOp = current.ops.size();
    lastOnPage_.y = beforeAt;
    lastOnPage_.bottom = lastAt + lastHeight;
}

void Composer::place(RowBox&& row) {
    if (headingDepth_ > 0) {
        heldHeading_.push_back(std::move(row));
        return;
    }
    row.block = blocks_.empty() ? 0 : blocks_.back();
    row.number = ++rowsPlaced_;
    const bool keep = row.keepWithNext || keepingScopes_ > 0 || groups_ > 0;
    if (keep || !kept_.empty()) {
        kept_.push_back(std::move(row));
        if (!keep) flushKept();
        return;
    }
    // A row alone is placed as flushKept() would place it, without passing through the rows kept.
    ensurePage();
    const double first = used_ ? row.before : 0.0;
    if (hasRows() && cursor_ + first + row.height > bottom_ && row.height <= bottom_ - top_) newPage();
    emitAndGiveBack(row);
}

void Composer::placeAbsolute(std::vector<DrawOp> ops, bool variables) {
    ensurePage();
    for (auto& op : ops) pages_.back().ops.push_back(std::move(op));
    if (variables) pages_.back().variables = true;
    giveBack(ops);
}

std::vector<DrawOp> Composer::takeOps() {
    if (spareOps_.empty()) return {};
    std::vector<DrawOp> ops = std::move(spareOps_.back());
    spareOps_.pop_back();
    return ops;
}

void Composer::giveBack(std::vector<DrawOp>& ops) {
    constexpr std::size_t kSpareLists = 8;
    if (ops.capacity() == 0 || spareOps_.size() >= kSpareLists) return;
    ops.clear();
    spareOps_.push_back(std::move(ops));
}

std::vector<Page> Composer::finish() {
    flushKept();
    ensurePage();
    return std::move(pages_);
}

void Composer::ensurePage() {
    if (pages_.empty()) newPage();
}

void Composer::newPage() {
    if (static_cast<int>(pages_.size()) >= kMaxPages) {
        fail("mehr als " + std::to_string(kMaxPages) + " Seiten", 0);
    }
    // Pages of one declaration carry much the same: each takes the room the fullest page before took.
    if (!pages_.empty()) opsPerPage_ = std::max(opsPerPage_, pages_.back().ops.size());
    pages_.emplace_back();
    pages_.back().ops.reserve(opsPerPage_);
    top_ = pages_.size() == 1 ? firstTop_ : furtherTop_;
    cursor_ = top_;
    used_ = false;
    drawnRows_ = false;
    rowsOnPreviousPage_ = rowsOnPage_;
    lastOnPreviousPage_ = lastOnPage_;
    rowsOnPage_ = 0;
    lastOnPage_ = Placed{};
    lastKeptWithNext_ = false;
    placeContinuations();
}

void Composer::flushKept() {
    if (kept_.empty()) return;
    ensurePage();
    const double total = keptRoom(0, kept_.size());
    // Rows kept together that do not fit start on a new page, where they break the fewest times.
    const double first = used_ ? kept_.front().before : 0.0;
    if (hasRows() && cursor_ + first + total > bottom_) newPage();
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        RowBox& row = kept_[i];
        // Rows held back together stay together where a block's last row takes the rows before it along.
        if (i + 1 < kept_.size()) row.keepWithNext = true;
        emitAndGiveBack(row);
    }
    kept_.clear();
}

double Composer::keptRoom(std::size_t from, std::size_t to) const {
    double total = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        total += kept_[i].height + (i == from ? 0.0 : kept_[i].before) + (i + 1 < to ? kept_[i].after : 0.0);
    }
    return total;
}

void Composer::emitAndGiveBack(RowBox& row) {
    emit(std::move(row));
    giveBack(row.ops);
    giveBack(row.absolute);
}

double Composer::xShift() const {
    // Odd pages carry the binding margin.
    return pages_.size() % 2 == 1 ? duplex_ : 0.0;
}

void Composer::emit(RowBox&& row) {
    ensurePage();
    // A heading placed after a page began with the same chain at its top, with nothing between, is not drawn.
    if (row.heading != 0) {
        if (row.opensHeading) skippingHeading_ = row.heading > 1 && row.heading == currentChain_;
        if (skippingHeading_) return;
    }
    for (;;) {
        const double before = used_ ? row.before : 0.0;
        if (cursor_ + before + row.height <= bottom_ + 1e-6) {
            put(row, cursor_ + before);
            cursor_ += before + row.height + row.after;
            used_ = true;
            return;
        }
        // A row that fits a page goes to the next; one taller than a page is split where it stands, unless
        // the page has too little room left for a part of it.
        constexpr double kLeastPart = 12.0;
        if (hasRows() && (row.height <= bottom_ - top_ || bottom_ - cursor_ - before < kLeastPart)) {
            newPage();
            continue;
        }
        split(row);
        return;
    }
}

void Composer::split(RowBox& row) {
    std::vector<DrawOp>& ops = row.ops;
    // The operations in the order of their tops: a page's part takes them from where the page before stopped.
    std::vector<std::size_t> order(ops.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return opTop(ops[a]) < opTop(ops[b]); });
    double end = row.height;
    for (const DrawOp& op : ops) end = std::max(end, opBottom(op));
    std::size_t next = 0;
    double offset = 0.0;  // where the part of this page begins in the row
    std::vector<std::size_t> goingOn;  // begun above the part, going on into it
    std::vector<std::size_t> left;
    std::vector<std::pair<std::size_t, bool>> here;  // the part's operations, each whole or clipped at its end
    bool first = true;
    for (;;) {
        const double before = used_ ? row.before : 0.0;
        const bool last = cursor_ + before + (end - offset) <= bottom_ + 1e-6;
        const double limit = last ? end : offset + (bottom_ - cursor_ - before);
        // The next part begins at the top of the highest operation left, at most where this page ends: a line
        // cut by the page's end starts the next page whole, and the lines below it keep their distances.
        double resume = limit;
        here.clear();
        left.clear();
        const auto take = [&](std::size_t i) {
            const DrawOp& op = ops[i];
            if (last || opBottom(op) <= limit + 1e-6) {
                here.emplace_back(i, false);
                return;
            }
            if (const auto* r = std::get_if<RectOp>(&op); r != nullptr && r->y < limit) {
                here.emplace_back(i, true);  // a box going on: its part down to the page's end
            } else {
                resume = std::min(resume, opTop(op));
            }
            left.push_back(i);
        };
        for (const std::size_t i : goingOn) take(i);
        while (next < order.size() && (last || opTop(ops[order[next]]) <= limit)) take(order[next++]);
        // A line taller than the page is cut rather than carried over without end.
        if (resume <= offset + 1e-6) resume = limit;
        // In the order the row draws them, so what is filled stays beneath what is written on it.
        std::sort(here.begin(), here.end());
        RowBox part;
        part.number = row.number;
        part.heading = row.heading;
        part.variables = row.variables;
        part.block = row.block;
        part.ops.reserve(here.size());
        for (const auto& [i, clipped] : here) {
            DrawOp op = clipped ? ops[i] : std::move(ops[i]);
            if (auto* r = std::get_if<RectOp>(&op); r != nullptr && r->y < offset) {
                r->h -= offset - r->y;  // a box begun on a page before
                r->y = offset;
            }
            if (clipped) {
                auto& r = std::get<RectOp>(op);
                r.h = limit - r.y;
            }
            shift(op, 0.0, -offset);
            part.ops.push_back(std::move(op));
        }
        if (last) {
            part.height = end - offset;
            part.after = row.after;
            put(part, cursor_ + before);
            cursor_ += before + part.height + part.after;
            used_ = true;
            return;
        }
        if (first) part.absolute = std::move(row.absolute);
        first = false;
        cursor_ += before;
        part.height = limit - offset;
        splitting_ = true;
        put(part, cursor_);
        splitting_ = false;
        offset = resume;
        goingOn.swap(left);
        newPage();
    }
}

void Composer::put(RowBox& row, double y) {
    const double dx = xShift();
    const bool draws = !row.ops.empty() || !row.absolute.empty();
    std::vector<DrawOp>& ops = pages_.back().ops;
    Placed placed;
    placed.valid = true;
    placed.movable = !splitting_ && row.absolute.empty() && !row.ops.empty();
    placed.block = row.block;
    placed.firstNumber = row.number;
    placed.firstOp = ops.size();
    placed.y = y;
    placed.bottom = y + row.height;
    placed.after = row.after;
    placed.before = row.before;
    // The rows kept with this one move with it.
    if (lastKeptWithNext_ && lastOnPage_.valid) {
        placed.movable = placed.movable && lastOnPage_.movable;
        placed.rows += lastOnPage_.rows;
        placed.firstNumber = lastOnPage_.firstNumber;
        placed.firstOp = lastOnPage_.firstOp;
        placed.y = lastOnPage_.y;
    }
    for (auto& op : row.ops) {
        shift(op, dx, y);
        ops.push_back(std::move(op));
    }
    placed.endOp = ops.size();
    for (auto& op : row.absolute) ops.push_back(std::move(op));
    if (row.variables) pages_.back().variables = true;
    // A continuation row is no row of the page's own: the rows below it are its first.
    if (row.number == 0) {
        lastKeptWithNext_ = false;
        return;
    }
    lastOnPage_ = placed;
    lastKeptWithNext_ = row.keepWithNext;
    if (row.heading != 0) currentChain_ = row.heading;
    ++rowsOnPage_;
    // A row that draws nothing (a spacer) does not make the page one that holds rows.
    drawnRows_ = drawnRows_ || draws;
    // A scope opened before a row was placed is begun with it, and so is every scope around it.
    for (auto scope = scopes_.rbegin(); scope != scopes_.rend() && !scope->begun; ++scope) {
        scope->begun = row.number > scope->after;
        if (scope->begun) scope->firstRow = row.number;
    }
}

}  // namespace ravo::print2::detail
