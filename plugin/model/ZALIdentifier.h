#pragma once

// The identifier of one field value of a declaration: the field's name (a
// field number or a path of names separated by "/"), its repetition indices
// (outermost first) and the instance index of its sub-area (Usb). It is the
// key of every field map of the declaration data model, the identifier the
// rules runtime receives and the one the host's print engine reads. Copies
// share the name and the index list (SharedValue), so copying an identifier
// allocates nothing.

#include <concepts>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "plugin/model/SharedValue.h"
#include "ravo/plugin2/iface/IPrintIdentifier.h"
#include "rules-runtime/values/RuntimeInterfaces.h"

namespace kavrelrules_54_0 {
class IMetaDatenartVZApp;
}

namespace ravo::zal2 {

// The Usb of an identifier without a sub-area instance (the rules runtime's
// convention for IIdentifier::getUsb).
inline constexpr int kUsbNichtGesetzt = -2;

// How an input instance number -2 is held, so that it stays apart from
// "not set"; path texts write it as -2 again.
inline constexpr int kUsbEingabeMinusZwei = INT32_MIN;

// The rules runtime's placeholder index; path texts write it as "0".
inline constexpr int kIndexPlatzhalter = -5;

class ZALIdentifier : public kavrelrules_54_0::IIdentifier, public plugin2::iface::IPrintIdentifier {
public:
    // A name or an index list that many identifiers share.
    using SharedName = SharedValue<std::string>;
    using SharedIndices = SharedValue<std::vector<int>>;

    ZALIdentifier(const ZALIdentifier& other);
    // Takes over name and indices; the source is left with an empty name and
    // no indices, its Usb unchanged.
    ZALIdentifier(ZALIdentifier&& other) noexcept;

    // Usb not set. An empty index list throws std::invalid_argument
    // "Es muss immer mindestens ein Index angegeben werden".
    ZALIdentifier(std::string name, std::vector<int> indices);
    // As above, with the given Usb.
    ZALIdentifier(std::string name, std::vector<int> indices, int usb);
    // Name, indices and Usb read through the other identifier; the same index check.
    explicit ZALIdentifier(const kavrelrules_54_0::IIdentifier& other);
    // Shares the given name and indices; the same index check (an empty
    // SharedIndices counts as no indices, an empty SharedName as the empty name).
    ZALIdentifier(SharedName name, SharedIndices indices, int usb);

    // An identifier for a path name, Usb not set, without index check. With
    // indicesFromPath true: one index 1 for every "/" in the name; false:
    // exactly the indices {1, 1}. Only a real bool selects this form.
    template <std::same_as<bool> B>
    ZALIdentifier(std::string name, B indicesFromPath) : ZALIdentifier(PathTag{}, std::move(name), indicesFromPath) {}

    ~ZALIdentifier() override;

    ZALIdentifier& operator=(const ZALIdentifier& other);
    ZALIdentifier& operator=(ZALIdentifier&& other) noexcept;

    // Both faces.
    const std::string& getName() const override;
    const std::vector<int>& getIndices() const override;
    int getUsb() const override;

    // A new equal identifier, owned by the caller.
    kavrelrules_54_0::IIdentifier* clone() const override;

    // "DEFAULT", the same text object for every identifier.
    const std::string& getIndexLieferung() const override;

    // Order of the field maps: name (bytes as unsigned), then Usb, then the
    // indices lexicographically; a proper prefix sorts first.
    bool operator<(const kavrelrules_54_0::IIdentifier& other) const;

    // The shared name; identifiers made from one SharedName (or copied from
    // one another) answer sameAs for it.
    const SharedName& getSharedName() const noexcept { return name_; }
    // The shared index list (none for an identifier without indices).
    const SharedIndices& getSharedIndices() const noexcept { return indices_; }

private:
    friend class ZALWerteMap;
    struct PathTag {};
    ZALIdentifier(PathTag, std::string name, bool indicesFromPath);
    // An identifier as a field map keeps it, without the index check (the map
    // also keeps path identifiers without indices).
    struct KeptTag {};
    ZALIdentifier(KeptTag, SharedName name, SharedIndices indices, int usb) noexcept
        : name_(std::move(name)), indices_(std::move(indices)), usb_(usb) {}

    SharedName name_;
    SharedIndices indices_;
    int usb_;
};

// Throws std::invalid_argument "Es muss immer mindestens ein Index angegeben
// werden" for an empty index list, the check of every identifier.
void requireIndices(const std::vector<int>& indices);

// The field number: for a path (a name that begins with "/") the part after
// its last "/"; any other name is a number as read and is taken whole.
std::string getFeldname(const kavrelrules_54_0::IIdentifier& id);

// The name's path with bracketed indices, e.g. "/A[1]/B[2]/C[3]"; the empty
// text for a name that is no path (does not begin with "/"). Segments beyond the available indices get
// "[*]", the last segment always the last index; -5 is written as "0".
// An identifier without indices whose name holds a "/" throws
// std::invalid_argument (the index check's text).
std::string formatIndexPfad(const kavrelrules_54_0::IIdentifier& id);

// The short form: field name, "/", first index, ".", last index, and "@" with
// the Usb when one is set, e.g. "Feld/2.3@1". An identifier without indices
// throws std::invalid_argument (the index check's text).
std::string formatKurzPfad(const kavrelrules_54_0::IIdentifier& id);

// The field's path name ("PfadName") from the data-type metadata, for a field
// path, name or number. Throws std::runtime_error when the metadata knows no
// such field or cannot give its path name as text.
std::string getPfadName(const std::string& feldKey, const kavrelrules_54_0::IMetaDatenartVZApp& meta);

}  // namespace ravo::zal2
