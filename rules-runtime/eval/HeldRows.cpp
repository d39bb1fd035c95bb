/*
 * Keeps, per field name, a hash table from instance and first index to a bit set of rows, and
 * answers range and successor queries on those sets. record() fills the tables; readers get a
 * field's table by slot or by name, and rowsOf() then picks the set, with one shared empty set
 * standing for a miss. The sets lie inside the table's cells, so a reference from rowsOf() holds
 * only until a later record() makes that table grow.
 */
#include "rules-runtime/eval/HeldRows.h"

#include "rules-runtime/data/RuntimeIdentifiers.h"

namespace kavrelrules_54_0 {

RowMask RowMask::within(int from, int to) const noexcept {
    RowMask out;
    if (empty()) return out;
    if (from < 1) from = 1;
    if (to > kMaxRow) to = kMaxRow;
    if (from > to) return out;
    // Each word takes its share of the range: 60..70 keeps bits 60 to 63 of word 0 and bits 0 to 6
    // of word 1.
    for (int w = 0; w < 2; ++w) {
        const int lo = w * 64;
        const int hi = lo + 63;
        if (to < lo || from > hi) continue;
        const int a = from > lo ? from - lo : 0;
        const int b = to < hi ? to - lo : 63;
        // A shift by 64 would be undefined, so a range reaching the word's last bit takes the full
        // mask.
        const std::uint64_t upper = b == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (b + 1)) - 1;
        const std::uint64_t lower = (std::uint64_t{1} << a) - 1;
        out.bits_[w] = bits_[w] & (upper & ~lower);
    }
    return out;
}

int RowMask::next(int after) const noexcept {
    int row = after < 0 ? 0 : after + 1;
    while (row <= kMaxRow) {
        const int w = row >> 6;
        const std::uint64_t rest = bits_[w] >> (row & 63);
        if (rest != 0) return row + std::countr_zero(rest);
        // Nothing is left in this word, so the search jumps to the first row of the next one.
        row = (w + 1) * 64;
    }
    return 0;
}

void HeldRows::record(const RtInternalIdentifier& id) {
    const std::vector<int>& indices = id.getIndices();
    if (indices.size() != 2 || indices[1] < 1 || indices[1] > RowMask::kMaxRow) return;
    if (lastName_ == nullptr || *lastName_ != id.getName()) {
        const auto [it, inserted] = byName_.try_emplace(id.getName());
        if (inserted) {
            const FieldSlot field = fieldSlotOf(id.getName());
            if (field >= bySlot_.size()) bySlot_.resize(std::size_t{field} + 1, nullptr);
            bySlot_[field] = &it->second;
        }
        // A remembered null for this name would now hide the new field. Adding rows to a known
        // field needs no reset, as map nodes, and so the remembered pointers, stay put.
        if (inserted && askedAny_) {
            asked_.fill(Asked());
            askedAny_ = false;
        }
        lastName_ = &it->first;
        lastRows_ = &it->second;
    }
    lastRows_->insert(key(id.getUsb(), indices[0]), indices[1]);
}

const HeldRows::FieldRows* HeldRows::fieldRows(const std::string& name) const {
    static_assert(kAskedSlots == 256, "the slot is the top byte of the hashed address");
    Asked& asked = asked_[(reinterpret_cast<std::uintptr_t>(&name) * 0x9E3779B97F4A7C15ull) >> 56];
    // The address alone is not enough: another string may since have come to live there, so the
    // text must match too.
    if (asked.name == &name && asked.text == name) return asked.rows;
    const auto byName = byName_.find(name);
    askedAny_ = true;
    asked.name = &name;
    asked.text = name;
    asked.rows = byName == byName_.end() ? nullptr : &byName->second;
    return asked.rows;
}

const RowMask& HeldRows::rowsOf(const FieldRows* field, int instance, int first) {
    static const RowMask none;
    if (field == nullptr) return none;
    const RowMask* rows = field->find(key(instance, first));
    return rows == nullptr ? none : *rows;
}

const RowMask* HeldRows::FieldRows::find(std::uint64_t key) const noexcept {
    if (used_ == 0) return nullptr;
    const std::size_t mask = cells_.size() - 1;
    // Ends at the key or at an unused cell, which exists because insert() keeps at least half the
    // cells free.
    for (std::size_t i = home(key);; i = (i + 1) & mask) {
        const Cell& cell = cells_[i];
        if (cell.rows.empty()) return nullptr;
        if (cell.key == key) return &cell.rows;
    }
}

void HeldRows::FieldRows::insert(std::uint64_t key, int row) {
    if (row < 1 || row > RowMask::kMaxRow) return;  // an empty cell would read as unused
    // Growing comes before the key is looked for: with 8 keys in 16 cells the next insert doubles
    // the table, even for a known key. The first insert makes the 16 cells.
    if ((used_ + 1) * 2 > cells_.size()) grow();
    const std::size_t mask = cells_.size() - 1;
    std::size_t i = home(key);
    while (!cells_[i].rows.empty() && cells_[i].key != key) i = (i + 1) & mask;
    Cell& cell = cells_[i];
    if (cell.rows.empty()) {
        cell.key = key;
        ++used_;
    }
    cell.rows.insert(row);
}

void HeldRows::FieldRows::grow() {
    const std::size_t capacity = cells_.empty() ? 16 : cells_.size() * 2;
    std::vector<Cell> cells(capacity);
    cells.swap(cells_);
    // home() keeps the top bits of the product: 16 cells give a shift of 60 and so places 0 to 15.
    // The capacity must stay a power of two.
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(capacity));
    const std::size_t mask = capacity - 1;
    for (const Cell& cell : cells) {
        if (cell.rows.empty()) continue;
        std::size_t i = home(cell.key);
        while (!cells_[i].rows.empty()) i = (i + 1) & mask;
        cells_[i] = cell;
    }
}

}  // namespace kavrelrules_54_0
