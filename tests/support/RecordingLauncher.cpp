/*
 * Stands in for starting real processes: each request is appended to a list the test can read, and
 * the answer comes from flags and sets the test fills in. A child handed out keeps a reference to
 * its launcher and reports its termination there, so the launcher has to outlive its children.
 */
#include "RecordingLauncher.h"

namespace {

class RecordedChild : public ports::ChildProcess {
public:
    RecordedChild(RecordingLauncher& launcher, std::uint32_t id) : m_launcher(launcher), m_id(id) {}
    std::uint32_t Id() const override { return m_id; }
    // Reads childAlive at each call, so a test can let the process end by itself after the child
    // was handed out.
    bool HasEnded() override { return m_ended || !m_launcher.childAlive; }
    bool Terminate() override {
        if (m_ended || !m_launcher.childAlive) return false;
        m_ended = true;
        m_launcher.terminated.push_back(m_id);
        return true;
    }

private:
    RecordingLauncher& m_launcher;
    std::uint32_t m_id;
    bool m_ended = false;
};

}  // namespace

std::unique_ptr<ports::ChildProcess> RecordingLauncher::StartHidden(const std::filesystem::path& program) {
    started.push_back(program);
    if (!startSucceeds) return nullptr;
    // A failed start uses up no number: with the defaults the first child gets 4242, the next
    // 4243.
    return std::make_unique<RecordedChild>(*this, nextId++);
}

bool RecordingLauncher::LaunchBatch(const std::vector<std::vector<std::string>>& argvs) {
    batches.push_back(argvs);
    launched.insert(launched.end(), argvs.begin(), argvs.end());
    return launchSucceeds;
}

bool RecordingLauncher::IsBeingMade(const std::filesystem::path& output) const { return beingMade.count(output) > 0; }

bool RecordingLauncher::IsInUse(const std::filesystem::path& file) const { return inUse.count(file) > 0; }

bool RecordingLauncher::EndLeftover(std::uint32_t pid) {
    if (!ofThisInstallation.count(pid)) return false;
    endedLeftovers.push_back(pid);
    return true;
}

bool RecordingLauncher::ShellOpen(const std::string& target) {
    opened.push_back(target);
    return openSucceeds;
}
