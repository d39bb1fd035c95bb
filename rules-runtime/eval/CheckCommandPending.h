#pragma once

// The values of the formal check that wait to be stored into the data-access
// context until every instance number of the declaration is known. Each
// value is one small record; its indices and texts lie one after the other
// in pieces of one arena, so that a waiting value costs its bytes and a
// record of forty, and nothing of the waiting values moves while they grow.
// The names are borrowed: each must outlive the values.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kavrelrules_54_0 {

class PendingValues {
public:
    struct Value {
        const std::string* name;
        // The indices, then the given text, then the canonical text unless it is the same.
        const char* bytes;
        // The place among the values added.
        std::uint32_t order;
        int usb;
        std::uint32_t givenSize;
        std::uint32_t valueSize;
        std::uint16_t indexCount;
        bool sameText;

        std::span<const int> indices() const noexcept {
            return {reinterpret_cast<const int*>(bytes), indexCount};
        }
        std::string_view givenText() const noexcept {
            return {bytes + indexCount * sizeof(int), givenSize};
        }
        std::string_view value() const noexcept {
            return sameText ? givenText() : std::string_view(bytes + indexCount * sizeof(int) + givenSize, valueSize);
        }
    };

    // Adds a value; more than 2^32 values, 65,535 indices or a text of 4 GB
    // raise std::length_error.
    Value& add(const std::string& name, std::span<const int> indices, int usb, std::string_view givenText,
               std::string_view value) {
        if (values_.size() >= UINT32_MAX) throw std::length_error("Zu viele Werte fuer die formale Pruefung");
        if (indices.size() > UINT16_MAX || givenText.size() >= UINT32_MAX || value.size() >= UINT32_MAX)
            throw std::length_error("Ein Wert ist zu gross fuer die formale Pruefung");
        const bool same = givenText == value;
        const std::size_t indexBytes = indices.size() * sizeof(int);
        char* bytes = allocate(indexBytes + givenText.size() + (same ? 0 : value.size()));
        if (indexBytes != 0) std::memcpy(bytes, indices.data(), indexBytes);
        if (!givenText.empty()) std::memcpy(bytes + indexBytes, givenText.data(), givenText.size());
        if (!same && !value.empty()) std::memcpy(bytes + indexBytes + givenText.size(), value.data(), value.size());
        return values_.emplace_back(Value{&name, bytes, static_cast<std::uint32_t>(values_.size()), usb,
                                       static_cast<std::uint32_t>(givenText.size()),
                                       static_cast<std::uint32_t>(value.size()),
                                       static_cast<std::uint16_t>(indices.size()), same});
    }

    std::size_t size() const noexcept { return values_.size(); }
    Value& operator[](std::size_t i) noexcept { return values_[i]; }
    Value& back() noexcept { return values_.back(); }
    auto begin() noexcept { return values_.begin(); }
    auto end() noexcept { return values_.end(); }

    // Gives back every value and the room of their texts.
    void clear() noexcept {
        values_.clear();
        values_.shrink_to_fit();
        pieces_.clear();
        pieces_.shrink_to_fit();
        at_ = nullptr;
        left_ = 0;
    }

private:
    static constexpr std::size_t kPieceSize = 64 * 1024;

    // Room for size bytes, aligned for the indices.
    char* allocate(std::size_t size) {
        if (size > kPieceSize / 4) {
            // A large one gets a piece of its own; the current piece goes on.
            pieces_.push_back(std::unique_ptr<char[]>(new char[size]));
            return pieces_.back().get();
        }
        const std::size_t pad = (alignof(int) - reinterpret_cast<std::uintptr_t>(at_) % alignof(int)) % alignof(int);
        if (at_ == nullptr || pad + size > left_) {
            pieces_.push_back(std::unique_ptr<char[]>(new char[kPieceSize]));
            at_ = pieces_.back().get();
            left_ = kPieceSize;
        } else {
            at_ += pad;
            left_ -= pad;
        }
        char* bytes = at_;
        at_ += size;
        left_ -= size;
        return bytes;
    }

    std::deque<Value> values_;
    std::vector<std::unique_ptr<char[]>> pieces_;
    char* at_ = nullptr;
    std::size_t left_ = 0;
};

}  // namespace kavrelrules_54_0
