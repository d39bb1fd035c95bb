/*
 * Implements comparison, hashing, copying and wildcard matching for the identifiers that name a
 * field occurrence, plus the helpers that cut and search index lists. SemanticIndexSpec and
 * RtInternalIdentifier nest: an identifier holds a spec by value, and a spec may own another
 * identifier on the heap, so copies, comparisons and hashes run down the whole chain. Equality and
 * hashValue draw on the same parts (path, indices, instance index, spec) and must change together.
 * External identifiers are converted by internalFromExternal, which asks the metadata for the
 * name; makeParentIdentifier climbs from a field to its group.
 */
#include "rules-runtime/data/RuntimeIdentifiers.h"

#include "rules-runtime/meta/IMetaDataValidierung.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace kavrelrules_54_0 {

namespace {

constexpr std::uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;
constexpr std::uint64_t kGoldenRatio = 0x9e3779b9ull;

// XOR with a zero byte leaves the state unchanged, so only the multiplication of each FNV-1a step
// remains.
constexpr std::uint64_t fnv1aOfZeroBytes(std::size_t size) noexcept {
    std::uint64_t h = kFnvOffsetBasis;
    for (std::size_t i = 0; i < size; ++i) h *= kFnvPrime;
    return h;
}

// The hash of a spec of kind none (hash 0), which most identifiers carry.
constexpr std::uint64_t kFnvOfZero64 = fnv1aOfZeroBytes(sizeof(std::uint64_t));

std::uint64_t fnv1a(const void* data, std::size_t size) noexcept {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint64_t h = kFnvOffsetBasis;
    for (std::size_t i = 0; i < size; ++i) {
        h ^= bytes[i];
        h *= kFnvPrime;
    }
    return h;
}

// Hashes the value's bytes as they lie in memory, so the result depends on the machine's byte
// order. The width counts too: an int32 feeds four bytes, a uint64 eight, so the argument's type
// decides the hash.
std::uint64_t fnv1aOf(std::int32_t value) noexcept { return fnv1a(&value, sizeof value); }
std::uint64_t fnv1aOf(std::uint64_t value) noexcept { return fnv1a(&value, sizeof value); }
std::uint64_t fnv1aOf(const std::string& text) noexcept { return fnv1a(text.data(), text.size()); }

// Mixes h into the seed; the order of calls matters because the old seed is shifted in. From seed
// 0 the result is just h + 0x9e3779b9, the form SemanticIndexSpec::hashValue writes out directly.
void fold(std::uint64_t& seed, std::uint64_t h) noexcept { seed ^= h + kGoldenRatio + (seed << 6) + (seed >> 2); }

}  // namespace

// ---------------------------------------------------------------------------
// RtExternalIdentifier

RtExternalIdentifier::RtExternalIdentifier(std::string name, std::vector<int> indices, int usb)
    : usb_(usb), indices_(std::move(indices)), name_(std::move(name)) {}

RtExternalIdentifier::RtExternalIdentifier(const IIdentifier& other)
    : usb_(other.getUsb()), indices_(other.getIndices()), name_(other.getName()) {}

RtExternalIdentifier::~RtExternalIdentifier() = default;

RtExternalIdentifier* RtExternalIdentifier::clone() const { return new RtExternalIdentifier(*this); }

bool operator==(const RtExternalIdentifier& a, const RtExternalIdentifier& b) noexcept {
    return a.name_ == b.name_ && a.usb_ == b.usb_ && a.indices_ == b.indices_;
}

bool operator<(const RtExternalIdentifier& a, const RtExternalIdentifier& b) noexcept {
    // std::string compares its bytes as unsigned characters.
    const int byName = a.name_.compare(b.name_);
    if (byName != 0) return byName < 0;
    // An unset instance index (-2) sorts before 0 and the positive ones.
    if (a.usb_ != b.usb_) return a.usb_ < b.usb_;
    return a.indices_ < b.indices_;
}

// ---------------------------------------------------------------------------
// SemanticIndexSpec

