#pragma once

// The two forms in which the rules runtime names one occurrence of one field.
// RtExternalIdentifier is the runtime's own IIdentifier: name, indices and
// instance (USB) index as the host data gives them. RtInternalIdentifier is
// the form the runtime computes with: the field's key or path as the rules
// name it, the instance index, the further indices, a SemanticIndexSpec for a
// level chosen by meaning (index -4) and the display text of the reference
// that produced it. Every value read, finding and repetition entry is keyed
// by an RtInternalIdentifier.
//
// Also here: the hash of index lists shared by every hash container of
// identifiers, the index vector helpers, and the conversions between the two
// forms that need nothing but the metadata.
//
// Index reads the callers could get wrong (an identifier without indices, an
// index position beyond the vector) raise an exception instead of reading
// past the vector.

#include "rules-runtime/values/RuntimeInterfaces.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {

class IMetaDataValidierung;
class RtInternalIdentifier;

// ---------------------------------------------------------------------------
// The runtime's identifier as the host data gives it.
class RtExternalIdentifier : public IIdentifier {
public:
    // An identifier with an empty name, no indices and no instance index (-2).
    RtExternalIdentifier() = default;
    RtExternalIdentifier(std::string name, std::vector<int> indices, int usb);
    // A copy of any identifier's name, indices and instance index.
    explicit RtExternalIdentifier(const IIdentifier& other);

    RtExternalIdentifier(const RtExternalIdentifier&) = default;
    RtExternalIdentifier& operator=(const RtExternalIdentifier&) = default;
    RtExternalIdentifier(RtExternalIdentifier&&) noexcept = default;
    RtExternalIdentifier& operator=(RtExternalIdentifier&&) noexcept = default;
    ~RtExternalIdentifier() override;

    const std::string& getName() const override { return name_; }
    const std::vector<int>& getIndices() const override { return indices_; }
    int getUsb() const override { return usb_; }
    // A new copy, owned by the caller.
    RtExternalIdentifier* clone() const override;
    virtual void setUsb(int usb) { usb_ = usb; }

    void setIndices(std::vector<int> indices) { indices_ = std::move(indices); }
    // Name, indices and instance index copied into the identifier's own buffers.
    void assign(const std::string& name, const std::vector<int>& indices, int usb) {
        name_ = name;
        indices_ = indices;
        usb_ = usb;
    }

    // Name, number of indices, instance index and indices.
    friend bool operator==(const RtExternalIdentifier& a, const RtExternalIdentifier& b) noexcept;
    // The name byte-wise (a proper prefix first), then the instance index,
    // then the indices lexicographically (a proper prefix first).
    friend bool operator<(const RtExternalIdentifier& a, const RtExternalIdentifier& b) noexcept;

private:
    int usb_ = -2;
    std::vector<int> indices_;
    std::string name_;
};

// ---------------------------------------------------------------------------
// How the index of a level chosen by meaning is found: nothing (kind none),
// the value of another field occurrence (kind identifier), or the semantic
// index value itself (kind text, for instance the value of a value-list level).
class SemanticIndexSpec {
public:
    static constexpr std::int32_t KIND_NONE = 0;
    static constexpr std::int32_t KIND_IDENTIFIER = 1;
    static constexpr std::int32_t KIND_TEXT = 2;

    // Kind none.
    SemanticIndexSpec() noexcept;
    // Kind identifier, holding a copy of the identifier.
    explicit SemanticIndexSpec(const RtInternalIdentifier& identifier);
    // Kind text.
    explicit SemanticIndexSpec(std::string text) noexcept;

    // Deep copy (the identifier is copied).
    SemanticIndexSpec(const SemanticIndexSpec& other);
    SemanticIndexSpec& operator=(const SemanticIndexSpec& other);
    SemanticIndexSpec(SemanticIndexSpec&& other) noexcept;
    // Exchanges the contents with the temporary, which discards the old ones.
    SemanticIndexSpec& operator=(SemanticIndexSpec&& other) noexcept;
    virtual ~SemanticIndexSpec();

    void swap(SemanticIndexSpec& other) noexcept;

    std::int32_t getKind() const noexcept { return kind_; }
    bool isNone() const noexcept { return kind_ == KIND_NONE; }
    bool isIdentifier() const noexcept { return kind_ == KIND_IDENTIFIER; }
    bool isText() const noexcept { return kind_ == KIND_TEXT; }
    // The identifier of kind identifier; null otherwise.
    const RtInternalIdentifier* getIdentifier() const noexcept { return identifier_.get(); }
    const std::string& getText() const noexcept { return text_; }

