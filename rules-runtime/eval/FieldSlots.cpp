#include "rules-runtime/eval/FieldSlots.h"

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace kavrelrules_54_0 {

namespace {

struct Numbering {
    std::mutex mutex;
    // The names own their text; the map's keys view it.
    std::deque<std::string> names;
    std::unordered_map<std::string_view, FieldSlot> slots;
};

Numbering& numbering() {
    // Freed with the module: a host that unloads the module and loads it
    // again keeps nothing of the earlier one.
    static Numbering instance;
    return instance;
}

}  // namespace

FieldSlot fieldSlotOf(std::string_view name) {
    Numbering& n = numbering();
    const std::lock_guard<std::mutex> lock(n.mutex);
    const auto found = n.slots.find(name);
    if (found != n.slots.end()) return found->second;
    const auto slot = static_cast<FieldSlot>(n.names.size());
    n.slots.emplace(n.names.emplace_back(name), slot);
    return slot;
}

}  // namespace kavrelrules_54_0
