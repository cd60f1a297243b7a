// The clip library dialog over its real controls, driven by hand-stepped timers, and its
// screenshots (saved as test artefacts, or into docs/ through vomicam_library_screenshots).
#include <QDir>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include "KESTROUI/app/UploadWorld.h"
#include "KESTROUI/library/CUpdateWebDlg.h"
#include "KESTROUI/library/PreviewCommands.h"
#include "KESTROUI/ui/CTranspStatic.h"
#include "UploadFixture.h"
#include "platform/ui/LinkCtrl.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PictureSurface.h"
#include "platform/profile/PrivateProfile.h"
#include "tests/support/RealProcesses.h"
#include "tests/support/RecordingLauncher.h"

namespace fs = std::filesystem;
using D = CUpdateWebDlg;

namespace {

// An environment variable that is set but empty counts as unset, so the pictures then go below the
// build folder.
QString ScreenshotFolder() {
    const QByteArray chosen = qgetenv("VOMICAM_SCREENSHOT_DIR");
    if (!chosen.isEmpty()) return QString::fromLocal8Bit(chosen);
    return QString::fromStdString((BuildDir() / "test-artifacts/library").string());
}

// Puts the real dialog on top of a library or an upload fixture. Base has to supply the settings,
// boxes, login, state and the other ports passed on below; its members are reached through this->
// because Base is a template parameter.
template <class Base>
class DialogFixture : public Base {
protected:
    DialogFixture() {
        // copy_file throws if the VKS folder is missing or already holds this file, so Base must
        // have made the folder by now.
        fs::copy_file(BuildDir() / "KESTROUI/res/art/VKS/75E5C56575CACA06.VKS",
                      this->m_installation.Root() / "VKS/75E5C56575CACA06.VKS");
    }
    // The dialog's callbacks capture this fixture and it holds a pointer to m_dialogTimers, so it
    // is destroyed before either of them goes.
    ~DialogFixture() override { m_dialog.reset(); }

    // Without an argument the dialog gets the fixture's own services. On a second call the new
    // dialog is built while the old one still exists, and the old one is destroyed by the
    // assignment; m_state is handed to both, so it carries over.
    void OpenDialog(std::shared_ptr<const library::UploadServices> uploads = nullptr) {
        m_dialog = std::make_unique<CUpdateWebDlg>(
            LibraryDialogPorts{this->m_settings, this->m_files, this->m_system, this->m_boxes, m_shell, this->m_configuration,
                               this->m_login,
                               [this](const std::vector<std::vector<std::string>>& batch) {
                                   // Batches are flattened here, so m_launched tells which
                                   // commands were asked for but not how they were grouped.
                                   this->m_launched.insert(this->m_launched.end(), batch.begin(), batch.end());
                               },
                               [this](const fs::path& path) { return this->m_beingMade.count(path) != 0; },
                               uploads ? uploads : this->m_services, [this] { ++m_logins; }},
            this->m_state, &m_dialogTimers);
        // The handler looks m_dialog up at each tick instead of keeping a pointer to one dialog,
        // so ticks reach the dialog held at that moment; no time may be advanced while m_dialog is
        // null.
        m_dialogTimers.OnTick([this](int id) { m_dialog->DispatchTimer(id); });
        m_dialog->Create();
        m_dialog->show();
        // The list is filled 300 ms after opening, so a test finds its clips listed as soon as
        // this returns.
        m_dialogTimers.Advance(300);
    }
    ui::ListBox& Clips() const { return *m_dialog->template Item<ui::ListBox>(D::IDC_CLIPS); }
    QStringList ListedNames() const {
        QStringList names;
        for (int i = 0; i < Clips().GetCount(); ++i) names << QString::fromStdU16String(Clips().GetText(i));
        return names;
    }
    // A click of the player on the item.
    void Click(int index) {
        // The index must be that of a listed row, because item() returns null for any other. The
        // click goes to the viewport, whose coordinates visualItemRect uses.
        QListWidgetItem* item = Clips().item(index);
        QTest::mouseClick(Clips().viewport(), Qt::LeftButton, {}, Clips().visualItemRect(item).center());
    }
    void Shoot(const QString& name) {
        // Saving does not create folders, so the path is made first; mkpath also succeeds when it
        // is already there. A failed ASSERT leaves only this helper, and the calling test goes on.
        QDir().mkpath(ScreenshotFolder());
        ASSERT_TRUE(m_dialog->grab().save(ScreenshotFolder() + "/" + name + ".png"));
    }

    RecordingLauncher m_shell;
    FakeTimerHost m_dialogTimers;
    int m_logins = 0;
    std::unique_ptr<CUpdateWebDlg> m_dialog;
};

using LibraryDialogTest = DialogFixture<LibraryFixture>;
using LibraryDialogUploadTest = DialogFixture<UploadFixture>;

}  // namespace

