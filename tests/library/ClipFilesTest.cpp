/*
 * Checks the pure rules that turn a clip's file name into its paths, its ffmpeg commands and its
 * address in the store. ClipFilesOf comes first: it yields the video, thumbnail and frame folder
 * of one clip, or nothing for a name that cannot be a clip, and the command tests build on its
 * result. The listing tests run against an in-memory file system with a predicate that says which
 * files are still being made. No process is started and no real file is touched, so the commands
 * are compared as lists of arguments.
 */
#include <gtest/gtest.h>

#include <set>

#include "KESTROUI/library/ClipFiles.h"
#include "KESTROUI/library/ObjectAddress.h"
#include "KESTROUI/library/PreviewCommands.h"
#include "tests/support/MemoryFileSystem.h"
#include "platform/profile/Utf8Path.h"

namespace fs = std::filesystem;
using library::ClipFilesOf;

namespace {

library::BeingMade NothingBeingMade() {
    return [](const fs::path&) { return false; };
}

// A save folder whose own path holds every mark the rules look for.
const fs::path kSave = "/home/ana-tmp/kestroTemp-xbo/mp4 clips";

}  // namespace

TEST(ClipNames, AreDerivedFromTheFileNameAlone) {
    struct Case {
        std::u16string name;
        std::u16string base;  // empty: no clip of its own
    };
    // Only the last extension is cut, in any case: "a.mp4.mp4" gives "a.mp4". ".mp4" would leave
    // an empty base and "..mp4" the base ".", which both make the save folder itself the frame
    // folder, and "...mp4" would leave "..", its parent. Deleting such a clip would delete that
    // folder, so these names give no clip.
    const Case cases[] = {
        {u"2130-01-game.mp4", u"2130-01-game"},
        {u"Clip.MP4", u"Clip"},
        {u"a.mp4.mp4", u"a.mp4"},
        {u"2130-01-Game.MP4.mp4", u"2130-01-Game.MP4"},
        {u"剪辑 片段 (1)+x.mp4", u"剪辑 片段 (1)+x"},
        {u".mp4", u""},
        {u"..mp4", u""},
        {u"...mp4", u""},
        {u"clip.mp3", u""},
        {u"mp4", u""},
    };
    for (const auto& c : cases) {
        const auto clip = ClipFilesOf(kSave, c.name);
        if (c.base.empty()) {
            EXPECT_FALSE(clip) << fs::path(std::u16string(c.name));
            continue;
        }
        ASSERT_TRUE(clip) << fs::path(std::u16string(c.name));
        const fs::path base(c.base);
        EXPECT_EQ(clip->baseName, c.base);
        EXPECT_EQ(clip->video, kSave / fs::path(c.name));
        EXPECT_EQ(clip->thumbnailName, c.base + u".JPG");
        EXPECT_EQ(clip->thumbnail, kSave / fs::path(c.base + u".JPG"));
        EXPECT_EQ(clip->frameFolder, kSave / base);
        // The frame folder lies directly in the save folder, however many dots the name holds.
        EXPECT_EQ(clip->frameFolder.parent_path(), kSave);
    }
}

TEST(ClipList, ShowsFinishedClipFilesOnlyInListOrder) {
    MemoryFileSystem files;
    // Each name left out breaks one rule: "-tmp" and "-xbo" mark unfinished files, ".mp4" and
    // "..mp4" have no usable base, being-cut.mp4 is held back by the predicate, and the last two
    // are not videos.
    for (const char* name : {"2130-02-game.mp4", "b.MP4", "2130-01-game.mp4", "A.mp4", "x-tmp.mp4", "rec-xbo.mp4",
                             ".mp4", "..mp4", "being-cut.mp4", "note.txt", "2130-01-game.JPG"})
        files.AddFile(kSave / name);
    files.AddFolder(kSave / "2130-01-Game.MP4");  // the frame folder of a clip cut from a ".MP4" recording
    // Links are not listed, even with a fitting name.
    files.AddLink(kSave / "link.mp4");
    const auto beingMade = [](const fs::path& path) { return path.filename() == "being-cut.mp4"; };

    EXPECT_EQ(library::ListClips(files, kSave, beingMade),
              (std::vector<std::u16string>{u"2130-01-game.mp4", u"2130-02-game.mp4", u"A.mp4", u"b.MP4"}));
}

TEST(ClipList, IsEmptyForAMissingFolder) {
    MemoryFileSystem files;
    EXPECT_TRUE(library::ListClips(files, kSave, NothingBeingMade()).empty());
}

