#pragma once

// Where a print of the stand-in host writes its PDF files: the PDF file
// pattern of the print settings made from the output a user names (a file,
// or a directory), with the checks that keep every file in the directory
// given.

#include <string>

#include "ravo/plugin2/iface/HostExport.h"

namespace ravo::host {

struct PdfOutput {
    // The PDF file pattern of the print settings (the profile text "pdfTarget").
    std::string pattern;
    // The output names an existing file that is not a directory. A request
    // with several data blocks would write its files beside it and leave it
    // as it was, so such a print is refused (HaruPdfCreator::refuseSeveralBlocks).
    bool existingFile = false;
};

// The output of a print of the declaration at declarationPath into output:
// - an existing directory: the file "<stem>.pdf" in it, stem the
//   declaration's file name without its extension ("decl.xml" in "out" gives
//   "out/decl.pdf"); with several blocks the print adds "_" and the block's
//   ticket behind the stem ("out/decl_T1.pdf").
// - anything else: that file; with several blocks the tickets go behind its
//   stem in the same way.
// Throws std::invalid_argument with a readable message when the output is
// empty, ends in "/" but names a file or a directory that does not exist,
// names a file in a directory that does not exist, or holds "%t" in its
// directory part: the print puts a ticket from the declaration in place of
// every "%t", which there would choose the directory.
RAVO_HOST_API PdfOutput pdfOutputFor(const std::string& output, const std::string& declarationPath);

}  // namespace ravo::host
