#include <cstdio>
#include <cstdlib>

#include "CaptureProcess.h"
#include "FrameBand.h"
#include "SoundPacer.h"

namespace recorder {

bool ReportsMediaTime(const std::string& line) {
    return line.rfind("out_time_us=", 0) == 0 && std::atoll(line.c_str() + 12) > 0;
}

std::string VolumeCommand(const std::string& filter, double level) {
    // ffmpeg's own "c" command: target, time (-1: now), command, argument, on one line.
    char line[128];
    const int size = std::snprintf(line, sizeof line, "cvolume@%s -1 volume %.4f\n", filter.c_str(), level);
    return size > 0 && static_cast<std::size_t>(size) < sizeof line ? std::string(line, static_cast<std::size_t>(size))
                                                                     : std::string();
}

std::vector<std::string> CaptureCommand(const std::string& ffmpeg, const std::optional<Screen>& screen,
                                        const Sound& sound, int width, int height, int framesPerSecond,
                                        double desktopVolume, double micVolume, const std::string& output) {
    const auto size = std::to_string(width) + "x" + std::to_string(height);
    const auto rate = std::to_string(framesPerSecond);
    std::vector<std::string> command{ffmpeg, "-hide_banner", "-loglevel", "error", "-y"};
    // The sounds first: ffmpeg opens its inputs one after another and each begins its own time
    // at its start, so the picture, opened last, begins right after the sounds do.
    if (sound.testTones) {
        command.insert(command.end(), {"-re", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-re", "-f",
                                       "lavfi", "-i", "sine=frequency=660:sample_rate=48000"});
    } else {
        // Named as files: a "pipe:" input would take ffmpeg's standard input from its commands.
        // Raw sound needs no probing, which would hold the start back by seconds.
        // What the opening takes of each (SoundPacer) lies before the sound's time.
        char opening[32];
        std::snprintf(opening, sizeof opening, "-%.6f", SoundPacer::kOpeningSeconds);
        for (const auto& stream : {sound.desktop, sound.microphone})
            command.insert(command.end(), {"-thread_queue_size", "1024", "-probesize", "32", "-analyzeduration", "0",
                                           "-itsoffset", opening, "-f", "s16le", "-ar", "48000", "-ac", "2", "-i",
                                           stream});
    }
    if (!screen) {
        // -re: a synthetic source would otherwise run far faster than the clock. The frame
        // band tells a test which moment of the recording a clip or picture shows.
        command.insert(command.end(),
                       {"-re", "-f", "lavfi", "-i", "testsrc2=size=" + size + ":rate=" + rate + frameband::Filters()});
    } else {
        // Unprobed, as the sounds are: its first frame is then grabbed when ffmpeg begins to
        // read every input, not while it still opens them.
        command.insert(command.end(), {"-probesize", "32", "-analyzeduration", "0", "-f", screen->format,
                                       "-framerate", rate, "-video_size", size, "-draw_mouse", "0", "-i",
                                       screen->input});
    }
    // amix halves two inputs (ffmpeg 4.1, the Windows one, cannot be told not to); the volume
    // after it gives them their levels back.
    char mix[256];
    std::snprintf(mix, sizeof mix,
                  "[0:a]volume@desktop=%.4f:eval=frame[desktop];[1:a]volume@mic=%.4f:eval=frame[mic];"
                  "[desktop][mic]amix=inputs=2,volume=2[audio]",
                  desktopVolume, micVolume);
    command.insert(command.end(), {"-filter_complex", mix,
                                   "-map", "2:v", "-map", "[audio]", "-progress", "pipe:1", "-c:v", "libx264",
                                   "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-r", rate, "-c:a", "aac", "-b:a",
                                   "96k", output});
    return command;
}

}  // namespace recorder