SemanticIndexSpec::SemanticIndexSpec() noexcept : kind_(KIND_NONE) {}

SemanticIndexSpec::SemanticIndexSpec(const RtInternalIdentifier& identifier)
    : kind_(KIND_IDENTIFIER), identifier_(std::make_unique<RtInternalIdentifier>(identifier)) {}

SemanticIndexSpec::SemanticIndexSpec(std::string text) noexcept : kind_(KIND_TEXT), text_(std::move(text)) {}

// Copying the identifier copies its own spec as well, so a nested chain is duplicated to its end
// and no two specs share an identifier.
SemanticIndexSpec::SemanticIndexSpec(const SemanticIndexSpec& other)
    : kind_(other.kind_),
      identifier_(other.identifier_ ? std::make_unique<RtInternalIdentifier>(*other.identifier_) : nullptr),
      text_(other.text_) {}

SemanticIndexSpec& SemanticIndexSpec::operator=(const SemanticIndexSpec& other) {
    if (this != &other) {
        // The copy is made before anything is changed, so a failed allocation leaves this spec as
        // it was; the old contents die with the local copy.
        SemanticIndexSpec copy(other);
        swap(copy);
    }
    return *this;
}

SemanticIndexSpec::SemanticIndexSpec(SemanticIndexSpec&& other) noexcept
    : kind_(other.kind_), identifier_(std::move(other.identifier_)), text_(std::move(other.text_)) {
    // The identifier has been moved out, so the source must not go on claiming kind identifier
    // with a null pointer.
    other.kind_ = KIND_NONE;
}

// The source receives this spec's old contents, which live on until the source itself is destroyed
// or overwritten.
SemanticIndexSpec& SemanticIndexSpec::operator=(SemanticIndexSpec&& other) noexcept {
    swap(other);
    return *this;
}

// Defined where RtInternalIdentifier is a complete type, which the unique_ptr needs in order to
// delete it.
SemanticIndexSpec::~SemanticIndexSpec() = default;

void SemanticIndexSpec::swap(SemanticIndexSpec& other) noexcept {
    std::swap(kind_, other.kind_);
    identifier_.swap(other.identifier_);
    text_.swap(other.text_);
}

std::uint64_t SemanticIndexSpec::hashValue() const noexcept {
    if (kind_ == KIND_TEXT) return fnv1aOf(text_) + kGoldenRatio;
    if (kind_ == KIND_IDENTIFIER && identifier_) return fnv1aOf(identifier_->hashValue()) + kGoldenRatio;
    return 0;
}

bool operator==(const SemanticIndexSpec& a, const SemanticIndexSpec& b) noexcept {
    if (a.kind_ != b.kind_) return false;
    if (static_cast<bool>(a.identifier_) != static_cast<bool>(b.identifier_)) return false;
    // Compares the identifiers by value, not by address, so separate deep copies of one spec are
    // equal.
    if (a.identifier_ && !(*a.identifier_ == *b.identifier_)) return false;
    return a.text_ == b.text_;
}

bool operator<(const SemanticIndexSpec& a, const SemanticIndexSpec& b) noexcept {
    if (a.kind_ != b.kind_) return a.kind_ < b.kind_;
    if (a.identifier_ && b.identifier_) {
        // Asking in both directions tells "greater" from "equal"; only equal identifiers go on to
        // the text comparison.
        if (*a.identifier_ < *b.identifier_) return true;
        if (*b.identifier_ < *a.identifier_) return false;
    } else if (a.identifier_ || b.identifier_) {
        return b.identifier_ != nullptr;  // an absent identifier sorts first
    }
    return a.text_.compare(b.text_) < 0;
}

// ---------------------------------------------------------------------------
// RtInternalIdentifier

RtInternalIdentifier::RtInternalIdentifier(std::string path, std::vector<int> indices, int usb)
    : usb_(usb), indices_(std::move(indices)), path_(std::move(path)) {}

RtInternalIdentifier::RtInternalIdentifier(std::string path, std::vector<int> indices, int usb, std::string text,
                                           SemanticIndexSpec spec)
    : usb_(usb), indices_(std::move(indices)), path_(std::move(path)), spec_(std::move(spec)), text_(std::move(text)) {}

