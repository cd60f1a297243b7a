// The main window as a player meets it, offscreen: the controls of template 102, its texts and
// colours, its keys and system close, and screenshots of its three faces.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

#include "KESTROUI/app/CKESTROUIApp.h"
#include "KESTROUI/app/CKESTROUIDlg.h"
#include "KESTROUI/app/CompositionRoot.h"
#include "KESTROUI/library/CUpdateWebDlg.h"
#include "KESTROUI/service/CLogIn.h"
#include "KESTROUI/service/CNewAboutDlg.h"
#include "KESTROUI/settings/CSettingDlg.h"
#include "KESTROUI/ui/CConnectPC.h"
#include "protocol/RecorderMessages.h"
#include "KESTROUI/settings/SettingsFiles.h"
#include "KESTROUI/ui/CDirectDlg.h"
#include "KESTROUI/ui/CRozBitmapButton.h"
#include "KESTROUI/ui/CTranspStatic.h"
#include "platform/linux/IconvCodePages.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxLocalTime.h"
#include "platform/linux/LinuxSystemInfo.h"
#include "platform/linux/SodiumSecretBox.h"
#include "platform/ports/HttpExchange.h"
#include "platform/dialogs/DialogTemplate.h"
#include "platform/ui/Convert.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/profile/Utf16.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Loopback.h"
#include "tests/support/FakeDesktop.h"
#include "tests/support/FakeTimerHost.h"
#include "tests/support/RecordingLauncher.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/MemoryProfiles.h"
#include "tests/support/TempInstallation.h"

namespace fs = std::filesystem;

namespace {

// Takes every play request and does nothing, so the dialog can be tested on a machine with no
// audio.
class SilentSound : public ports::Sound {
public:
    void PlayAsync(const fs::path&) override {}
};

// Every post throws CannotConnect, the failure a client meets when nothing listens at the other
// end. A ServiceClient built on it can be handed to the dialog whole, yet no test of the fixture
// can get a reply.
class NoService : public ports::HttpExchange {
public:
    ports::HttpReply Post(const std::string&, int, const std::string&, const std::string&, const std::string&) override {
        throw ports::HttpTransportError(ports::HttpFailureKind::CannotConnect, "no service in this test");
    }
};

class MainDialogTest : public testing::Test {
public:
    MainDialogTest() {
        // The guide draws its pictures from the installation folder, so 1.jpg to 5.jpg are copied
        // there first. copy_file makes no folders and throws when a source is absent or a target
        // exists, which fails the test before its body runs.
        for (int page = 1; page <= 5; ++page) {
            const std::string name = std::to_string(page) + ".jpg";
            fs::copy_file(BuildDir() / "KESTROUI/res/art/VKS/DIRECT" / name, installation.Root() / "VKS/DIRECT" / name);
        }
        desktop.AddForeignWindow(u"OBSWindowClass", u"KestroSr");
    }

    // Builds the dialog on the fixture's fakes. Only the guide is supplied among its child
    // dialogs, the others keep their default value, so a test using Make should not send commands
    // that open them; MainWindowWiring covers those with the real CompositionRoot.
    std::unique_ptr<CKESTROUIDlg> Make() {
        auto dialog = std::make_unique<CKESTROUIDlg>(
            app::MainWindowParts{settingsFiles, desktop, boxes, launcher, shell, files, system, clock, localTime, sound, service,
                                 state},
            [this](ui::Dialog&) {
                app::MainWindowDialogs dialogs;
                dialogs.guide = [this] { return CDirectDlg(settings::Installation(installation.Root()), boxes).DoModal(); };
                return dialogs;
            },
            &timers);
        // No real time passes for the dialog: its timers fire only inside timers.Advance. The
        // handler keeps a bare pointer, so time may be advanced only while this dialog lives.
        timers.OnTick([d = dialog.get()](int id) { d->DispatchTimer(id); });
        return dialog;
    }

