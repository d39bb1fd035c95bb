#pragma once

// The list of data blocks that a read hands to the host, and that the host
// hands back with every later request. The host knows it as INutzdaten and
// destroys it through that face; the blocks belong to the list.

#include <cstdint>
#include <memory>
#include <vector>

#include "plugin/model/ZALDaten.h"
#include "ravo/plugin2/iface/IRequest.h"

namespace ravo::zal2 {

class ZALNutzdatenListe : public plugin2::iface::INutzdaten {
public:
    ZALNutzdatenListe();
    ZALNutzdatenListe(const ZALNutzdatenListe&) = delete;
    ZALNutzdatenListe& operator=(const ZALNutzdatenListe&) = delete;
    ~ZALNutzdatenListe() override;

    // Level-2 summary line; then, when level 1 is enabled, a heading line
    // and the block's own dump for each block.
    void describe() const override;

    // Takes the block over and appends it. A null block throws std::invalid_argument.
    void add(std::unique_ptr<ZALDaten> block);
    std::uint64_t size() const;
    // The block at the position, still owned by the list. A position at or
    // beyond the end throws std::out_of_range "invalid vector subscript".
    ZALDaten* at(std::uint64_t position);
    const ZALDaten* atConst(std::uint64_t position) const;

private:
    std::vector<std::unique_ptr<ZALDaten>> blocks_;
};

}  // namespace ravo::zal2
