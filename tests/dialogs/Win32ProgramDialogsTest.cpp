// The program's own dialogs over the Win32 backend under wine, headless: the main window as
// the desktop window other programs find and close, the settings dialog capturing keys that
// arrive as the keyboard sends them, and the art compiled into the program.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "KESTROUI/app/CKESTROUIDlg.h"
#include "KESTROUI/app/platform/MainWindowDesktop.h"
#include "KESTROUI/res/BitmapCatalogue.h"
#include "KESTROUI/service/CLogIn.h"
#include "KESTROUI/service/CNewAboutDlg.h"
#include "KESTROUI/ui/CConnectPC.h"
#include "KESTROUI/ui/CDirectDlg.h"
#include "KESTROUI/ui/CProgressDlg.h"
#include "KESTROUI/settings/CSettingDlg.h"
#include "KESTROUI/settings/SettingsFiles.h"
#include "KESTROUI/ui/CRozBitmapButton.h"
#include "KESTROUI/ui/CTranspStatic.h"
#include "platform/ports/HttpExchange.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/profile/ProfileFiles.h"
#include "platform/ui/DrawnControls.h"
#include "platform/ui/UiProbes.h"
#include "protocol/RecorderMessages.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeDesktop.h"
#include "tests/support/FakeTimerHost.h"
#include "tests/support/FixedSystemInfo.h"
#include "tests/support/LocalPlatform.h"
#include "tests/support/MemoryProfiles.h"
#include "tests/support/RecordingLauncher.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/TempInstallation.h"

namespace fs = std::filesystem;
namespace probes = ui::probes;
using namespace std::chrono_literals;

namespace {

TEST(Win32Art, EveryPictureIsCompiledInWithItsSize) {
    for (const BitmapEntry& entry : BitmapCatalogue()) {
        const auto size = ui::BitmapSize(entry.id);
        // Stops the test before the empty optional would be dereferenced on the next line.
        ASSERT_TRUE(size.has_value()) << entry.id;
        EXPECT_EQ(*size, entry.size) << entry.id;
    }
    // An id that has no picture must give an empty optional, not some default size.
    EXPECT_FALSE(ui::BitmapSize(12345).has_value());
}

class SilentSound : public ports::Sound {
public:
    void PlayAsync(const fs::path&) override {}
};

class NoService : public ports::HttpExchange {
public:
    // Fails by exception, as an exchange that never connected, so a dialog that asks the service
    // for something gets an error and no reply to interpret.
    ports::HttpReply Post(const std::string&, int, const std::string&, const std::string&, const std::string&) override {
        throw ports::HttpTransportError(ports::HttpFailureKind::CannotConnect, "no service in this test");
    }
};

// The members are built in the order they are declared, and later ones are made from earlier ones:
// forms needs settingsFiles, secretBox and configuration, service needs forms and exchange, state
// needs forms. Keep that order when adding one. A dialog held by a test's own variable is
// destroyed before any of them.
class Win32ProgramDialogs : public testing::Test {
protected:
    // The desktop is one of the parts the dialog is constructed with, so it can be told about its
    // main window only afterwards. The factory returns an empty MainWindowDialogs, and Create is
    // left to the test.
    std::unique_ptr<CKESTROUIDlg> Make() {
        auto dialog = std::make_unique<CKESTROUIDlg>(
            app::MainWindowParts{settingsFiles, desktop, boxes, launcher, shell, files, system, clock, localTime, sound,
                                 service, state},
            [](ui::Dialog&) { return app::MainWindowDialogs{}; });
        desktop.SetMainWindow(*dialog);
        return dialog;
    }