    // The environment variable wins when it holds something. Unset and empty are treated alike,
    // because qgetenv gives an empty array for both, and lead to the build folder.
    static QString ScreenshotFolder() {
        const QByteArray chosen = qgetenv("VOMICAM_SCREENSHOT_DIR");
        if (!chosen.isEmpty()) return QString::fromLocal8Bit(chosen);
        return QString::fromStdString((BuildDir() / "test-artifacts/app").string());
    }
    // mkpath also succeeds when the folder exists, so every shot may call it. The name gets its
    // ending here: "main-recording" becomes main-recording.png. A failed ASSERT leaves only this
    // function, so the calling test goes on to its next picture.
    static void Shoot(QWidget& dialog, const QString& name) {
        QDir().mkpath(ScreenshotFolder());
        const QImage shot = dialog.grab().toImage();
        ASSERT_TRUE(shot.save(ScreenshotFolder() + QStringLiteral("/%1.png").arg(name)));
    }

    // Members are built in the order written and many are built from earlier ones: configuration
    // needs installation, forms needs settingsFiles, secretBox and configuration, and service
    // needs forms and exchange. Keep that order when adding one.
    TempInstallation installation{TempInstallation::CurrentFolder::Keep};
    MemoryProfiles profiles;
    const settings::SettingsFiles settingsFiles{profiles, settings::Installation(installation.Root())};
    FakeDesktop desktop;
    ScriptedMessageBox boxes;
    RecordingLauncher launcher;
    RecordingLauncher shell;
    platform_linux::LinuxFileSystem files;
    Configuration configuration{installation.ConfigurationFile()};
    platform_linux::LinuxSystemInfo system{configuration};
    FakeClock clock;
    platform_linux::LinuxLocalTime localTime;
    SilentSound sound;
    platform_linux::IconvCodePages codePages{configuration};
    platform_linux::SodiumSecretBox secretBox{platform_linux::SodiumSecretBox::UserKeyFile()};
    StoredForms forms{settingsFiles, secretBox, configuration};
    NoService exchange;
    ServiceClient service{configuration, codePages, forms, exchange};
    LoginState state{settingsFiles, forms};
    FakeTimerHost timers;
};

TEST_F(MainDialogTest, TheControlsOfTemplate102) {
    auto dialog = Make();
    dialog->Create();
    // The timer by which the window joins the desktop has a period of 1 ms, so ten are enough to
    // fire it. The DesktopWindow check near the end of the test depends on this.
    timers.Advance(10);  // it has appeared
    EXPECT_EQ(dialog->size(), ui::ToQt(ui::PixelsOfDialogUnits(ui::Size{243, 167})));

    // Positions are in dialog units, as a template gives them, but sizes are in pixels. Button
    // 1000 is the only one expected to exist and stay hidden.
    const struct {
        int id;
        QPoint units;
        QSize pixels;  // buttons take their pictures' size
        bool visible;
    } buttons[] = {
        {1006, {107, 6}, {25, 25}, true},  {1003, {134, 6}, {25, 25}, true},  {1005, {161, 6}, {25, 25}, true},
        {1015, {188, 6}, {25, 25}, true},  {2, {215, 6}, {25, 25}, true},     {1000, {7, 46}, {25, 25}, false},
        {1004, {43, 113}, {52, 54}, true}, {1032, {104, 113}, {52, 54}, true}, {1001, {165, 113}, {52, 54}, true},
    };
    for (const auto& b : buttons) {
        auto* button = dialog->Item<CRozBitmapButton>(b.id);
        ASSERT_TRUE(button) << b.id;
        // Only the top left corner is converted from units. The 1 by 1 size merely completes the
        // rectangle and is dropped again, as the expected size comes from the table.
        EXPECT_EQ(button->geometry(),
                  QRect(ui::ToQt(ui::PixelsOfDialogUnits(ui::Rect{b.units.x(), b.units.y(), 1, 1}).TopLeft()), b.pixels))
            << b.id;
        // isVisibleTo asks whether the button would show if the dialog did, so a hidden button is
        // told apart from one whose window is not on the screen.
        EXPECT_EQ(button->isVisibleTo(dialog.get()), b.visible) << b.id;
        EXPECT_EQ(button->CurrentChoice(), BitmapChoice::Normal) << b.id;
    }
    const struct {
        int id;
        QRect units;
        int colourMode;
        bool visible;
        QString text;
    } labels[] = {
        {1037, {7, 9, 92, 8}, 2, true, QStringLiteral("未登录")},
        {1019, {150, 80, 35, 8}, 1, true, QStringLiteral("V 1.0.1")},
        {1017, {58, 152, 172, 8}, 1, true, QStringLiteral("按1键开始录制，自动录制28秒")},
        {1021, {37, 160, 144, 8}, 1, false, QStringLiteral("path")},
    };
    for (const auto& l : labels) {
        CTranspStatic* label = dialog->Label(l.id);
        ASSERT_TRUE(label) << l.id;
        // Unlike the buttons, a label keeps the size of its template entry, so the whole rectangle
        // is converted, width and height included.
        EXPECT_EQ(label->geometry(), ui::ToQt(ui::PixelsOfDialogUnits(ui::FromQt(l.units)))) << l.id;
        EXPECT_EQ(label->ColourMode(), l.colourMode) << l.id;
        EXPECT_EQ(label->isVisibleTo(dialog.get()), l.visible) << l.id;
        EXPECT_EQ(QString::fromStdU16String(label->WindowText()), l.text) << l.id;
    }
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Vomicam"));
    EXPECT_FALSE(dialog->windowIcon().isNull());
    EXPECT_EQ(dialog->windowType(), Qt::Window) << "an application window with its own taskbar entry";
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowMinimizeButtonHint);
    ASSERT_TRUE(dialog->ToolTips());
    EXPECT_EQ(dialog->ToolTips()->InitialDelay(), 500);
    EXPECT_EQ(dialog->ToolTips()->TextColour(), QColor(128, 100, 255));
    EXPECT_EQ(dialog->ToolTips()->BackgroundColour(), QColor(Qt::white));
    EXPECT_EQ(desktop.OwnWindow(u"#32770", u"Vomicam"), dialog->Logic().DesktopWindow());
    EXPECT_EQ(dialog->OnNcHitTest(ui::Point{300, 100}), ui::HitArea::Caption) << "dragged by its free surface";
}

