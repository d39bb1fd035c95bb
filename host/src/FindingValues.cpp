/*
 * Keeps the named texts of a finding back to back in one character buffer, in the order they were
 * first set, with the end offset of each, the position of each slot and one bit per slot that is
 * set. The buffer is owned, lent by a caller or part of a FindingTextStore; owned_ and lent_ tell
 * which, and only an owned one is given up here. Owned buffers pass through a spare kept per
 * thread, which the next growing record may take over. Iteration goes by name, not by slot number
 * or storage order.
 */
#include "ravo/host/FindingValues.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace ravo::host {
namespace {

// Indexed by the Slot value, so the order here must match the enum. A new slot also needs its
// place in kByName, at the position its name sorts to.
constexpr std::string_view kNames[FindingValues::kSlotCount] = {
    "ticket", "field", "lastIndex", "firstIndex", "formLine", "usb", "privateNumber", "ruleName", "errorId", "text",
};

// The slots in the order of their names.
constexpr FindingValues::Slot kByName[FindingValues::kSlotCount] = {
    FindingValues::kErrorId,   FindingValues::kField,         FindingValues::kFirstIndex, FindingValues::kFormLine,
    FindingValues::kLastIndex, FindingValues::kPrivateNumber, FindingValues::kRuleName,   FindingValues::kText,
    FindingValues::kTicket,    FindingValues::kUsb,
};

}  // namespace

std::optional<FindingValues::Slot> FindingValues::slotOf(std::string_view name) {
    for (std::size_t s = 0; s < kSlotCount; ++s) {
        if (kNames[s] == name) return static_cast<Slot>(s);
    }
    return std::nullopt;
}

std::string_view FindingValues::nameOf(Slot slot) { return kNames[slot]; }

namespace {

// A record is filled value by value: room for a typical finding's texts at
// the first value saves growing it value by value.
constexpr std::uint32_t kFirstRoom = 256;

// The room of the last record of the thread that went away, for the next
// (the larger one, when two go). Plain data, so that reaching it costs one
// look-up of the thread's storage; what it keeps is freed when the thread
// ends, by an owner made on the thread the first time it keeps a room.
struct SpareRoom {
    char* text;
    std::uint32_t capacity;
    bool ownerMade;
};
constinit thread_local SpareRoom spareRoom{nullptr, 0, false};

struct SpareRoomOwner {
    // The plain spareRoom can still be reached on this thread after its owner is gone, so pointer
    // and capacity are cleared lest a later record take the freed buffer.
    ~SpareRoomOwner() {
        delete[] spareRoom.text;
        spareRoom.text = nullptr;
        spareRoom.capacity = 0;
    }
};
thread_local SpareRoomOwner spareRoomOwner;

}  // namespace

// Answers the start of a new block and leaves its rest for later requests: 100 bytes take a block
// of 32704 and leave 32604. A request above kBlock gets a block of exactly its size, with nothing
// left. The rest of the previous block is given up, but its texts stay where they are.
char* FindingTextStore::allocateInNewBlock(std::size_t size) {
    // Blocks below the size whose freeing makes the C library tidy its heap.
    constexpr std::size_t kBlock = 32 * 1024 - 64;
    const std::size_t block = std::max(kBlock, size);
    blocks_.push_back(std::unique_ptr<char[]>(new char[block]));
    next_ = blocks_.back().get() + size;
    left_ = block - size;
    return blocks_.back().get();
}

FindingValues::FindingValues(const FindingValues& other) {
    copyFrom(other, other.size_ == 0 ? nullptr : new char[other.size_]);
}

FindingValues::FindingValues(FindingValues&& other) noexcept { takeFrom(other); }

FindingValues& FindingValues::operator=(const FindingValues& other) {
    if (this != &other) {
        // Copying first means that a failed allocation leaves this object as it was.
        FindingValues copy(other);
        release();
        takeFrom(copy);
    }
    return *this;
}

FindingValues& FindingValues::operator=(FindingValues&& other) noexcept {
    if (this != &other) {
        release();
        takeFrom(other);
    }
    return *this;
}

FindingValues::~FindingValues() { release(); }

// Expects that this object holds no buffer any more, as after release() or in a constructor, since
// the old pointer is simply overwritten. A source that does not own its text is copied and keeps
// its values; one that does is left empty.
void FindingValues::takeFrom(FindingValues& other) noexcept {
    if (!other.owned_) {
        // Values in a store stay there; the moved ones make their own text
        // (should that allocation fail, the process ends).
        copyFrom(other, other.size_ == 0 ? nullptr : new char[other.size_]);
        return;
    }
    // Passing the source's own pointer makes copyFrom skip the copying and take over just the
    // layout.
    copyFrom(other, other.text_);
    // takeLayout set the capacity to the used size, but the buffer taken over may be larger.
    capacity_ = other.capacity_;
    other.text_ = nullptr;
    other.size_ = other.capacity_ = 0;
    other.count_ = 0;
    other.set_ = 0;
}