    // 0 for kind none or a missing identifier; FNV-1a of the text + 0x9e3779b9
    // for kind text; FNV-1a of the eight bytes of the identifier's hash +
    // 0x9e3779b9 for kind identifier.
    std::uint64_t hashValue() const noexcept;

    // Same kind; both identifiers present and equal, or both absent; equal text.
    friend bool operator==(const SemanticIndexSpec& a, const SemanticIndexSpec& b) noexcept;
    // The kind; then the identifiers when both have one (an absent one first
    // when not); then the text byte-wise.
    friend bool operator<(const SemanticIndexSpec& a, const SemanticIndexSpec& b) noexcept;

private:
    std::int32_t kind_;
    std::unique_ptr<RtInternalIdentifier> identifier_;
    std::string text_;
};

// ---------------------------------------------------------------------------
// The identifier the runtime computes with.
class RtInternalIdentifier {
public:
    // Spec none, empty text.
    RtInternalIdentifier(std::string path, std::vector<int> indices, int usb);
    RtInternalIdentifier(std::string path, std::vector<int> indices, int usb, std::string text, SemanticIndexSpec spec);
    // Entry 0 of the full index vector is the instance index, the rest are the
    // indices. An empty full vector raises std::runtime_error.
    RtInternalIdentifier(std::string path, const std::vector<int>& fullIndices, SemanticIndexSpec spec,
                         std::string text);

    RtInternalIdentifier(const RtInternalIdentifier&) = default;
    RtInternalIdentifier& operator=(const RtInternalIdentifier&) = default;
    RtInternalIdentifier(RtInternalIdentifier&&) noexcept = default;
    RtInternalIdentifier& operator=(RtInternalIdentifier&&) noexcept = default;
    virtual ~RtInternalIdentifier();

    // The field's key or path.
    const std::string& getName() const noexcept { return path_; }
    // The further index levels, level 1 first; -4 marks a level chosen by the semantic index.
    const std::vector<int>& getIndices() const noexcept { return indices_; }
    // The instance index; -2 when not set.
    int getUsb() const noexcept { return usb_; }
    void setUsb(int usb) noexcept { usb_ = usb; }
    void setIndices(std::vector<int> indices) { indices_ = std::move(indices); }
    const SemanticIndexSpec& getSpec() const noexcept { return spec_; }

    // In-place updates for walks that rewrite one identifier for every
    // occurrence they visit: the identifier keeps its buffers, so a rewrite
    // allocates only when a text or the indices outgrow them.
    void setName(const std::string& path) { path_ = path; }
    void setText(const std::string& text) { text_ = text; }
    void setSpec(const SemanticIndexSpec& spec) { spec_ = spec; }
    void setSpec(SemanticIndexSpec&& spec) noexcept { spec_ = std::move(spec); }
    // The indices become [first, last).
    template <class InputIt>
    void assignIndices(InputIt first, InputIt last) {
        indices_.assign(first, last);
    }
    // n indices: the first ones kept, new ones 0.
    void resizeIndices(std::size_t n) { indices_.resize(n, 0); }
    // Index k := v; k beyond the indices raises std::runtime_error.
    void setIndex(std::size_t k, int v);
    // The display text of the reference that produced the identifier.
    const std::string& getText() const noexcept { return text_; }
    // The instance index followed by the indices.
    std::vector<int> fullIndices() const;

    // A copy whose index k is v and whose spec is none; k beyond the indices
    // raises std::runtime_error.
    RtInternalIdentifier withIndex(std::size_t k, int v) const;
    // A new heap copy.
    std::unique_ptr<RtInternalIdentifier> clone() const;

    // 0 in this identifier's instance index or indices stands for any value.
    // No result when the other has fewer indices, or when a value of this
    // identifier and the other's differ and neither is 0. A 0 on this side
    // takes the other's value; otherwise this identifier's value stays.
    std::optional<RtInternalIdentifier> fillWildcards(const IIdentifier& other) const;
    // The instance index is 0 or equal to the other's, the paths are equal,
    // the numbers of indices are equal, and each index is 0 or equal.
    bool matches(const IIdentifier& other) const;
    // As matches, except that an index 1 of this identifier also matches an
    // index 0 of the other at every level whose maximum index is 1 (the
    // field's "MaxIndices": metadata.getMaxIndicesByName(getUniqueName(path)),
    // asked only when such a pair of indices occurs; its lookup errors pass).
    bool matchesForMeta(const IIdentifier& other, const IMetaDataValidierung& metadata) const;