// Every way out ends the recorder: a hidden one observing every key must not outlive us.
TEST_F(MainDialogTest, EnterEndsWithOKEscapeAndEveryCloseWithCancelAndEachEndsTheRecorder) {
    // Enter is the only way out here that returns IDOK; the other three return IDCANCEL. Command 2
    // is the id of the button at (215, 6) in the table of controls above.
    const struct {
        const char* name;
        std::function<void(CKESTROUIDlg&)> act;
        int result;
    } cases[] = {
        {"Enter", [](CKESTROUIDlg& d) { QTest::keyClick(&d, Qt::Key_Return); }, ui::IDOK},
        {"Escape", [](CKESTROUIDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }, ui::IDCANCEL},
        {"the window manager's close", [](CKESTROUIDlg& d) { d.close(); }, ui::IDCANCEL},
        {"the close button", [](CKESTROUIDlg& d) { d.SendCommand(2); }, ui::IDCANCEL},
    };
    for (const auto& c : cases) {
        // The launcher belongs to the fixture and outlives each dialog, so its record is emptied
        // to make the count of one below hold for this way out alone.
        launcher.terminated.clear();
        auto dialog = Make();
        // DoModal blocks until the dialog ends, so the act has to be queued before it and runs
        // from within its event loop.
        QTimer::singleShot(0, dialog.get(), [&] { c.act(*dialog); });
        EXPECT_EQ(dialog->DoModal(), c.result) << c.name;
        EXPECT_EQ(launcher.terminated.size(), 1u) << c.name;
    }
}

