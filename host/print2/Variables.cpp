// Variable stores: the flat typed map and the scoped stores of the print
// state with their lookup chain.

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "SameBytes.h"
#include "VariableWatch.h"
#include "ravo/print2/FormatState.h"
#include "ravo/print2/SimplyTypedMap.h"

namespace ravo::print2 {

namespace {

// The thread's count of writes and its watch (initial-exec: read at every lookup, without a call).
__attribute__((tls_model("initial-exec"))) thread_local std::uint64_t tWrites = 0;
// Not owned: the caller's watch must live until watchVariableReads is called with null or another
// watch.
__attribute__((tls_model("initial-exec"))) thread_local detail::VariableWatch* tWatch = nullptr;

// Expects a watch to be set; callers test tWatch first. It only ever raises the flag, so resetting
// `read` is up to the owner of the watch. Unused entries are null and skipped.
void noteRead(const std::string& name) {
    for (const std::string* watched : tWatch->names) {
        if (watched != nullptr && *watched == name) tWatch->read = true;
    }
}

}  // namespace

namespace detail {

std::uint64_t variableWrites() { return tWrites; }

// Replaces the thread's watch, if there was one; there is no nesting.
void watchVariableReads(VariableWatch* watch) { tWatch = watch; }

}  // namespace detail

namespace {

// The whole text must be a number in the range of T, otherwise `out` stays as it was. For
// std::int32_t, "12" passes, while "12 ", " 12" and "2147483648" fail.
template <typename T>
bool parseWhole(const std::string& text, T& out) {
    if (text.empty()) return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if constexpr (std::numeric_limits<T>::is_signed) {
        // from_chars takes a minus but no plus, so "+5" needs its sign skipped. For unsigned types
        // neither sign is accepted.
        if (*begin == '+') ++begin;
    }
    T value{};
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end) return false;
    out = value;
    return true;
}

}  // namespace

std::string SimplyTypedMap::toText(const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<std::int32_t>(&value)) return std::to_string(*number);
    return std::to_string(std::get<std::uint32_t>(value));
}

// Converts without loss or not at all: an unsigned 2147483647 passes, 2147483648 fails and leaves
// `out` untouched. A text is parsed at each call, as the result is not stored.
bool SimplyTypedMap::toInt(const Value& value, std::int32_t& out) {
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        out = *number;
        return true;
    }
    if (const auto* number = std::get_if<std::uint32_t>(&value)) {
        if (*number > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) return false;
        out = static_cast<std::int32_t>(*number);
        return true;
    }
    return parseWhole(std::get<std::string>(value), out);
}

bool SimplyTypedMap::toUnsigned(const Value& value, std::uint32_t& out) {
    if (const auto* number = std::get_if<std::uint32_t>(&value)) {
        out = *number;
        return true;
    }
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        // A negative number has no unsigned counterpart; the cast alone would turn -1 into
        // 4294967295.
        if (*number < 0) return false;
        out = static_cast<std::uint32_t>(*number);
        return true;
    }
    return parseWhole(std::get<std::string>(value), out);
}

namespace {

using detail::load32;
using detail::load64;
using detail::sameText;

// The size from which a store keeps an index by key.
constexpr std::size_t kIndexedSize = 32;
// The room a store takes when its first name is set.
constexpr std::size_t kFirstCapacity = 32;
// The smallest index a store keeps.
constexpr std::size_t kFirstIndexSize = 64;

// Names of one store mostly share their beginning ("feld.", "haru.", "export.meta."): the key mixes the
// length with the first and the last eight bytes, and with eight bytes of the middle of a longer name.
inline std::uint32_t keyOfBytes(const char* name, std::size_t length) {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::uint64_t middle = 0;
    if (length >= 8) {
        first = load64(name);
        last = load64(name + length - 8);
        // Up to 16 bytes the two words already cover the name. For 40 bytes this adds bytes 16 to
        // 23, so names differing only in byte 10 share a key; equal keys therefore still need a
        // comparison of the texts.
        if (length > 16) middle = load64(name + length / 2 - 4);
    } else if (length >= 4) {
        // The two words overlap for 4 to 7 bytes: a name of five gives bytes 0 to 3 and 1 to 4.
        first = load32(name);
        last = load32(name + length - 4);
    } else if (length > 0) {
        // First, middle and last byte cover names of up to three bytes: "ab" gives a, b, b. The
        // length mixed in below keeps "a" and "aa" apart here.
        first = static_cast<unsigned char>(name[0]) |
                static_cast<unsigned>(static_cast<unsigned char>(name[length / 2])) << 8U |
                static_cast<unsigned>(static_cast<unsigned char>(name[length - 1])) << 16U;
    }
    const std::uint64_t mixed =
        (first * 0x9E3779B97F4A7C15ULL) ^ ((last ^ length) * 0xC2B2AE3D27D4EB4FULL) ^ (middle * 0x165667B19E3779F9ULL);
    // Folds the upper half into the lower, so that both the low bits, which choose the place in
    // the index, and the high bits, which choose the sign bit, depend on the whole product.
    return static_cast<std::uint32_t>(mixed >> 32U) ^ static_cast<std::uint32_t>(mixed);
}

}  // namespace