// Splits a full vector, the reverse of fullIndices(): {3, 1, 2} gives instance index 3 and indices
// {1, 2}. The error message reads path_ because the parameter has already been moved from.
RtInternalIdentifier::RtInternalIdentifier(std::string path, const std::vector<int>& fullIndices,
                                           SemanticIndexSpec spec, std::string text)
    : usb_(0), path_(std::move(path)), spec_(std::move(spec)), text_(std::move(text)) {
    if (fullIndices.empty()) {
        throw std::runtime_error("RtInternalIdentifier: der volle Indexvektor fuer '" + path_ +
                                 "' ist leer, es fehlt der Instanzindex");
    }
    usb_ = fullIndices.front();
    indices_.assign(fullIndices.begin() + 1, fullIndices.end());
}

RtInternalIdentifier::~RtInternalIdentifier() = default;

std::vector<int> RtInternalIdentifier::fullIndices() const {
    std::vector<int> full;
    full.reserve(indices_.size() + 1);
    full.push_back(usb_);
    full.insert(full.end(), indices_.begin(), indices_.end());
    return full;
}

// k counts from 0 within the further indices and does not include the instance index. Path,
// instance index and text are kept; unlike setIndex, which leaves the spec alone, the copy drops
// it.
RtInternalIdentifier RtInternalIdentifier::withIndex(std::size_t k, int v) const {
    if (k >= indices_.size()) {
        throw std::runtime_error("RtInternalIdentifier::withIndex: Index " + std::to_string(k) + " fuer '" + path_ +
                                 "' mit " + std::to_string(indices_.size()) + " Indices");
    }
    std::vector<int> indices = indices_;
    indices[k] = v;
    return RtInternalIdentifier(path_, std::move(indices), usb_, text_, SemanticIndexSpec());
}

void RtInternalIdentifier::setIndex(std::size_t k, int v) {
    if (k >= indices_.size()) {
        throw std::runtime_error("RtInternalIdentifier::setIndex: Index " + std::to_string(k) + " fuer '" + path_ +
                                 "' mit " + std::to_string(indices_.size()) + " Indices");
    }
    indices_[k] = v;
}

std::unique_ptr<RtInternalIdentifier> RtInternalIdentifier::clone() const {
    return std::make_unique<RtInternalIdentifier>(*this);
}

// Merges another occurrence into this one, position by position. With equal instance indices, {0,
// 2} filled from {5, 2, 7} gives {5, 2}: surplus indices of the other are ignored, and {0, 2}
// against {5, 3} gives no result. The paths are not compared, so the caller must know that the two
// belong together.
std::optional<RtInternalIdentifier> RtInternalIdentifier::fillWildcards(const IIdentifier& other) const {
    const std::vector<int>& otherIndices = other.getIndices();
    if (otherIndices.size() < indices_.size()) return std::nullopt;
    bool taken = false;
    // The filled value of one position; false when both are set and differ.
    const auto fill = [&taken](int mine, int theirs, int& out) {
        // A 0 on the other side is also accepted and leaves this side's value, so 4 against 0
        // stays 4.
        if (mine == theirs || theirs == 0) {
            out = mine;
            return true;
        }
        if (mine == 0) {
            out = theirs;
            taken = true;
            return true;
        }
        return false;
    };
    int usb = 0;
    if (!fill(usb_, other.getUsb(), usb)) return std::nullopt;
    std::vector<int> indices(indices_.size());
    for (std::size_t k = 0; k < indices_.size(); ++k) {
        if (!fill(indices_[k], otherIndices[k], indices[k])) return std::nullopt;
    }
    // Nothing was taken from the other side, so the filled values equal the present ones and a
    // plain copy is enough.
    if (!taken) return *this;
    return RtInternalIdentifier(path_, std::move(indices), usb, text_, spec_);
}