TEST_F(MainDialogTest, ASystemCloseEndsTheProgramEvenWithTheGuideOpen) {
    settingsFiles.Write(settings::kShowGuide, 1);
    auto dialog = Make();
    bool guideWasOpen = false;
    QTimer::singleShot(0, dialog.get(), [&] {
        // This shot must be queued before time is advanced. Advance(10) fires the guide's tick,
        // whose DoModal does not return until the guide closes, so anything placed after it would
        // come too late. The 50 ms are real time, spent in the guide's own loop.
        QTimer::singleShot(50, dialog.get(), [&] {
            guideWasOpen = dynamic_cast<CDirectDlg*>(QApplication::activeModalWidget()) != nullptr;
            // This runs while the outer Advance(10) is still waiting on the guide. The join has to
            // happen now, because the next line dereferences DesktopWindow, which is empty until
            // then.
            timers.Advance(0);  // the window joins the desktop, in the guide's loop
            desktop.Deliver(*dialog->Logic().DesktopWindow(), app::WM_CLOSE);
        });
        timers.Advance(10);  // the guide's timer: its modal loop runs until the close
    });
    // Returning at all is part of the check: the main dialog can end only after the guide's nested
    // loop has ended too.
    EXPECT_EQ(dialog->DoModal(), ui::IDCANCEL);
    EXPECT_TRUE(guideWasOpen);
    EXPECT_EQ(settingsFiles.Read(settings::kLoggedIn), 0);
}

// The program's class of a dialog that opened.
const char* DialogClassOf(ui::Dialog& opened) {
    if (dynamic_cast<CConnectPC*>(&opened)) return "CConnectPC";
    if (dynamic_cast<CSettingDlg*>(&opened)) return "CSettingDlg";
    if (dynamic_cast<CLogIn*>(&opened)) return "CLogIn";
    if (dynamic_cast<CNewAboutDlg*>(&opened)) return "CNewAboutDlg";
    if (dynamic_cast<CUpdateWebDlg*>(&opened)) return "CUpdateWebDlg";
    // Matches no name in the table of commands below, so an unexpected dialog can never satisfy a
    // case; it only appears in the failure text.
    return "another dialog";
}

TEST(MainWindowWiring, TheCommandsOpenTheirDialogsOwnedByTheMainWindow) {
    const TempInstallation installation(TempInstallation::CurrentFolder::Keep);
    const fs::path recorder = installation.Root() / "KestroSr";
    // exec replaces the shell by sleep under the same process id, so ending that id leaves no
    // child behind. The stream is a temporary, closed at the end of this statement and so before
    // the file is made executable and started.
    std::ofstream(recorder) << "#!/bin/sh\nexec sleep 60\n";  // a recorder that only waits
    fs::permissions(recorder, fs::perms::owner_all);
    // No service answers there: the About dialog's version check fails at once.
    profile::WritePrivateProfileStringW(u"Service", u"Host", text::FromUtf8(LoopbackAddressForCurrentTest()),
                                        installation.ConfigurationFile());
    CompositionRoot root(installation.Root());
    ASSERT_TRUE(root.Desktop());
    CKESTROUIDlg dialog(root.MainWindowParts(), [&root](ui::Dialog& owner) { return root.Dialogs(owner); });
    dialog.Create();
    const struct {
        int command;
        const char* opens;
    } cases[] = {
        {CKESTROUIDlg::IDC_CONNECT_DEVICE, "CConnectPC"}, {CKESTROUIDlg::IDC_SETTINGS, "CSettingDlg"},
        {CKESTROUIDlg::IDC_LOGIN, "CLogIn"},              {CKESTROUIDlg::IDC_ABOUT, "CNewAboutDlg"},
        {CKESTROUIDlg::IDC_CLIP_LIBRARY, "CUpdateWebDlg"},
    };
    for (const auto& c : cases) {
        QStringList seen;
        // Whatever opens on top (a dialog, or a box of its own) is noted and closed, down to the
        // main window.
        std::function<void()> closeTop = [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // Ends the chain: either nothing modal is left or only the main window is, which must
            // stay open for the next command.
            if (!modal || modal == &dialog) return;
            if (auto* opened = qobject_cast<ui::Dialog*>(modal))
                seen << (opened->Owner() == &dialog ? QString::fromLatin1(DialogClassOf(*opened))
                                                    : QStringLiteral("not owned"));
            else
                seen << QStringLiteral("box");
            // done ends the modal loop of the top window, and the next look is queued rather than
            // made at once, so that this loop can unwind before the window beneath it is examined.
            // With a box over a dialog, "box" is noted first and the dialog second.
            if (auto* modalDialog = qobject_cast<QDialog*>(modal)) modalDialog->done(ui::IDCANCEL);
            QTimer::singleShot(0, &dialog, closeTop);
        };
        QTimer::singleShot(0, &dialog, closeTop);
        dialog.SendCommand(c.command);
        // The expected class need only be among the windows seen, since a dialog may put up a box
        // of its own. The owner is held to more strictly: one dialog not owned by the main window
        // fails the case.
        EXPECT_TRUE(seen.contains(QString::fromLatin1(c.opens))) << c.command << ": " << seen.join(u' ').toStdString();
        EXPECT_FALSE(seen.contains(QStringLiteral("not owned"))) << c.command;
    }
    // Create started the waiting script as the recorder; closing ends it instead of leaving it to
    // sleep out its 60 seconds.
    dialog.SendCommand(CKESTROUIDlg::IDC_CLOSE);
}

