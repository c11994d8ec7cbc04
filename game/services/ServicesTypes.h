#pragma once

namespace Zumbra::Velk::Global {

/// Makes sure every global-service type that content files name (the managers of the menu scene, the canvases
/// and views, the loading screens, the service databases and their records, ...) is linked and registered with
/// the type registry; a static link drops registrations nothing else refers to. Call once at start, before any
/// content is read. Cannot fail.
void RegisterServicesTypes();

} // namespace Zumbra::Velk::Global
