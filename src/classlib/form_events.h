#pragma once
// Whether the events of forms and of their components (menus, hot keys,
// controls) still run. The application stops them when it begins destroying
// its forms, so that the hiding and activation that destruction causes reach
// no handler, and lets them run again when it is gone.

namespace zym {

bool FormEventsStopped();
void SetFormEventsStopped(bool stopped);

}  // namespace zym
