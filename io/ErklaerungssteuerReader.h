#pragma once

// Turns the input declaration that the host hands over into one declaration
// block and gives it to the host inside a block list, together with the byte
// span of the data part. readEds reads the full form (fields by number,
// index and serial number), readNds the reduced form (fields grouped by form
// and code); the entry called decides the form, nothing detects it.

#include <cstdint>
#include <string>
#include <string_view>

#include "util/StatusCodes.h"

namespace kavrelrules_54_0 {
class IMetaDatenartVZApp;
}

namespace ravo::plugin2::iface {
class IHostContext;
class IRequest;
}  // namespace ravo::plugin2::iface

namespace ravo::zal2 {

class FeldNamenCache;
class ZALErklDaten;

class ErklaerungssteuerReader {
public:
    // The host context (not owned, may be null) serves the host's factories;
    // the cache (not owned, may be null) keeps what the metadata says of
    // field numbers across readings with the same metadata.
    explicit ErklaerungssteuerReader(plugin2::iface::IHostContext* hostContext, FeldNamenCache* feldNamen = nullptr);

    // Read the request's input in the full or the reduced form. On success
    // (0) the request receives a new block list holding the one declaration
    // block, then the data part's span (start offset, length; an empty span
    // at the start when the recorded end lies below the start); otherwise
    // it receives neither. The metadata (not owned) names the fields.
    [[nodiscard]] util::HostStatusCode readEds(plugin2::iface::IRequest& request,
                                               const kavrelrules_54_0::IMetaDatenartVZApp* metadata);
    [[nodiscard]] util::HostStatusCode readNds(plugin2::iface::IRequest& request,
                                               const kavrelrules_54_0::IMetaDatenartVZApp* metadata);

    // Parses the input into the target: mode 0 the full form, any other
    // value the reduced form. Returns 0, the handler's code for a refused
    // input, or 610301006 for any other standard exception (each logged at
    // level 4 as "XML Reader: " + text). Refused with 610301006 as well: a
    // document type declaration, elements nested deeper than
    // ErklHandler::kMaxDepth, and an input read as UTF-8 that holds an
    // ill-formed sequence (with the line and column where it stands). The
    // parser running out of memory throws std::bad_alloc; an exception of
    // another type is logged and thrown on.
    [[nodiscard]] util::HostStatusCode readErklXmlDaten(ZALErklDaten& target, std::uint32_t mode,
                                                        std::string_view input,
                                                        const kavrelrules_54_0::IMetaDatenartVZApp* metadata);

    // Byte offsets of the data part recorded by the last successful parse,
    // counted in the input as given (a byte-order mark included); 0 before
    // one.
    std::uint64_t getDataPartStart() const;
    std::uint64_t getDataPartEnd() const;
    // The text logged for the last failed parse; empty before one.
    const std::string& getErrorText() const;

private:
    [[nodiscard]] util::HostStatusCode read(plugin2::iface::IRequest& request,
                                            const kavrelrules_54_0::IMetaDatenartVZApp* metadata, std::uint32_t mode);

    plugin2::iface::IHostContext* hostContext_;
    FeldNamenCache* feldNamen_;
    std::uint64_t dataPartStart_ = 0;
    std::uint64_t dataPartEnd_ = 0;
    std::string errorText_;
};

}  // namespace ravo::zal2
