/*
 * Puts a logging layer over the things the main window is given: its view, desktop, timers,
 * launcher, files and HTTP exchange. A logged call appends one line of text, and the fakes with a
 * working base class then pass the call on, so behaviour stays that of the base while the order
 * becomes visible. Each class holds a reference to the log, so the log must be declared before
 * them and outlive them. Methods that are not overridden leave no trace, such as the stopping of a
 * timer. Tests compare these lines word for word, so rewording one here changes their expected
 * lists.
 */
#pragma once
// Fakes that write what the main window asks of them into one shared log, so a test can read
// the start-up's order across the window, the desktop, the timers, the launcher and the files.
#include <string>
#include <vector>

#include "KESTROUI/app/MainWindowView.h"
#include "tests/support/LocalPlatform.h"
#include "platform/ports/HttpExchange.h"
#include "platform/profile/Utf16.h"
#include "tests/support/FakeDesktop.h"
#include "tests/support/FakeTimerHost.h"
#include "tests/support/RecordingLauncher.h"

using EventLog = std::vector<std::string>;

// Draws nothing. Besides logging, it keeps the last status line and account text, so a test can
// check the outcome without searching the log.
class LoggedView : public app::MainWindowView {
public:
    explicit LoggedView(EventLog& log) : m_log(log) {}
    void InitialiseBase() override { m_log.push_back("view: controls"); }
    void SetIcons() override { m_log.push_back("view: icons"); }
    void SetTitle(const std::u16string& t) override { m_log.push_back("view: title " + text::ToUtf8(t)); }
    app::ScreenPixels PrimaryScreenPixels() const override {
        // Allowed in a const method because the log is held by reference.
        m_log.push_back("view: screen");
        return screen;
    }
    void CentreOnScreen() override { m_log.push_back("view: centre"); }
    void LoadButtonBitmaps() override { m_log.push_back("view: bitmaps"); }
    void CreateToolTips() override { m_log.push_back("view: tooltips"); }
    void SetStatusLine(const std::u16string& t) override {
        status = t;
        m_log.push_back("view: status " + text::ToUtf8(t));
    }
    void SetVersionLabel(const std::u16string& t) override { m_log.push_back("view: version " + text::ToUtf8(t)); }
    void ShowAccount(const std::u16string& t) override {
        account = t;
        m_log.push_back("view: account " + text::ToUtf8(t));
    }
    void Repaint() override { m_log.push_back("view: repaint"); }
    void Minimise() override { m_log.push_back("view: minimise"); }
    void EndDialog(int result) override { m_log.push_back("view: end " + std::to_string(result)); }

    // The screen size reported to the start-up, which stores it as the recorder's base width and
    // height; the tests look for 2560 and 1440 there.
    app::ScreenPixels screen{2560, 1440};
    std::u16string status;
    std::u16string account;

private:
    EventLog& m_log;
};

class LoggedDesktop : public FakeDesktop {
public:
    explicit LoggedDesktop(EventLog& log) : m_log(log) {}
    std::optional<ports::WindowId> RegisterWindow(const std::u16string& c, const std::u16string& t,
                                                  Handler h) override {
        m_log.push_back("desktop: window " + text::ToUtf8(c) + " '" + text::ToUtf8(t) + "'");
        return FakeDesktop::RegisterWindow(c, t, std::move(h));
    }
    void SetTitle(ports::WindowId w, const std::u16string& t) override {
        m_log.push_back("desktop: title " + text::ToUtf8(t));
        FakeDesktop::SetTitle(w, t);
    }

private:
    EventLog& m_log;
};

class LoggedTimers : public FakeTimerHost {
public:
    explicit LoggedTimers(EventLog& log) : m_log(log) {}
    void SetTimer(int id, std::int64_t periodMs) override {
        // Writes the id, then the period in milliseconds: SetTimer(11, 1000) becomes "timer 11
        // 1000".
        m_log.push_back("timer " + std::to_string(id) + " " + std::to_string(periodMs));
        FakeTimerHost::SetTimer(id, periodMs);
    }

private:
    EventLog& m_log;
};

class LoggedLauncher : public RecordingLauncher {
public:
    explicit LoggedLauncher(EventLog& log) : m_log(log) {}
    std::unique_ptr<ports::ChildProcess> StartHidden(const std::filesystem::path& program) override {
        m_log.push_back("start " + program.string());
        // Runs before the base class records the start, so a test can capture the settings exactly
        // as they stand when the recorder is launched. It is empty unless a test sets it.
        if (onStart) onStart();
        return RecordingLauncher::StartHidden(program);
    }
    std::function<void()> onStart;

private:
    EventLog& m_log;
};

// The real file system, with the listings (the two deletions) and folder creations logged.
class LoggedFiles : public LocalFileSystem {
public:
    explicit LoggedFiles(EventLog& log) : m_log(log) {}
    std::vector<ports::FileEntry> List(const std::filesystem::path& folder, const std::string& pattern) const override {
        // Logs just the folder's last name, which keeps the temporary path out of the expected
        // lines: a listing reads "list kestroTemp *.mp4".
        m_log.push_back("list " + folder.filename().string() + " " + pattern);
        return LocalFileSystem::List(folder, pattern);
    }
    bool CreateFolder(const std::filesystem::path& path) override {
        m_log.push_back("mkdir " + path.filename().string());
        return LocalFileSystem::CreateFolder(path);
    }

private:
    EventLog& m_log;
};

// Answers every post with the reply set; logs the operation posted to.
class LoggedExchange : public ports::HttpExchange {
public:
    explicit LoggedExchange(EventLog& log) : m_log(log) {}
    ports::HttpReply Post(const std::string&, int, const std::string& path, const std::string&,
                          const std::string&) override {
        // Keeps what follows the last slash, so "/a/pcAutoLogin" is logged as "pcAutoLogin".
        // Without a slash, rfind gives npos, adding 1 wraps it to 0, and the whole path is logged.
        m_log.push_back("post " + path.substr(path.rfind('/') + 1));
        return reply;
    }
    // Public, so a test can replace it. The default is a successful login whose nickname ends up
    // in the account line.
    ports::HttpReply reply{200, R"({"errCode":"0","errMsg":"ok","object":"0123456789ABCDEF0123456789ABCDEF","nickName":"召唤师"})"};

private:
    EventLog& m_log;
};
