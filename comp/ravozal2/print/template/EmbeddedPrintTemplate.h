#pragma once

// The print template "2016_77.xml", version "6.0", embedded in the module as
// one zlib stream. Its compressed and inflated sizes are generated with the
// bytes at build time (EmbeddedPrintTemplateSizes.h).

#include <cstddef>

#include "EmbeddedPrintTemplateSizes.h"

namespace ravo::zal2 {

inline constexpr const char* kPrintTemplateFileName = "2016_77.xml";
inline constexpr const char* kPrintTemplateVersion = "6.0";

extern const unsigned char kEmbeddedPrintTemplate[kEmbeddedPrintTemplateCompressedSize];

}  // namespace ravo::zal2