// The wildcard works in one direction only: {0, 2} matches {7, 2}, but {7, 2} does not match {0,
// 2}. An instance index of -2 is compared like an ordinary value.
bool RtInternalIdentifier::matches(const IIdentifier& other) const {
    if (usb_ != 0 && usb_ != other.getUsb()) return false;
    if (path_ != other.getName()) return false;
    const std::vector<int>& otherIndices = other.getIndices();
    if (otherIndices.size() != indices_.size()) return false;
    for (std::size_t k = 0; k < indices_.size(); ++k) {
        if (indices_[k] != 0 && indices_[k] != otherIndices[k]) return false;
    }
    return true;
}

// The extra tolerance covers the further indices, not the instance index. For example {1, 3}
// matches {0, 3} if the maximum of the first level is 1, but not if it is 5.
bool RtInternalIdentifier::matchesForMeta(const IIdentifier& other, const IMetaDataValidierung& metadata) const {
    if (usb_ != 0 && usb_ != other.getUsb()) return false;
    if (path_ != other.getName()) return false;
    const std::vector<int>& otherIndices = other.getIndices();
    if (otherIndices.size() != indices_.size()) return false;
    const std::vector<long>* maxIndices = nullptr;
    for (std::size_t k = 0; k < indices_.size(); ++k) {
        if (indices_[k] == 0 || indices_[k] == otherIndices[k]) continue;
        if (indices_[k] != 1 || otherIndices[k] != 0) return false;
        // Looked up at most once per call and kept for the remaining levels; a mismatch at an
        // earlier level returns before the metadata is asked.
        if (maxIndices == nullptr) maxIndices = &metadata.getMaxIndicesByName(metadata.getUniqueName(path_));
        if (k >= maxIndices->size() || (*maxIndices)[k] != 1) return false;
    }
    return true;
}

// The text is left out because operator== ignores it; including it would give equal identifiers
// different hashes and break lookups.
std::uint64_t RtInternalIdentifier::hashValue() const noexcept {
    std::uint64_t seed = 0;
    fold(seed, fnv1aOf(path_));
    fold(seed, hashIndexVector(indices_));
    fold(seed, fnv1aOf(static_cast<std::int32_t>(usb_)));
    const std::uint64_t specHash = spec_.hashValue();
    // The constant is exactly what fnv1aOf(0) would return, so the shortcut saves eight hash steps
    // without changing the result.
    fold(seed, specHash == 0 ? kFnvOfZero64 : fnv1aOf(specHash));
    return seed;
}

bool operator==(const RtInternalIdentifier& a, const RtInternalIdentifier& b) noexcept {
    return a.path_ == b.path_ && a.indices_ == b.indices_ && a.usb_ == b.usb_ && a.spec_ == b.spec_;
}

// Cheap comparisons come first and the path's bytes nearly last, so the order is not alphabetical:
// "/B" sorts before "/AA" because it is shorter.
bool operator<(const RtInternalIdentifier& a, const RtInternalIdentifier& b) noexcept {
    if (a.path_.size() != b.path_.size()) return a.path_.size() < b.path_.size();
    if (a.indices_.size() != b.indices_.size()) return a.indices_.size() < b.indices_.size();
    if (a.usb_ != b.usb_) return a.usb_ < b.usb_;
    // Both vectors have the same length here, so k is valid for b as well.
    for (std::size_t k = 0; k < a.indices_.size(); ++k) {
        if (a.indices_[k] != b.indices_[k]) return a.indices_[k] < b.indices_[k];
    }
    const int byPath = a.path_.compare(b.path_);
    if (byPath != 0) return byPath < 0;
    return a.spec_ < b.spec_;
}

// ---------------------------------------------------------------------------

std::uint64_t hashIndexVector(const std::vector<int>& indices) noexcept {
    // An empty list hashes to 0. Entries are folded in sequence, so position takes part in the
    // hash.
    std::uint64_t h = 0;
    for (const int e : indices) fold(h, fnv1aOf(static_cast<std::int32_t>(e)));
    return h;
}

