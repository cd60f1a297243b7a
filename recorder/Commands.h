#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/ports/Desktop.h"

namespace recorder {

// KestroSr's commands to a running recorder, and its plug-in configuration:
//
//   --press-hotkey          the running recorder acts as if its start hotkey was pressed
//   --scene NAME            the running recorder switches scenes (Game, Desktop)
//   --volume SOURCE LEVEL   sets desktop or mic to LEVEL (0 to 1) in the running recorder
//   --mute SOURCE           toggles the mute of desktop or mic in the running recorder
//   --configure PLUGIN      loads the plug-in from ./plugins and runs its configuration dialog;
//                           after OK a running recorder restarts its plug-ins, so it takes up
//                           what was chosen
//
// arguments are those after the program's name. showDialogs is called before a configuration
// dialog runs: it sets up the host's dialog presenter where dialogs can be shown (headless
// otherwise). The exit code.
int RunCommand(ports::Desktop& desktop, const std::vector<std::string>& arguments,
               const std::function<void()>& showDialogs);

}  // namespace recorder
