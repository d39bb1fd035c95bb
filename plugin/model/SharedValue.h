#pragma once

// An immutable value shared by its copies through a reference count, so
// that copying it costs no allocation: the field identifiers of a data block
// share their names and index lists this way (a declaration repeats a few
// hundred names and index pairs over many thousand fields).

#include <atomic>
#include <cstdint>
#include <utility>

namespace ravo::zal2 {

template <class T>
class SharedValue {
public:
    // No value.
    SharedValue() noexcept = default;
    explicit SharedValue(T value) : node_(new Node{std::move(value)}) {}

    SharedValue(const SharedValue& other) noexcept : node_(other.node_) { acquire(); }
    SharedValue(SharedValue&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
    SharedValue& operator=(const SharedValue& other) noexcept {
        SharedValue copy(other);
        std::swap(node_, copy.node_);
        return *this;
    }
    SharedValue& operator=(SharedValue&& other) noexcept {
        SharedValue taken(std::move(other));
        std::swap(node_, taken.node_);
        return *this;
    }
    ~SharedValue() { release(); }

    explicit operator bool() const noexcept { return node_ != nullptr; }
    // The value; only when there is one.
    const T& operator*() const noexcept { return node_->value; }
    const T* operator->() const noexcept { return &node_->value; }
    // Whether both share one value (not merely equal ones).
    bool sameAs(const SharedValue& other) const noexcept { return node_ == other.node_; }
    // Tells shared values apart while one of them is held: equal for two
    // copies of one value.
    const void* identity() const noexcept { return node_; }

private:
    struct Node {
        explicit Node(T v) : value(std::move(v)) {}
        std::atomic<std::uint32_t> references{1};
        const T value;
    };

    void acquire() const noexcept {
        if (node_ != nullptr) {
            node_->references.fetch_add(1, std::memory_order_relaxed);
        }
    }
    void release() noexcept {
        if (node_ != nullptr && node_->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete node_;
        }
        node_ = nullptr;
    }

    Node* node_ = nullptr;
};

}  // namespace ravo::zal2
