/*
 * Runs the clip library dialog as a set of short steps driven by commands and timers, so the
 * dialog's thread does not wait for ffmpeg or the network. A command checks the selection, starts
 * a job or a timer and returns; OnTimer later carries the work on. An upload passes through three
 * workers in turn, for the video, the thumbnail and the registration, and the dialog follows them
 * by polling the flags of the shared Upload. m_selected and m_clip together decide whether Delete
 * and UploadCommand may act.
 */
#include "ClipLibrary.h"

#include "KESTROUI/recording/ClipExtraction.h"
#include "KESTROUI/recording/OldFileDeletion.h"
#include "KESTROUI/settings/SettingsFiles.h"
#include "ObjectAddress.h"
#include "PreviewCommands.h"
#include "platform/profile/Utf8Path.h"

namespace library {
namespace {

constexpr std::int64_t kFirstFillMs = 300;
constexpr std::int64_t kRefreshFillMs = 100;
// One polling interval for the three upload timers: the outcome, the video put and the thumbnail
// put.
constexpr std::int64_t kOutcomeMs = 200;
constexpr std::int64_t kAnimatedPreviewMs = 200;
constexpr std::int64_t kDeleteWaitMs = 1000;
// Positions of the progress bar. An upload starts at 10, its workers move it to 80, 85 and 99, and
// a failure puts it back to 0.
constexpr int kUploadStarted = 10;
constexpr int kUploadFailed = 0;

}  // namespace

// m_ports is declared before m_slideShow and members are initialised in that order, so the timer
// host is already bound when the slide show takes it.
ClipLibrary::ClipLibrary(LibraryPorts ports, LibraryState& state, LibraryView& view)
    : m_ports(std::move(ports)), m_state(state), m_view(view), m_slideShow(m_ports.timers, state.frameCounter) {}

ClipLibrary::~ClipLibrary() {
    for (const auto& clip : m_toDelete) RemoveClipFiles(clip, m_ports.files, m_ports.messageBox);
}

void ClipLibrary::Open() {
    m_animatedPreviewSwitch = m_ports.settings.Read(settings::kMakeGif);
    const std::filesystem::path folder = recording::SaveFolder(m_ports.settings, m_ports.system);
    std::vector<std::vector<std::string>> thumbnails;
    for (const auto& clip : ClipsWithoutThumbnail(m_ports.files, folder, m_ports.beingMade))
        thumbnails.push_back(ThumbnailCommand(Ffmpeg(), clip));
    if (!thumbnails.empty()) m_ports.launchPreviews(thumbnails);
    m_ports.timers.SetTimer(TIMER_FILL_LIST, kFirstFillMs);
}

void ClipLibrary::OnTimer(int id) {
    switch (id) {
    case TIMER_UPLOAD_OUTCOME: UploadOutcome(); break;
    case TIMER_FILL_LIST: FillList(); break;
    case TIMER_SLIDE_SHOW:
    case TIMER_SLIDE_PAUSE:
        // The tick that begins the slide show's pause returns no picture, and the one on screen
        // then stays.
        if (auto picture = m_slideShow.OnTimer(id)) m_view.DrawPicture(*picture);
        break;
    case TIMER_VIDEO_PUT: WaitForPut(TIMER_VIDEO_PUT, true); break;
    case TIMER_THUMBNAIL_PUT: WaitForPut(TIMER_THUMBNAIL_PUT, false); break;
    case TIMER_ANIMATED_PREVIEW: StartAnimatedPreview(); break;
    case TIMER_DELETE: RemoveDeletedClips(); break;
    default: break;
    }
}

void ClipLibrary::FillList() {
    // A timer goes on ticking until it is killed, which WaitForPut relies on; a step meant to run
    // once kills its own timer first.
    m_ports.timers.KillTimer(TIMER_FILL_LIST);
    // Kept for Select, which must resolve a name against the folder the shown list was read from,
    // even if the setting has changed since.
    m_clipFolder = recording::SaveFolder(m_ports.settings, m_ports.system);
    m_view.ShowClips(ListClips(m_ports.files, m_clipFolder, m_ports.beingMade));
    m_view.DrawPlaceholder();
}

void ClipLibrary::Select(int index, const std::u16string& name) {
    if (index < 0) return;
    for (const auto& pending : m_toDelete)
        if (pending.name == name) return;
    // When the name gives no clip, m_clip becomes empty while m_selected keeps its earlier value.
    // That is why Delete and UploadCommand test both.
    m_clip = ClipFilesOf(m_clipFolder, name);
    if (!m_clip) return;
    m_selected = index;
    if (!m_ports.files.Exists(m_clip->frameFolder)) m_ports.files.CreateFolder(m_clip->frameFolder);
    // The first frame picture stands for the whole set: if it exists, ffmpeg is not started again
    // for this clip.
    if (!m_ports.files.Exists(m_clip->frameFolder / "1.JPG"))
        m_ports.launchPreviews({FramePicturesCommand(Ffmpeg(), *m_clip)});
    if (m_animatedPreviewSwitch == 1) m_ports.timers.SetTimer(TIMER_ANIMATED_PREVIEW, kAnimatedPreviewMs);
    m_slideShow.Start(m_clip->frameFolder);
    // The clip's own picture shows at once; its frames, which ffmpeg may still be making, follow.
    if (m_ports.files.Exists(m_clip->thumbnail) && !m_ports.beingMade(m_clip->thumbnail))
        m_view.DrawPicture(m_clip->thumbnail);
    m_view.HideResult();
    m_view.Progress()->SetPos(0);
}

void ClipLibrary::StartAnimatedPreview() {
    m_ports.timers.KillTimer(TIMER_ANIMATED_PREVIEW);
    // The clip is read at the tick, not at the click, so if the selection moves on before the
    // tick, the preview is made for the newer clip.
    if (!m_clip) return;
    const std::filesystem::path folder = AnimatedPreviewFolder(m_ports.system.SystemDrive());
    if (!m_ports.files.Exists(folder)) m_ports.files.CreateFolder(folder);
    m_ports.launchPreviews({AnimatedPreviewCommand(Ffmpeg(), *m_clip, folder)});
}

void ClipLibrary::Refresh() {
    // m_clip stays set, but an index of -1 is enough to make Delete and UploadCommand return until
    // an item is selected again.
    m_selected = -1;
    m_slideShow.Stop();
    m_ports.timers.SetTimer(TIMER_FILL_LIST, kRefreshFillMs);
}

void ClipLibrary::Delete() {
    if (m_selected < 0 || !m_clip) return;
    m_slideShow.Stop();
    // A copy is queued because the user may select another clip, and so replace m_clip, before the
    // timer ticks. One tick removes all the clips queued by then.
    m_toDelete.push_back(*m_clip);
    m_selected = -1;
    m_ports.timers.SetTimer(TIMER_DELETE, kDeleteWaitMs);
}

void ClipLibrary::RemoveDeletedClips() {
    m_ports.timers.KillTimer(TIMER_DELETE);
    for (const auto& clip : m_toDelete) {
        m_view.RemoveClip(clip.name);
        RemoveClipFiles(clip, m_ports.files, m_ports.messageBox);
    }
    // Without this the destructor would remove the same files a second time, and Select would go
    // on refusing these names.
    m_toDelete.clear();
    m_view.DrawPlaceholder();
}

void ClipLibrary::UploadCommand() {
    if (m_selected < 0 || !m_clip) return;
    m_view.HideResult();
    m_slideShow.Stop();
    if (m_ports.login.LoggedOut()) {
        m_view.ShowLogin();
        // The selection is kept, so after logging in the user can give the command again for the
        // same clip.
        return;
    }
    const ClipFiles& clip = *m_clip;
    const bool whole = m_ports.files.Exists(clip.video) && m_ports.files.Exists(clip.thumbnail) &&
                       !m_ports.beingMade(clip.video) && !m_ports.beingMade(clip.thumbnail);
    if (!whole) {
        m_ports.messageBox.Show(std::u16string(kDamagedClipMessage));
        return;
    }
    // Outcomes of an earlier upload never count for this one.
    m_ports.timers.KillTimer(TIMER_VIDEO_PUT);
    m_ports.timers.KillTimer(TIMER_THUMBNAIL_PUT);
    m_ports.timers.SetTimer(TIMER_UPLOAD_OUTCOME, kOutcomeMs);
    auto progress = m_view.Progress();
    progress->SetPos(kUploadStarted);
    // From here a second upload or delete command returns at once. m_clip itself is left alone, so
    // the reference taken above stays valid until the Upload has its own copy.
    m_selected = -1;
    m_view.EnableClipControls(false);

    const std::string endpoint = m_ports.uploads->configuration.StorageEndpoint();
    m_upload = std::make_shared<Upload>(
        clip, ObjectAddress(kVideoBucket, endpoint, text::Utf8Of(clip.video.filename())),
        ObjectAddress(kThumbnailBucket, endpoint, text::Utf8Of(clip.thumbnail.filename())), std::move(progress));
    m_state.lastUpload = m_upload;
    StartVideoWorker(m_upload, m_ports.uploads);
    m_ports.timers.SetTimer(TIMER_VIDEO_PUT, kOutcomeMs);
    m_view.EnableUpload(false);
}

// Moves the upload to its next worker once the current put has succeeded. The video's tick starts
// the thumbnail worker and its timer; the thumbnail's tick starts the registration, whose end
// UploadOutcome sees. A failed put only ends the polling here, since UploadOutcome reads the same
// flag and reports it.
void ClipLibrary::WaitForPut(int timer, bool thumbnailNext) {
    if (!m_upload) {
        m_ports.timers.KillTimer(timer);
        return;
    }
    if (m_upload->putFailed) {
        m_ports.timers.KillTimer(timer);
    } else if (m_upload->putSucceeded) {
        m_ports.timers.KillTimer(timer);
        // Both puts share this flag, so it must be cleared before the next worker starts. Left
        // set, the video's success would pass for the thumbnail's and the registration would start
        // too early; cleared later, it could wipe out the thumbnail's own success.
        m_upload->putSucceeded = false;
        if (thumbnailNext) {
            StartThumbnailWorker(m_upload, m_ports.uploads);
            m_ports.timers.SetTimer(TIMER_THUMBNAIL_PUT, kOutcomeMs);
        } else {
            StartRegistrationWorker(m_upload, m_ports.uploads);
        }
    }
}

void ClipLibrary::UploadOutcome() {
    if (!m_upload) {
        m_ports.timers.KillTimer(TIMER_UPLOAD_OUTCOME);
        return;
    }
    if (m_upload->uploadFailed || m_upload->putFailed) {
        EndUpload();
        m_view.ShowResult(kUploadFailedText);
        m_view.Progress()->SetPos(kUploadFailed);
    } else if (m_upload->registered) {
        EndUpload();
        m_view.ShowResult(kUploadedText);
        // The registration worker sets its flag after its deletions, so the list filled 100 ms
        // from now is read after them.
        Refresh();
    } else {
        // Still running: the timer keeps ticking and the controls stay disabled.
        return;
    }
    m_view.EnableUpload(true);
    m_view.EnableClipControls(true);
}

// Kills the put timers too, because a file that could not be read sets uploadFailed and neither
// put flag, which would leave WaitForPut polling. Only the dialog's share is dropped; a worker
// still running holds its own.
void ClipLibrary::EndUpload() {
    m_ports.timers.KillTimer(TIMER_UPLOAD_OUTCOME);
    m_ports.timers.KillTimer(TIMER_VIDEO_PUT);
    m_ports.timers.KillTimer(TIMER_THUMBNAIL_PUT);
    m_upload.reset();
}

void ClipLibrary::Close() {
    // EndUpload does not clear this pointer, so the upload may be over already; with no put
    // running, Stop merely sets its flag.
    if (m_state.lastUpload) m_state.lastUpload->Stop();
}

}  // namespace library
