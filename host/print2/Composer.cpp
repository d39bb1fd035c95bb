#include "Composer.h"

#include <algorithm>
#include <string>
#include <utility>

#include "EngineFailure.h"

namespace ravo::print2::detail {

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
}

void Composer::startNewPageIfUsed() {
    flushKept();
    if (!pages_.empty() && used_) newPage();
}

void Composer::place(RowBox&& row) {
    const bool keep = row.keepWithNext;
    if (keep || !kept_.empty()) {
        kept_.push_back(std::move(row));
        if (!keep) flushKept();
        return;
    }
    // A row alone is placed as flushKept() would place it, without passing through the rows kept.
    ensurePage();
    const double first = used_ ? row.before : 0.0;
    if (used_ && cursor_ + first + row.height > bottom_ && row.height <= bottom_ - top_) newPage();
    emit(std::move(row));
    giveBack(row.ops);
    giveBack(row.absolute);
}

void Composer::placeAbsolute(std::vector<DrawOp> ops) {
    ensurePage();
    for (auto& op : ops) pages_.back().ops.push_back(std::move(op));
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
    cursor_ = top_;
    used_ = false;
}

void Composer::flushKept() {
    if (kept_.empty()) return;
    ensurePage();
    double total = 0.0;
    for (std::size_t i = 0; i < kept_.size(); ++i) total += kept_[i].height + (i == 0 ? 0.0 : kept_[i].before);
    const double first = used_ ? kept_.front().before : 0.0;
    if (used_ && cursor_ + first + total > bottom_ && total <= bottom_ - top_) newPage();
    for (auto& row : kept_) {
        emit(std::move(row));
        giveBack(row.ops);
        giveBack(row.absolute);
    }
    kept_.clear();
}

double Composer::xShift() const {
    // Odd pages carry the binding margin.
    return pages_.size() % 2 == 1 ? duplex_ : 0.0;
}

void Composer::emit(RowBox&& row) {
    ensurePage();
    for (;;) {
        const double before = used_ ? row.before : 0.0;
        if (cursor_ + before + row.height <= bottom_ + 1e-6) {
            put(row, cursor_ + before);
            cursor_ += before + row.height + row.after;
            used_ = true;
            return;
        }
        if (used_) {
            newPage();
            continue;
        }
        // Taller than the whole area: split the row between its lines.
        const double cut = bottom_ - cursor_;
        RowBox top;
        RowBox rest;
        rest.after = row.after;
        for (auto& op : row.ops) {
            if (opBottom(op) <= cut + 1e-6) {
                top.ops.push_back(std::move(op));
            } else if (auto* r = std::get_if<RectOp>(&op); r != nullptr && r->y < cut) {
                RectOp upper = *r;
                upper.h = cut - r->y;
                top.ops.emplace_back(upper);
                r->h -= cut - r->y;
                r->y = 0.0;
                rest.ops.push_back(std::move(op));
            } else {
                const double start = std::holds_alternative<TextOp>(op) ? std::get<TextOp>(op).y : cut;
                const double move = std::min(cut, std::max(0.0, start));
                shift(op, 0.0, -move);
                rest.ops.push_back(std::move(op));
            }
        }
        top.absolute = std::move(row.absolute);
        put(top, cursor_);
        rest.height = std::max(0.0, row.height - cut);
        for (const auto& op : rest.ops) rest.height = std::max(rest.height, opBottom(op));
        newPage();
        row = std::move(rest);
    }
}

void Composer::put(RowBox& row, double y) {
    const double dx = xShift();
    for (auto& op : row.ops) {
        shift(op, dx, y);
        pages_.back().ops.push_back(std::move(op));
    }
    for (auto& op : row.absolute) pages_.back().ops.push_back(std::move(op));
}

}  // namespace ravo::print2::detail
