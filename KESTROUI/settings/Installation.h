#pragma once
#include <filesystem>
#include <string_view>
#include <utility>

namespace settings {

// The files the program names inside its installation folder, by their names relative to it.
inline constexpr std::string_view kConfigurationFile = "vomicam.ini";
// Programs by their file names, which on Windows end in ".exe".
#ifdef _WIN32
inline constexpr std::string_view kRecorderProgram = "KestroSr.exe";
inline constexpr std::string_view kFfmpegProgram = "ffmpeg.exe";
inline constexpr std::string_view kJobRunnerProgram = "vomicam-jobs.exe";
#else
inline constexpr std::string_view kRecorderProgram = "KestroSr";
inline constexpr std::string_view kFfmpegProgram = "ffmpeg";
inline constexpr std::string_view kJobRunnerProgram = "vomicam-jobs";
#endif
inline constexpr std::string_view kHelpFile = "Help/help.chm";
inline constexpr std::string_view kReminderSound = "VKS/B179E433BE77EB3D.VKS";
inline constexpr std::string_view kMarkSound = "VKS/B007ADF95506BE46.VKS";
inline constexpr std::string_view kPreviewPlaceholder = "VKS/75E5C56575CACA06.VKS";

// The installation folder, set once by the composition root: every file above, and every
// settings file, is reached through it, never through the process's current folder.
class Installation {
public:
    explicit Installation(std::filesystem::path root) : m_root(std::move(root)) {}

    const std::filesystem::path& Root() const { return m_root; }
    // The names above are written with "/"; the file's path has the platform's separators.
    std::filesystem::path File(std::string_view name) const { return (m_root / name).make_preferred(); }
    // Guide pictures 1 to 5.
    std::filesystem::path GuidePicture(int number) const;

private:
    std::filesystem::path m_root;
};

}  // namespace settings
