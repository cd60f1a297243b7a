/*
 * Exercises the Win32 dialog layer on real windows: SampleDialog turns a template into native
 * controls, and the probes read window state and post input to it. Tests that need the modal loop
 * queue their work with RunModal, and that work has to end the dialog, or DoModal would not
 * return. Others pump messages themselves until a condition holds or a time limit passes. The
 * later tests cover the timer host, list box, up-down control, owner-drawn buttons, and progress
 * and message boxes used from worker threads.
 */
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "platform/ui/Dialog.h"
#include "platform/ui/DrawnControls.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/UiProbes.h"
#include "platform/ui/Win32MessageBox.h"
#include "platform/ui/Win32TimerHost.h"
#include "tests/support/ScriptedMessageBox.h"

namespace {

using namespace std::chrono_literals;
namespace probes = ui::probes;

// Works only without the Windows headers, which define these names as macros and would turn the
// declarations into syntax errors.
constexpr unsigned VK_TAB = 0x09, VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_DOWN = 0x28, VK_F5 = 0x74;
constexpr std::uint32_t WS_EX_APPWINDOW = 0x40000, ES_PASSWORD = 0x20, ES_READONLY = 0x800;

// Starts at 10 to stay clear of IDOK and IDCANCEL, which the same template uses for its last two
// buttons.
enum Ids { kName = 10, kPassword, kRemember, kFast, kSlow, kList, kSteps, kBar, kGo, kLabel, kLink };

ui::DialogTemplate SampleTemplate() {
    using ui::ControlKind;
    // The two flags after a rectangle are visible and enabled: kLabel starts hidden, and the
    // cancel button starts visible but disabled. The order of the entries is also the tab order,
    // so Tab goes from kName to kPassword. The two radio buttons stand next to each other and act
    // as one group.
    return {500,
            {200, 150},
            ui::FrameKind::Popup,
            {},
            {
                {kName, ControlKind::Edit, u"高光 clip", {10, 10, 80, 12}},
                {kPassword, ControlKind::Edit, {}, {10, 26, 80, 12}, true, true, ui::ES_PASSWORD},
                {kRemember, ControlKind::CheckBox, u"记住", {100, 10, 50, 10}},
                {kFast, ControlKind::RadioButton, u"快", {100, 24, 40, 10}},
                {kSlow, ControlKind::RadioButton, u"慢", {100, 36, 40, 10}},
                {kList, ControlKind::ListBox, {}, {10, 44, 80, 60}, true, true, ui::LBS_NOTIFY | ui::LBS_SORT},
                {kSteps, ControlKind::UpDown, {}, {100, 50, 10, 14}},
                {kBar, ControlKind::Progress, {}, {10, 110, 180, 8}},
                {kGo, ControlKind::PushButton, u"开始", {100, 70, 40, 14}},
                {kLabel, ControlKind::Static, u"状态", {10, 124, 100, 10}, false},
                {kLink, ControlKind::Link, u"帮助", {120, 124, 60, 10}},
                {ui::IDOK, ControlKind::DefPushButton, u"确定", {150, 130, 40, 14}},
                {ui::IDCANCEL, ControlKind::PushButton, u"取消", {150, 110, 40, 14}, true, false},
            }};
}

// Records what the layer delivers to its overridable methods, so tests can check it afterwards,
// and makes the protected handler registration callable from outside.
class SampleDialog : public ui::Dialog {
public:
    explicit SampleDialog(ports::MessageBox& boxes, ui::DialogTemplate dialogTemplate = SampleTemplate())
        : ui::Dialog(std::move(dialogTemplate), boxes) {}

