#pragma once
#include <functional>
#include <memory>

#include "ClipLibrary.h"
#include "KESTROUI/ui/CSkinnedDialog.h"
#include "platform/ports/ProcessLauncher.h"
#include "platform/profile/Configuration.h"

class CTranspStatic;
namespace ui {
class ListBox;
class PictureSurface;
}  // namespace ui

// What the composition root hands to every opening of the clip library.
struct LibraryDialogPorts {
    const settings::SettingsFiles& settings;
    ports::FileSystem& files;
    const ports::SystemInfo& system;
    ports::MessageBox& boxes;
    ports::ProcessLauncher& shell;  // the help link
    const Configuration& configuration;
    const LoginState& login;
    // Runs preview batches under the previews' own bound; tells which outputs are still being
    // made (see library::LibraryPorts).
    std::function<void(const std::vector<std::vector<std::string>>&)> launchPreviews;
    library::BeingMade beingMade;
    std::shared_ptr<const library::UploadServices> uploads;
    // The login dialog, modally.
    std::function<void()> showLogin;
};

// The clip library ("上传Vomi"): the clip list, the preview, the upload with its progress and
// result, delete, refresh, the help link. Close and Esc stop the last upload's workers, back
// leaves them running; both end with the cancel result. Enter does nothing: ending with OK
// would leave an upload running unseen, and the main window ignores that result anyway.
class CUpdateWebDlg : public CSkinnedDialog, private library::LibraryView {
public:
    static constexpr int IDC_UPLOAD = 1027;
    static constexpr int IDC_REFRESH = 1033;
    static constexpr int IDC_DELETE = 1034;
    static constexpr int IDC_BROWSE = 1016;
    static constexpr int IDC_SCREENSHOT = 1036;
    static constexpr int IDC_PICTURE = 1040;
    static constexpr int IDC_RESULT = 1041;
    static constexpr int IDC_CLIPS = 1042;
    static constexpr int IDC_PROGRESS = 1043;
    static constexpr int IDC_BACK = 1059;
    static constexpr int IDC_LIST_CAPTION = 1060;
    static constexpr int IDC_HELP_LINK = 1070;

    // state outlives the dialog (the composition root owns it).
    CUpdateWebDlg(LibraryDialogPorts ports, library::LibraryState& state, ports::TimerHost* timers = nullptr);
    ~CUpdateWebDlg() override;

    library::ClipLibrary& Logic() { return *m_library; }

protected:
    bool OnInitDialog() override;
    void OnTimer(int id) override;

private:
    class Timers;

    void OnSelectionChange();
    void OnClose();

    void ShowClips(const std::vector<std::u16string>& names) override;
    void RemoveClip(const std::u16string& name) override;
    void DrawPicture(const std::filesystem::path& picture) override;
    void DrawPlaceholder() override;
    std::shared_ptr<ports::ProgressSink> Progress() override;
    void ShowResult(std::u16string_view text) override;
    void HideResult() override;
    void EnableClipControls(bool enabled) override;
    void EnableUpload(bool enabled) override;
    void ShowLogin() override;

    LibraryDialogPorts m_ports;
    std::unique_ptr<Timers> m_timerHost;
    std::unique_ptr<library::ClipLibrary> m_library;
    ui::ListBox* m_clips = nullptr;
    ui::PictureSurface* m_pictureArea = nullptr;
    CTranspStatic* m_result = nullptr;
};