// Must give the same key as VariableName and the overloads by plain name, or a name set one way
// would not be found the other way; all of them go through keyOfBytes.
std::uint32_t SimplyTypedMap::keyOf(const std::string& name) { return keyOfBytes(name.data(), name.size()); }

// The key is taken from text_, as `name` has been moved from by then. Members are initialized in
// the order of their declaration, so text_ has to be declared before key_.
VariableName::VariableName(std::string name) : text_(std::move(name)), key_(keyOfBytes(text_.data(), text_.size())) {}

// Gives the position of the name, or used_ when it is absent, so callers compare with used_ before
// they touch values_. Small stores are scanned by key, larger ones probed through index_; both
// compare the text only where the key matches.
[[gnu::always_inline]] inline std::size_t SimplyTypedMap::indexOf(const std::string& name, std::uint32_t key) const {
    // A "no" is final and saves the search; a "yes" proves nothing.
    if (!mayHold(key)) return used_;
    if (!index_.empty()) {
        const std::size_t mask = index_.size() - 1;
        // Linear probing with wrap-around. The size is a power of two, so the mask replaces a
        // division, and at most half the places are taken, so the loop meets a free one.
        for (std::size_t at = key & mask;; at = (at + 1) & mask) {
            const std::uint32_t held = index_[at];
            // A free place ends the search. That holds because names are not taken out of the
            // index one by one; removeVariable rebuilds it.
            if (held == 0) return used_;
            if (keys_[held - 1] == key && sameText(values_[held - 1].first, name)) return held - 1;
        }
    }
    const std::uint32_t* keys = keys_.data();
#if defined(__SSE2__)
    // Four keys at a time; the keys past used_ (room of a clear, or the padding) are masked off.
    const __m128i wanted = _mm_set1_epi32(static_cast<int>(key));
    for (std::size_t i = 0; i < used_; i += 4) {
        // Reads four keys even when fewer are left, which stays inside keys_ because append rounds
        // its size up to a multiple of four.
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys + i));
        auto hits = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, wanted))));
        // With six names and i = 4 two keys count: the mask is (1 << 2) - 1 = 3. Without it a key
        // left from before a clear could match.
        if (used_ - i < 4) hits &= (1U << (used_ - i)) - 1U;
        while (hits != 0) {
            const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(hits));
            if (sameText(values_[at].first, name)) return at;
            // Drops the lowest hit and goes on: another name may have the same key.
            hits &= hits - 1U;
        }
    }
#else
    // The same search one key at a time where SSE2 is not available.
    for (std::size_t i = 0; i < used_; ++i) {
        if (keys[i] == key && sameText(values_[i].first, name)) return i;
    }
#endif
    return used_;
}

// Expects keys_[at] to be set, the name not yet to be entered, and a free place to be left.
void SimplyTypedMap::addToIndex(std::size_t at) {
    const std::size_t mask = index_.size() - 1;
    std::size_t place = keys_[at] & mask;
    while (index_[place] != 0) place = (place + 1) & mask;
    // Stored as position plus one, since 0 marks a free place.
    index_[place] = static_cast<std::uint32_t>(at + 1);
}

void SimplyTypedMap::rebuildIndex() {
    // Below the limit the index is dropped, not kept stale: indexOf trusts any index that is not
    // empty.
    if (used_ < kIndexedSize) {
        index_.clear();
        return;
    }
    std::size_t size = kFirstIndexSize;
    while (size < used_ * 2) size *= 2;
    index_.assign(size, 0);
    for (std::size_t i = 0; i < used_; ++i) addToIndex(i);
}

