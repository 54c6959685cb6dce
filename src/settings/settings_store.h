#pragma once
// Registry steps on the stored settings that need more than one call.

#include "platform/registry.h"
#include "settings/registry_layout.h"

namespace zym {

// A run is the first start when "Software" has no subkey "ZimbrelYM8"; the
// key's existence alone decides, whatever it holds. Without the right to open
// "Software" for full access the subkey is looked for directly below the
// root, where it is not, so every start is then a first start.
inline bool IsFirstStart() {
    Registry registry;
    registry.OpenKey(layout::kSoftwareKey, true);
    return !registry.KeyExists(layout::kProgramSubkey);
}

}  // namespace zym