    using ui::Dialog::OnCommand;
    using ui::Dialog::OnDeltaPos;
    std::vector<int> ticks;
    std::vector<ui::Msg> seen;
    int inits = 0;

protected:
    bool OnInitDialog() override {
        ++inits;
        return true;
    }
    void OnTimer(int id) override { ticks.push_back(id); }
    // Returning false lets the message continue to the dialog manager, so recording it doesn't
    // change how the dialog behaves.
    bool PreTranslateMessage(const ui::Msg& msg) override {
        seen.push_back(msg);
        return false;
    }
};

// The id must exist in the dialog: GetDlgItem answers null for an unknown one, and the result is
// dereferenced unchecked.
ui::WindowHandle HandleOf(const ui::Dialog& dialog, int id) { return dialog.GetDlgItem(id)->Handle(); }

// Runs the dialog modally; work runs inside its loop.
int RunModal(ui::Dialog& dialog, std::function<void()> work) {
    // Queued first, because DoModal returns only when the dialog has ended. Work queued after it
    // would come too late to end it.
    probes::RunSoon(std::move(work));
    return dialog.DoModal();
}

TEST(Win32Dialog, MakesEveryTemplateControlOfItsKindWithItsTextStateAndId) {
    ScriptedMessageBox boxes;
    SampleDialog dialog(boxes);
    dialog.Create();
    // The second call must find the window already made and leave it alone, without running
    // OnInitDialog again.
    dialog.Create();
    EXPECT_EQ(dialog.inits, 1) << "created once";
    // The class name Windows gives to its own dialog windows.
    EXPECT_EQ(probes::ClassOf(dialog.Handle()), u"#32770");
    EXPECT_EQ(probes::TitleOf(dialog.Handle()), u"KESTROUI") << "the program's name without a caption";
    EXPECT_FALSE(probes::IsVisible(dialog.Handle())) << "shown by DoModal only";
    const struct {
        int id;
        const char16_t* windowClass;
        const char16_t* text;
        bool visible, enabled;
    } cases[] = {
        {kName, u"Edit", u"高光 clip", true, true},        {kRemember, u"Button", u"记住", true, true},
        {kList, u"ListBox", u"", true, true},              {kSteps, u"msctls_updown32", u"", true, true},
        {kBar, u"msctls_progress32", u"", true, true},     {kLabel, u"Static", u"状态", false, true},
        {kLink, u"Static", u"帮助", true, true},           {ui::IDCANCEL, u"Button", u"取消", true, false},
    };
    for (const auto& c : cases) {
        const ui::Window* control = dialog.GetDlgItem(c.id);
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_EQ(probes::ClassOf(control->Handle()), c.windowClass) << c.id;
        EXPECT_EQ(dialog.GetDlgItemText(c.id), c.text) << c.id;
        // The dialog itself is still hidden here, so this reads the control's own visible flag,
        // not whether it can be seen on screen.
        EXPECT_EQ(probes::IsVisible(control->Handle()), c.visible) << c.id;
        EXPECT_EQ(probes::IsEnabled(control->Handle()), c.enabled) << c.id;
    }
    EXPECT_TRUE(probes::HasStyle(HandleOf(dialog, kPassword), ES_PASSWORD));
    EXPECT_NE(dialog.Item<ui::ListBox>(kList), nullptr) << "a list box of the layer";
    // An unknown id is no error: it gives a null control and an empty text.
    EXPECT_EQ(dialog.GetDlgItem(999), nullptr);
    EXPECT_EQ(dialog.GetDlgItemText(999), u"");
    dialog.SetDlgItemText(kLink, u"帮助文件");
    EXPECT_EQ(dialog.GetDlgItemText(kLink), u"帮助文件");
}

TEST(Win32Dialog, EnterEscAndClicksBecomeCommandsThroughTheDialogManager) {
    // Each action runs inside the modal loop. The result shows how the dialog ended, and
    // goCommands shows whether the kGo handler ran, since that handler does not end the dialog
    // itself.
    const struct {
        const char* name;
        std::function<void(SampleDialog&)> act;
        int result;
        int goCommands;
    } cases[] = {
        {"Enter on a field is the default command", [](SampleDialog& d) { probes::PostKey(HandleOf(d, kName), VK_RETURN); }, ui::IDOK, 0},
        {"Esc is the cancel command, even with cancel disabled",
         [](SampleDialog& d) { probes::PostKey(HandleOf(d, kName), VK_ESCAPE); }, ui::IDCANCEL, 0},
        {"Enter on a push button is its command",
         [](SampleDialog& d) {
             // Enter triggers the focused push button. With the focus on a field it would run the
             // default button and end with IDOK.
             d.GotoDlgCtrl(kGo);
             probes::PostKey(HandleOf(d, kGo), VK_RETURN);
             // The key is only posted, so ending at once could close the dialog before Enter is
             // handled. Queuing the end puts it behind the key.
             probes::RunSoon([&d] { d.EndDialog(7); });
         },
         7, 1},
        {"a click is the button's command",
         [](SampleDialog& d) {
             // The click has taken full effect when this returns, so the dialog can be ended
             // directly afterwards.
             probes::ClickButton(HandleOf(d, kGo));
             d.EndDialog(8);
         },
         8, 1},
        {"a close from another program is the cancel command",
         [](SampleDialog& d) { probes::PostClose(d.Handle()); }, ui::IDCANCEL, 0},
    };
    for (const auto& c : cases) {
        ScriptedMessageBox boxes;
        SampleDialog dialog(boxes);
        int go = 0;
        dialog.OnCommand(kGo, [&] { ++go; });
        dialog.Create();
        EXPECT_EQ(RunModal(dialog, [&] { c.act(dialog); }), c.result) << c.name;
        EXPECT_EQ(go, c.goCommands) << c.name;
        EXPECT_FALSE(probes::IsVisible(dialog.Handle())) << c.name;
    }
}

TEST(Win32Dialog, TheHookSeesKeysAtTheFocusControlBeforeTheDialogManager) {
    ScriptedMessageBox boxes;
    SampleDialog dialog(boxes);
    dialog.Create();
    const int result = RunModal(dialog, [&] {
        dialog.GotoDlgCtrl(kName);
        probes::PostKey(HandleOf(dialog, kName), VK_F5);
        probes::PostKey(HandleOf(dialog, kName), VK_TAB);
        // Ends the dialog behind both posted keys, so that they are processed first.
        probes::RunSoon([&] { dialog.EndDialog(3); });
    });
    EXPECT_EQ(result, 3);
    // Only key presses aimed at the name field count. The loop also delivers other messages, such
    // as key releases and painting, whose number is not fixed.
    std::vector<unsigned> keys;
    for (const ui::Msg& msg : dialog.seen)
        if (msg.message == ui::WM_KEYDOWN && msg.target == HandleOf(dialog, kName)) keys.push_back(static_cast<unsigned>(msg.wParam));
    // Tab is the telling key: the dialog manager uses it up to move the focus, so it appears here
    // only if the hook runs first.
    EXPECT_EQ(keys, (std::vector<unsigned>{VK_F5, VK_TAB}));
    EXPECT_TRUE(dialog.HasFocus(kPassword)) << "Tab moved on";
}

TEST(Win32Dialog, AFailingCommandIsShownAndTheDialogCarriesOn) {
    ScriptedMessageBox boxes;
    SampleDialog dialog(boxes);
    dialog.OnCommand(kGo, [] { throw std::runtime_error("上传失败"); });
    dialog.Create();
    // The exception must not leave SendCommand. Its UTF-8 text ends up as the UTF-16 text of a
    // message box.
    dialog.SendCommand(kGo);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, u"上传失败");
    dialog.SendCommand(ui::IDOK);
    // An end requested before DoModal is remembered, so the call returns that result at once
    // instead of waiting for input.
    EXPECT_EQ(dialog.DoModal(), ui::IDOK) << "ended before its loop ran";
}

