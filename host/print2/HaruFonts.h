#pragma once

// Loading a TrueType font into a libharu document from the font file's bytes
// in memory, so that the font's tables are read (when loading, and again when
// the used glyphs are embedded on saving) by copying instead of through the
// C library's file functions a few bytes at a time.

#include <hpdf.h>

#include "HaruStreams.h"

namespace ravo::print2::detail {

// Loads the font in `file` (the bytes of a TrueType file; kept until the document is freed) for embedding,
// exactly as HPDF_LoadTTFontFromFile loads it from the file: the same definition, the same tag of its
// embedded subset. Returns the font's name, or nullptr after reporting the error to the document's handler;
// bytes whose table directory points past their end are refused before libharu reads them.
const char* loadTrueTypeFont(HPDF_Doc doc, ReadSource& file);

}  // namespace ravo::print2::detail
