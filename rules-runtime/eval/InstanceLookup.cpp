/*
 * Answers which occurrences an instance has, first by searching the part's map and, once a part is
 * asked often enough, from a vector indexed by instance number. find() picks the part's table,
 * drops it when the generation has moved on, counts the ask and builds the vector when due. The
 * vectors point into the owner's map, so changed() must follow every addition.
 */
#include "rules-runtime/eval/InstanceLookup.h"

namespace kavrelrules_54_0 {

namespace {

const std::set<int>* search(const InstanceLookup::Occurrences& part, int instance) {
    const auto found = part.find(instance);
    return found == part.end() ? nullptr : &found->second;
}

}  // namespace

InstanceLookup::Table& InstanceLookup::tableOf(const Occurrences& part) const {
    for (Table& table : tables_) {
        if (table.part == &part) return table;
    }
    // The parts take turns: a fifth part replaces the table filled longest ago. Generation 0 never
    // matches the counter, which starts at 1, so find() resets the rest.
    Table& table = tables_[next_];
    next_ = (next_ + 1) % kParts;
    table.part = &part;
    table.generation = 0;
    return table;
}

void InstanceLookup::build(Table& table) {
    const Occurrences& part = *table.part;
    table.built = true;
    table.byInstance.clear();
    // Numbers below zero or far above the count of instances stay with the search.
    table.dense = part.empty() || (part.begin()->first >= 0 &&
                                   static_cast<std::size_t>(part.rbegin()->first) <= 4 * part.size() + 64);
    if (!table.dense || part.empty()) return;
    table.byInstance.assign(static_cast<std::size_t>(part.rbegin()->first) + 1, nullptr);
    for (const auto& [instance, occurrences] : part) {
        table.byInstance[static_cast<std::size_t>(instance)] = &occurrences;
    }
}

const std::set<int>* InstanceLookup::find(const Occurrences& part, int instance) const {
    Table& table = tableOf(part);
    if (table.generation != generation_) {
        table.generation = generation_;
        table.asks = 0;
        table.built = false;
    }
    if (!table.built) {
        // Made once the asks since the last change reach an eighth of the instances.
        if (++table.asks * 8 < part.size() + 8) return search(part, instance);
        build(table);
    }
    if (!table.dense) return search(part, instance);
    if (instance < 0 || static_cast<std::size_t>(instance) >= table.byInstance.size()) return nullptr;
    return table.byInstance[static_cast<std::size_t>(instance)];
}

}  // namespace kavrelrules_54_0