// A link put where the single-instance lock goes: the same box as an unusable runtime folder,
// and nothing is created through the link.
TEST(ApplicationStart, ALinkAtTheInstanceLocksPlaceShowsTheRuntimeFolderBoxAndEnds) {
    const TempInstallation installation(TempInstallation::CurrentFolder::Keep);
    CompositionRoot root(installation.Root());
    ASSERT_TRUE(root.Desktop());
    const fs::path target = installation.Root() / "elsewhere";
    // The link's target does not exist, and exists follows links. Had the start-up created its
    // lock file through the link, "elsewhere" would be there at the end.
    fs::create_symlink(target, root.RuntimeFolder() / CKESTROUIApp::kInstanceLockFile);
    QString shown;
    std::function<void()> answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The box may not be up at the first look, so the look is repeated every 10 ms until it
        // is. InitInstance waits on the box, which is why the first look is queued before the
        // call.
        if (!box) return QTimer::singleShot(10, answer);
        shown = box->text();
        box->done(QMessageBox::Ok);
    };
    QTimer::singleShot(0, answer);
    EXPECT_FALSE(CKESTROUIApp(root).InitInstance());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Vomicam无法使用桌面的运行文件夹："))) << shown.toStdString();
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(root.Desktop()->FindWindow(u"OBSWindowClass", u"")) << "no recorder was started";
}

TEST_F(MainDialogTest, Screenshots) {
    auto dialog = Make();
    dialog->Create();
    timers.Advance(10);  // it has appeared
    Shoot(*dialog, QStringLiteral("main-logged-out"));

    // Sets the label directly, without a login or a stored nickname, as only the look of the
    // window matters here.
    dialog->ShowAccount(u"昵称：召唤师");
    Shoot(*dialog, QStringLiteral("main-logged-in"));

    // The recording face is reached through the desktop, by a message to the window, and not by
    // setting the label. It needs the window to have joined, hence the Advance above. The status
    // is 50 spaces followed by the text.
    desktop.Deliver(*dialog->Logic().DesktopWindow(), 1324);
    EXPECT_EQ(dialog->Label(1017)->WindowText(), std::u16string(50, u' ') + u"正在录制...");
    Shoot(*dialog, QStringLiteral("main-recording"));
}

}  // namespace
