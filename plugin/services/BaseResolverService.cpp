/*
 * Answers the host's questions about the schemas from names fixed at construction and from a map
 * that registration fills. Register before the host asks, since a lookup finds just what the map
 * holds by then. Lookups run through callAtBoundary, so an exception, such as a failed string
 * allocation, becomes the fallback value instead of leaving a noexcept method.
 */
#include "plugin/services/BaseResolverService.h"

#include "plugin/services/ServiceBoundary.h"

namespace ravo::zal2 {

namespace {

// An absent name and a failed copy both give false; an absent one leaves the caller's string as it
// was.
bool copyName(const char* operation, const std::optional<std::string>& given, std::string& name) noexcept {
    return callAtBoundary(operation, false, [&] {
        if (!given) return false;
        name = *given;
        return true;
    });
}

}  // namespace

BaseResolverService::BaseResolverService(std::unique_ptr<plugin2::iface::IHostContext> hostContext,
                                         std::optional<std::string> mainSchemaName,
                                         std::optional<std::string> secondSchemaName,
                                         std::optional<std::string> schemaVersion)
    : BasePluginService(std::move(hostContext)),
      mainSchemaName_(std::move(mainSchemaName)),
      secondSchemaName_(std::move(secondSchemaName)),
      schemaVersion_(std::move(schemaVersion)) {}

void BaseResolverService::registerEmbeddedSchemas(const std::uint8_t* const* data, const char* const* names,
                                                  const std::uint32_t* compressedSizes,
                                                  const std::uint32_t* inflatedSizes) {
    // The end is read from data alone, so the other tables need an entry for each index before its
    // null: with data {a, b, null}, indexes 0 and 1 are read. The map keeps the pointers, so the
    // bytes must outlive the service.
    for (std::size_t i = 0; data[i] != nullptr; ++i) {
        schemas_.try_emplace(names[i], SchemaEntry{data[i], compressedSizes[i], inflatedSizes[i]});
    }
}

bool BaseResolverService::getMainSchemaName(std::string& name) const noexcept {
    return copyName("beim Nennen des Hauptschemas", mainSchemaName_, name);
}

bool BaseResolverService::getSecondSchemaName(std::string& name) const noexcept {
    return copyName("beim Nennen des zweiten Schemas", secondSchemaName_, name);
}

bool BaseResolverService::resolveSchema(const std::string& name, const std::uint8_t*& data, std::uint64_t& inflatedSize,
                                        std::uint64_t& compressedSize) const noexcept {
    // Set ahead of the lookup, so an unknown name returns false with size 0; data and
    // compressedSize then keep their old values.
    inflatedSize = 0;
    return callAtBoundary("beim Bereitstellen eines Schemas", false, [&] {
        const auto it = schemas_.find(name);
        if (it == schemas_.end()) return false;
        data = it->second.data;
        inflatedSize = it->second.inflatedSize;
        compressedSize = it->second.compressedSize;
        return true;
    });
}

std::string BaseResolverService::getSchemaVersion() const noexcept {
    // An absent version is answered with "NN", an exception with the empty string.
    return callAtBoundary("beim Nennen der Schemaversion", std::string(),
                          [&] { return schemaVersion_ ? *schemaVersion_ : std::string("NN"); });
}

std::string BaseResolverService::getReservedText() const noexcept { return std::string(); }

}  // namespace ravo::zal2
