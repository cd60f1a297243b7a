/*
 * Starts a wave file playing and returns at once, without waiting for it.
 */
#include "Win32Sound.h"

#include <windows.h>
#include <mmsystem.h>

namespace platform_win32 {

void Win32Sound::PlayAsync(const std::filesystem::path& waveFile) {
    PlaySoundW(waveFile.c_str(), nullptr, SND_FILENAME | SND_ASYNC);
}

}  // namespace platform_win32
