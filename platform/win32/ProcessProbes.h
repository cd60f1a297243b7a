#pragma once
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

// What the Windows tests ask of processes and no port does: the calling process's priority
// class, standard input and parent, the children of a process by executable name, ending one,
// and appending to a file in one write that other processes' appends never split. Linked by
// test programs only (platform_win32_probes), so the Windows API stays in this folder.
namespace platform_win32::probes {

// IDLE_PRIORITY_CLASS is 0x40.
std::uint32_t OwnPriorityClass();
// Whether standard input is a character device: NUL, for a process without a console.
bool InputIsCharacterDevice();
std::uint32_t OwnParent();
std::vector<std::uint32_t> ChildrenNamed(std::u16string_view executable, std::uint32_t parent);
// Ends the process and waits for it to be gone, at most five seconds.
void End(std::uint32_t pid);
void AppendAtOnce(const std::filesystem::path& file, std::string_view bytes);

}  // namespace platform_win32::probes