TEST(Win32Dialog, ChecksRadioGroupFocusAndItemsByIdLeaveOtherIdsAlone) {
    ScriptedMessageBox boxes;
    SampleDialog dialog(boxes);
    dialog.Create();
    dialog.CheckDlgButton(kFast, true);
    dialog.CheckDlgButton(kSlow, true);
    EXPECT_FALSE(dialog.IsDlgButtonChecked(kFast)) << "one group";
    EXPECT_TRUE(dialog.IsDlgButtonChecked(kSlow));
    // Clearing a radio button checks no other one, so the group may end up with nothing selected.
    dialog.CheckDlgButton(kSlow, false);
    EXPECT_FALSE(dialog.IsDlgButtonChecked(kSlow));
    dialog.CheckDlgButton(kRemember, true);
    EXPECT_TRUE(dialog.IsDlgButtonChecked(kRemember));
    dialog.CheckDlgButton(kName, true);
    EXPECT_FALSE(dialog.IsDlgButtonChecked(kName)) << "a field is no button";
    dialog.ShowItem(kLabel, true);
    EXPECT_TRUE(probes::IsVisible(HandleOf(dialog, kLabel)));
    dialog.EnableItem(kGo, false);
    EXPECT_FALSE(probes::IsEnabled(HandleOf(dialog, kGo)));
    // Unknown ids are ignored. These two calls only have to return without failing.
    dialog.ShowItem(999, true);
    dialog.EnableItem(999, true);
    dialog.GotoDlgCtrl(kName);
    EXPECT_TRUE(dialog.HasFocus(kName));
    EXPECT_FALSE(dialog.HasFocus(kGo));
    EXPECT_FALSE(dialog.HasFocus(999));
}

