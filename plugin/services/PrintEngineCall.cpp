// The calls into the print classes that the print operation makes. The
// module does not carry its print classes yet: no class is registered, and
// the PDF creation of a block fails with an exception that the print loop
// reports (610001001).

#include <stdexcept>

#include "plugin/services/PrintOperation.h"

namespace ravo::zal2 {

void registerPrintClasses(print2::ObjectFactory&) {}

util::HostStatusCode createBlockPdf(const PdfBlockCall&) {
    throw std::runtime_error("Die Druckaufbereitung der Nutzdaten ist in diesem Modul nicht enthalten");
}

}  // namespace ravo::zal2