    TempInstallation installation{TempInstallation::CurrentFolder::Keep};
    MemoryProfiles profiles;
    const settings::SettingsFiles settingsFiles{profiles, settings::Installation(installation.Root())};
    app::platform::MainWindowDesktop desktop;
    ScriptedMessageBox boxes;
    RecordingLauncher launcher;
    RecordingLauncher shell;
    LocalFileSystem files;
    Configuration configuration{installation.ConfigurationFile()};
    FixedSystemInfo system{installation.SystemDrive()};
    FakeClock clock;
    LocalLocalTime localTime;
    SilentSound sound;
    LocalCodePages codePages{configuration};
    UserSecretBox secretBox;
    StoredForms forms{settingsFiles, secretBox, configuration};
    NoService exchange;
    ServiceClient service{configuration, codePages, forms, exchange};
    LoginState state{settingsFiles, forms};
};

TEST_F(Win32ProgramDialogs, TheMainDialogIsItselfTheWindowOtherProgramsFindAndClose) {
    auto dialog = Make();
    dialog->Create();
    EXPECT_EQ(probes::TitleOf(dialog->Handle()), protocol::kMainWindowTitle);
    EXPECT_TRUE(probes::HasExtendedStyle(dialog->Handle(), 0x40000 /* WS_EX_APPWINDOW */)) << "in the taskbar";
    // Nobody has logged in with this fixture's fresh state, and the label says so: the text means
    // "not logged in".
    EXPECT_EQ(dialog->GetDlgItemText(CKESTROUIDlg::IDC_ACCOUNT), u"未登录");
    for (int id : {CKESTROUIDlg::IDC_LOGIN, CKESTROUIDlg::IDC_SETTINGS, CKESTROUIDlg::IDC_START}) {
        auto* button = dialog->Item<CRozBitmapButton>(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->ClientSize(), ui::BitmapSize(button->CurrentBitmap())) << id << ": sized to its picture";
    }

    // Another program, through a desktop of its own.
    platform_win32::Win32Desktop other;
    // #32770 is the class Windows gives its standard dialog windows; class and title are searched
    // for together.
    const auto found = other.FindWindow(u"#32770", protocol::kMainWindowTitle);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, static_cast<ports::WindowId>(reinterpret_cast<std::uintptr_t>(dialog->Handle())))
        << "the dialog, no second window";
    // The expected value is an optional holding 0, so a send that yields an empty optional fails
    // here and does not pass for an answer of 0.
    EXPECT_EQ(other.SendMessage(*found, protocol::WM_RECORDER_FINISHED, 0, 0), std::optional<std::int64_t>(0));

    // A close from another program ends the program's window (or this case never ends).
    probes::RunSoon([&] { probes::PostClose(dialog->Handle()); });
    // Does not return until the dialog ends, which is why the close had to be scheduled first; it
    // is carried out by the loop running in here.
    dialog->DoModal();
    EXPECT_FALSE(probes::IsVisible(dialog->Handle()));
}

TEST_F(Win32ProgramDialogs, ATransparentLabelWhoseTextChangesKeepsNoTraceOfTheOldOne) {
    auto dialog = Make();
    dialog->Create();
    auto* status = dialog->Item<CTranspStatic>(CKESTROUIDlg::IDC_STATUS);
    ASSERT_NE(status, nullptr);
    // Each paint lands on what the last one left, as on the screen.
    dialog->SetDlgItemText(CKESTROUIDlg::IDC_STATUS, u"");
    // Painted with no earlier pixels handed in; this is the background the two later paintings are
    // compared with.
    const auto bare = probes::PaintedPixels(status->Handle());
    dialog->SetDlgItemText(CKESTROUIDlg::IDC_STATUS, u"按1键开始录制，自动录制28秒");
    // Starts from the pixels of bare, and the next painting starts from these. A label that drew
    // its text without first restoring the picture behind it would leave the old strokes in wiped.
    const auto written = probes::PaintedPixels(status->Handle(), bare);
    dialog->SetDlgItemText(CKESTROUIDlg::IDC_STATUS, u"");
    const auto wiped = probes::PaintedPixels(status->Handle(), written);
    ASSERT_FALSE(bare.empty());
    EXPECT_NE(written, bare) << "the text is drawn";
    EXPECT_EQ(wiped, bare) << "the old text is gone, the picture under it back";
    // Without this, a label that painted nothing at all for an empty text could still pass the
    // comparison of wiped with bare.
    EXPECT_NE(bare, std::vector<std::uint32_t>(bare.size(), 0)) << "the picture under the label is painted";
}

TEST_F(Win32ProgramDialogs, EveryOtherDialogOpensOverTheMainWindowAndEscClosesAllButTheClipProduction) {
    auto owner = Make();
    owner->Create();
    // Each row gives a way to make the dialog, one control that has to exist once it is open, and
    // whether Esc ends it. The dialogs are made through functions so that each is built only when
    // its turn comes.
    const struct {
        const char* name;
        std::function<std::unique_ptr<ui::Dialog>()> make;
        int someControl;
        bool escCloses;
    } cases[] = {
        {"login", [&] { return std::make_unique<CLogIn>(service, state, boxes); }, CLogIn::IDC_USER_NAME, true},
        {"About", [&] { return std::make_unique<CNewAboutDlg>(service, shell, boxes); }, CNewAboutDlg::IDC_UPDATE,
         true},
        {"guide", [&] { return std::make_unique<CDirectDlg>(settings::Installation(installation.Root()), boxes); },
         CDirectDlg::IDC_NEXT, true},
        // It waits for the clips whatever the player presses.
        {"clip production", [&] { return std::make_unique<CProgressDlg>(2, boxes); }, CProgressDlg::IDC_PROGRESS,
         false},
        {"connect a phone", [&] { return std::make_unique<CConnectPC>(boxes); }, ui::IDCANCEL, true},
    };
    for (const auto& c : cases) {
        auto dialog = c.make();
        dialog->SetOwner(owner.get());
        bool shownAbove = false;
        // Scheduled before DoModal and run from inside its loop, the one time when the dialog is
        // up and the owner is disabled. The findings go into shownAbove to be checked after the
        // loop has ended.
        probes::RunSoon([&] {
            shownAbove = probes::IsVisible(dialog->Handle()) && !probes::IsEnabled(owner->Handle()) &&
                         dialog->GetDlgItem(c.someControl) != nullptr;
            // 0x1B is the virtual key of Esc.
            probes::PostKey(dialog->Handle(), 0x1B);
            probes::RunSoon(
                [&] {
                    if (dialog->IsRunningModally()) dialog->EndDialog(7);
                },
                300ms);
        });
        // The result tells who ended the dialog. Esc gives IDCANCEL; the clip production ignores
        // it, is still running after 300 ms, and is ended from the test with 7. A dialog that
        // wrongly ignored Esc would also return 7 and fail here, not hang.
        EXPECT_EQ(dialog->DoModal(), c.escCloses ? ui::IDCANCEL : 7) << c.name;
        EXPECT_TRUE(shownAbove) << c.name << ": shown, its owner disabled meanwhile";
        // The owner has to take input again once the modal dialog is gone, or the main window
        // would stay dead.
        EXPECT_TRUE(probes::IsEnabled(owner->Handle())) << c.name;
    }
}

