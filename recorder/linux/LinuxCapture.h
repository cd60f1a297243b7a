#pragma once
#include <memory>
#include <string>
#include <vector>

#include "CaptureProcess.h"
#include "platform/linux/PollLoop.h"

namespace recorder {

// A capture whose events come through the loop's watches of its descriptors (a pidfd for its
// end, the pipe of its progress reports); nothing when it cannot start.
std::unique_ptr<CaptureProcess> StartLinuxCapture(platform_linux::PollLoop& loop, const std::vector<std::string>& argv,
                                                  CaptureProcess::Events events);

}  // namespace recorder
