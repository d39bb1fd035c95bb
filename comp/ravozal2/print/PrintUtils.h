#pragma once

// The page description of a print request, and the small helpers of the
// print operation: the template information announced at start-up and the
// code-page helpers for file names.

#include <cstddef>
#include <cstdint>
#include <string>

namespace ravo::plugin2::iface {
class IHostContext;
}

namespace ravo::zal2 {

// The key of the host setting that may name an external print template
// (the template text itself, or the path of a file holding it).
inline constexpr const char* kDruckvorlageSettingKey = "druck.vorlage";

class PrintUtils {
public:
    // The page description: the external template of the host settings when
    // one is given (its text when it contains "<?xml", else the content of the
    // regular file it names, read through the host's file-system object, else
    // the setting's text as it stands), otherwise the embedded template
    // inflated. True when an external template was taken or the embedded one
    // inflated without error; on an inflation error `out` is empty.
    [[nodiscard]] static bool getPageDescription(plugin2::iface::IHostContext* hostContext,
                                                 const std::uint8_t* compressed, std::size_t compressedSize,
                                                 std::size_t uncompressedSize, std::string& out);
};

// "<file name>*<version>", the property "Druckvorlage-Information".
[[nodiscard]] std::string makePrintTemplateInfo(const std::string& fileName, const std::string& version);

// True when no byte has its high bit set.
[[nodiscard]] bool isPlainAscii(const std::string& text);

// The text in the code page of the process's file functions. File names on
// this platform are UTF-8, so the text comes back unchanged.
[[nodiscard]] std::string convertUtf8ToAnsi(const std::string& utf8);

}  // namespace ravo::zal2
