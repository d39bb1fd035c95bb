#pragma once

// The embedded subsets of a document's TrueType fonts, compressed once per
// process for each distinct subset: a host printing one declaration after
// another embeds the same characters again and again, and compressing them
// is most of what a short document costs. The bytes written are the ones
// libharu writes (its level of compression, the same dictionary of the font
// file); only the work is kept. A subset of a font loaded from memory that
// was written before (the same font file, glyphs and tag) is not written by
// libharu again either.

#include <hpdf.h>

namespace ravo::print2::detail {

// Makes the font's file, when libharu writes it, take its compressed bytes from the subsets compressed before.
// A font that libharu writes in another way than expected is left as it is.
void keepCompressedSubsets(HPDF_Font font);

}  // namespace ravo::print2::detail
