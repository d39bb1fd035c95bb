#pragma once

// The templates read in this process, kept by their text: a host prints many
// declarations with one template, and reading and interpreting it is a good
// part of what a short document costs. A template that fails to read is not
// kept, so it fails again the same way.

#include <memory>
#include <string>

#include "PrintTemplate.h"

namespace ravo::print2::detail {

// The interpreted template of `text`, read now or on an earlier call with the
// same text. Throws PrintException as parseTemplateXml and interpretTemplate.
std::shared_ptr<const PrintTemplate> readTemplate(const std::string& text);

}  // namespace ravo::print2::detail
