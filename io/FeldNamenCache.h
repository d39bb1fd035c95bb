#pragma once

// What the metadata of the data type says of field numbers: the path name a
// number stands for, or that the number is unknown or has no path name. The
// owner of the metadata keeps one cache beside it and hands it to every
// reader, so that a reading asks the metadata only for the numbers that no
// earlier reading with the same metadata met. The cache answers for the one
// metadata object of its first entry and for no other; it may be used by
// readings on several threads at once.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "plugin/model/ZALIdentifier.h"

namespace kavrelrules_54_0 {
class IMetaDatenartVZApp;
}

namespace ravo::zal2 {

class FeldNamenCache {
public:
    struct FeldName {
        ZALIdentifier::SharedName name;  // the path name, or the number itself
        std::uint8_t warning;            // kFeldBekannt, kFeldUnbekannt or kFeldOhnePfad
        bool vorsatz = false;            // a field of the header form (Vorsatzdat)
    };
    static constexpr std::uint8_t kFeldBekannt = 0;
    static constexpr std::uint8_t kFeldUnbekannt = 1;
    static constexpr std::uint8_t kFeldOhnePfad = 2;
    // At most this many numbers are kept; later ones are asked each reading.
    static constexpr std::size_t kLimit = 65536;

    // The entry kept for the number, for this metadata: true and out set when
    // there is one.
    bool find(const kavrelrules_54_0::IMetaDatenartVZApp* metadata, const std::string& nr, FeldName& out) const;
    // Keeps the entry for the number; ignored for a metadata object other
    // than that of the first entry kept, and beyond the limit.
    void keep(const kavrelrules_54_0::IMetaDatenartVZApp* metadata, const std::string& nr, const FeldName& name);

private:
    mutable std::mutex mutex_;
    const kavrelrules_54_0::IMetaDatenartVZApp* metadata_ = nullptr;
    std::unordered_map<std::string, FeldName> names_;
};

}  // namespace ravo::zal2
