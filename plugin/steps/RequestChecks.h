#pragma once

// Checks of a whole request, run before the loop over its data blocks:
// the number of data blocks, the tickets of the blocks and, when the request
// prints into files, the access to every PDF file that printing will write.
// None of them changes the data.

#include <cstdint>
#include <string>
#include <vector>

#include "plugin/steps/ProcessingStep.h"

namespace ravo::zal2 {

class DataProcessingInfo;

// How many data blocks a request may carry.
class CheckMaxNumSammeldaten : public LeafProcessingStep {
public:
    // The maximum is the plug-in property "allowMultipleData" (1 when the
    // list holds none; a value that is not a number throws
    // boost::bad_lexical_cast). findingId is reported for the first block
    // beyond the maximum; 0 reports nothing.
    CheckMaxNumSammeldaten(const DataProcessingInfo& info, std::uint32_t findingId);

    // 0 within the maximum. Beyond it: 610301110 for the maximum 1,
    // 610301115 without finding id, else the finding for the first surplus
    // block and 610001002. A block list that is not the module's gives
    // 610001017, an empty one 610001032.
    [[nodiscard]] HostStatusCode run(plugin2::iface::IRequest& request, ProcessingContext& context,
                                     plugin2::iface::IErrorCollector& collector) override;

    std::uint32_t getMaximum() const noexcept { return maximum_; }
    std::uint32_t getFindingId() const noexcept { return findingId_; }

private:
    std::uint32_t maximum_;
    std::uint32_t findingId_;
};

// The tickets of the blocks are unique and, when the request holds more than
// one block, free of characters that file names do not permit.
class CheckNutzdatenTickets : public LeafProcessingStep {
public:
    // The nine characters a ticket of a collective delivery must not hold.
    static constexpr char kInvalidFileNameCharacters[] = "<>?\":|\\/*";

    // 0 when every ticket passes; 610001865 for a repeated ticket, 610301107
    // for an impermissible character; the first failing ticket ends the
    // check. A block list that is not the module's gives 610001017, an empty
    // one 610001032.
    [[nodiscard]] HostStatusCode run(plugin2::iface::IRequest& request, ProcessingContext& context,
                                     plugin2::iface::IErrorCollector& collector) override;
};

// When the request asks for printing into files: every PDF file that
// printing will write can be created or written.
class CheckPrintWriteAccess : public LeafProcessingStep {
public:
    // 0 at once when no printing is wanted or printing writes no file;
    // otherwise checkPrintWriteAccess for the tickets of all blocks. A block
    // list that is not the module's gives 610001017.
    [[nodiscard]] HostStatusCode run(plugin2::iface::IRequest& request, ProcessingContext& context,
                                     plugin2::iface::IErrorCollector& collector) override;
};

// The core of CheckPrintWriteAccess: for every ticket in order the PDF file
// name (from the processing object's PDF target) is checked through the
// host's file-system object: an existing file must be writable and open for
// reading and writing; a missing one must be creatable (the test file is
// removed again). 0 when every file passes, 610501004 for the first that
// does not, 610001032 without file-system object or file name.
[[nodiscard]] HostStatusCode checkPrintWriteAccess(plugin2::iface::IHostContext* hostContext,
                                                   plugin2::iface::IProcessingObject& processing,
                                                   const std::vector<std::string>& tickets);

}  // namespace ravo::zal2
