/*
 * Sorts a refusal of the reader into a kind of fault, by its status first and then by pieces of
 * its text, and words the command's line for that kind. The pieces are compared byte for byte with
 * the reader's message, so they have to follow its wording: a refusal that matches none of them
 * ends as NotWellFormed.
 */
#include "ReadRefusal.h"

#include "util/StatusCodes.h"

namespace ravo::cli {
namespace {

// The reader's own words for a document that the parser took but whose
// content the format does not allow.
constexpr std::string_view kContentFaults[] = {
    " doppelt vorhanden",   " nicht numerisch", " hat kein Attribut ", " darf nicht verschachtelt werden",
    "Zu Viele ",            " Elemente gefunden", "Mehr als ein Nutzdatenblock", " Ebenen verschachtelt",
    " ist keine Feldnummer", " gehört zum Vorsatz",
};

// Its words for a document that is no declaration of the format at all.
constexpr std::string_view kNoDeclaration[] = {
    "Dokumenttyp-Deklarationen sind nicht zulässig",
};

bool holdsAny(std::string_view text, const auto& words) {
    for (const std::string_view word : words) {
        if (text.find(word) != std::string_view::npos) return true;
    }
    return false;
}

}  // namespace

ReadFault readFaultOf(std::uint32_t status, std::string_view text) {
    using namespace ravo::util::status;
    // These three statuses settle the kind by themselves; the text is not looked at.
    if (status == RAVO_IO_READER_MEHRFACHE_NUTZDATEN_ELEMENTE ||
        status == RAVO_IO_READER_MEHRFACHE_NUTZDATENBLOCK_ELEMENTE ||
        status == RAVO_IO_READER_ZU_VIELE_NUTZDATENBLOCK_ELEMENTE) {
        return ReadFault::Content;
    }
    // Asked under any remaining status, whereas the content phrases below count only with the
    // parse status.
    if (holdsAny(text, kNoDeclaration)) return ReadFault::NotADeclaration;
    if (status == RAVO_IO_PARSE_FEHLER && holdsAny(text, kContentFaults)) return ReadFault::Content;
    return ReadFault::NotWellFormed;
}

bool refusesAFieldUnread(std::uint32_t status, std::string_view text) {
    // The two spaces stand where the field's number would be, so a message with a number does not
    // match. readFaultOf calls the same text Content, as it holds " nicht numerisch".
    return status == ravo::util::status::RAVO_IO_PARSE_FEHLER && text.ends_with(": lfdNr in Feld  nicht numerisch");
}

std::string readFaultLine(ReadFault fault, const std::string& path) {
    const std::string declaration = "the declaration \"" + path + "\"";
    switch (fault) {
        case ReadFault::NotWellFormed: return declaration + " is not well-formed XML";
        case ReadFault::NotADeclaration:
            return declaration + " is XML, but no declaration of this data type in the full or the reduced form";
        case ReadFault::Content: return declaration + " is well-formed XML, but its content breaks the format";
    }
    return declaration + " could not be read";
}

}  // namespace ravo::cli
