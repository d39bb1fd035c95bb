/*
 * Keeps elements in separately allocated blocks of raw bytes and a count of how many are alive, so
 * that exactly the slots below the count hold constructed objects. Adding constructs an element in
 * the next free slot, and reading turns an index into a block and an offset. Iterators go through
 * the same indexing. Since the blocks know nothing of their elements, destruction and move
 * assignment both rely on clear() to end the elements before their storage goes.
 */
#pragma once

// A sequence that grows at its end in blocks of a fixed number of elements
// that never move: what is added stays where it is (references to it stay
// valid) until the list is cleared or goes, and adding costs one allocation
// for every kBlock elements. Read like a deque: size, indexing, at, front,
// back and random-access iteration.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace ravo::host {

template <typename T>
class BlockList {
public:
    static constexpr std::size_t kBlock = 64;

    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;

    // Holds the list and an index, not an address, so adding elements leaves it usable; an end
    // iterator taken earlier then stands at the first element added since.
    template <typename List, typename Value>
    class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = Value*;
        using reference = Value&;

        Iterator() = default;
        Iterator(List* list, std::size_t index) : list_(list), index_(index) {}
        // An iterator converts to its const form.
        operator Iterator<const BlockList, const T>() const { return {list_, index_}; }

        reference operator*() const { return (*list_)[index_]; }
        pointer operator->() const { return &(*list_)[index_]; }
        reference operator[](difference_type n) const { return (*list_)[index_ + n]; }
        Iterator& operator++() { return ++index_, *this; }
        Iterator operator++(int) { return Iterator(list_, index_++); }
        Iterator& operator--() { return --index_, *this; }
        Iterator operator--(int) { return Iterator(list_, index_--); }
        Iterator& operator+=(difference_type n) { return index_ += n, *this; }
        Iterator& operator-=(difference_type n) { return index_ -= n, *this; }
        friend Iterator operator+(Iterator i, difference_type n) { return i += n; }
        friend Iterator operator+(difference_type n, Iterator i) { return i += n; }
        friend Iterator operator-(Iterator i, difference_type n) { return i -= n; }
        // Both indexes are made signed first, so that a distance backwards is negative: 2 minus 5
        // gives -3.
        friend difference_type operator-(const Iterator& a, const Iterator& b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        // Comparisons look at the index alone, so both iterators must belong to the same list.
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }
        friend bool operator!=(const Iterator& a, const Iterator& b) { return a.index_ != b.index_; }
        friend bool operator<(const Iterator& a, const Iterator& b) { return a.index_ < b.index_; }
        friend bool operator>(const Iterator& a, const Iterator& b) { return a.index_ > b.index_; }
        friend bool operator<=(const Iterator& a, const Iterator& b) { return a.index_ <= b.index_; }
        friend bool operator>=(const Iterator& a, const Iterator& b) { return a.index_ >= b.index_; }

    private:
        List* list_ = nullptr;
        std::size_t index_ = 0;
    };
    using iterator = Iterator<BlockList, T>;
    using const_iterator = Iterator<const BlockList, const T>;

    BlockList() = default;
    BlockList(const BlockList& other) {
        for (const T& value : other) push_back(value);
    }
    // Only the blocks change owner, so references to elements stay valid; the source's count drops
    // to 0 so that its destructor touches no slot.
    BlockList(BlockList&& other) noexcept
        : blocks_(std::move(other.blocks_)), size_(std::exchange(other.size_, 0)) {}
    BlockList& operator=(const BlockList& other) {
        // The copy is complete before anything here is given up: if copying an element throws,
        // this list keeps its contents.
        if (this != &other) {
            BlockList copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    BlockList& operator=(BlockList&& other) noexcept {
        if (this != &other) {
            // Replacing the blocks alone would free their bytes without running the destructors of
            // the old elements.
            clear();
            blocks_ = std::move(other.blocks_);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }
    ~BlockList() { clear(); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Unchecked, unlike at(): the index must be below size().
    T& operator[](std::size_t i) { return slot(i); }
    const T& operator[](std::size_t i) const { return const_cast<BlockList&>(*this).slot(i); }
    T& at(std::size_t i) { return i < size_ ? slot(i) : throw std::out_of_range("BlockList::at"); }
    const T& at(std::size_t i) const { return const_cast<BlockList&>(*this).at(i); }
    T& front() { return slot(0); }
    const T& front() const { return (*this)[0]; }
    // Needs a non-empty list: with a size of 0 the index would wrap round to the largest value.
    T& back() { return slot(size_ - 1); }
    const T& back() const { return (*this)[size_ - 1]; }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, size_); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size_); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    template <typename... Args>
    T& emplace_back(Args&&... args) {
        // True when every block is full: at size 0, 64, 128 and so on. If constructing the element
        // then throws, the count stays as it was and the next call uses the block already added.
        if (size_ == blocks_.size() * kBlock) blocks_.push_back(std::unique_ptr<Block>(new Block));
        T* place = new (address(size_)) T(std::forward<Args>(args)...);
        ++size_;
        return *place;
    }
    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }

    // Destroys the elements; the blocks go too.
    void clear() noexcept {
        // Runs from last to first, and before the blocks are released, since slot() needs them.
        for (std::size_t i = size_; i > 0; --i) slot(i - 1).~T();
        size_ = 0;
        blocks_.clear();
    }

    friend bool operator==(const BlockList& a, const BlockList& b) {
        // Sizes are compared first because std::equal reads as many elements of b as a has.
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator!=(const BlockList& a, const BlockList& b) { return !(a == b); }

private:
    struct Block {
        // Bytes, not an array of T, so that T needs no default constructor and free slots hold no
        // object.
        alignas(T) unsigned char bytes[kBlock * sizeof(T)];
    };

    // Index 130 lies in block 2 at offset 2 * sizeof(T).
    void* address(std::size_t i) { return blocks_[i / kBlock]->bytes + i % kBlock * sizeof(T); }
    T& slot(std::size_t i) { return *std::launder(static_cast<T*>(address(i))); }

    // When this vector grows it moves only the pointers, which is why elements keep their
    // addresses.
    std::vector<std::unique_ptr<Block>> blocks_;
    std::size_t size_ = 0;
};

}  // namespace ravo::host
