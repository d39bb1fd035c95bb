#pragma once

// The print engine's reference-counted base of every object it creates by
// name (print classes, conditions, attendants, data fields, services) and the
// intrusive pointer that holds such objects. An object starts with no
// reference; the first pointer that takes it holds it, and the last one that
// lets go destroys it through the virtual destructor. An object that lives on
// the stack and is never handed to a pointer is never destroyed by one.

#include <atomic>
#include <cstddef>
#include <ostream>
#include <utility>

namespace ravo::print2 {

class BaseObject {
public:
    virtual ~BaseObject() = default;  // 0
    // 1: writes a short description of the object (its type) for diagnostics.
    virtual void dump(std::ostream& out) const;

    void addReference() const noexcept { references_.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference and destroys the object when it was the last.
    void releaseReference() const noexcept {
        if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete this;
        }
    }
    [[nodiscard]] int referenceCount() const noexcept { return references_.load(std::memory_order_relaxed); }

protected:
    BaseObject() = default;
    // A copy is a new object: it starts without references.
    BaseObject(const BaseObject&) : references_(0) {}
    BaseObject& operator=(const BaseObject&) { return *this; }

private:
    mutable std::atomic<int> references_{0};
};

template <typename T>
class BaseIntrusivePtr {
public:
    BaseIntrusivePtr() noexcept = default;
    BaseIntrusivePtr(std::nullptr_t) noexcept {}
    explicit BaseIntrusivePtr(T* object) noexcept : object_(object) { acquire(); }
    BaseIntrusivePtr(const BaseIntrusivePtr& other) noexcept : object_(other.object_) { acquire(); }
    BaseIntrusivePtr(BaseIntrusivePtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <typename U>
    BaseIntrusivePtr(const BaseIntrusivePtr<U>& other) noexcept : object_(other.get()) {
        acquire();
    }
    ~BaseIntrusivePtr() { releaseHeld(); }

    BaseIntrusivePtr& operator=(const BaseIntrusivePtr& other) noexcept {
        BaseIntrusivePtr(other).swap(*this);
        return *this;
    }
    BaseIntrusivePtr& operator=(BaseIntrusivePtr&& other) noexcept {
        BaseIntrusivePtr(std::move(other)).swap(*this);
        return *this;
    }

    void reset(T* object = nullptr) noexcept { BaseIntrusivePtr(object).swap(*this); }
    void swap(BaseIntrusivePtr& other) noexcept { std::swap(object_, other.object_); }

    [[nodiscard]] T* get() const noexcept { return object_; }
    T* operator->() const noexcept { return object_; }
    T& operator*() const noexcept { return *object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }

private:
    void acquire() noexcept {
        if (object_ != nullptr) object_->addReference();
    }
    void releaseHeld() noexcept {
        if (object_ != nullptr) object_->releaseReference();
    }

    T* object_ = nullptr;
};

template <typename T, typename U>
bool operator==(const BaseIntrusivePtr<T>& a, const BaseIntrusivePtr<U>& b) noexcept {
    return a.get() == b.get();
}

// The held object as a T when it is one (a checked conversion), else null.
template <typename T, typename U>
BaseIntrusivePtr<T> dynamicPointerCast(const BaseIntrusivePtr<U>& from) noexcept {
    return BaseIntrusivePtr<T>(dynamic_cast<T*>(from.get()));
}

}  // namespace ravo::print2
