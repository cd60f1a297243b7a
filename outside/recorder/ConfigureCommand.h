#pragma once
#include <string>

#include "platform/ports/Desktop.h"

namespace recorder {

// KestroSr --configure NAME: loads the plug-in from ./plugins and runs its configuration
// dialog, as a window where a display exists (headless otherwise); after OK a running
// recorder restarts its plug-ins. The exit code.
int ConfigurePlugin(ports::Desktop& desktop, const std::string& name);

}  // namespace recorder
