#pragma once

// Marks a symbol that the built module exports to its host. The module is
// built with hidden visibility; only symbols marked here (and kept by the
// linker's version script) leave it.

#define RAVO_MODULE_EXPORT __attribute__((visibility("default")))