// Despite the name, entries go to the end and out is not cleared: {9} with instance index 1 and
// indices {2, 3} becomes {9, 1, 2, 3}.
void prependIndex(const RtInternalIdentifier& id, std::vector<int>& out) {
    out.push_back(id.getUsb());
    out.insert(out.end(), id.getIndices().begin(), id.getIndices().end());
}

int lastIndex(const RtInternalIdentifier& id) {
    if (id.getIndices().empty()) {
        throw std::runtime_error("lastIndex: der Bezeichner '" + id.getName() + "' hat keine Indices");
    }
    return id.getIndices().back();
}

bool isAbsolutePath(const RtInternalIdentifier& id) { return !id.getName().empty() && id.getName().front() == '/'; }

RtInternalIdentifier internalFromExternal(const IIdentifier& id, const IMetaDataValidierung& metadata) {
    return RtInternalIdentifier(metadata.getUniqueName(id.getName()), id.getIndices(), id.getUsb());
}

// Only path decides the parent; the identifier's own name appears just in the error text. "/A/B"
// with {2, 5} gives "/A" with {2}, while "/A" has no parent. A path without '/' is returned as its
// own parent, so repeated climbing does not end there.
std::optional<RtInternalIdentifier> makeParentIdentifier(const RtInternalIdentifier& id, const std::string& path) {
    const std::vector<int>& indices = id.getIndices();
    if (indices.empty()) {
        throw std::length_error("makeParentIdentifier: der Bezeichner '" + id.getName() + "' hat keine Indices");
    }
    const std::size_t slash = path.rfind('/');
    std::string parent = slash == std::string::npos ? path : path.substr(0, slash);
    if (parent.empty()) return std::nullopt;
    // At least one index survives: {2} stays {2} for the parent.
    const std::size_t kept = std::max<std::size_t>(indices.size() - 1, 1);
    return RtInternalIdentifier(std::move(parent), std::vector<int>(indices.begin(), indices.begin() + kept),
                                id.getUsb());
}

// {4, 5, 6} from 1 to 5 gives {5, 6, 0, 0}, but from 3 to 5 gives an empty list, not two zeros. On
// invalid bounds out keeps its contents.
void sliceIndices(const std::vector<int>& source, std::size_t from, std::size_t to, std::vector<int>& out) {
    if (from > source.size() || from > to) {
        throw std::invalid_argument("Value for params i_from (" + std::to_string(from) + "), i_to (" +
                                    std::to_string(to) + ") and the size of input vector i_source (" +
                                    std::to_string(source.size()) + ") are incompatible.");
    }
    // Cleared before source is read, so out must not be the same vector as source.
    out.clear();
    if (from == source.size() || from == to) return;
    const std::size_t end = std::min(source.size(), to);
    out.assign(source.begin() + static_cast<std::ptrdiff_t>(from), source.begin() + static_cast<std::ptrdiff_t>(end));
    out.resize(to - from, 0);
}

// Never pads and never throws over the bounds: {4, 5, 6} from 1 to 5 gives {5, 6}, and a start
// beyond the end gives an empty list.
std::vector<int> sliceIndicesClamped(const std::vector<int>& source, std::size_t from, std::size_t to) {
    const std::size_t end = std::min(to, source.size());
    if (end <= from) return {};
    return std::vector<int>(source.begin() + static_cast<std::ptrdiff_t>(from),
                            source.begin() + static_cast<std::ptrdiff_t>(end));
}

int positionOf(const std::vector<int>& values, int value) {
    const auto it = std::find(values.begin(), values.end(), value);
    return it == values.end() ? -1 : static_cast<int>(it - values.begin());
}

// An empty tail does not count as equal: {1, 2} and {3, 2} agree for k = 1 but yield false for k =
// 2, as do two empty vectors for k = 0.
bool tailEqual(const std::vector<int>& a, const std::vector<int>& b, std::size_t k) {
    if (a.size() != b.size() || a.size() <= k) return false;
    return std::equal(a.begin() + static_cast<std::ptrdiff_t>(k), a.end(), b.begin() + static_cast<std::ptrdiff_t>(k));
}

}  // namespace kavrelrules_54_0
