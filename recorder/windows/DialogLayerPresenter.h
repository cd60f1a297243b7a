#pragma once
#include "recorder/obsapi/PluginHost.h"

namespace recorder {

// Shows a plug-in's dialog as a real dialog of the dialog layer and runs it modally: check
// boxes stacked, buttons in a row at the bottom right, at the template's size in dialog
// units. Esc and the window's close end it without a result, so the plug-in gets Cancel.
void ShowDialogWithDialogLayer(obs_host::LiveDialog& dialog);

}  // namespace recorder
