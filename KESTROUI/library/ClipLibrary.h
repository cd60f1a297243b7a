#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ClipFiles.h"
#include "KESTROUI/service/LoginState.h"
#include "SlideShow.h"
#include "Upload.h"
#include "platform/ports/FileSystem.h"
#include "platform/ports/MessageBox.h"
#include "platform/ports/ProgressSink.h"
#include "platform/ports/SystemInfo.h"
#include "platform/ports/TimerHost.h"

namespace library {

// Timers of the clip library dialog.
inline constexpr int TIMER_UPLOAD_OUTCOME = 1;
inline constexpr int TIMER_FILL_LIST = 2;
inline constexpr int TIMER_VIDEO_PUT = 4;
inline constexpr int TIMER_THUMBNAIL_PUT = 5;
inline constexpr int TIMER_ANIMATED_PREVIEW = 6;
// The delete command's second of waiting, kept by a timer like the slide show's pause.
inline constexpr int TIMER_DELETE = 8;

inline constexpr std::u16string_view kDamagedClipMessage = u"该条Vomi已损坏，请上传其他Vomi！";
inline constexpr std::u16string_view kUploadFailedText = u"上传失败！";
inline constexpr std::u16string_view kUploadedText = u"你可以在手机上发布Vomi啦！";

// What outlives one opening of the dialog; made by the composition root and handed to every
// dialog it opens. Dialog thread only.
struct LibraryState {
    int frameCounter = 0;
    // The upload started last, from whichever opening: the close command stops it.
    std::shared_ptr<Upload> lastUpload;
};

// What the dialog shows; the logic below decides when.
class LibraryView {
public:
    virtual ~LibraryView() = default;
    // Empties the list and adds the names.
    virtual void ShowClips(const std::vector<std::u16string>& names) = 0;
    virtual void RemoveClip(const std::u16string& name) = 0;
    // Draws the picture in the picture area; a missing or unreadable one draws nothing.
    virtual void DrawPicture(const std::filesystem::path& picture) = 0;
    virtual void DrawPlaceholder() = 0;
    // The upload progress bar, for this thread and for workers.
    virtual std::shared_ptr<ports::ProgressSink> Progress() = 0;
    virtual void ShowResult(std::u16string_view text) = 0;
    virtual void HideResult() = 0;
    // The list, the refresh button and the delete button.
    virtual void EnableClipControls(bool enabled) = 0;
    virtual void EnableUpload(bool enabled) = 0;
    // The login dialog, modally.
    virtual void ShowLogin() = 0;
};

struct LibraryPorts {
    const settings::SettingsFiles& settings;
    ports::FileSystem& files;
    const ports::SystemInfo& system;
    ports::TimerHost& timers;
    ports::MessageBox& messageBox;  // boxes owned by the dialog
    const LoginState& login;
    // Runs a batch of ffmpeg argument vectors under the previews' own bound (never the
    // extraction's), in order, never waiting for them.
    std::function<void(const std::vector<std::vector<std::string>>&)> launchPreviews;
    BeingMade beingMade;
    std::shared_ptr<const UploadServices> uploads;
};

// The clip library dialog's logic: its commands and timers. Dialog thread only.
class ClipLibrary {
public:
    ClipLibrary(LibraryPorts ports, LibraryState& state, LibraryView& view);
    // Whatever ends the dialog (close, back, Escape, the main window's close), a deletion
    // still waiting for its second is carried out: its files go, the view is not touched.
    ~ClipLibrary();
    ClipLibrary(const ClipLibrary&) = delete;
    ClipLibrary& operator=(const ClipLibrary&) = delete;

    // Initialisation: reads the animated-preview switch, starts the missing thumbnails and
    // fills the list 300 ms later.
    void Open();
    void OnTimer(int id);

    // The user clicked item index, whose text is name (also an item already selected). A clip
    // waiting to be deleted cannot be selected, so it can never be uploaded.
    void Select(int index, const std::u16string& name);
    void Refresh();
    void Delete();
    void UploadCommand();
    // The close command: stops the last upload's workers without waiting for any; the dialog
    // then ends. The back command needs nothing of the logic: its workers run on.
    void Close();

    int SelectedIndex() const { return m_selected; }

private:
    std::filesystem::path Ffmpeg() const { return m_ports.settings.FileOf(settings::kFfmpegProgram); }
    void FillList();
    void StartAnimatedPreview();
    void RemoveDeletedClips();
    void WaitForPut(int timer, bool thumbnailNext);
    void UploadOutcome();
    void EndUpload();

    LibraryPorts m_ports;
    LibraryState& m_state;
    LibraryView& m_view;
    SlideShow m_slideShow;
    std::filesystem::path m_clipFolder;
    int m_selected = -1;
    int m_animatedPreviewSwitch = 0;
    std::optional<ClipFiles> m_clip;
    std::vector<ClipFiles> m_toDelete;
    std::shared_ptr<Upload> m_upload;
};

}  // namespace library