// Only the count goes back to zero; values_ and keys_ keep their entries, so the next names can
// take over their strings. Entries from used_ on count as empty everywhere. The sign bits are
// cleared because they would otherwise let searches through for names long gone.
void SimplyTypedMap::clear() {
    used_ = 0;
    index_.clear();
    signs_[0] = 0;
    signs_[1] = 0;
}

// The quiet variant: it leaves the watch alone. The pointer leads into values_ and may dangle
// after the next name is added or removed.
const SimplyTypedMap::Value* SimplyTypedMap::find(const std::string& name, std::uint32_t key) const {
    const std::size_t at = indexOf(name, key);
    return at == used_ ? nullptr : &values_[at].second;
}

[[gnu::always_inline]] inline const SimplyTypedMap::Value* SimplyTypedMap::findWatched(const std::string& name,
                                                                                       std::uint32_t key) const {
    if (tWatch != nullptr) [[unlikely]]
        noteRead(name);
    const std::size_t at = indexOf(name, key);
    return at == used_ ? nullptr : &values_[at].second;
}

[[gnu::always_inline]] inline const SimplyTypedMap::Value* SimplyTypedMap::findWatched(const std::string& name) const {
    return findWatched(name, keyOfBytes(name.data(), name.size()));
}

const SimplyTypedMap::Value* SimplyTypedMap::find(const std::string& name) const { return findWatched(name); }

namespace {

// A value's text written into the caller's string, in its room when the value is a text.
void assignText(const SimplyTypedMap::Value& found, std::string& value) {
    if (const auto* text = std::get_if<std::string>(&found)) {
        value.assign(*text);
    } else {
        value = SimplyTypedMap::toText(found);
    }
}

}  // namespace

// On a missing name `value` keeps what it held, so callers can preset a default.
bool SimplyTypedMap::getStringVariable(const std::string& name, std::string& value) const {
    const Value* found = findWatched(name);
    if (found == nullptr) return false;
    assignText(*found, value);
    return true;
}

// Only for names that indexOf did not find, as it does not look for duplicates. The value returned
// may still be the one held before a clear; the caller has to assign it.
SimplyTypedMap::Value& SimplyTypedMap::append(const std::string& name, std::uint32_t key) {
    const std::size_t at = used_;
    if (at < values_.size()) {
        values_[at].first.assign(name);
    } else {
        // A field's store takes about thirty names; growing it a doubling at a time from one name would
        // move its values five times over.
        if (values_.empty()) {
            values_.reserve(kFirstCapacity);
            keys_.reserve(kFirstCapacity);
        }
        values_.emplace_back(name, Value{});
        // The padding that the four-at-a-time search relies on: one name gives 4 keys, five give
        // 8.
        if (keys_.size() < values_.size()) keys_.resize((values_.size() + 3) & ~std::size_t{3});
    }
    // Key and count must be in place first, as both addToIndex and rebuildIndex read them.
    keys_[at] = key;
    ++used_;
    // The top bit of the key picks one of two words, the next six bits the bit in it: 0x86000000
    // sets bit 3 of signs_[1].
    signs_[key >> 31U] |= std::uint64_t{1} << (key >> 25U & 63U);
    if (!index_.empty()) {
        // Keeps the index at most half full; the 33rd name makes 66 > 64 and doubles it.
        if (used_ * 2 > index_.size()) {
            rebuildIndex();
        } else {
            addToIndex(at);
        }
    } else if (used_ == kIndexedSize) {
        rebuildIndex();
    }
    return values_[at].second;
}

[[gnu::always_inline]] inline SimplyTypedMap::Value& SimplyTypedMap::slot(const std::string& name, std::uint32_t key) {
    // Counts each set, even of a value equal to the one held; readers of the count can only tell
    // that nothing was set.
    ++tWrites;
    const std::size_t at = indexOf(name, key);
    if (at != used_) return values_[at].second;
    // Ends at position 30, which makes 31 names. The 32nd has to go through append, which builds
    // the index.
    if (at + 1 < kIndexedSize && at < values_.size()) {
        // Room left by a clear, in a store too small for an index: the name takes the room of the one
        // held before (a store filled again mostly takes the same names in the same order, and a name
        // found there as it is is not copied again), and the value set next the room of the value held
        // (a text assigned to a text keeps its room).
        auto& [held, value] = values_[at];
        // The key kept in the room is that name's (or a stale one after a removal): a name of another key
        // is not compared.
        if (keys_[at] != key || !sameText(held, name)) held.assign(name);
        keys_[at] = key;
        // Takes the place into use; until then the entry lay beyond the count.
        used_ = at + 1;
        signs_[key >> 31U] |= std::uint64_t{1} << (key >> 25U & 63U);
        return value;
    }
    return append(name, key);
}

