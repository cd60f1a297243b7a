#pragma once
#include <memory>

#include "recorder/obsapi/PluginHost.h"

class QApplication;

namespace recorder {

// Shows a plug-in's dialog as a Qt window and runs it modally; a QApplication must exist.
// Check boxes stacked, buttons in a row below, at the template's size in dialog units.
void ShowDialogWithQt(obs_host::LiveDialog& dialog);

// Where a display exists, a Qt application on it (whatever platform the environment names for
// Qt) and the host's dialogs shown through ShowDialogWithQt while this object lives; nothing
// otherwise, so the dialogs stay headless.
class DisplayDialogs {
public:
    DisplayDialogs();
    ~DisplayDialogs();
    DisplayDialogs(const DisplayDialogs&) = delete;
    DisplayDialogs& operator=(const DisplayDialogs&) = delete;

private:
    std::unique_ptr<QApplication> m_application;
};

}  // namespace recorder
