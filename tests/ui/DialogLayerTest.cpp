/*
 * Checks the parts that dialogs rest on: key translation, timers, message boxes, sound, command
 * handling and layout units. Pure conversions run through tables of cases whose label or input is
 * printed on failure. The other tests use real Qt events, and where a call blocks, a timer set up
 * beforehand acts from inside its loop. The tests run on the GUI thread, and the one with a worker
 * must keep that thread processing events until the worker has finished.
 */
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/FakeTimerHost.h"
#include "tests/support/ScriptedMessageBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/QtMessageBox.h"
#include "platform/ui/QtSound.h"
#include "tests/support/TempInstallation.h"
#include "platform/ui/QtTimerHost.h"
#include "platform/ui/VirtualKeys.h"

namespace {

using ui::KeyDownOf;
using ui::WM_KEYDOWN;
using ui::WM_SYSKEYDOWN;

// One key press as Qt reports it, with the message and code it must turn into. The name is used
// only in failure output.
struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    unsigned message;
    unsigned virtualKey;
};

TEST(VirtualKeys, QtKeysBecomeTheReplacedSystemsCodes) {
    const KeyCase cases[] = {
        {"letter", Qt::Key_A, Qt::NoModifier, WM_KEYDOWN, 0x41},
        {"digit row", Qt::Key_7, Qt::NoModifier, WM_KEYDOWN, 0x37},
        {"keypad digit is its own key", Qt::Key_7, Qt::KeypadModifier, WM_KEYDOWN, 0x67},
        {"keypad zero", Qt::Key_0, Qt::KeypadModifier, WM_KEYDOWN, 0x60},
        {"keypad plus", Qt::Key_Plus, Qt::KeypadModifier, WM_KEYDOWN, 0x6B},
        {"keypad enter is Enter", Qt::Key_Enter, Qt::KeypadModifier, WM_KEYDOWN, 0x0D},
        {"keypad without num lock keeps navigation", Qt::Key_Home, Qt::KeypadModifier, WM_KEYDOWN, 0x24},
        {"shifted digit is the digit key", Qt::Key_Exclam, Qt::ShiftModifier, WM_KEYDOWN, 0x31},
        {"F1", Qt::Key_F1, Qt::NoModifier, WM_KEYDOWN, 0x70},
        {"F10 is a system key", Qt::Key_F10, Qt::NoModifier, WM_SYSKEYDOWN, 0x79},
        {"F12", Qt::Key_F12, Qt::NoModifier, WM_KEYDOWN, 0x7B},
        {"Alt combination is a system key", Qt::Key_F, Qt::AltModifier, WM_SYSKEYDOWN, 0x46},
        {"Alt alone is a system key", Qt::Key_Alt, Qt::AltModifier, WM_SYSKEYDOWN, 0x12},
        {"Control+Alt is AltGr, an ordinary key", Qt::Key_Q, Qt::AltModifier | Qt::ControlModifier, WM_KEYDOWN, 0x51},
        {"Enter", Qt::Key_Return, Qt::NoModifier, WM_KEYDOWN, 0x0D},
        {"Esc", Qt::Key_Escape, Qt::NoModifier, WM_KEYDOWN, 0x1B},
        {"semicolon", Qt::Key_Semicolon, Qt::NoModifier, WM_KEYDOWN, 0xBA},
        {"grave accent", Qt::Key_QuoteLeft, Qt::NoModifier, WM_KEYDOWN, 0xC0},
    };
    for (const KeyCase& c : cases) {
        // The keycode 0 means no physical key is known, so the result rests on the key and
        // modifiers alone. Key_7 gives 0x37 on its own and 0x67 with the keypad modifier.
        const auto down = KeyDownOf(c.key, c.modifiers, 0);
        // A fatal check is needed here, because the next lines dereference the result.
        ASSERT_TRUE(down.has_value()) << c.name;
        EXPECT_EQ(down->message, c.message) << c.name;
        EXPECT_EQ(down->virtualKey, c.virtualKey) << c.name;
    }
    EXPECT_FALSE(KeyDownOf(Qt::Key_unknown, Qt::NoModifier, 0).has_value());
}

