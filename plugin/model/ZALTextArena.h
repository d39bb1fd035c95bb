#pragma once

// Texts kept one after another in large pieces of memory, so that the many
// short values of a data block cost their bytes rather than an allocation
// and a text object each. A text stays where it was put while the arena
// lives, however many are added after it.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace ravo::zal2 {

class ZALTextArena {
public:
    ZALTextArena() = default;
    ZALTextArena(const ZALTextArena&) = delete;
    ZALTextArena& operator=(const ZALTextArena&) = delete;
    ZALTextArena(ZALTextArena&& other) noexcept
        : pieces_(std::move(other.pieces_)),
          free_(std::exchange(other.free_, nullptr)),
          room_(std::exchange(other.room_, 0)),
          next_(std::exchange(other.next_, kFirstPiece)) {}
    ZALTextArena& operator=(ZALTextArena&& other) noexcept {
        pieces_ = std::move(other.pieces_);
        free_ = std::exchange(other.free_, nullptr);
        room_ = std::exchange(other.room_, 0);
        next_ = std::exchange(other.next_, kFirstPiece);
        return *this;
    }

    // A copy of the text in the arena, writable in place up to its length;
    // null for the empty text, which takes no room.
    char* add(std::string_view text) {
        if (text.empty()) return nullptr;
        char* place = nullptr;
        if (text.size() > kPiece / 4) {
            // A long text takes a piece of its own; the current one stays.
            pieces_.push_back(std::make_unique_for_overwrite<char[]>(text.size()));
            place = pieces_.back().get();
        } else {
            if (text.size() > room_) {
                // Pieces grow from small to large, so that a map of a few
                // values stays small.
                next_ = std::max(next_, text.size());
                pieces_.push_back(std::make_unique_for_overwrite<char[]>(next_));
                free_ = pieces_.back().get();
                room_ = next_;
                next_ = std::min(next_ * 2, kPiece);
            }
            place = free_;
            free_ += text.size();
            room_ -= text.size();
        }
        std::memcpy(place, text.data(), text.size());
        return place;
    }

    void clear() noexcept {
        pieces_.clear();
        free_ = nullptr;
        room_ = 0;
        next_ = kFirstPiece;
    }

private:
    static constexpr std::size_t kFirstPiece = 256;
    static constexpr std::size_t kPiece = std::size_t{1} << 16;

    std::vector<std::unique_ptr<char[]>> pieces_;
    char* free_ = nullptr;
    std::size_t room_ = 0;
    std::size_t next_ = kFirstPiece;  // the size of the next small piece
};

}  // namespace ravo::zal2
