#include "comp/ravozal2/print/PdfFileName.h"

#include "util/Path.h"
#include "util/TextUtil.h"

namespace ravo::zal2 {

namespace {

constexpr char kTicketPlaceholder[] = "%t";
constexpr char kNameWithoutTicket[] = "Uebertragungsprotokoll";

}  // namespace

std::string makePdfFileName(const std::string& filePattern, const std::string& ticket, bool nameOnly,
                            bool multipleBlocks) {
    util::Path path(filePattern);
    if (nameOnly) {
        return ticket.empty() ? std::string(kNameWithoutTicket) : ticket;
    }
    if (multipleBlocks) {
        // The file functions take UTF-8 names: the ticket needs no conversion.
        const std::string& fileTicket = ticket;
        if (util::contains(path.text(), kTicketPlaceholder)) {
            path = util::replaceAll(path.text(), kTicketPlaceholder, fileTicket);
        } else {
            std::string directory, stem, extension;
            path.split(directory, stem, extension);
            util::Path rebuilt(directory);
            rebuilt.append(stem + "_" + fileTicket + extension);
            path = rebuilt;
        }
    }
    return path.text();
}

}  // namespace ravo::zal2