[[gnu::always_inline]] inline SimplyTypedMap::Value& SimplyTypedMap::slot(const std::string& name) {
    return slot(name, keyOfBytes(name.data(), name.size()));
}

// Assigning replaces type and value together, so a name that held a number holds a text
// afterwards.
void SimplyTypedMap::setStringVariable(const std::string& name, const std::string& value) { slot(name) = value; }

bool SimplyTypedMap::isDefined(const std::string& name) const { return findWatched(name) != nullptr; }

bool SimplyTypedMap::getIntVariable(const std::string& name, std::int32_t& value) const {
    const Value* found = findWatched(name);
    // False both for an unknown name and for a value that is no such number; `value` is untouched
    // in either case.
    return found != nullptr && toInt(*found, value);
}

void SimplyTypedMap::setIntVariable(const std::string& name, std::int32_t value) { slot(name) = value; }

bool SimplyTypedMap::getUnsignedVariable(const std::string& name, std::uint32_t& value) const {
    const Value* found = findWatched(name);
    return found != nullptr && toUnsigned(*found, value);
}

void SimplyTypedMap::setUnsignedVariable(const std::string& name, std::uint32_t value) { slot(name) = value; }

bool SimplyTypedMap::getStringVariable(const VariableName& name, std::string& value) const {
    // The VariableName overloads behave like those by plain string but bring their key along,
    // which saves computing it at each call.
    const Value* found = findWatched(name.text(), name.key());
    if (found == nullptr) return false;
    assignText(*found, value);
    return true;
}

void SimplyTypedMap::setStringVariable(const VariableName& name, const std::string& value) {
    slot(name.text(), name.key()) = value;
}

bool SimplyTypedMap::isDefined(const VariableName& name) const {
    return findWatched(name.text(), name.key()) != nullptr;
}

bool SimplyTypedMap::getIntVariable(const VariableName& name, std::int32_t& value) const {
    const Value* found = findWatched(name.text(), name.key());
    return found != nullptr && toInt(*found, value);
}

void SimplyTypedMap::setIntVariable(const VariableName& name, std::int32_t value) {
    slot(name.text(), name.key()) = value;
}

bool SimplyTypedMap::getUnsignedVariable(const VariableName& name, std::uint32_t& value) const {
    const Value* found = findWatched(name.text(), name.key());
    return found != nullptr && toUnsigned(*found, value);
}

void SimplyTypedMap::setUnsignedVariable(const VariableName& name, std::uint32_t value) {
    slot(name.text(), name.key()) = value;
}

bool SimplyTypedMap::removeVariable(const std::string& name) {
    // Counted before the search, so a call that finds nothing raises the count as well.
    ++tWrites;
    // The removed name's bit stays: a bit only ever says where a name may be.
    const std::size_t at = indexOf(name, keyOfBytes(name.data(), name.size()));
    if (at == used_) return false;
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(at));
    // Keys move down along with their values, but only up to used_, so those beyond no longer
    // match the names held there. keys_ is not shortened and keeps its padding.
    std::copy(keys_.begin() + static_cast<std::ptrdiff_t>(at) + 1, keys_.begin() + static_cast<std::ptrdiff_t>(used_),
              keys_.begin() + static_cast<std::ptrdiff_t>(at));
    --used_;
    // All positions after the removed one have changed, so single entries cannot be patched. At 31
    // names this drops the index.
    if (!index_.empty()) rebuildIndex();
    return true;
}

// Sorted by bytes and limited to names in use, whereas dump writes them in the order they are
// stored.
std::vector<std::string> SimplyTypedMap::getNames() const {
    std::vector<std::string> names;
    names.reserve(used_);
    for (std::size_t i = 0; i < used_; ++i) names.push_back(values_[i].first);
    std::sort(names.begin(), names.end());
    return names;
}

void SimplyTypedMap::dump(std::ostream& out) const {
    for (std::size_t i = 0; i < used_; ++i) out << values_[i].first << '=' << toText(values_[i].second) << '\n';
}