TEST(Win32Dialog, TimersTickThroughTheLoopUntilKilled) {
    ScriptedMessageBox boxes;
    SampleDialog dialog(boxes);
    dialog.Create();
    dialog.SetTimer(4, 10);
    // At 100 seconds this timer cannot tick during the test, so a 5 among the ticks would mean ids
    // are mixed up.
    dialog.SetTimer(5, 100000);
    ASSERT_TRUE(probes::PumpUntil([&] { return dialog.ticks.size() >= 3; }, 5s));
    dialog.KillTimer(4);
    const auto seen = dialog.ticks.size();
    // The condition is never true, so this pumps for the full 100 ms, about ten periods in which a
    // live timer 4 would have ticked.
    probes::PumpUntil([] { return false; }, 100ms);
    EXPECT_EQ(dialog.ticks.size(), seen);
    for (int id : dialog.ticks) EXPECT_EQ(id, 4);
}

TEST(Win32TimerHost, AppliesThePeriodRules) {
    ui::Win32TimerHost timers([](int) {});
    const struct {
        std::int64_t asked, effective;
    } cases[] = {{500, 500}, {9, 10}, {0, 10}, {-1, 2147483647}, {5000000000, 2147483647}};
    for (const auto& c : cases) {
        timers.SetTimer(7, c.asked);
        EXPECT_EQ(timers.PeriodOf(7), c.effective) << c.asked;
    }
    timers.KillTimer(7);
    // -1 means that no timer with this id is running.
    EXPECT_EQ(timers.PeriodOf(7), -1);
}