TEST_F(LibraryDialogTest, HasEveryControlOfItsTemplate) {
    // The host goes into the configuration file before the dialog opens, since the help link
    // checked below is built from it.
    profile::WritePrivateProfileStringW(u"Site", u"Host", u"vomicam.example", m_installation.ConfigurationFile());
    OpenDialog();
    // The null check comes first, so a control missing from the template is reported with its id
    // instead of crashing the test.
    for (const int id : {2, 1059, 1033, 1034, 1060, 1070, 1042, 1040, 1043, 1027, 1041})
        EXPECT_TRUE(m_dialog->GetDlgItem(id) && m_dialog->GetDlgItem(id)->isVisible()) << id;
    for (const int id : {1, 1016, 1036}) EXPECT_TRUE(m_dialog->GetDlgItem(id)->isHidden()) << id;
    EXPECT_EQ(m_dialog->Item<QProgressBar>(D::IDC_PROGRESS)->maximum(), 99);
    EXPECT_EQ(m_dialog->Item<ui::LinkCtrl>(D::IDC_HELP_LINK)->Address(), "http://vomicam.example/kestroblack.html");
    EXPECT_EQ(m_dialog->GetDlgItemText(D::IDC_LIST_CAPTION), u"视频列表");
    EXPECT_NE(m_dialog->Item<ui::PictureSurface>(D::IDC_PICTURE), nullptr);
}

TEST_F(LibraryDialogTest, EveryClickSelectsAndStartsTheSlideShowAgain) {
    // The clips are added in reverse and a "-tmp" file is put beside them, so the expected list
    // shows both the sorting and the filter.
    const auto b = AddClip(u"2130-02-b.mp4");
    const auto a = AddClip(u"2130-01-a.mp4");
    WriteFile(m_save / "x-tmp.mp4", 5);
    OpenDialog();
    EXPECT_EQ(ListedNames(), (QStringList{"2130-01-a.mp4", "2130-02-b.mp4"}));

    Click(1);
    EXPECT_EQ(m_dialog->Logic().SelectedIndex(), 1);
    // The slide show ticks every 400 ms, so 1200 ms bring the counter to 3.
    m_dialogTimers.Advance(1200);
    EXPECT_EQ(m_state.frameCounter, 3);
    // Clicking the highlighted row changes no selection, so the counter falling from 3 to 0 shows
    // that the click itself is handled and not just a change of row.
    Click(1);  // the item already highlighted
    EXPECT_EQ(m_state.frameCounter, 0);
    EXPECT_TRUE(m_dialogTimers.IsRunning(library::TIMER_SLIDE_SHOW));
}

TEST_F(LibraryDialogTest, ADeletedClipLeavesTheListByItsExactNameAndBackStillDeletesIt) {
    const auto lower = AddClip(u"a.mp4");
    const auto upper = AddClip(u"A.mp4");
    OpenDialog();
    // The row is looked up by its exact name, so the test does not depend on how two names that
    // differ only in case are ordered.
    const int index = ListedNames().indexOf(QStringLiteral("a.mp4"));
    ASSERT_GE(index, 0);
    Click(index);
    m_dialog->SendCommand(D::IDC_DELETE);
    // A deletion waits 1000 ms, so this step carries out the first one and takes its row off the
    // list.
    m_dialogTimers.Advance(1000);
    EXPECT_EQ(ListedNames(), QStringList{"A.mp4"});
    EXPECT_TRUE(fs::exists(upper.video));

    Click(0);
    m_dialog->SendCommand(D::IDC_DELETE);
    m_dialog->SendCommand(D::IDC_BACK);  // within the second
    // No timer is advanced after the second delete, so only the end of the dialog can have removed
    // the file.
    m_dialog.reset();
    EXPECT_FALSE(fs::exists(upper.video)) << "the deletion is carried out, not dropped";
    EXPECT_FALSE(fs::exists(lower.video));
}

TEST_F(LibraryDialogTest, CloseAndEscStopTheUploadBackLeavesItEnterDoesNothing) {
    OpenDialog();
    // Enter reaches a dialog as IDOK, which must not close it.
    m_dialog->SendCommand(ui::IDOK);
    EXPECT_TRUE(m_dialog->isVisible());

    // This upload is never started and its clip need not exist on disk: only its stop flag is
    // watched.
    auto upload = std::make_shared<library::Upload>(*library::ClipFilesOf(m_save, u"a.mp4"), "", "",
                                                    std::make_shared<RecordedProgress>());
    m_state.lastUpload = upload;
    m_dialog->SendCommand(D::IDC_BACK);
    EXPECT_EQ(m_dialog->result(), ui::IDCANCEL);
    EXPECT_FALSE(upload->Stopped());

    // The new dialog gets the same m_state and so finds the same last upload. Back is tried first
    // because the flag has to be still clear when Escape is pressed.
    OpenDialog();
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(m_dialog->result(), ui::IDCANCEL);
    EXPECT_TRUE(upload->Stopped());
}