// Latin letters and digits go by the character, other keys by their place on the keyboard. Keycode
// 24 with Key_A gives 0x41, but with the Cyrillic letter 0x419 it gives 0x51, the code of the US q
// in that place.
TEST(VirtualKeys, EveryLayoutGivesLatinLettersAndDigitsTheirOwnCodeAndOtherKeysTheirUsPlace) {
    const struct {
        const char* layout;
        int key;
        unsigned keycode;  // X keycode of the key pressed
        // An empty value means the key must yield no message at all.
        std::optional<unsigned> virtualKey;
    } cases[] = {
        {"US q", Qt::Key_Q, 24, 0x51},
        {"US shifted 1", Qt::Key_Exclam, 10, 0x31},
        {"US semicolon", Qt::Key_Semicolon, 47, 0xBA},
        {"French a, where US has q", Qt::Key_A, 24, 0x41},
        {"French &, on the 1 key", Qt::Key_Ampersand, 10, 0x31},
        {"French dead circumflex, where US has [", Qt::Key_Dead_Circumflex, 34, 0xDB},
        {"German z, where US has y", Qt::Key_Z, 29, 0x5A},
        {"German o umlaut, where US has ;", Qt::Key_Odiaeresis, 47, 0xBA},
        {"German sharp s, where US has -", Qt::Key_ssharp, 20, 0xBD},
        {"German <, the extra key", Qt::Key_Less, 94, 0xE2},
        {"Russian short i, where US has q", 0x419, 24, 0x51},
        {"Russian zhe, where US has ;", 0x416, 47, 0xBA},
        {"Russian yo, where US has `", 0x401, 49, 0xC0},
        {"Russian period, where US has /", Qt::Key_Period, 61, 0xBF},
        {"Greek omega, where US has v", 0x3A9, 55, 0x56},
        {"Brazilian slash, the extra key", Qt::Key_Slash, 97, 0xC1},
        {"an unknown key off the typing block", 0x419, 200, std::nullopt},
        {"without a keycode a Cyrillic letter is no key", 0x419, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto down = KeyDownOf(c.key, Qt::NoModifier, c.keycode);
        // Both sides are compared as optionals, so a missing result and a wrong code fail in the
        // same check without dereferencing an empty one.
        EXPECT_EQ(down ? std::optional(down->virtualKey) : std::nullopt, c.virtualKey) << c.layout;
        if (down) {
            EXPECT_EQ(down->message, WM_KEYDOWN) << c.layout;
        }
    }
}

TEST(QtTimerHost, AppliesTheReplacedSystemsPeriodRules) {
    ui::QtTimerHost timers([](int) {});
    // Periods below 10 are raised to 10, while negative ones and those too large for a signed
    // 32-bit number become 2147483647. The values are 64 bits wide so that 5000000000 can be
    // passed at all.
    const struct { std::int64_t asked, effective; } cases[] = {
        {500, 500}, {9, 10}, {0, 10}, {-1, 2147483647}, {-5, 2147483647}, {5000000000, 2147483647}};
    for (const auto& c : cases) {
        // The same id is set again on each pass, so this also shows that a second SetTimer
        // replaces the period of a running timer.
        timers.SetTimer(7, c.asked);
        EXPECT_EQ(timers.PeriodOf(7), c.effective) << c.asked;
    }
    timers.KillTimer(7);
    // -1 stands for a timer that is not running; no effective period can be negative, so the two
    // cannot be confused.
    EXPECT_EQ(timers.PeriodOf(7), -1);
    timers.SetTimer(7, 100);
    EXPECT_EQ(timers.PeriodOf(7), 100) << "a killed timer can be started again";
}

TEST(QtTimerHost, ADemoScaleShortensWhatRunsButNotThePeriodTheOwnerSet) {
    // A scale counts only if the whole text is a number above 0 and at most 1. Anything else, such
    // as 2 or 0.5x, falls back to 1.0 and leaves timers at full length.
    const struct { const char* value; double scale; } cases[] = {
        {"", 1.0}, {"0.05", 0.05}, {"1", 1.0}, {"0", 1.0}, {"-0.5", 1.0}, {"2", 1.0}, {"0.5x", 1.0}, {"nan", 1.0}};
    for (const auto& c : cases) {
        qputenv("VOMICAM_TIMER_SCALE", c.value);
        EXPECT_DOUBLE_EQ(ui::DemoTimerScale(), c.scale) << c.value;
    }
    // The environment belongs to the whole process, so the variable is removed before it can speed
    // up timers in later tests.
    qunsetenv("VOMICAM_TIMER_SCALE");

    int ticks = 0;
    // The scale is passed in directly here and does not come from the environment.
    ui::QtTimerHost timers([&](int) { ++ticks; }, 0.0001);
    timers.SetTimer(9, 60000);
    EXPECT_EQ(timers.PeriodOf(9), 60000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > 0; }, 5000)) << "60 s at 1/10000 runs as 6 ms";
}