TEST(Win32ListBox, SortsFindsAndTellsOnlyTheUsersSelections) {
    ScriptedMessageBox boxes;
    SampleDialog dialog(boxes);
    int changes = 0;
    dialog.OnCommand(kList, ui::LBN_SELCHANGE, [&] { ++changes; });
    dialog.Create();
    auto* list = dialog.Item<ui::ListBox>(kList);
    // Added out of order on purpose: sorting gives A.mp4, b.mp4, c.mp4, 高光.mp4 at indices 0 to 3,
    // which the checks below rely on.
    for (const char16_t* name : {u"b.mp4", u"A.mp4", u"c.mp4", u"高光.mp4"}) list->AddString(name);
    EXPECT_EQ(list->GetCount(), 4);
    EXPECT_EQ(list->GetText(0), u"A.mp4") << "sorted without regard to case";
    EXPECT_EQ(list->GetText(9), u"");
    // FindString matches the beginning of an item, so "B" finds b.mp4, while FindStringExact needs
    // the whole text. Both ignore case, and a start of -1 searches from the top.
    EXPECT_EQ(list->FindString(-1, u"B"), 1);
    EXPECT_EQ(list->FindStringExact(-1, u"C.MP4"), 2);
    EXPECT_EQ(list->FindStringExact(-1, u"d.mp4"), ui::LB_ERR);
    EXPECT_EQ(list->SetCurSel(2), 2);
    EXPECT_EQ(list->GetCurSel(), 2);
    // -1 clears the selection. Windows answers LB_ERR for that even though the call succeeded.
    EXPECT_EQ(list->SetCurSel(-1), ui::LB_ERR);
    EXPECT_EQ(changes, 0) << "code is never told";
    // A successful delete answers how many items are left, here 3 of 4.
    EXPECT_EQ(list->DeleteString(0), 3);
    EXPECT_EQ(list->DeleteString(7), ui::LB_ERR);

    // The list now holds b.mp4, c.mp4 and 高光.mp4. The arrow key moves from item 0 to 1, and the
    // click near the top moves back to 0, which makes two changes by the user.
    list->SetCurSel(0);
    RunModal(dialog, [&] {
        dialog.GotoDlgCtrl(kList);
        probes::PostKey(list->Handle(), VK_DOWN);
        probes::PostClick(list->Handle(), 5, 3);
        probes::RunSoon([&] { dialog.EndDialog(ui::IDOK); });
    });
    EXPECT_EQ(changes, 2) << "the arrow key and the click";
    EXPECT_EQ(list->GetCurSel(), 0) << "the click on the first item";
    list->ResetContent();
    EXPECT_EQ(list->GetCount(), 0);
}

TEST(Win32UpDown, AsksItsHandlerBeforeEveryMove) {
    ScriptedMessageBox boxes;
    SampleDialog dialog(boxes);
    std::vector<ui::UpDownChange> asked;
    bool refuse = false;
    // A non-zero answer refuses the proposed move, and zero lets it happen.
    dialog.OnDeltaPos(kSteps, [&](const ui::UpDownChange& change) {
        asked.push_back(change);
        return refuse ? 1 : 0;
    });
    dialog.Create();
    auto* steps = dialog.Item<ui::UpDownCtrl>(kSteps);
    ASSERT_NE(steps, nullptr);
    // A new up-down control runs from 100 down to 0, so its up arrow lowers the value: 50 becomes
    // 49.
    steps->SetPos(50);
    const ui::Rect place = probes::PlaceOf(steps->Handle());
    probes::PostClick(steps->Handle(), place.width / 2, 2);  // the up arrow
    probes::PumpUntil([&] { return asked.size() == 1; }, 5s);
    // The pump's own answer is not checked, so a timeout shows up here, before the element is
    // read.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].position, 50);
    EXPECT_EQ(asked[0].delta, -1) << "up proposes -1 in the default range";
    EXPECT_EQ(steps->GetPos(), 49);
    refuse = true;
    probes::PostClick(steps->Handle(), place.width / 2, place.height - 2);  // the down arrow
    probes::PumpUntil([&] { return asked.size() == 2; }, 5s);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].delta, 1);
    EXPECT_EQ(steps->GetPos(), 49) << "a refused move keeps the position";
}

// Counts its paint calls, so a test can tell that the button was really drawn by this class and
// not by the system.
class PaintedButton : public ui::DrawnButton {
public:
    using ui::DrawnButton::DrawnButton;
    int paints = 0;

protected:
    void OnPaint(ui::Painter& painter) override {
        ++paints;
        painter.DrawText({0, 0, ClientSize().width, ClientSize().height}, u"按钮", {}, ui::Colour{255, 0, 0});
    }
};

