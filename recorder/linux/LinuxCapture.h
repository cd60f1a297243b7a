#pragma once
#include <memory>
#include <string>
#include <vector>

#include "CaptureProcess.h"
#include "platform/linux/PollLoop.h"

namespace recorder {

// A capture whose events come through the loop's watches of its descriptors (a pidfd for its
// end, the pipe of its progress reports); nothing when it cannot start. Each sound feed is a
// program (its argv) whose standard output becomes ffmpeg's descriptor 3, 4, ...: a process of
// its own, so that the recorder has no threads whose ends would each signal ffmpeg again when
// the recorder dies (a second signal makes ffmpeg leave its file unfinished). The feeds end with
// the capture, and with the recorder.
std::unique_ptr<CaptureProcess> StartLinuxCapture(platform_linux::PollLoop& loop, const std::vector<std::string>& argv,
                                                  CaptureProcess::Events events,
                                                  const std::vector<std::vector<std::string>>& soundFeeds = {});

}  // namespace recorder
