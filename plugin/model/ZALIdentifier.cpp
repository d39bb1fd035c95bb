/*
 * Implements the key of the field maps, made of a name, an index list and a Usb number, and turns
 * such keys into texts. Name and indices sit behind handles that a copy takes over, while a
 * foreign identifier is read through its getters. Constructors given an index list or a foreign
 * identifier refuse an empty list, since the path functions read the first or last index; these
 * check again, as a moved-from or path-made identifier may have none.
 */
#include "plugin/model/ZALIdentifier.h"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

#include <boost/any.hpp>

#include "rules-runtime/meta/MetaEntity.h"
#include "rules-runtime/meta/MetaKeys.h"
#include "util/Convert.h"

namespace ravo::zal2 {

namespace {

const char* const kIndexFehlt = "Es muss immer mindestens ein Index angegeben werden";

// Gives getName something to refer to after a move has emptied the handle; noIndices does the same
// for getIndices.
const std::string& emptyName() {
    static const std::string empty;
    return empty;
}

const std::vector<int>& noIndices() {
    static const std::vector<int> none;
    return none;
}

void appendIndex(std::string& out, int index) { out += util::toText(index == kIndexPlatzhalter ? 0 : index); }

}  // namespace

void requireIndices(const std::vector<int>& indices) {
    if (indices.empty()) {
        throw std::invalid_argument(kIndexFehlt);
    }
}

ZALIdentifier::ZALIdentifier(const ZALIdentifier& other) = default;

// The moved-from identifier holds no name and no indices: it reads as the
// empty name without indices.
ZALIdentifier::ZALIdentifier(ZALIdentifier&& other) noexcept
    : name_(std::move(other.name_)), indices_(std::move(other.indices_)), usb_(other.usb_) {}

ZALIdentifier::ZALIdentifier(std::string name, std::vector<int> indices)
    : ZALIdentifier(std::move(name), std::move(indices), kUsbNichtGesetzt) {}

ZALIdentifier::ZALIdentifier(std::string name, std::vector<int> indices, int usb) : usb_(usb) {
    requireIndices(indices);
    name_ = SharedName(std::move(name));
    indices_ = SharedIndices(std::move(indices));
}

ZALIdentifier::ZALIdentifier(const kavrelrules_54_0::IIdentifier& other) : usb_(other.getUsb()) {
    // Only the exact type shares its handles. A class derived from ZALIdentifier may answer other
    // values from its getters, so it takes the general way below.
    if (typeid(other) == typeid(ZALIdentifier)) {
        const auto& own = static_cast<const ZALIdentifier&>(other);
        requireIndices(own.getIndices());
        name_ = own.name_;
        indices_ = own.indices_;
        return;
    }
    requireIndices(other.getIndices());
    name_ = SharedName(other.getName());
    indices_ = SharedIndices(other.getIndices());
}

ZALIdentifier::ZALIdentifier(SharedName name, SharedIndices indices, int usb)
    : name_(std::move(name)), indices_(std::move(indices)), usb_(usb) {
    requireIndices(getIndices());
}

ZALIdentifier::ZALIdentifier(PathTag, std::string name, bool indicesFromPath) : usb_(kUsbNichtGesetzt) {
    std::vector<int> indices;
    if (indicesFromPath) {
        // One index per slash: "/A/B/C" gets {1, 1, 1}, a name without a slash gets none. This has
        // to happen before name is moved away.
        indices.assign(static_cast<std::size_t>(std::count(name.begin(), name.end(), '/')), 1);
    } else {
        indices = {1, 1};
    }
    name_ = SharedName(std::move(name));
    indices_ = SharedIndices(std::move(indices));
}

ZALIdentifier::~ZALIdentifier() = default;

ZALIdentifier& ZALIdentifier::operator=(const ZALIdentifier& other) = default;

ZALIdentifier& ZALIdentifier::operator=(ZALIdentifier&& other) noexcept {
    if (this != &other) {
        name_ = std::move(other.name_);
        indices_ = std::move(other.indices_);
        usb_ = other.usb_;
    }
    return *this;
}

const std::string& ZALIdentifier::getName() const { return name_ ? *name_ : emptyName(); }

const std::vector<int>& ZALIdentifier::getIndices() const { return indices_ ? *indices_ : noIndices(); }

int ZALIdentifier::getUsb() const { return usb_; }

kavrelrules_54_0::IIdentifier* ZALIdentifier::clone() const { return new ZALIdentifier(*this); }

const std::string& ZALIdentifier::getIndexLieferung() const {
    static const std::string indexLieferung = "DEFAULT";
    return indexLieferung;
}

// Sorts by name, then Usb, then indices, and asks the other side through its getters, so another
// IIdentifier with equal contents counts as the same key.
bool ZALIdentifier::operator<(const kavrelrules_54_0::IIdentifier& other) const {
    // std::string compares its bytes as unsigned char.
    const int byName = getName().compare(other.getName());
    if (byName != 0) {
        return byName < 0;
    }
    const int otherUsb = other.getUsb();
    if (usb_ != otherUsb) {
        return usb_ < otherUsb;
    }
    const std::vector<int>& indices = getIndices();
    const std::vector<int>& otherIndices = other.getIndices();
    // Indices compare as numbers, position by position: {1, 2} comes before {1, 10}, and {1}
    // before {1, 1}.
    return std::lexicographical_compare(indices.begin(), indices.end(), otherIndices.begin(), otherIndices.end());
}

std::string getFeldname(const kavrelrules_54_0::IIdentifier& id) {
    const std::string& name = id.getName();
    // Only a path begins with "/"; any other name is a field number as the
    // declaration gave it, whatever it holds.
    if (name.empty() || name.front() != '/') {
        return name;
    }
    return name.substr(name.rfind('/') + 1);
}

std::string formatIndexPfad(const kavrelrules_54_0::IIdentifier& id) {
    const std::string& name = id.getName();
    const std::vector<int>& indices = id.getIndices();
    std::string out;
    out.reserve(name.size() + 3 * indices.size());

    // Only a path has one; a number as read has none, whatever it holds.
    std::string::size_type start = 0;
    if (name.empty() || name.front() != '/') {
        return out;
    }
    requireIndices(indices);

    std::size_t k = 0;
    // Needs the check above, since size() - 1 would wrap around for an empty list. The last index
    // is set apart for the last path step; earlier steps take the others in order and "*" once
    // they run out. "/A/B/C" with {2, 5} gives "/A[2]/B[*]/C[5]"; "/A/B" with {1, 2, 4} gives
    // "/A[1]/B[4]".
    const std::size_t lastPosition = indices.size() - 1;
    while (start != std::string::npos) {
        // start stands on a slash, so the search begins one further; otherwise it would find the
        // same slash again and never advance.
        const std::string::size_type end = name.find('/', start + 1);
        out.append(name, start, end == std::string::npos ? std::string::npos : end - start);
        out += '[';
        if (end == std::string::npos) {
            appendIndex(out, indices.back());
        } else if (k < lastPosition) {
            appendIndex(out, indices[k]);
            ++k;
        } else {
            out += '*';
        }
        out += ']';
        start = end;
    }
    return out;
}

// Shows only the first and last index: "/A/B" with {2, 7, 3} and no Usb gives "B/2.3", and a
// single index 5 appears twice, as "5.5".
std::string formatKurzPfad(const kavrelrules_54_0::IIdentifier& id) {
    const std::vector<int>& indices = id.getIndices();
    requireIndices(indices);
    std::string out = getFeldname(id);
    out += '/';
    out += util::toText(indices.front());
    out += '.';
    out += util::toText(indices.back());

    const int usb = id.getUsb();
    if (usb == kUsbNichtGesetzt) {
        return out;
    }
    out += '@';
    out += util::toText(usb == kUsbEingabeMinusZwei ? -2 : usb);
    return out;
}

// Looks the field up in the metadata by its key and then asks the result for the path name. Cast
// failures and std::runtime_error are rethrown as std::runtime_error with the key in the text;
// other exceptions pass unchanged.
std::string getPfadName(const std::string& feldKey, const kavrelrules_54_0::IMetaDatenartVZApp& meta) {
    const std::string quotedKey = "\"" + feldKey + "\"";
    try {
        const std::vector<boost::any> params{boost::any(feldKey)};
        const boost::any answer = meta.getWertParams(kavrelrules_54_0::MetaDatenartKeys::KEY_MetaFeld(), params);
        // any_cast demands the exact type: an answer holding a non-const pointer counts as wrong
        // format.
        const auto* feld = boost::any_cast<const kavrelrules_54_0::IMetaFeld*>(answer);
        if (feld == nullptr) {
            // Thrown inside the try block, so the last handler catches it and puts this text
            // behind its own.
            throw std::runtime_error("Meta-Informationen zum Feld " + quotedKey + " koennen nicht geladen werden");
        }
        return boost::any_cast<std::string>(feld->getWert(kavrelrules_54_0::MetaFeldKeys::KEY_PfadName()));
    } catch (const boost::bad_any_cast& e) {
        throw std::runtime_error("Meta-Informationen zum Feld " + quotedKey +
                                 " liegen nicht im richtigen Format vor: " + e.what());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("Es liegen keine entsprechenden Meta-Informationen zum Feld " + quotedKey +
                                 " vor: " + e.what());
    }
}

}  // namespace ravo::zal2