FormatStateVariables::FormatStateVariables(int scope, std::uint32_t contextId,
                                           BaseIntrusivePtr<FormatStateVariables> enclosing,
                                           BaseIntrusivePtr<SimplyTypedMap> lastResort)
    : scope_(scope), contextId_(contextId), enclosing_(std::move(enclosing)), lastResort_(std::move(lastResort)) {}

// Searches this store, then each enclosing one, so an inner value hides an outer one of the same
// name. The key is computed once and the watch told once for the whole chain, which is why the
// stores are searched through indexOf directly.
[[gnu::always_inline]] inline const SimplyTypedMap::Value* FormatStateVariables::lookup(const std::string& name,
                                                                                        std::uint32_t key) const {
    if (tWatch != nullptr) [[unlikely]]
        noteRead(name);
    for (const FormatStateVariables* store = this; store != nullptr; store = store->enclosing_.get()) {
        const SimplyTypedMap& own = store->own_;
        const std::size_t at = own.indexOf(name, key);
        if (at != own.used_) return &own.values_[at].second;
    }
    // Only the outermost store (the global one) carries the export variables.
    for (const FormatStateVariables* store = this; store != nullptr; store = store->enclosing_.get()) {
        if (const SimplyTypedMap* last = store->lastResort_.get()) {
            const std::size_t at = last->indexOf(name, key);
            if (at != last->used_) return &last->values_[at].second;
        }
    }
    return nullptr;
}

[[gnu::always_inline]] inline const SimplyTypedMap::Value* FormatStateVariables::lookup(const std::string& name) const {
    return lookup(name, keyOfBytes(name.data(), name.size()));
}

bool FormatStateVariables::getStringVariable(const std::string& name, std::string& value) const {
    const auto* found = lookup(name);
    if (found == nullptr) return false;
    assignText(*found, value);
    return true;
}

[[gnu::flatten]] void FormatStateVariables::setStringVariable(const std::string& name, const std::string& value) {
    // Writes to this store alone: an outer variable of that name is hidden, not changed, and shows
    // again once this store is gone.
    own_.slot(name) = value;
}

bool FormatStateVariables::isDefined(const std::string& name) const { return lookup(name) != nullptr; }

bool FormatStateVariables::getIntVariable(const std::string& name, std::int32_t& value) const {
    const auto* found = lookup(name);
    return found != nullptr && SimplyTypedMap::toInt(*found, value);
}

[[gnu::flatten]] void FormatStateVariables::setIntVariable(const std::string& name, std::int32_t value) {
    own_.slot(name) = value;
}

bool FormatStateVariables::getUnsignedVariable(const std::string& name, std::uint32_t& value) const {
    const auto* found = lookup(name);
    return found != nullptr && SimplyTypedMap::toUnsigned(*found, value);
}

[[gnu::flatten]] void FormatStateVariables::setUnsignedVariable(const std::string& name, std::uint32_t value) {
    own_.slot(name) = value;
}

bool FormatStateVariables::getStringVariable(const VariableName& name, std::string& value) const {
    const auto* found = lookup(name.text(), name.key());
    if (found == nullptr) return false;
    assignText(*found, value);
    return true;
}

[[gnu::flatten]] void FormatStateVariables::setStringVariable(const VariableName& name, const std::string& value) {
    own_.slot(name.text(), name.key()) = value;
}

bool FormatStateVariables::isDefined(const VariableName& name) const {
    return lookup(name.text(), name.key()) != nullptr;
}

bool FormatStateVariables::getIntVariable(const VariableName& name, std::int32_t& value) const {
    const auto* found = lookup(name.text(), name.key());
    return found != nullptr && SimplyTypedMap::toInt(*found, value);
}

[[gnu::flatten]] void FormatStateVariables::setIntVariable(const VariableName& name, std::int32_t value) {
    own_.slot(name.text(), name.key()) = value;
}

bool FormatStateVariables::getUnsignedVariable(const VariableName& name, std::uint32_t& value) const {
    const auto* found = lookup(name.text(), name.key());
    return found != nullptr && SimplyTypedMap::toUnsigned(*found, value);
}

[[gnu::flatten]] void FormatStateVariables::setUnsignedVariable(const VariableName& name, std::uint32_t value) {
    own_.slot(name.text(), name.key()) = value;
}

