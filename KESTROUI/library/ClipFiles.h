#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ports/FileSystem.h"
#include "platform/ports/MessageBox.h"

// The files of one clip in the save folder, every one derived from the clip's file name with
// path operations: the folder above may hold any text ("mp4", "-tmp", "%").
namespace library {

struct ClipFiles {
    std::u16string name;                 // the clip's file name, as the list shows it
    std::u16string baseName;             // the name without its final ".mp4"
    std::filesystem::path video;         // <save folder>/<name>
    std::u16string thumbnailName;        // <base>.JPG
    std::filesystem::path thumbnail;     // <save folder>/<base>.JPG
    std::filesystem::path frameFolder;   // <save folder>/<base>
};

// The file name without its final ".mp4" in any letter case; empty when it does not end so.
std::u16string ClipBaseName(std::u16string_view fileName);

// Nothing for a name that is no clip of its own: no ".mp4" end, a path separator, or a base
// that names no folder of its own ("", ".", ".."), whose frame folder would be the save
// folder or above it.
std::optional<ClipFiles> ClipFilesOf(const std::filesystem::path& saveFolder, std::u16string_view fileName);

// <system drive>/kestroGIF/<base>.gif
std::filesystem::path AnimatedPreviewFolder(const std::filesystem::path& systemDrive);
std::filesystem::path AnimatedPreviewOf(const std::filesystem::path& gifFolder, const ClipFiles& clip);

// Whether a job writing this file is still queued or running.
using BeingMade = std::function<bool(const std::filesystem::path&)>;

// The clip list: files (never folders or links) matching "*.mp4" whose file name holds
// neither "-tmp" nor "-xbo", that are clips of their own and whose cut has finished; in the
// list box's order.
std::vector<std::u16string> ListClips(const ports::FileSystem& files, const std::filesystem::path& saveFolder,
                                      const BeingMade& beingMade);

// The clips the dialog-open pass makes a thumbnail for: files matching "*.mp4" whose file
// name holds no "tmp", that are clips of their own, whose cut has finished (the cut makes its
// own picture) and that have no file at the thumbnail path.
std::vector<ClipFiles> ClipsWithoutThumbnail(const ports::FileSystem& files, const std::filesystem::path& saveFolder,
                                             const BeingMade& beingMade);

// Removes the clip, its picture and its frame folder; a frame folder that is a link is left
// alone, so that removing stays inside the save folder.
void RemoveClipFiles(const ClipFiles& clip, ports::FileSystem& files, ports::MessageBox& boxes);

// The list box's sorting: without regard to ASCII case, then by code unit.
bool ListOrder(const std::u16string& left, const std::u16string& right);

}  // namespace library
