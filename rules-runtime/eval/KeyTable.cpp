/*
 * Stores keys by linear probing over a power-of-two number of cells, where key 0 marks a free
 * cell. Nothing is removed, so the first free cell ends a search.
 */
#include "rules-runtime/eval/KeyTable.h"

namespace kavrelrules_54_0 {

const std::uint32_t* KeyTable::lookup(std::uint64_t key) const noexcept {
    // An empty table has no cells, so the mask below would wrap around.
    if (used_ == 0) return nullptr;
    const std::size_t mask = cells_.size() - 1;
    for (std::size_t i = home(key);; i = (i + 1) & mask) {
        const Cell& cell = cells_[i];
        if (cell.key == key) return &cell.value;
        if (cell.key == 0) return nullptr;
    }
}

std::uint32_t& KeyTable::slotFor(std::uint64_t key) {
    // With 64 cells the 33rd key doubles the table; growing invalidates references returned
    // earlier.
    if ((used_ + 1) * 2 > cells_.size()) grow(cells_.empty() ? 64 : cells_.size() * 2);
    const std::size_t mask = cells_.size() - 1;
    std::size_t i = home(key);
    while (cells_[i].key != 0 && cells_[i].key != key) i = (i + 1) & mask;
    if (cells_[i].key == 0) {
        cells_[i].key = key;
        cells_[i].value = kNone;
        ++used_;
    }
    return cells_[i].value;
}

void KeyTable::grow(std::size_t capacity) {
    std::vector<Cell> cells(capacity);
    unsigned shift = 64;
    for (std::size_t c = capacity; c > 1; c >>= 1) --shift;
    cells.swap(cells_);
    // Must precede the rehash, since home() reads it: 64 cells give shift 58.
    shift_ = shift;
    const std::size_t mask = capacity - 1;
    for (const Cell& cell : cells) {
        if (cell.key == 0) continue;
        std::size_t i = home(cell.key);
        while (cells_[i].key != 0) i = (i + 1) & mask;
        cells_[i] = cell;
    }
}

}  // namespace kavrelrules_54_0
