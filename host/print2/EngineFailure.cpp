#include "EngineFailure.h"

#include "ravo/print2/PrintException.h"

namespace ravo::print2::detail {

void fail(const std::string& message, int line) {
    std::string text = "Druckvorlage: " + message;
    if (line > 0) text += " (Zeile " + std::to_string(line) + ")";
    throw PrintException(text, "PrintEngine", __LINE__);
}

}  // namespace ravo::print2::detail