class Win32SettingsDialog : public testing::Test {
protected:
    // Reads the saved key straight from the recorder's profile, not through settingsFiles, so the
    // test sees what was really written. The default "(missing)" keeps an absent entry apart from
    // an empty one.
    std::u16string Hotkey() const {
        return profile::GetPrivateProfileStringW(u"Publish", u"StartStreamHotkey", u"(missing)", profile::kTextBufferUnits,
                                                 installation.RecorderProfile());
    }

    TempInstallation installation{TempInstallation::CurrentFolder::Keep};
    ProfileFiles profileFiles;
    const settings::SettingsFiles settingsFiles{profileFiles, settings::Installation(installation.Root())};
    FixedSystemInfo system{installation.SystemDrive()};
    FakeDesktop desktop;
    ScriptedMessageBox boxes;
    FakeTimerHost timers;
};

TEST_F(Win32SettingsDialog, AKeyTheKeyboardSendsToTheFieldAfterChangeIsTheNewHotkey) {
    using D = CSettingDlg;
    // The field shows a key's name, while the profile holds its virtual key in decimal: 0x35 is
    // saved as 53 and 0x65 as 101. Both fives look alike on screen, so only the saved value tells
    // the keypad from the digit row.
    const struct {
        const char* name;
        unsigned virtualKey;
        const char16_t* shown;
        const char16_t* saved;
    } cases[] = {
        {"digit 5", 0x35, u"5", u"53"},
        {"keypad 5", 0x65, u"5", u"101"},
        {"space", 0x20, u"SPACEBAR", u"32"},
        {"F8", 0x77, u"F8", u"119"},
    };
    for (const auto& c : cases) {
        // Each case starts without a profile. Otherwise the key saved by the case before would be
        // loaded, and the field would not begin at "1".
        fs::remove(installation.RecorderProfile());
        D dialog(settingsFiles, system, desktop, boxes, &timers);
        dialog.Create();
        // The window exists only after Create, and its handle is needed before the modal loop
        // starts because the keys are posted directly to the field.
        const ui::WindowHandle field = dialog.GetDlgItem(D::IDC_START_HOTKEY)->Handle();
        std::u16string before, shown;
        probes::RunSoon([&] {
            probes::PostKey(field, 0x51);  // Q, before the change command: ignored
            // A posted key is handled only when the loop gets to it, so each look at the field is
            // scheduled as a further step after the key. Reading at once would see the text from
            // before the key.
            probes::RunSoon([&] {
                before = dialog.GetDlgItemText(D::IDC_START_HOTKEY);
                probes::ClickButton(dialog.GetDlgItem(D::IDC_CHANGE_START)->Handle());
                // The change command itself must move the focus to the field, since a real
                // keyboard sends its keys to whichever control has it.
                EXPECT_TRUE(dialog.HasFocus(D::IDC_START_HOTKEY)) << c.name;
                probes::PostKey(field, c.virtualKey);
                probes::RunSoon([&] {
                    shown = dialog.GetDlgItemText(D::IDC_START_HOTKEY);
                    // Saving also ends the modal loop; without this click DoModal would not
                    // return.
                    probes::ClickButton(dialog.GetDlgItem(D::IDC_SAVE)->Handle());
                });
            });
        });
        // Saving returns the same code as cancelling, so this does not prove that anything was
        // stored; the check of Hotkey below does.
        EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL) << c.name << ": saving ends the dialog";
        // Q was posted before the change command and must leave the initial "1" in place.
        EXPECT_EQ(before, u"1") << c.name;
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(Hotkey(), c.saved) << c.name;
    }
}

}  // namespace
