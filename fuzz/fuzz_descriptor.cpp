// The downloaded cross-promotion descriptor, with the remote configuration values it carries.
#include "FuzzSupport.h"

#include "game/services/network/CrossPromoController.h"

using Zumbra::Trevisk::SelfCrossPromo::CrossPromoController;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    CrossPromoController::ReadResult read = CrossPromoController::ReadDescriptor(fuzz::Text(data, size), "com.maker.velk");
    if (!read.descriptor) return 0;
    // The remote configuration reads its values from the node in every lenient way.
    for (const engine::JsonNode& value : read.remote.Children()) {
        (void)value.AsInt();
        (void)value.AsFloat();
        (void)value.AsBool();
        (void)value.AsString();
        (void)value.AsLong();
    }
    return 0;
}