TEST(ThumbnailPass, TakesClipsWithoutPictureWhoseNameHoldsNoTmp) {
    MemoryFileSystem files;
    // has.mp4 already has its picture and cutting.mp4 is still being made. tmpgame.mp4 shows that
    // "tmp" counts anywhere in the name, without a dash too, while the "tmp" in the folder's own
    // path does not keep missing.mp4 out.
    for (const char* name : {"has.mp4", "has.JPG", "missing.mp4", "rec-tmp.mp4", "tmpgame.mp4", "cutting.mp4"})
        files.AddFile(kSave / name);
    const auto beingMade = [](const fs::path& path) { return path.filename() == "cutting.mp4"; };

    std::set<std::u16string> names;
    for (const auto& clip : library::ClipsWithoutThumbnail(files, kSave, beingMade)) names.insert(clip.name);
    EXPECT_EQ(names, (std::set<std::u16string>{u"missing.mp4"}));
}

// A path joined as ffmpeg is given it: in the platform's separators (backslashes on Windows).
std::string Joined(const std::string& folder, const std::string& name) {
    fs::path joined = fs::path(folder) / name;
    return text::Utf8Of(joined.make_preferred());
}

TEST(PreviewCommands, HoldOnePiecePerElement) {
    // The space in the name must stay inside one argument: each element reaches ffmpeg as it is,
    // so quotes would become part of the path.
    const auto clip = *ClipFilesOf("/drive/kestroTemp", u"2130-01-my game.mp4");
    EXPECT_EQ(library::ThumbnailCommand("./ffmpeg", clip),
              (std::vector<std::string>{"./ffmpeg", "-ss", "00:00:20", "-i", Joined("/drive/kestroTemp", "2130-01-my game.mp4"),
                                        "-f", "image2", "-s", "640*408", "-frames:v", "1", "-update", "1",
                                        Joined("/drive/kestroTemp", "2130-01-my game.JPG"), "-y"}));
    EXPECT_EQ(library::FramePicturesCommand("./ffmpeg", clip),
              (std::vector<std::string>{"./ffmpeg", "-ss", "00:00:00", "-i", Joined("/drive/kestroTemp", "2130-01-my game.mp4"),
                                        "-r", "1", "-s", "400*225", Joined(Joined("/drive/kestroTemp", "2130-01-my game"), "%d.JPG"), "-y"}));
    EXPECT_EQ(library::AnimatedPreviewCommand("./ffmpeg", clip, "/drive/kestroGIF"),
              (std::vector<std::string>{"./ffmpeg", "-ss", "00:00:12", "-t", "00:00:10", "-i",
                                        Joined("/drive/kestroTemp", "2130-01-my game.mp4"), "-s", "480*270", "-r", "5",
                                        Joined("/drive/kestroGIF", "2130-01-my game.gif"), "-y"}));
}

TEST(PreviewCommands, DoublePercentOnlyWhereFfmpegReadsAPattern) {
    const auto clip = *ClipFilesOf("/d/100%/a%d", u"5%d.mp4");
    // The output of the frame pictures is a numbering pattern, so each percent sign of the path is
    // doubled and only the last "%d" is left to count. The indexes name the output argument of
    // each command: 9 for the frames, 13 for the thumbnail and 11 for the GIF.
    EXPECT_EQ(library::FramePicturesCommand("./ffmpeg", clip)[9], Joined(Joined("/d/100%%/a%%d", "5%%d"), "%d.JPG"));
    // The thumbnail is written with "-update 1", which takes the name literally; a doubled sign
    // would end up in the file's name.
    EXPECT_EQ(library::ThumbnailCommand("./ffmpeg", clip)[13], Joined("/d/100%/a%d", "5%d.JPG"));
    EXPECT_EQ(library::AnimatedPreviewCommand("./ffmpeg", clip, "/g%d")[11], Joined("/g%d", "5%d.gif"));
}

TEST(PreviewCommands, GiveRelativePathsAsFilesNeverAsOptions) {
    const auto clip = *ClipFilesOf("-x", u"pipe:a.mp4");
    // A bare "-x/..." would be read as an option, so "./" is put in front; index 4 is the input.
    // It also keeps ffmpeg from taking "pipe:" for a protocol.
    EXPECT_EQ(library::ThumbnailCommand("./ffmpeg", clip)[4], Joined(Joined(".", "-x"), "pipe:a.mp4"));
    EXPECT_EQ(library::FramePicturesCommand("./ffmpeg", clip)[9], Joined(Joined(Joined(".", "-x"), "pipe:a"), "%d.JPG"));
}

TEST(ObjectAddress, EncodesTheUtf8KeyAsTheStoreClientSendsIt) {
    // Each UTF-8 byte is encoded by itself, so a three-byte character becomes nine characters. A
    // space becomes %20 and a plus %2B, while letters, digits and ~ _ - . stay as they are.
    EXPECT_EQ(library::PercentEncodedKey("\xE5\x89\xAA\xE8\xBE\x91 (1)+x~_-.mp4"), "%E5%89%AA%E8%BE%91%20%281%29%2Bx~_-.mp4");
    // The bucket goes in front of the host as a subdomain, and the port is kept.
    EXPECT_EQ(library::ObjectAddress(library::kThumbnailBucket, "s3.localhost:4569", "a b.JPG"),
              "http://kestro-thumb-release.s3.localhost:4569/a%20b.JPG");
}