// Closes the next message box the GUI thread shows with the given button, noting what it showed.
struct BoxCloser {
    QString title, text;
    QTimer poll;
    // Create it before the call that shows the box, since that call blocks. The answer must be a
    // button the box really offers, because the lookup result is used unchecked. Polling goes on
    // until the object is destroyed, so keep it local to one test.
    explicit BoxCloser(QMessageBox::StandardButton answer) {
        QObject::connect(&poll, &QTimer::timeout, [this, answer] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                text = box->text();
                box->button(answer)->click();
            }
        });
        poll.start(5);
    }
};

TEST(QtMessageBox, ShowsOnTheGuiThreadWithTheProgramsName) {
    ui::QtMessageBox boxes;
    BoxCloser closer(QMessageBox::Cancel);
    // The empty caption makes the box fall back to the program's name as its title.
    const auto answer = boxes.Show(u"保存失败", ports::MessageBoxButtons::OkCancel, {});
    EXPECT_EQ(answer, ports::MessageBoxAnswer::Cancel);
    EXPECT_EQ(closer.title, QStringLiteral("KESTROUI"));
    EXPECT_EQ(closer.text, QStringLiteral("保存失败"));
}

TEST(QtMessageBox, AWorkersBoxIsCarriedToTheGuiThreadAndBlocksTheWorker) {
    ui::QtMessageBox boxes;
    BoxCloser closer(QMessageBox::No);
    std::atomic<bool> done{false};
    // Ok is not among the buttons of a yes/no box, so the final No can only have come from Show.
    ports::MessageBoxAnswer answer = ports::MessageBoxAnswer::Ok;
    // The worker waits inside Show until the GUI thread handles the box, so joining before the
    // loop below would deadlock. The closer's 5 ms timer also keeps waking that loop, which lets
    // it notice done. The plain answer variable is read only after the join.
    std::thread worker([&] {
        answer = boxes.Show(u"上传失败", ports::MessageBoxButtons::YesNo, u"上传");
        done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    worker.join();
    EXPECT_EQ(answer, ports::MessageBoxAnswer::No);
    EXPECT_EQ(closer.title, QStringLiteral("上传"));
    EXPECT_EQ(closer.text, QStringLiteral("上传失败"));
}

class ProbeDialog : public ui::Dialog {
public:
    explicit ProbeDialog(ports::MessageBox& boxes)
        : ui::Dialog({900, {200, 100}, ui::FrameKind::Popup, {},
                        {{5, ui::ControlKind::PushButton, u"失败", {10, 10, 50, 14}},
                         {6, ui::ControlKind::Edit, {}, {10, 30, 80, 12}}}},
                       boxes) {
        // The handler throws on purpose: an exception must not escape through Qt's event delivery,
        // so the dialog layer has to catch it.
        OnCommand(5, [] { throw std::runtime_error("磁盘已满"); });
    }
    std::vector<ui::Msg> seen;

protected:
    // Returning false lets the message go on to normal handling, so Enter and Esc still close this
    // dialog while they are recorded.
    bool PreTranslateMessage(const ui::Msg& msg) override {
        if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) seen.push_back(msg);
        return false;
    }
};

TEST(Dialog, AFailureReachingACommandIsShownInTheErrorBoxAndTheDialogStays) {
    ScriptedMessageBox boxes;
    ProbeDialog dialog(boxes);
    dialog.Create();
    dialog.show();
    QTest::mouseClick(dialog.GetDlgItem(5), Qt::LeftButton);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, u"磁盘已满");
    EXPECT_TRUE(boxes.Boxes()[0].caption.empty()) << "the program's name is the caption";
    EXPECT_TRUE(dialog.isVisible());
}

