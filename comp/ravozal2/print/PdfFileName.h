#pragma once

// The name of the PDF file that printing writes for one data block.

#include <string>

namespace ravo::zal2 {

// The full name of the PDF file of the block with the ticket.
//
// - nameOnly: the ticket itself, or "Uebertragungsprotokoll" for an empty
//   ticket; no directory and no extension.
// - one block: the pattern as given ("%t" included).
// - several blocks: every "%t" of the pattern replaced by the ticket; a
//   pattern without "%t" gets "_" and the ticket behind the stem of its last
//   component, before the extension ("/out/beleg.pdf" -> "/out/beleg_T1.pdf").
//   A ticket that holds "/" or a zero byte, or is "." or "..", would lead
//   out of the pattern's directory: it gives the empty text.
//
// The separator is "/". File names on this platform are UTF-8 bytes, so the
// ticket goes in unchanged. An empty result means that no name can be
// determined.
std::string makePdfFileName(const std::string& filePattern, const std::string& ticket, bool nameOnly,
                            bool multipleBlocks);

}  // namespace ravo::zal2
