#pragma once

// Symbols of the host library are exported with default visibility; the module
// that links against it is built with hidden visibility.
#define RAVO_HOST_API __attribute__((visibility("default")))