TEST(Dialog, EnterIsCommandOneAndEscCommandTwo) {
    ScriptedMessageBox boxes;
    const struct { int key; int result; } cases[] = {{Qt::Key_Return, ui::IDOK}, {Qt::Key_Escape, ui::IDCANCEL}};
    for (const auto& c : cases) {
        // The key closes the dialog, so each case needs a new one.
        ProbeDialog dialog(boxes);
        dialog.Create();
        dialog.show();
        QTest::keyClick(&dialog, static_cast<Qt::Key>(c.key));
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), c.result);
    }
}

TEST(Dialog, ThePreTranslationHookSeesEachKeyOnce) {
    ScriptedMessageBox boxes;
    ProbeDialog dialog(boxes);
    dialog.Create();
    dialog.show();
    dialog.activateWindow();
    // A widget gets the keyboard focus only in the active window, and activation may take some
    // event processing, hence the wait before setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QWidget* button = dialog.GetDlgItem(5);
    button->setFocus();
    // The button ignores these keys, so they climb to the dialog; the hook sees each once.
    QTest::keyClick(button, Qt::Key_F5);
    QTest::keyClick(button, Qt::Key_3, Qt::KeypadModifier);
    ASSERT_EQ(dialog.seen.size(), 2u);
    // 0x74 is F5, and 0x63 is keypad 3, counted from 0x60 for keypad 0. The keypad modifier
    // therefore survived the way up from the button.
    EXPECT_EQ(dialog.seen[0].wParam, 0x74u);
    EXPECT_EQ(dialog.seen[1].wParam, 0x63u);
}

TEST(Dialog, DoModalRunsUntilACommandEndsIt) {
    ScriptedMessageBox boxes;
    ProbeDialog dialog(boxes);
    // The call is queued before DoModal and runs once the modal loop starts. Create is not called
    // here, because DoModal makes the controls itself.
    QTimer::singleShot(0, &dialog, [&] { dialog.SendCommand(ui::IDCANCEL); });
    EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
    EXPECT_NE(dialog.GetDlgItem(5), nullptr) << "the controls were made before the loop ran";
}

TEST(Dialog, TemplatesAreLaidOutInFixedDialogUnits) {
    // A unit is 1.5 pixels wide and 1.625 high, rounded to the nearest pixel: 243 gives 364.5 and
    // so 365, 167 gives 271.375 and so 271. In a rectangle, position and size are converted
    // separately.
    EXPECT_EQ(ui::PixelsOfDialogUnits(ui::Size{243, 167}), (ui::Size{365, 271}));
    EXPECT_EQ(ui::PixelsOfDialogUnits(ui::Size{392, 234}), (ui::Size{588, 380}));
    EXPECT_EQ(ui::PixelsOfDialogUnits(ui::Rect{10, 16, 50, 14}), (ui::Rect{15, 26, 75, 23}));
}

}  // namespace

namespace {

TEST(QtSound, AMissingFilePlaysTheDefaultSoundAndAnExistingOneDoesNot) {
    int defaults = 0;
    ui::QtSound sound([&] { ++defaults; });
    // The count is checked right after the call, so the fallback for a missing file has to run
    // before PlayAsync returns.
    sound.PlayAsync(BuildDir() / "no-such-sound.VKS");
    EXPECT_EQ(defaults, 1);
    sound.PlayAsync(BuildDir() / "KESTROUI/res/art/VKS/B007ADF95506BE46.VKS");
    sound.PlayAsync(BuildDir() / "KESTROUI/res/art/VKS/B179E433BE77EB3D.VKS");
    EXPECT_EQ(defaults, 1) << "PlayAsync returns at once, without waiting for playback";
}

}  // namespace