// Attaches its button during OnInitDialog, which Create runs, so the pointer is null until then.
class AttachingDialog : public SampleDialog {
public:
    using SampleDialog::SampleDialog;
    PaintedButton* button = nullptr;

protected:
    bool OnInitDialog() override {
        button = Attach<PaintedButton>(kGo);
        return true;
    }
};

TEST(Win32Dialog, AnAttachedControlTakesTheTemplatesPlaceIdTextAndCommands) {
    ScriptedMessageBox boxes;
    AttachingDialog dialog(boxes);
    int go = 0;
    // Registered by id before the attached button exists, so the command must still arrive after
    // the template's control has been replaced.
    dialog.OnCommand(kGo, [&] { ++go; });
    dialog.Create();
    ASSERT_NE(dialog.button, nullptr);
    EXPECT_EQ(dialog.Item<PaintedButton>(kGo), dialog.button);
    EXPECT_EQ(dialog.GetDlgItemText(kGo), u"开始");
    const ui::Rect place = probes::PlaceOf(dialog.button->Handle());
    EXPECT_GT(place.x, 0);
    EXPECT_GT(place.width, 0);
    EXPECT_TRUE(probes::HasStyle(dialog.button->Handle(), 0x00010000 /* WS_TABSTOP */));
    probes::ClickButton(dialog.button->Handle());
    EXPECT_EQ(go, 1);
    RunModal(dialog, [&] {
        // Painting needs a visible window, and only DoModal shows the dialog. This is EXPECT and
        // not ASSERT because an early return would skip EndDialog and leave the modal loop
        // running.
        EXPECT_TRUE(probes::PumpUntil([&] { return dialog.button->paints > 0; }, 5s)) << "drawn by its owner";
        dialog.EndDialog(ui::IDOK);
    });
}

TEST(Win32Dialog, TheMainWindowIsAnApplicationWindowThatServesItsDesktopMessages) {
    ScriptedMessageBox boxes;
    auto mainTemplate = SampleTemplate();
    mainTemplate.appWindow = true;
    SampleDialog dialog(boxes, mainTemplate);
    dialog.Create();
    EXPECT_TRUE(probes::HasExtendedStyle(dialog.Handle(), WS_EX_APPWINDOW));
    std::vector<std::uint32_t> messages;
    // While a handler is set, it receives the window's messages and its return value becomes the
    // sender's answer.
    dialog.ServeDesktopMessages([&](std::uint32_t message, std::uint64_t wParam, std::uint64_t) {
        messages.push_back(message);
        return static_cast<std::int64_t>(wParam * 2);
    });
    // Send waits for the reply, so the doubled value 21 x 2 = 42 comes straight back.
    EXPECT_EQ(probes::Send(dialog.Handle(), 1324, 21), 42) << "the handler's answer";
    probes::PostClose(dialog.Handle());
    // A posted close waits in the queue until this call hands it over. It then reaches the handler
    // as 0x0010, WM_CLOSE.
    dialog.DispatchPostedDesktopMessages();
    EXPECT_EQ(messages, (std::vector<std::uint32_t>{1324, 0x0010}));
    // An empty handler ends the service, and the same message is then answered with 0.
    dialog.ServeDesktopMessages({});
    EXPECT_EQ(probes::Send(dialog.Handle(), 1324, 21), 0);
}

TEST(Win32Dialog, EndDialogsAboveEndsTheDialogsRunningOverIt) {
    ScriptedMessageBox boxes;
    SampleDialog owner(boxes);
    SampleDialog above(boxes);
    above.SetOwner(&owner);
    int aboveResult = 0;
    const int ownerResult = RunModal(owner, [&] {
        // Queued before above.DoModal, so it runs in the inner loop. EndDialogsAbove makes that
        // loop finish with IDCANCEL, and the 5 takes effect once control returns to the owner's
        // loop.
        probes::RunSoon([&] {
            owner.EndDialogsAbove();
            owner.EndDialog(5);
        });
        aboveResult = above.DoModal();
    });
    EXPECT_EQ(aboveResult, ui::IDCANCEL);
    EXPECT_EQ(ownerResult, 5);
    EXPECT_EQ(probes::OwnerOf(above.Handle()), owner.Handle());
    // Windows keeps an owner disabled while a modal dialog runs over it, so it has to be enabled
    // again afterwards.
    EXPECT_TRUE(probes::IsEnabled(owner.Handle())) << "the owner comes back";
}

