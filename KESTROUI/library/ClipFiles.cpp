/*
 * Derives the paths of a clip from its file name, and lists, filters and removes clips on that
 * basis. ClipFilesOf is the gate: it refuses names whose derived paths could leave the save
 * folder, and both listing functions get their clips through it by way of ClipEntries.
 * RemoveClipFiles relies on the paths it is handed and checks only that the frame folder is no
 * link.
 */
#include "ClipFiles.h"

#include <algorithm>

#include "KESTROUI/recording/OldFileDeletion.h"
#include "KESTROUI/settings/SettingsFiles.h"

namespace library {
namespace {

// Whether the path names a folder that is no link, so that removing its tree stays inside it.
bool IsPlainFolder(const ports::FileSystem& files, const std::filesystem::path& path) {
    const auto name = path.filename();
    // The parent is listed because its entries tell folders and links apart. The name is compared
    // exactly, so a missing folder or one spelled in another letter case gives false and is left
    // alone.
    for (const auto& entry : files.List(path.parent_path(), "*.*"))
        if (entry.path.filename() == name) return entry.isFolder && !entry.isLink;
    return false;
}

constexpr std::u16string_view kClipEnd = u".mp4";

// Folds A to Z only and leaves other characters as they are, so the result does not depend on the
// locale.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool Holds(const std::u16string& text, std::u16string_view part) { return text.find(part) != std::u16string::npos; }

// Clips of the folder that are files of their own, with their file names.
std::vector<std::pair<ports::FileEntry, ClipFiles>> ClipEntries(const ports::FileSystem& files,
                                                                const std::filesystem::path& saveFolder) {
    std::vector<std::pair<ports::FileEntry, ClipFiles>> clips;
    for (auto& entry : files.List(saveFolder, "*.mp4")) {
        if (entry.isFolder || entry.isLink) continue;
        auto clip = ClipFilesOf(saveFolder, settings::TextOf(entry.path.filename()));
        if (clip) clips.emplace_back(std::move(entry), std::move(*clip));
    }
    return clips;
}

}  // namespace

std::u16string ClipBaseName(std::u16string_view fileName) {
    // Without this check the subtraction below would wrap around for a name shorter than four
    // characters. "a.MP4" gives "a", while ".mp4" gives an empty base, just like a name with
    // another ending.
    if (fileName.size() < kClipEnd.size()) return {};
    const std::u16string_view end = fileName.substr(fileName.size() - kClipEnd.size());
    for (std::size_t i = 0; i < kClipEnd.size(); ++i)
        if (Lower(end[i]) != kClipEnd[i]) return {};
    return std::u16string(fileName.substr(0, fileName.size() - kClipEnd.size()));
}

std::optional<ClipFiles> ClipFilesOf(const std::filesystem::path& saveFolder, std::u16string_view fileName) {
    // Checked before any joining, because appending an absolute path with / would replace the save
    // folder altogether.
    if (fileName.find_first_of(settings::kSeparators) != std::u16string_view::npos) return std::nullopt;
    std::u16string base = ClipBaseName(fileName);
    // "..mp4" has the base "." and "...mp4" has "..", so their frame folders would be the save
    // folder and its parent, which RemoveClipFiles could then delete.
    if (base.empty() || base == u"." || base == u"..") return std::nullopt;
    ClipFiles clip;
    clip.name = std::u16string(fileName);
    clip.video = saveFolder / settings::PathOf(fileName);
    clip.thumbnailName = base + u".JPG";
    clip.thumbnail = saveFolder / settings::PathOf(clip.thumbnailName);
    clip.frameFolder = saveFolder / settings::PathOf(base);
    // Moved last, since the paths above are still built from base.
    clip.baseName = std::move(base);
    return clip;
}

std::filesystem::path AnimatedPreviewFolder(const std::filesystem::path& systemDrive) {
    return systemDrive / "kestroGIF";
}

std::filesystem::path AnimatedPreviewOf(const std::filesystem::path& gifFolder, const ClipFiles& clip) {
    return gifFolder / settings::PathOf(clip.baseName + u".gif");
}

std::vector<std::u16string> ListClips(const ports::FileSystem& files, const std::filesystem::path& saveFolder,
                                      const BeingMade& beingMade) {
    std::vector<std::u16string> names;
    for (const auto& [entry, clip] : ClipEntries(files, saveFolder)) {
        // The match is case-sensitive: "a-tmp.mp4" is left out, but "a-TMP.mp4" is listed.
        if (Holds(clip.name, u"-tmp") || Holds(clip.name, u"-xbo")) continue;
        if (beingMade(clip.video)) continue;
        names.push_back(clip.name);
    }
    std::sort(names.begin(), names.end(), ListOrder);
    return names;
}

std::vector<ClipFiles> ClipsWithoutThumbnail(const ports::FileSystem& files, const std::filesystem::path& saveFolder,
                                             const BeingMade& beingMade) {
    std::vector<ClipFiles> clips;
    for (auto& [entry, clip] : ClipEntries(files, saveFolder)) {
        // This filter differs from the one in ListClips: "mytmp.mp4" is listed but gets no
        // thumbnail here, and a name with "-xbo" can get one without being listed.
        if (Holds(clip.name, u"tmp") || beingMade(clip.video) || files.Exists(clip.thumbnail)) continue;
        clips.push_back(std::move(clip));
    }
    return clips;
}


bool ListOrder(const std::u16string& left, const std::u16string& right) {
    const auto folded = [](const std::u16string& text) {
        std::u16string out(text);
        std::transform(out.begin(), out.end(), out.begin(), Lower);
        return out;
    };
    const std::u16string a = folded(left), b = folded(right);
    // "a.mp4" comes before "B.mp4" because the folded texts decide. "A.mp4" and "a.mp4" fold
    // alike, so the code units decide and "A.mp4" comes first; different names thus never count as
    // equal.
    return a != b ? a < b : left < right;
}

void RemoveClipFiles(const ClipFiles& clip, ports::FileSystem& files, ports::MessageBox& boxes) {
    // Each part is checked on its own, so a clip without a picture or a frame folder is still
    // removed.
    if (files.Exists(clip.video)) files.RemoveFile(clip.video);
    if (files.Exists(clip.thumbnail)) files.RemoveFile(clip.thumbnail);
    if (IsPlainFolder(files, clip.frameFolder)) recording::DeleteFolderTree(clip.frameFolder, files, boxes);
}

}  // namespace library
