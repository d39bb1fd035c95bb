#include "TemplateCache.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

namespace ravo::print2::detail {

namespace {

// A few templates, the one used last first; a host seldom switches between more.
constexpr std::size_t kKept = 4;

struct Kept {
    std::string text;
    std::shared_ptr<const PrintTemplate> read;
};

std::mutex keptMutex;
std::array<Kept, kKept> kept;

}  // namespace

std::shared_ptr<const PrintTemplate> readTemplate(const std::string& text) {
    {
        const std::lock_guard<std::mutex> lock(keptMutex);
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (kept[i].read && kept[i].text == text) {
                std::rotate(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(i),
                            kept.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                return kept.front().read;
            }
        }
    }
    // Read outside the lock: another thread may read another template meanwhile.
    const std::unique_ptr<XmlNode> root = parseTemplateXml(text);
    auto read = std::make_shared<const PrintTemplate>(interpretTemplate(*root));
    const std::lock_guard<std::mutex> lock(keptMutex);
    std::rotate(kept.begin(), kept.end() - 1, kept.end());
    kept.front() = Kept{text, read};
    return read;
}

}  // namespace ravo::print2::detail
