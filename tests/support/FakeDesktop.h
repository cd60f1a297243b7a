#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ports/Desktop.h"

// A desktop in memory. Windows of the program under test are registered through the port;
// the test adds the other programs' windows (recorder, game) with AddForeignWindow. Every
// message sent to a foreign window is recorded; Deliver plays a message into one of our own
// windows, as a peer would.
class FakeDesktop : public ports::Desktop {
public:
    struct Sent {
        ports::WindowId window;
        std::uint32_t message;
        std::uint64_t wParam;
        std::uint64_t lParam;
    };
    // Runs while a send to a foreign window "waits" for its answer: the place to deliver what
    // a peer would send meanwhile. Its result is the answer (nothing: the window vanished).
    using ForeignHandler = std::function<std::optional<std::int64_t>(const Sent&)>;

    ports::WindowId AddForeignWindow(const std::u16string& className, const std::u16string& title,
                                     ForeignHandler handler = {});
    // A window of a program that is not of this installation (Explorer's folder window, a help
    // viewer, another installation's recorder): FindInstallationWindow passes it by.
    ports::WindowId AddStrangersWindow(const std::u16string& className, const std::u16string& title,
                                       ForeignHandler handler = {});
    void RemoveWindow(ports::WindowId window);
    // Calls our own window's handler; nothing when it does not exist.
    std::optional<std::int64_t> Deliver(ports::WindowId window, std::uint32_t message, std::uint64_t wParam = 0,
                                        std::uint64_t lParam = 0);
    // The first of our own windows with this class and/or title (empty matches any).
    std::optional<ports::WindowId> OwnWindow(const std::u16string& className, const std::u16string& title) const;

    const std::vector<Sent>& SentMessages() const { return m_sent; }
    std::vector<std::uint32_t> SentNumbers() const;
    void ClearSent() { m_sent.clear(); }
    std::u16string TitleOf(ports::WindowId window) const;

    std::optional<ports::WindowId> RegisterWindow(const std::u16string& className, const std::u16string& title,
                                                  Handler handler) override;
    void SetTitle(ports::WindowId window, const std::u16string& title) override;
    void UnregisterWindow(ports::WindowId window) override { RemoveWindow(window); }
    std::optional<ports::WindowId> FindWindow(const std::u16string& className, const std::u16string& title) override;
    std::optional<ports::WindowId> FindInstallationWindow(const std::u16string& className,
                                                          const std::u16string& title) override;
    std::optional<std::int64_t> SendMessage(ports::WindowId window, std::uint32_t message, std::uint64_t wParam,
                                            std::uint64_t lParam) override;
    // As SendMessage; the time-out given is kept for the test to check.
    std::optional<std::int64_t> SendMessageTimeout(ports::WindowId window, std::uint32_t message, std::uint64_t wParam,
                                                   std::uint64_t lParam, std::chrono::milliseconds timeout) override;
    const std::vector<std::chrono::milliseconds>& TimeoutsGiven() const { return m_timeouts; }
    // Runs `whileServing` once (the place to deliver what a peer sends meanwhile) unless `done`
    // already holds; the time-out given is kept for the test to check.
    bool ServeOwnWindowsUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) override;
    std::function<void()> whileServing;
    const std::vector<std::chrono::milliseconds>& ServeTimeouts() const { return m_serveTimeouts; }
    // The owner of a foreign window, as the test sets it in `processes`; this process's own.
    std::optional<std::uint32_t> WindowProcess(ports::WindowId window) override;
    std::map<ports::WindowId, std::uint32_t> processes;

private:
    struct Window {
        std::u16string className;
        std::u16string title;
        Handler own;
        ForeignHandler foreign;
        bool isOwn = false;
        bool isStrangers = false;
    };
    enum class Among { All, Own, Installation };
    std::optional<ports::WindowId> Find(const std::u16string& className, const std::u16string& title,
                                        Among among) const;

    std::map<ports::WindowId, Window> m_windows;  // ordered by id, so the earliest registered wins
    ports::WindowId m_next = 1;
    std::vector<Sent> m_sent;
    std::vector<std::chrono::milliseconds> m_timeouts;
    std::vector<std::chrono::milliseconds> m_serveTimeouts;
};
