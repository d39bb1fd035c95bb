#pragma once

// The print exceptions the module throws besides the engine's own
// PrintException: IllegalStateException (a print class met an object of a
// kind it cannot work with) and AbortPrintException (the print data cannot
// answer a question the template asked). Both carry message, source file name
// and line like the engine's exception and differ only in type.

#include <string>

#include "ravo/print2/PrintException.h"

namespace ravo::print2 {

class IllegalStateException : public PrintException {
public:
    IllegalStateException(const std::string& message, const std::string& file, int line)
        : PrintException(message, file, line) {}
};

class AbortPrintException : public PrintException {
public:
    AbortPrintException(const std::string& message, const std::string& file, int line)
        : PrintException(message, file, line) {}
};

}  // namespace ravo::print2