// Writes just what was set here; inherited values do not appear.
void FormatStateVariables::dump(std::ostream& out) const {
    out << "scope " << scope_ << " context " << contextId_ << '\n';
    own_.dump(out);
}

bool FormatTemplate::getAttribute(const std::string& name, std::string& value) const {
    const auto it = attributes_.find(name);
    if (it == attributes_.end()) return false;
    value = it->second;
    return true;
}

FormatState::FormatState()
    : exports_(new SimplyTypedMap()), globals_(new FormatStateVariables(SCOPE_GLOBAL, 0, {}, exports_)) {
    // The first local store lies directly inside the global one, which took context id 0.
    locals_.emplace_back(new FormatStateVariables(SCOPE_LOCAL, nextContextId_++, globals_));
    // Keeps instances_ as long as locals_; null stands for "in no element yet".
    instances_.push_back(nullptr);
}

FormatState::~FormatState() = default;

// An unknown scope gives false and leaves `out` as it is.
bool FormatState::getVariables(int scope, BaseIntrusivePtr<FormatStateVariables>& out) const {
    if (scope == SCOPE_GLOBAL) {
        out = globals_;
        return true;
    }
    if (scope == SCOPE_LOCAL) {
        out = locals_.back();
        return true;
    }
    return false;
}

bool FormatState::getParentVariables(int scope, BaseIntrusivePtr<FormatStateVariables>& out) const {
    // The outermost local store has no local parent; the global store around it is not offered as
    // one.
    if (scope != SCOPE_LOCAL || locals_.size() < 2) return false;
    out = locals_[locals_.size() - 2];
    return true;
}

void FormatState::registerService(const std::string& name, BaseIntrusivePtr<BaseObject> service) {
    // A service of the same name is replaced.
    services_[name] = std::move(service);
}

bool FormatState::getService(const std::string& name, BaseIntrusivePtr<BaseObject>& out) const {
    const auto it = services_.find(name);
    // A name registered with a null service counts as not registered, so `out` is not null on
    // success.
    if (it == services_.end() || !it->second) return false;
    out = it->second;
    return true;
}

void FormatState::removeService(const std::string& name) { services_.erase(name); }

// Leaves own_ alone and relies on release having emptied it. Scope and last resort stay from the
// construction.
void FormatStateVariables::restart(std::uint32_t contextId, BaseIntrusivePtr<FormatStateVariables> enclosing) {
    contextId_ = contextId;
    enclosing_ = std::move(enclosing);
}

void FormatStateVariables::release() {
    own_.clear();
    // Giving up the reference matters for reuse: a spare store still pointing at its parent would
    // keep the parent's count above 1, and leaveElement would not take that one back.
    enclosing_ = {};
}

BaseIntrusivePtr<FormatStateVariables> FormatState::enterElement(const FormatTemplateInstanceAbstract* instance) {
    if (spare_.empty()) {
        // The store that was innermost so far becomes the enclosing one, so the element sees the
        // variables of the elements around it.
        locals_.emplace_back(new FormatStateVariables(SCOPE_LOCAL, nextContextId_++, locals_.back()));
    } else {
        BaseIntrusivePtr<FormatStateVariables> store = std::move(spare_.back());
        spare_.pop_back();
        // A fresh id even for a reused store, so two elements do not share a context id.
        store->restart(nextContextId_++, locals_.back());
        locals_.push_back(std::move(store));
    }
    // Kept as a plain pointer and not owned, so the instance has to live until leaveElement.
    instances_.push_back(instance);
    return locals_.back();
}

void FormatState::leaveElement() {
    // The outermost local store stays for the whole document.
    if (locals_.size() > 1) {
        // A store that someone still holds stays as it is; one held by the state alone is kept for the
        // next element.
        if (locals_.back()->referenceCount() == 1) {
            locals_.back()->release();
            spare_.push_back(std::move(locals_.back()));
        }
        // Both stacks shrink together. After the move above this removes an empty pointer;
        // otherwise it drops the state's reference, and the store lives on with whoever holds it,
        // its enclosing stores included.
        locals_.pop_back();
        instances_.pop_back();
    }
}

// The list is not empty, since the constructor's entry is not removed; outside any element that
// entry gives null.
const FormatTemplateInstanceAbstract* FormatState::currentInstance() const { return instances_.back(); }

}  // namespace ravo::print2
