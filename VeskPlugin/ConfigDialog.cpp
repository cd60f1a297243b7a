/*
 * Shows the modal settings dialog with its one check box. The box is filled from g_enabled when
 * the dialog opens, and only OK writes it back, to the flag and to the config file; Cancel changes
 * nothing.
 */
#include "Exports.h"
#include "PluginState.h"
#include "SceneVolume.h"
#include "resource.h"

using namespace vesk;

namespace {

void AcceptDialog(HWND dialog) {
    const bool wasEnabled = g_enabled;
    g_enabled = IsDlgButtonChecked(dialog, IDC_ENABLE) == BST_CHECKED;
    // Runs after g_enabled is set, because seeding the scene goes through StoreChange, which
    // returns while the flag is false. An unchanged box triggers neither call.
    if (!wasEnabled && g_enabled) EnablePerSceneVolume();
    if (wasEnabled && !g_enabled) DisablePerSceneVolume();
    g_config.SetInt(kSection, kEnabledKey, g_enabled ? 1 : 0);
    EndDialog(dialog, IDOK);
}

INT_PTR ConfigDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        LocalizeWindow(dialog, g_strings);
        CheckDlgButton(dialog, IDC_ENABLE, g_enabled ? BST_CHECKED : BST_UNCHECKED);
        return true;  // the system gives the focus to the first control
    }
    if (message == WM_COMMAND && LoWord(wParam) == IDOK) {
        AcceptDialog(dialog);
        return true;
    }
    if (message == WM_COMMAND && LoWord(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return true;
    }
    return false;
}

}  // namespace

INT_PTR ConfigPlugin(HWND parent) { return OBSDialogBox(g_instance, IDD_CONFIG, parent, ConfigDialogProc, 0); }
