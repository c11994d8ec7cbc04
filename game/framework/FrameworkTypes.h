#pragma once

namespace Zumbra::Velk::Common {

/// Makes sure every framework type that content files name (contexts, the database manager and its databases
/// and records, executors, panel manager and views, pool, dialer, small scene components, ...) is linked and
/// registered with the type registry; a static link drops registrations nothing else refers to. Call once at
/// start, before any content is read. Cannot fail.
void RegisterFrameworkTypes();

} // namespace Zumbra::Velk::Common