// Keeps the larger of the given buffer and the spare and frees the other: with a spare of 512, one
// of 1024 replaces it and one of 512 is freed. Buffers below kFirstRoom could never serve
// setElsewhere, which asks for at least that much.
void FindingValues::giveBack(char* text, std::uint32_t capacity) noexcept {
    if (capacity < kFirstRoom) {
        delete[] text;
        return;
    }
    SpareRoom& spare = spareRoom;
    if (capacity <= spare.capacity) {
        delete[] text;
        return;
    }
    if (!spare.ownerMade) {
        // Naming the owner is what constructs it on this thread and registers its destructor; the
        // flag keeps later calls from touching it again.
        static_cast<void>(&spareRoomOwner);
        spare.ownerMade = true;
    }
    delete[] spare.text;
    spare.text = text;
    spare.capacity = capacity;
}

// Leaves count_, set_ and the offsets as they were, so a caller that goes on using the object must
// set them anew, as takeLayout and lendRoom do.
void FindingValues::release() noexcept {
    if (owned_ && text_ != nullptr) giveBack(text_, capacity_);
    text_ = nullptr;
    size_ = capacity_ = 0;
    owned_ = true;
    lent_ = false;
}

inline void FindingValues::takeLayout(const FindingValues& other, char* text, bool owned) {
    text_ = text;
    size_ = capacity_ = other.size_;
    end_ = other.end_;
    position_ = other.position_;
    count_ = other.count_;
    owned_ = owned;
    lent_ = false;
    set_ = other.set_;
}

void FindingValues::copyFrom(const FindingValues& other, char* text) {
    if (text != other.text_ && other.size_ != 0) std::memcpy(text, other.text_, other.size_);
    takeLayout(other, text, true);
}

void FindingValues::keepCopyOf(const FindingValues& other, FindingTextStore& store) {
    if (this == &other) return;
    keepCopyOf(other, other.copyTextTo(store));
}

char* FindingValues::copyTextTo(FindingTextStore& store) const {
    if (size_ == 0) return nullptr;
    char* const text = store.allocate(size_);
    std::memcpy(text, text_, size_);
    return text;
}

// The text must hold the same bytes in the same order as the other's, as copyTextTo makes it,
// because the offsets are taken over unchanged. It is not owned here and has to outlive its use by
// this object.
void FindingValues::keepCopyOf(const FindingValues& other, char* copiedText) noexcept {
    if (this == &other) return;
    if (owned_ && text_ != nullptr) giveBack(text_, capacity_);
    takeLayout(other, copiedText, false);
}

// Drops all values and starts empty in the caller's room, which is never freed here. A value that
// goes through setElsewhere moves the record to a buffer of its own.
void FindingValues::lendRoom(char* room, std::uint32_t capacity) {
    release();
    count_ = 0;
    set_ = 0;
    text_ = room;
    capacity_ = capacity;
    owned_ = false;
    lent_ = true;
}

void FindingValues::setElsewhere(Slot slot, std::string_view value) {
    // A new text of its own: the values before the slot's, the value, the
    // ones after (a new value goes last). The value may lie in the old text,
    // which is given up only when the new one is written.
    const bool replaces = isSet(slot);
    const std::size_t position = replaces ? position_[slot] : count_;
    const std::size_t begin = beginAt(position);
    const std::size_t oldEnd = replaces ? end_[position] : size_;
    const std::size_t size = size_ - (oldEnd - begin) + value.size();
    // Doubling keeps repeated growth cheap: 250 bytes used of an owned 256, plus 20 new ones, need
    // 270 and get 512. A text in a store does not double; it gets the needed size or kFirstRoom,
    // whichever is larger.
    auto capacity =
        static_cast<std::uint32_t>(std::max<std::size_t>({size, kFirstRoom, owned_ || lent_ ? 2U * capacity_ : 0U}));
    char* text = nullptr;
    SpareRoom& spare = spareRoom;
    // The spare goes over with its full capacity, and clearing both fields keeps a second record
    // from taking the same buffer.
    if (spare.capacity >= capacity) {
        text = std::exchange(spare.text, nullptr);
        capacity = std::exchange(spare.capacity, 0);
    } else {
        text = new char[capacity];
    }
    if (begin != 0) std::memcpy(text, text_, begin);
    if (!value.empty()) std::memcpy(text + begin, value.data(), value.size());
    if (oldEnd != size_) std::memcpy(text + begin + value.size(), text_ + oldEnd, size_ - oldEnd);
    if (owned_ && text_ != nullptr) giveBack(text_, capacity_);
    text_ = text;
    size_ = static_cast<std::uint32_t>(size);
    capacity_ = capacity;
    owned_ = true;
    lent_ = false;
    // Only the replaced value and those after it move. With ends 2, 5, 6 and the second value cut
    // from 3 bytes to 1, the ends become 2, 3, 4; positions and set bits stay.
    if (replaces) {
        const std::size_t oldLength = oldEnd - begin;
        for (std::size_t p = position; p < count_; ++p) {
            end_[p] = static_cast<std::uint32_t>(end_[p] - oldLength + value.size());
        }
        return;
    }
    position_[slot] = count_;
    end_[count_] = size_;
    ++count_;
    set_ = static_cast<std::uint16_t>(set_ | 1U << slot);
}