TEST(Win32ProgressSink, WorkersPostTheirProgressAndAGoneBarDropsIt) {
    ScriptedMessageBox boxes;
    auto dialog = std::make_unique<SampleDialog>(boxes);
    dialog->Create();
    const auto bar = dialog->ProgressSinkOf(kBar);
    std::thread worker([&] { bar->SetPos(40); });
    // Nothing pumps messages during the join, so SetPos must post its value and return. If it
    // waited for the GUI thread, both threads would block forever.
    worker.join();
    EXPECT_TRUE(probes::PumpUntil([&] { return probes::ProgressOf(HandleOf(*dialog, kBar)) == 40; }, 5s));
    dialog->SetProgressColours(kBar, {0xe8, 0x55, 0x3c}, {0x1c, 0x1f, 0x26}, {});
    // Windows stores a colour as 0x00BBGGRR, so the bytes come back reversed: {0x1c, 0x1f, 0x26}
    // reads as 0x261f1c.
    EXPECT_EQ(probes::Send(HandleOf(*dialog, kBar), 0x040E /* PBM_GETBKCOLOR */), 0x261f1c);
    EXPECT_EQ(probes::Send(HandleOf(*dialog, kBar), 0x040F /* PBM_GETBARCOLOR */), 0x3c55e8);
    dialog->SetProgressRange(kBar, 0, 99);
    dialog->SetProgress(kBar, 99);
    EXPECT_EQ(probes::ProgressOf(HandleOf(*dialog, kBar)), 99);
    dialog->ProgressSinkOf(kName)->SetPos(3);  // no bar: dropped
    dialog.reset();
    // The sink is still held after its dialog is gone, and the value has to be dropped. The short
    // pump that follows gives a wrongly posted message the chance to arrive.
    bar->SetPos(10);
    probes::PumpUntil([] { return false; }, 20ms);
}

TEST(Win32MessageBox, AWorkersBoxIsShownOnTheGuiThreadAndWaitsForItsAnswer) {
    ui::Win32MessageBox boxes;
    std::atomic<bool> answered = false;
    // Starts as Yes, which an OkCancel box cannot answer, so the Cancel checked at the end must
    // have come from the box.
    ports::MessageBoxAnswer answer = ports::MessageBoxAnswer::Yes;
    std::thread worker([&] {
        answer = boxes.Show(u"上传成功", ports::MessageBoxButtons::OkCancel, {});
        answered = true;
    });
    // The box runs its own loop inside ours: what closes it runs from a timer there.
    bool shownUnanswered = false;
    // Looks for the box and queues itself again until it exists, since the worker may not have
    // asked yet. It refers to itself and to locals, so it must stay alive until the pump below has
    // finished.
    std::function<void()> closeWhenShown = [&] {
        if (const auto box = probes::FindThreadWindow(u"KESTROUI")) {
            // Taken just before the close is posted: if the worker had already gone on, Show would
            // not have waited for the answer.
            shownUnanswered = !answered;
            probes::PostClose(box);
        } else {
            probes::RunSoon(closeWhenShown);
        }
    };
    probes::RunSoon(closeWhenShown);
    EXPECT_TRUE(probes::PumpUntil([&] { return answered.load(); }, 10s));
    EXPECT_TRUE(shownUnanswered) << "the box is the GUI thread's, captioned with the program's name";
    // answer is a plain variable written by the worker, so it is read only after the join.
    worker.join();
    EXPECT_EQ(answer, ports::MessageBoxAnswer::Cancel) << "closed, it answers its cancel button";
}

}  // namespace