    // The folding of FNV-1a hashes of the path, the indices (hashIndexVector),
    // the instance index and the index spec's hash; consistent with equality.
    std::uint64_t hashValue() const noexcept;

    // Path, number of indices, instance index, each index and index spec; the text
    // does not take part.
    friend bool operator==(const RtInternalIdentifier& a, const RtInternalIdentifier& b) noexcept;
    // The path's length (shorter first), the number of indices (fewer first),
    // the instance index, the indices one by one, the path's bytes, the index spec.
    // The text does not take part.
    friend bool operator<(const RtInternalIdentifier& a, const RtInternalIdentifier& b) noexcept;

private:
    int usb_;
    std::vector<int> indices_;
    std::string path_;
    SemanticIndexSpec spec_;
    std::string text_;
};

// The hash of the unordered containers of internal identifiers. Its call is
// deliberately not noexcept: the standard library then keeps each key's hash
// in its node, so a lookup compares stored hashes instead of hashing again
// the path and indices of every key in the bucket it walks (the values the
// rules read are looked up this way).
struct RtInternalIdentifierHash {
    std::size_t operator()(const RtInternalIdentifier& id) const { return static_cast<std::size_t>(id.hashValue()); }
};

// ---------------------------------------------------------------------------
// The hash of an index list: from 0, for each entry e in order
// h ^= fnv1a(e's four bytes) + 0x9e3779b9 + (h << 6) + (h >> 2), with the
// 64-bit FNV-1a hash (offset basis 0xcbf29ce484222325).
std::uint64_t hashIndexVector(const std::vector<int>& indices) noexcept;

// The hash functor of index lists for the unordered containers.
struct IndexVectorHash {
    std::size_t operator()(const std::vector<int>& indices) const noexcept {
        return static_cast<std::size_t>(hashIndexVector(indices));
    }
};

// ---------------------------------------------------------------------------
// Identifier helpers.

// Appends the identifier's instance index followed by all of its indices to out.
void prependIndex(const RtInternalIdentifier& id, std::vector<int>& out);
// The last entry of the identifier's index vector; std::runtime_error when it has none.
int lastIndex(const RtInternalIdentifier& id);
// The identifier's field path begins with "/".
bool isAbsolutePath(const RtInternalIdentifier& id);

// The internal form of an external identifier: path := the metadata's unique
// name for its name (whose lookup errors pass), indices and instance index
// taken over, spec none, empty text.
RtInternalIdentifier internalFromExternal(const IIdentifier& id, const IMetaDataValidierung& metadata);

// The identifier of the enclosing group: parent := path up to (not including)
// its last '/' (the whole path when it holds none); no result when parent is
// empty; otherwise path parent, the identifier's instance index and its first
// n-1 indices (the first alone when it has one), spec none, empty text. An
// identifier without indices raises std::length_error.
std::optional<RtInternalIdentifier> makeParentIdentifier(const RtInternalIdentifier& id, const std::string& path);

// ---------------------------------------------------------------------------
// Index vector helpers.

// out := source[from .. min(size, to)), extended with zeros to the length
// to - from; empty when from equals the size or to. from > size or from > to
// raises std::invalid_argument "Value for params i_from (<from>), i_to (<to>)
// and the size of input vector i_source (<size>) are incompatible.".
void sliceIndices(const std::vector<int>& source, std::size_t from, std::size_t to, std::vector<int>& out);
// source[from .. min(to, size)); empty when that is not above from.
std::vector<int> sliceIndicesClamped(const std::vector<int>& source, std::size_t from, std::size_t to);
// The position of the first entry equal to value, or -1.
int positionOf(const std::vector<int>& values, int value);
// a and b have the same length, that length exceeds k, and they agree at
// every position from k on.
bool tailEqual(const std::vector<int>& a, const std::vector<int>& b, std::size_t k);

}  // namespace kavrelrules_54_0

template <>
struct std::hash<kavrelrules_54_0::RtInternalIdentifier> {
    std::size_t operator()(const kavrelrules_54_0::RtInternalIdentifier& id) const noexcept {
        return static_cast<std::size_t>(id.hashValue());
    }
};
