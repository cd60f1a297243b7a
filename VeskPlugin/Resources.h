#pragma once
#include "recorder/obsapi/WinTypes.h"

namespace vesk {

// The module's resources: the configuration dialog template IDD_CONFIG.
extern const ResourceTable kResources;

}  // namespace vesk
