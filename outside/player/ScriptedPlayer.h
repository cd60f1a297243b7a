#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "PlayReport.h"
#include "platform/ports/Desktop.h"

// A player without hands: from the installation folder, with the program already running, it
// plays one game with the game stand-in, marks moments through the recorder's hotkey and
// collects what the program made. It reaches the program only as a player's desktop does
// (windows, the recorder's hotkey, files in the save folder), never through the program's
// insides.
namespace player {

struct PlayOptions {
    std::filesystem::path game;  // the game stand-in, LoLGame
    std::filesystem::path saveFolder;
    int marks = 3;
    // Seconds of recording, counted from when the recording file appears.
    int firstMarkAt = 28;
    int markSpacing = 3;
    int gameEndsAt = 40;
    std::chrono::seconds patience{180};  // for each thing waited for
};

// Waits until the program's main window answers: its start-up is over then.
bool WaitForProgram(ports::Desktop& desktop, std::chrono::seconds patience);

PlayReport PlayOneGame(ports::Desktop& desktop, const PlayOptions& options, std::ostream& log);

// A gray picture of the first frame of a video or image file, with its size.
struct GrayPicture {
    std::string pixels;
    int width = 0, height = 0;
};
std::optional<GrayPicture> FirstFrame(const std::filesystem::path& file);

}  // namespace player
