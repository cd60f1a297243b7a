#include "WindowsCapture.h"

#include <atomic>
#include <mutex>

#include "platform/win32/HeldOpenFile.h"
#include "platform/win32/PipedChild.h"

namespace recorder {

namespace {

// What the reading thread and the loop share: whether the capture still wants events, and the
// progress text that has arrived so far.
struct Shared {
    std::mutex lock;
    bool alive = true;
    std::string progress;
    std::atomic<bool> begun{false};
};

class WindowsCapture : public CaptureProcess {
public:
    WindowsCapture(platform_win32::MessageLoop& loop, Events events)
        : m_loop(loop), m_events(std::move(events)), m_shared(std::make_shared<Shared>()) {}

    ~WindowsCapture() override {
        Silence();
        m_child.reset();
        m_feeds.clear();
    }

    bool Start(const std::vector<std::string>& argv, const std::vector<SoundFeedOrder>& soundFeeds,
               const Reporter& report) {
        for (const auto& order : soundFeeds) {
            auto feed = SoundFeed::Start(order.source, order.pipeName, report);
            if (!feed) {
                report("the sound's pipe %s cannot be made", order.pipeName.c_str());
                return false;
            }
            m_feeds.push_back(std::move(feed));
        }
        platform_win32::PipedChild::Handlers handlers;
        handlers.output = [shared = m_shared, this](std::string_view text) { OnOutput(shared, text); };
        handlers.ended = [shared = m_shared, &loop = m_loop, ended = m_events.ended](std::uint32_t code) {
            loop.Post([shared, ended, code] {
                if (Alive(*shared)) ended(static_cast<int>(code));
            });
        };
        m_child = platform_win32::PipedChild::Start(argv, std::move(handlers));
        return m_child != nullptr;
    }

    void Finish() override {
        // ffmpeg's own "q", read once its loop runs, so a stop that comes early is never lost.
        if (m_finished || !m_child) return;
        m_finished = true;
        if (!m_child->Write("q")) Kill();
        m_child->CloseInput();
    }

    void Kill() override {
        if (m_child) m_child->Kill();
    }

    bool SetVolume(const std::string& filter, double level) override {
        const auto line = VolumeCommand(filter, level);
        return !m_finished && m_child && !line.empty() && m_child->Write(line);
    }

    int FinishWithin(std::chrono::milliseconds bound, bool begun) override {
        Silence();
        const auto deadline = std::chrono::steady_clock::now() + bound;
        for (;;) {
            if (begun || m_shared->begun) Finish();
            if (const auto code = m_child->WaitFor(std::chrono::milliseconds(20))) return static_cast<int>(*code);
            if (std::chrono::steady_clock::now() >= deadline) {
                Kill();
                return static_cast<int>(m_child->WaitFor(std::chrono::milliseconds(5000)).value_or(1));
            }
        }
    }

private:
    static bool Alive(Shared& shared) {
        std::lock_guard lock(shared.lock);
        return shared.alive;
    }

    // No event reaches the owner from now on.
    void Silence() {
        std::lock_guard lock(m_shared->lock);
        m_shared->alive = false;
    }

    // On the reading thread: whole lines only; the first report of media time written means
    // frames reach the file.
    void OnOutput(const std::shared_ptr<Shared>& shared, std::string_view text) {
        std::lock_guard lock(shared->lock);
        shared->progress.append(text);
        for (auto end = shared->progress.find('\n'); end != std::string::npos; end = shared->progress.find('\n')) {
            const auto line = shared->progress.substr(0, end);
            shared->progress.erase(0, end + 1);
            if (shared->begun || !ReportsMediaTime(line)) continue;
            shared->begun = true;
            m_loop.Post([shared, begun = m_events.begun] {
                if (Alive(*shared)) begun();
            });
        }
    }

    platform_win32::MessageLoop& m_loop;
    Events m_events;
    std::shared_ptr<Shared> m_shared;
    std::vector<std::unique_ptr<SoundFeed>> m_feeds;
    std::unique_ptr<platform_win32::PipedChild> m_child;
    bool m_finished = false;
};

class HeldOutput : public OutputHold {
public:
    explicit HeldOutput(std::unique_ptr<platform_win32::HeldOpenFile> file) : m_file(std::move(file)) {}

private:
    std::unique_ptr<platform_win32::HeldOpenFile> m_file;
};

}  // namespace

std::unique_ptr<CaptureProcess> StartWindowsCapture(platform_win32::MessageLoop& loop,
                                                    const std::vector<std::string>& argv,
                                                    CaptureProcess::Events events,
                                                    const std::vector<SoundFeedOrder>& soundFeeds,
                                                    const Reporter& report) {
    auto capture = std::make_unique<WindowsCapture>(loop, std::move(events));
    if (!capture->Start(argv, soundFeeds, report)) return nullptr;
    return capture;
}

std::unique_ptr<OutputHold> HoldOutput(const std::filesystem::path& file, bool& created) {
    auto held = platform_win32::HeldOpenFile::CreateOrOpen(file, created);
    if (!held) return nullptr;
    return std::make_unique<HeldOutput>(std::move(held));
}

}  // namespace recorder
