#include "comp/ravozal2/print/PdfFileName.h"

#include "util/Path.h"
#include "util/TextUtil.h"

namespace ravo::zal2 {

namespace {

constexpr char kTicketPlaceholder[] = "%t";
constexpr char kNameWithoutTicket[] = "Uebertragungsprotokoll";

// Whether the text can stand inside one component of a path without
// changing the directory: no separator, no zero byte, not "." or "..".
bool isFileNamePart(const std::string& text) {
    return text.find_first_of(std::string("/\0", 2)) == std::string::npos && text != "." && text != "..";
}

}  // namespace

std::string makePdfFileName(const std::string& filePattern, const std::string& ticket, bool nameOnly,
                            bool multipleBlocks) {
    util::Path path(filePattern);
    if (nameOnly) {
        return ticket.empty() ? std::string(kNameWithoutTicket) : ticket;
    }
    if (multipleBlocks) {
        // The ticket becomes part of a file name: one that would name another
        // directory, or that the file functions would cut short, gives no name.
        if (!isFileNamePart(ticket)) return std::string();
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
