#pragma once

// A per-thread reserve of reusable objects: the walks of the rule operations
// lend their scratch identifiers and index buffers from it and give them
// back when they end, so that a walk allocates only while the reserve of its
// thread fills. A walk inside a walk lends another object.

#include <new>
#include <utility>
#include <vector>

namespace kavrelrules_54_0 {

template <class T>
class ThreadReserve {
public:
    // An object of the reserve, or make() when the reserve is empty.
    template <class Make>
    static T lend(Make make) {
        std::vector<T>& items = items_();
        if (items.empty()) return make();
        T item = std::move(items.back());
        items.pop_back();
        return item;
    }

    // Keeps the object for the next lend; without room it is simply freed.
    static void giveBack(T&& item) noexcept {
        try {
            items_().push_back(std::move(item));
        } catch (const std::bad_alloc&) {
        }
    }

private:
    static std::vector<T>& items_() {
        thread_local std::vector<T> items;
        return items;
    }
};

}  // namespace kavrelrules_54_0
