#include "LinuxOutputHold.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace recorder {

namespace {

class LockedOutput : public OutputHold {
public:
    explicit LockedOutput(int descriptor) : m_descriptor(descriptor) {}
    ~LockedOutput() override { ::close(m_descriptor); }

private:
    int m_descriptor;
};

}  // namespace

std::unique_ptr<OutputHold> HoldOutput(const std::filesystem::path& file, bool& created) {
    int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    created = descriptor >= 0;
    if (!created) descriptor = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) return nullptr;
    if (::flock(descriptor, LOCK_EX) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    return std::make_unique<LockedOutput>(descriptor);
}

}  // namespace recorder
