#pragma once
// What the host offers its plug-ins. Every operation here is called on the host's one thread
// and reports itself to the host's call observer (PluginHost.h).

#include <cstdint>

#include "recorder/obsapi/ConfigFile.h"
#include "recorder/obsapi/HostMemory.h"
#include "recorder/obsapi/HostString.h"
#include "recorder/obsapi/LocaleStringLookup.h"
#include "recorder/obsapi/WinTypes.h"
#include "recorder/obsapi/XElement.h"

// The host's language and other facts about the running host.
class APIInterface {
public:
    // The current language code, such as "en"; owned by the host.
    const wchar_t* GetLanguage() const;
};
APIInterface* OBSGetAPI();

// Writes a warning into the host's log. The format knows %s (a wide text), %d (an int) and
// %%; anything else after % is written as it stands and takes no value.
void AppWarning(const wchar_t* format, ...);

// Compares without regard to case; 0 when equal, negative or positive as the first sorts.
int scmpi(const wchar_t* left, const wchar_t* right);

// The host's folder for plug-in data.
String OBSGetPluginDataPath();

// The current scene's settings element, owned by the host; null when no scene is current.
XElement* OBSGetSceneElement();

float OBSGetDesktopVolume();
float OBSGetMicVolume();
bool OBSGetDesktopMuted();
bool OBSGetMicMuted();
// Sets a level. Setting a level unmutes the source, as moving its slider does; a plug-in that
// wants it muted toggles the mute after setting the level. The host does not report these
// changes back through the plug-ins' volume-changed entry points.
void OBSSetDesktopVolume(float level, bool finalValue);
void OBSSetMicVolume(float level, bool finalValue);
void OBSToggleDesktopMute();
void OBSToggleMicMute();

// Runs the module's dialog template modally and returns the value the procedure ended it
// with. The dialog is headless: the runner sends WM_INITDIALOG with param, then replays the
// events the host scripted for the next dialog (obs_host::ScriptNextDialog), each as the
// user's click (an auto check box changes its state first, then the procedure gets
// WM_COMMAND with BN_CLICKED). When the events run out with the dialog still open, it is
// closed as by Escape (a WM_COMMAND of IDCANCEL); a procedure that ignores even that ends
// with -1, as does a template the module does not hold.
INT_PTR OBSDialogBox(HINSTANCE module, int templateId, HWND parent, DLGPROC procedure, LPARAM param);

// The calls a dialog procedure makes on its dialog.
void CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
void EndDialog(HWND dialog, INT_PTR result);