TEST_F(LibraryDialogTest, Screenshots) {
    OpenDialog();
    Shoot("library-empty");

    InstallFfmpegIn(m_installation.Root());
    const fs::path recording = SyntheticRecording(BuildDir() / "test-media", 24, 320, 180);
    for (const char16_t* name : {u"2130-01-Summoners Rift.mp4", u"2130-02-Summoners Rift.mp4",
                                 u"2131-03-Summoners Rift.mp4", u"2242-01-大乱斗.mp4"}) {
        const auto clip = *library::ClipFilesOf(m_save, name);
        // Copies of one recording stand for the four clips. The thumbnails need only exist, so ten
        // bytes each will do.
        fs::copy_file(recording, clip.video);
        WriteFile(clip.thumbnail, 10);
    }
    m_dialog->SendCommand(D::IDC_REFRESH);
    m_dialogTimers.Advance(100);
    Shoot("library-clips");

    const auto shown = *library::ClipFilesOf(m_save, u"2131-03-Summoners Rift.mp4");
    // ffmpeg does not create the folder of its output, so it has to be there first. The command is
    // run here directly because the dialog's own launches are only recorded.
    fs::create_directories(shown.frameFolder);
    ASSERT_EQ(RunAndWait(library::FramePicturesCommand(m_settings.FileOf(settings::kFfmpegProgram), shown)), 0);
    // Row 2 is the 2131-03 clip, third in list order, whose frame pictures were just made.
    Click(2);
    // ffmpeg numbers its pictures from 1, so the first tick asks for a 0.JPG that does not exist
    // and the second draws 1.JPG.
    m_dialogTimers.Advance(2 * 400);
    EXPECT_FALSE(m_dialog->Item<ui::PictureSurface>(D::IDC_PICTURE)->Drawn().isNull());
    // No upload runs here, so the bar is set by hand for the picture.
    m_dialog->Item<QProgressBar>(D::IDC_PROGRESS)->setValue(85);
    Shoot("library-preview");
}

TEST_F(LibraryDialogUploadTest, APlayerUploadsAClipWithTheProgramsOwnWorkerServices) {
    const auto clip = AddClip(u"2130-01-game.mp4");
    // The services of the composition root; the dialog and the workers hold the only shares.
    OpenDialog(app::MakeUploadServices(settings::Installation(m_installation.Root())));
    Click(0);
    m_dialog->SendCommand(D::IDC_UPLOAD);
    EXPECT_FALSE(Clips().isEnabled());
    // The dialog's timers move only when stepped while the worker runs in real time, so each pass
    // advances them by 200 ms and handles Qt's events until the outcome timer has stopped.
    const bool done = RunUntil([this] {
        m_dialogTimers.Advance(200);
        QCoreApplication::processEvents();
        return !m_dialogTimers.IsRunning(library::TIMER_UPLOAD_OUTCOME);
    });
    ASSERT_TRUE(done);
    EXPECT_EQ(m_dialog->GetDlgItemText(D::IDC_RESULT), u"你可以在手机上发布Vomi啦！");
    EXPECT_EQ(m_dialog->Item<QProgressBar>(D::IDC_PROGRESS)->value(), 99);
    EXPECT_TRUE(Clips().isEnabled());
    EXPECT_EQ(Registered(), (std::vector<std::string>{AddressesOf(clip)}));
    EXPECT_TRUE(LocalFilesGone(clip));
    // The list is filled again 100 ms after a refresh, and the uploaded clip is then gone from it.
    m_dialogTimers.Advance(100);
    EXPECT_EQ(Clips().GetCount(), 0);
    Shoot("library-uploaded");
}

// The program ends (its share of the workers' services goes) while a registration waits on a
// slow service: the worker still has every object it uses, and finishes.
TEST_F(LibraryDialogUploadTest, ARegistrationThatOutlivesTheProgramFinishesWithEverythingItUses) {
    const auto clip = AddClip(u"2130-01-late.mp4");
    m_service->Control("[addPcVomi]\nDelayMs=1500\n");
    auto upload = std::make_shared<library::Upload>(clip, VideoAddressOf(clip), ThumbnailAddressOf(clip),
                                                    std::make_shared<RecordedProgress>());
    // The services are passed as a temporary, so this test's share ends with the statement, long
    // before the delayed answer; the worker must hold its own.
    library::StartRegistrationWorker(upload, app::MakeUploadServices(settings::Installation(m_installation.Root())));
    // Waiting for either flag ends the wait as soon as the worker fails, and the next check then
    // says so.
    ASSERT_TRUE(RunUntil([&] { return upload->registered || upload->uploadFailed; }));
    EXPECT_TRUE(upload->registered);
    EXPECT_EQ(Registered(), (std::vector<std::string>{AddressesOf(clip)}));
    EXPECT_TRUE(LocalFilesGone(clip));
}

