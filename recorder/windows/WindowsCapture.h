#pragma once
#include <memory>
#include <string>
#include <vector>

#include "CaptureProcess.h"
#include "OutputHold.h"
#include "Reporter.h"
#include "SoundFeed.h"
#include "platform/win32/MessageLoop.h"

namespace recorder {

// A capture whose events come to the loop from the thread that reads its progress reports;
// nothing when it cannot start. Bound to the recorder by a job object: when the recorder dies
// it is ended at once (Windows has no gentler signal for a program without a console), so only
// an orderly stop or shutdown completes its file.
// Its sound feeds (SoundFeed) make their pipes before ffmpeg starts and end with the capture.
struct SoundFeedOrder {
    SoundFeed::Source source;
    std::string pipeName;
};
std::unique_ptr<CaptureProcess> StartWindowsCapture(platform_win32::MessageLoop& loop,
                                                    const std::vector<std::string>& argv,
                                                    CaptureProcess::Events events,
                                                    const std::vector<SoundFeedOrder>& soundFeeds,
                                                    const Reporter& report);

// Held open without delete sharing, so nobody can remove it while ffmpeg writes it.
std::unique_ptr<OutputHold> HoldOutput(const std::filesystem::path& file, bool& created);

}  // namespace recorder