// An unset slot and one set to an empty text both answer an empty view, so isSet has to tell them
// apart. The view points into the buffer and must not be used once that is replaced or given up.
std::string_view FindingValues::get(Slot slot) const {
    if (!isSet(slot)) return std::string_view();
    const std::size_t position = position_[slot];
    const std::size_t begin = beginAt(position);
    return std::string_view(text_ + begin, end_[position] - begin);
}

FindingValues::const_iterator::const_iterator(const FindingValues* values, std::size_t position)
    : values_(values), position_(position) {
    settle();
}

// Moves on to the next set slot in name order, or to kSlotCount, which is the end. The pair is
// copied here, so a value changed afterwards does not show in current_.
void FindingValues::const_iterator::settle() {
    while (position_ < kSlotCount && !values_->isSet(kByName[position_])) ++position_;
    if (position_ < kSlotCount) {
        const Slot slot = kByName[position_];
        current_ = value_type(std::string(kNames[slot]), std::string(values_->get(slot)));
    }
}

FindingValues::const_iterator& FindingValues::const_iterator::operator++() {
    ++position_;
    settle();
    return *this;
}

FindingValues::const_iterator FindingValues::const_iterator::operator++(int) {
    const_iterator before = *this;
    ++*this;
    return before;
}

// An unknown name is treated like an unset slot. The iterator counts places in kByName rather than
// slots, hence the search for the slot's place there.
FindingValues::const_iterator FindingValues::find(std::string_view name) const {
    const std::optional<Slot> slot = slotOf(name);
    if (!slot || !isSet(*slot)) return end();
    for (std::size_t position = 0; position < kSlotCount; ++position) {
        if (kByName[position] == *slot) return const_iterator(this, position);
    }
    return end();
}

std::string FindingValues::at(std::string_view name) const {
    const std::optional<Slot> slot = slotOf(name);
    if (!slot || !isSet(*slot)) throw std::out_of_range("finding value '" + std::string(name) + "' is not set");
    return std::string(get(*slot));
}

std::size_t FindingValues::size() const {
    std::size_t n = 0;
    for (std::size_t s = 0; s < kSlotCount; ++s) n += isSet(static_cast<Slot>(s)) ? 1 : 0;
    return n;
}

std::map<std::string, std::string> FindingValues::toMap() const {
    std::map<std::string, std::string> map;
    for (std::size_t s = 0; s < kSlotCount; ++s) {
        const auto slot = static_cast<Slot>(s);
        if (isSet(slot)) map.emplace(std::string(kNames[s]), std::string(get(slot)));
    }
    return map;
}

bool FindingValues::operator==(const FindingValues& other) const {
    // Needed because get answers the same for unset and empty. The order in which values were set
    // and where the text lies do not affect equality.
    if (set_ != other.set_) return false;
    for (std::size_t s = 0; s < kSlotCount; ++s) {
        if (get(static_cast<Slot>(s)) != other.get(static_cast<Slot>(s))) return false;
    }
    return true;
}

bool FindingValues::operator==(const std::map<std::string, std::string>& other) const {
    // Map names are unique, so with equal counts it is enough that each of them is set here with
    // the same value.
    if (other.size() != size()) return false;
    for (const auto& [name, value] : other) {
        const std::optional<Slot> slot = slotOf(name);
        if (!slot || !isSet(*slot) || get(*slot) != value) return false;
    }
    return true;
}

}  // namespace ravo::host
