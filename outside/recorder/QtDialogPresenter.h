#pragma once
#include "platform/obsapi/PluginHost.h"

namespace recorder {

// Shows a plug-in's dialog as a Qt window and runs it modally; a QApplication must exist.
// Check boxes stacked, buttons in a row below, at the template's size in dialog units.
void ShowDialogWithQt(obs_host::LiveDialog& dialog);

}  // namespace recorder
