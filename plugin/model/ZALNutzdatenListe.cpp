/*
 * Keeps the data blocks in the order they were added and is their sole owner. What it gives out
 * are plain pointers, which stay good while the list lives: growing the vector moves only the
 * owning pointers, and no method removes a block.
 */
#include "plugin/model/ZALNutzdatenListe.h"

#include <stdexcept>
#include <utility>

#include "util/Logger.h"

namespace ravo::zal2 {

namespace {

void checkPosition(std::uint64_t position, std::size_t size) {
    if (position >= size) {
        throw std::out_of_range("invalid vector subscript");
    }
}

}  // namespace

ZALNutzdatenListe::ZALNutzdatenListe() = default;

ZALNutzdatenListe::~ZALNutzdatenListe() = default;

void ZALNutzdatenListe::describe() const {
    using util::loglevel::kDetail;
    util::writeLog(util::loglevel::kInfo,
                   util::composeLogText("ZALNutzdatenListe  Nutzdatenliste mit ", blocks_.size(), " Nutzdatensaetzen"));
    // Leaves before the loop, so that with the detail level off no heading is composed and no
    // block is asked for its dump.
    if (!util::isLogEnabled(kDetail)) {
        return;
    }
    std::size_t count = 0;
    for (const auto& block : blocks_) {
        ++count;
        util::writeLog(kDetail, util::composeLogText("ZALNutzdatenListe  - ", count, ". Nutzdatensatz:"));
        block->describe();
    }
}

void ZALNutzdatenListe::add(std::unique_ptr<ZALDaten> block) {
    // Refusing null here lets describe() and both accessors use every entry without a test.
    if (!block) {
        throw std::invalid_argument("Der Nutzdatenliste kann kein leerer Nutzdatenblock hinzugefuegt werden");
    }
    blocks_.push_back(std::move(block));
}

std::uint64_t ZALNutzdatenListe::size() const { return blocks_.size(); }

ZALDaten* ZALNutzdatenListe::at(std::uint64_t position) {
    // The check sees the full 64-bit position; narrowed first, 4294967296 would become 0 where
    // size_t has 32 bits.
    checkPosition(position, blocks_.size());
    return blocks_[static_cast<std::size_t>(position)].get();
}

const ZALDaten* ZALNutzdatenListe::atConst(std::uint64_t position) const {
    checkPosition(position, blocks_.size());
    return blocks_[static_cast<std::size_t>(position)].get();
}

}  // namespace ravo::zal2
