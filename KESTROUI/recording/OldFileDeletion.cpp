/*
 * Empties folders depth first, either by file age or completely. Both functions hand Walk one
 * action for files and one for sub-folders; the folder action calls the function again, so a
 * sub-folder is dealt with before its parent is removed.
 */
#include "OldFileDeletion.h"

#include <chrono>
#include <string>

namespace recording {
namespace {

template <typename OnFile, typename OnFolder>
void Walk(const std::filesystem::path& folder, ports::FileSystem& files, OnFile onFile, OnFolder onFolder) {
    for (const auto& entry : files.List(folder, "*.*")) {
        // A linked folder goes to the file action, which keeps the recursion inside the tree.
        if (entry.isFolder && !entry.isLink)
            onFolder(entry.path);
        else
            onFile(entry);
    }
}

}  // namespace

void DeleteOldFiles(const std::filesystem::path& folder, std::int64_t maxAgeHours, ports::FileSystem& files,
                    const ports::Clock& clock, const ports::ProcessLauncher& jobs) {
    const std::int64_t now = clock.NowSeconds();
    Walk(
        folder, files,
        [&](const ports::FileEntry& file) {
            const std::int64_t created =
                std::chrono::duration_cast<std::chrono::seconds>(file.created.time_since_epoch()).count();
            // The division drops the started hour: with maxAgeHours 2, a file aged 10799 s counts
            // as 2 hours and stays, while at 10800 s it is due.
            if ((now - created) / 3600 > maxAgeHours && !jobs.IsInUse(file.path)) files.RemoveFile(file.path);
        },
        [&](const std::filesystem::path& sub) { DeleteOldFiles(sub, maxAgeHours, files, clock, jobs); });
    files.RemoveEmptyFolder(folder);
}

void DeleteFolderTree(const std::filesystem::path& folder, ports::FileSystem& files, ports::MessageBox& messageBox) {
    Walk(
        folder, files, [&](const ports::FileEntry& file) { files.RemoveFile(file.path); },
        [&](const std::filesystem::path& sub) { DeleteFolderTree(sub, files, messageBox); });
    if (const auto error = files.RemoveEmptyFolder(folder)) {
        // Decimal digits and a minus sign are ASCII, so copying each char into a char16_t gives
        // valid UTF-16.
        const std::string code = std::to_string(error.value());
        messageBox.Show(std::u16string(code.begin(), code.end()), ports::MessageBoxButtons::Ok, u"错误代码");
    }
}

}  // namespace recording
