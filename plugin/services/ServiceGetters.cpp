/*
 * Creates the four services and hands each to the caller as a plain interface pointer, or null on
 * failure. Every creator takes ownership of the host context before anything that can throw, then
 * builds the service inside callAtBoundary, which logs an exception and returns null. The context
 * is thus released on failure too, and the caller must not use or delete it after the call.
 */
#include "plugin/services/ServiceGetters.h"

#include <memory>

#include "plugin/services/BaseResolverService.h"
#include "plugin/services/EUERDataProcessingService.h"
#include "plugin/services/EmbeddedSchemas.h"
#include "plugin/services/PluginInfo.h"
#include "plugin/services/ProcessingInfoService.h"
#include "plugin/services/SelectListService.h"
#include "plugin/services/ServiceBoundary.h"
#include "plugin/services/ValidatorInstance.h"

namespace ravo::plugin {

const char* const kMainSchemaName = "kavrel11_eds_000002_extern.xsd";
// The same digits occur in kMainSchemaName.
const char* const kSchemaVersion = "000002";

plugin2::iface::IProcessingInfoService* createProcessingInformationService(
    plugin2::iface::IHostContext* hostContext) noexcept {
    std::unique_ptr<plugin2::iface::IHostContext> owned(hostContext);
    // The result type is spelled out because nullptr as the failure value would otherwise make the
    // template deduce nullptr_t.
    return zal2::callAtBoundary<plugin2::iface::IProcessingInfoService*>(
        "beim Anlegen des Dienstes fuer die Verarbeitungsinformation", nullptr,
        [&]() -> plugin2::iface::IProcessingInfoService* {
            auto service = std::make_unique<zal2::ProcessingInfoService>(std::move(owned));
            // insertProperty is used because it throws: a property that cannot be stored makes the
            // creation fail, whereas setProperty would log it and leave an incomplete service.
            for (const auto& [key, value] : pluginPropertyList()) service->insertProperty(key, value);
            // Until here the unique_ptr deletes the service if a step throws; release passes
            // ownership to the caller.
            return service.release();
        });
}

plugin2::iface::ISchemaResolverService* createSchemaResolverService(
    plugin2::iface::IHostContext* hostContext) noexcept {
    std::unique_ptr<plugin2::iface::IHostContext> owned(hostContext);
    return zal2::callAtBoundary<plugin2::iface::ISchemaResolverService*>(
        "beim Anlegen des Dienstes fuer die Schemata", nullptr, [&]() -> plugin2::iface::ISchemaResolverService* {
            auto service = std::make_unique<zal2::BaseResolverService>(std::move(owned), kMainSchemaName, std::nullopt,
                                                                       kSchemaVersion);
            // Done before release, so the service is handed out only after this call has returned,
            // and is deleted if it throws.
            service->registerEmbeddedSchemas(kEmbeddedSchemaData, kEmbeddedSchemaNames, kEmbeddedSchemaCompressedSizes,
                                             kEmbeddedSchemaInflatedSizes);
            return service.release();
        });
}

plugin2::iface::IKavrelDataProcessingService* createDataProcessingService(
    plugin2::iface::IHostContext* hostContext) noexcept {
    std::unique_ptr<plugin2::iface::IHostContext> owned(hostContext);
    return zal2::callAtBoundary<plugin2::iface::IKavrelDataProcessingService*>(
        "beim Anlegen des Dienstes fuer die Datenverarbeitung", nullptr,
        [&]() -> plugin2::iface::IKavrelDataProcessingService* {
            // No unique_ptr is needed, as nothing follows the construction; if the constructor
            // throws, the language frees the memory.
            return new euer::EUERDataProcessingService(getValidatorInstance(), pluginPropertyList(), std::move(owned));
        });
}

plugin2::iface::ISelectListService* createSelectListService(plugin2::iface::IHostContext* hostContext) noexcept {
    std::unique_ptr<plugin2::iface::IHostContext> owned(hostContext);
    return zal2::callAtBoundary<plugin2::iface::ISelectListService*>(
        "beim Anlegen des Dienstes fuer die Auswahllisten", nullptr, [&]() -> plugin2::iface::ISelectListService* {
            // The service keeps a pointer to this validator's metadata, so it relies on that
            // metadata staying alive.
            return new zal2::SelectListService(getValidatorInstance(), std::move(owned));
        });
}

}  // namespace ravo::plugin
