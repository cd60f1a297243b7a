/*
 * Drives the library's logic without a dialog, over real files, a recording view and timers that
 * move only when a test advances them. A test lays out clips, opens the library so that the list
 * is filled, selects a clip and then steps time to the exact millisecond at which something is
 * due. Commands for ffmpeg are recorded, not run, so a picture that is missing stays missing.
 * Clips are marked as being made through m_beingMade, which several tests change after opening
 * because a marked video would not be listed.
 */
#include <gtest/gtest.h>

#include <set>

#include "KESTROUI/library/PreviewCommands.h"
#include "LibraryFixture.h"

namespace fs = std::filesystem;
using namespace library;

using ClipLibraryTest = LibraryFixture;

TEST_F(ClipLibraryTest, OpeningMakesMissingThumbnailsThenFillsTheListAfter300Ms) {
    AddClip(u"2130-01-a.mp4");
    const auto bare = AddClip(u"2130-02-b.mp4");
    const auto bare2 = AddClip(u"2130-03-c.mp4");
    fs::remove(bare.thumbnail);
    fs::remove(bare2.thumbnail);

    m_library->Open();
    // One batch, so the previews' bound holds however many pictures are missing.
    EXPECT_EQ(m_batches, 1);
    // The order of the commands within the batch is not part of the rule, so they are compared as
    // a set.
    std::set<std::vector<std::string>> commands(m_launched.begin(), m_launched.end());
    EXPECT_EQ(commands, (std::set<std::vector<std::string>>{ThumbnailCommand(m_settings.FileOf(settings::kFfmpegProgram), bare), ThumbnailCommand(m_settings.FileOf(settings::kFfmpegProgram), bare2)}));
    // One millisecond short of the 300 the list is still empty, which pins the delay from both
    // sides.
    m_timers.Advance(299);
    EXPECT_TRUE(m_view->list.empty());
    m_timers.Advance(1);
    EXPECT_EQ(m_view->list, (std::vector<std::u16string>{u"2130-01-a.mp4", u"2130-02-b.mp4", u"2130-03-c.mp4"}));
    // An empty path tells the view to show no picture.
    EXPECT_EQ(m_view->pictures, (std::vector<fs::path>{""}));
    EXPECT_FALSE(m_timers.IsRunning(TIMER_FILL_LIST));
}

TEST_F(ClipLibraryTest, AClipStillBeingCutIsNeitherListedNorGivenAThumbnail) {
    const auto cutting = AddClip(u"2130-01-cut.mp4");
    fs::remove(cutting.thumbnail);
    // The thumbnail is missing as well, so without this mark the clip would get a command; both
    // the list and the thumbnail pass have to respect it.
    m_beingMade.insert(cutting.video);
    Open();
    EXPECT_TRUE(m_view->list.empty());
    EXPECT_TRUE(m_launched.empty());

    m_beingMade.clear();
    m_library->Refresh();
    // A refresh fills the list after 100 ms, not after the 300 ms of an opening.
    m_timers.Advance(100);
    EXPECT_EQ(m_view->list, (std::vector<std::u16string>{u"2130-01-cut.mp4"}));
}

TEST_F(ClipLibraryTest, SelectionMakesFramePicturesOnlyWhenTheFirstIsMissing) {
    const auto ready = AddClip(u"ready.mp4");
    const auto fresh = AddClip(u"fresh.mp4");
    // Without its folder the clip has no first frame picture, which is what the selection looks
    // for.
    fs::remove_all(fresh.frameFolder);
    Open();

    SelectClip(u"ready.mp4");
    EXPECT_TRUE(m_launched.empty());
    SelectClip(u"fresh.mp4");
    // The folder has to be made by the library, as ffmpeg would fail to write into a missing one.
    EXPECT_TRUE(fs::is_directory(fresh.frameFolder));
    EXPECT_EQ(m_launched, (std::vector<std::vector<std::string>>{FramePicturesCommand(m_settings.FileOf(settings::kFfmpegProgram), fresh)}));
    // "fresh.mp4" sorts before "ready.mp4", so its row is 0.
    EXPECT_EQ(m_library->SelectedIndex(), 0);
}

TEST_F(ClipLibraryTest, SelectionShowsTheClipsOwnPictureAtOnceThenItsFrames) {
    const auto clip = AddClip(u"clip.mp4");
    const auto bare = AddClip(u"bare.mp4");
    fs::remove(bare.thumbnail);
    const auto cutting = AddClip(u"cutting.mp4");
    Open();
    // Here the picture is marked, not the video, so the clip is still listed and can be selected.
    // The mark is set after opening, and the picture's file exists all the while.
    m_beingMade.insert(cutting.thumbnail);

    m_view->pictures.clear();
    SelectClip(u"clip.mp4");
    EXPECT_EQ(m_view->pictures, std::vector<fs::path>{clip.thumbnail});
    m_timers.Advance(800);  // picture 0 is never made, so the clip's picture stays; then the first frame
    EXPECT_EQ(m_view->pictures,
              (std::vector<fs::path>{clip.thumbnail, clip.frameFolder / "0.JPG", clip.frameFolder / "1.JPG"}));

    for (const auto* name : {u"bare.mp4", u"cutting.mp4"}) {
        m_view->pictures.clear();
        SelectClip(name);
        EXPECT_TRUE(m_view->pictures.empty()) << "no picture, or one still being made, is not shown";
    }
}

TEST_F(ClipLibraryTest, TheAnimatedPreviewRunsOnlyWhenTheSwitchIsOne) {
    const auto clip = AddClip(u"gif.mp4");
    const fs::path gifFolder = m_installation.SystemDrive() / "kestroGIF";
    // 0 and 2 both leave the preview off, so the switch is compared with 1 and not merely tested
    // for being set.
    for (const int value : {0, 2, 1}) {
        m_launched.clear();
        m_settings.Write(settings::kMakeGif, value);
        // The library is built anew in each round so that it works with the value just written.
        MakeLibrary();
        Open();
        SelectClip(u"gif.mp4");
        m_timers.Advance(200);
        if (value == 1) {
            // The clip already has its frames and thumbnail, so the GIF command is the only one
            // expected.
            EXPECT_EQ(m_launched, (std::vector<std::vector<std::string>>{AnimatedPreviewCommand(m_settings.FileOf(settings::kFfmpegProgram), clip, gifFolder)}));
            EXPECT_TRUE(fs::is_directory(gifFolder));
        } else {
            EXPECT_TRUE(m_launched.empty()) << value;
        }
        // The timer is stopped after its tick whatever the switch says, so one selection gives at
        // most one preview.
        EXPECT_FALSE(m_timers.IsRunning(TIMER_ANIMATED_PREVIEW));
    }
}

TEST_F(ClipLibraryTest, TheSlideShowTriesPictures0To30AndPausesBefore30WithoutBlocking) {
    const auto clip = AddClip(u"show.mp4");
    Open();
    SelectClip(u"show.mp4");
    m_view->pictures.clear();  // the clip's own picture, drawn at once

    std::vector<std::pair<std::int64_t, fs::path>> drawn;
    const std::int64_t start = m_timers.Now();
    // Steps of 100 ms divide both the 400 ms tick and the 800 ms pause, so each picture is stamped
    // with its exact time. 25600 ms hold the whole first cycle and nearly all of the second.
    for (std::int64_t t = 0; t < 2 * 12800; t += 100) {
        m_timers.Advance(100);
        for (auto& picture : m_view->pictures) drawn.emplace_back(m_timers.Now() - start, picture);
        m_view->pictures.clear();
    }
    // One cycle: 0.JPG at 400 ms, n.JPG at 400(n+1) ms to 29, 30.JPG 800 ms after its tick.
    ASSERT_GE(drawn.size(), 33u);
    for (int n = 0; n < 30; ++n) {
        EXPECT_EQ(drawn[static_cast<std::size_t>(n)].first, 400 * (n + 1));
        EXPECT_EQ(drawn[static_cast<std::size_t>(n)].second, clip.frameFolder / (std::to_string(n) + ".JPG"));
    }
    // Picture 30 is due at the 31st tick, 31 * 400 = 12400 ms, and is drawn after the pause at
    // 13200. The next cycle counts from there, so its 0.JPG comes at 13600.
    EXPECT_EQ(drawn[30].first, 12400 + 800);
    EXPECT_EQ(drawn[30].second, clip.frameFolder / "30.JPG");
    EXPECT_EQ(drawn[31].second, clip.frameFolder / "0.JPG");
    EXPECT_EQ(drawn[31].first, 13200 + 400);
    EXPECT_EQ(drawn[32].second, clip.frameFolder / "1.JPG");

    // Other timers keep running through the pause.
    m_library->Refresh();
    // The loop ends at 25600 ms, which is 12400 ms into the cycle begun at 13200 and so the tick
    // of picture 30: the show is in its pause, and the refresh has to end that timer too.
    EXPECT_FALSE(m_timers.IsRunning(TIMER_SLIDE_SHOW));
    EXPECT_FALSE(m_timers.IsRunning(TIMER_SLIDE_PAUSE));
}

TEST_F(ClipLibraryTest, ASecondSelectionRestartsAtZeroWithTheNewClip) {
    AddClip(u"a.mp4");
    const auto b = AddClip(u"b.mp4");
    Open();
    SelectClip(u"a.mp4");
    // Five ticks pass, so the counter stands at 5. Without the restart, two more would give 7
    // instead of the 2 expected at the end.
    m_timers.Advance(2000);
    m_view->pictures.clear();
    SelectClip(u"b.mp4");
    m_timers.Advance(800);
    EXPECT_EQ(m_view->pictures,
              (std::vector<fs::path>{b.thumbnail, b.frameFolder / "0.JPG", b.frameFolder / "1.JPG"}));
    EXPECT_EQ(m_state.frameCounter, 2);
}

TEST_F(ClipLibraryTest, RefreshDeselectsSoUploadAndDeleteDoNothing) {
    const auto clip = AddClip(u"keep.mp4");
    Open();
    SelectClip(u"keep.mp4");
    m_library->Refresh();
    EXPECT_EQ(m_library->SelectedIndex(), -1);
    m_library->Delete();
    m_library->UploadCommand();
    m_timers.Advance(2000);
    EXPECT_TRUE(fs::exists(clip.video));
    // Nobody is logged in here, so an upload command that got past the missing selection would
    // have shown the login.
    EXPECT_EQ(m_view->logins, 0);
    EXPECT_FALSE(m_timers.IsRunning(TIMER_UPLOAD_OUTCOME));
}

TEST_F(ClipLibraryTest, DeleteWaitsASecondThenRemovesClipPictureAndFramesButNotTheGif) {
    const auto clip = AddClip(u"gone.mp4");
    const auto other = AddClip(u"other.mp4");
    // The GIF shares the clip's base name but lies outside the save folder, and the deletion
    // leaves it.
    const fs::path gif = WriteFile(m_installation.SystemDrive() / "kestroGIF/gone.gif", 5);
    Open();
    SelectClip(u"gone.mp4");
    m_library->Delete();
    // The show stops and the selection goes at once; only the files wait for the second.
    EXPECT_FALSE(m_timers.IsRunning(TIMER_SLIDE_SHOW));
    EXPECT_EQ(m_library->SelectedIndex(), -1);
    m_timers.Advance(999);
    EXPECT_TRUE(fs::exists(clip.video));

    // Cleared just before the deletion, so the single empty path found afterwards comes from the
    // list being filled again.
    m_view->pictures.clear();
    m_timers.Advance(1);
    EXPECT_FALSE(fs::exists(clip.video));
    EXPECT_FALSE(fs::exists(clip.thumbnail));
    EXPECT_FALSE(fs::exists(clip.frameFolder));
    EXPECT_TRUE(fs::exists(gif));
    EXPECT_TRUE(fs::exists(other.video) && fs::exists(other.frameFolder));
    EXPECT_EQ(m_view->list, (std::vector<std::u16string>{u"other.mp4"}));
    EXPECT_EQ(m_view->pictures, (std::vector<fs::path>{""}));
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(ClipLibraryTest, ADeletionWaitingItsSecondIsCarriedOutWhateverEndsTheDialog) {
    const auto clip = AddClip(u"gone.mp4");
    // On Windows names that differ only in case are one file.
#ifdef _WIN32
    const auto other = AddClip(u"gone (2).mp4");
#else
    const auto other = AddClip(u"Gone.MP4");
#endif
    Open();
    SelectClip(u"gone.mp4");
    m_library->Delete();
    m_timers.Advance(500);
    // Half the wait is still to go and no timer will tick again, so the destructor has to carry
    // out the deletion itself.
    m_library.reset();  // back, close, Escape or the main window's close: the dialog ends
    EXPECT_FALSE(fs::exists(clip.video));
    EXPECT_FALSE(fs::exists(clip.thumbnail));
    EXPECT_FALSE(fs::exists(clip.frameFolder));
    EXPECT_TRUE(fs::exists(other.video)) << "only that clip, by its exact name";
}

TEST_F(ClipLibraryTest, AClipWaitingToBeDeletedCanNeitherBeSelectedNorUploaded) {
    const auto clip = AddClip(u"gone.mp4");
    // With the login done, the missing selection is the only thing left that can hold the upload
    // back.
    m_login.SetLoggedIn(true);
    Open();
    SelectClip(u"gone.mp4");
    m_library->Delete();
    // The clip's files are all still there during the wait, so the library itself has to refuse
    // the selection; otherwise an upload could start on files about to be removed.
    SelectClip(u"gone.mp4");
    EXPECT_EQ(m_library->SelectedIndex(), -1);
    m_library->UploadCommand();
    EXPECT_FALSE(m_timers.IsRunning(TIMER_UPLOAD_OUTCOME)) << "no upload starts";
    m_timers.Advance(1000);
    EXPECT_FALSE(fs::exists(clip.video));
}

TEST_F(ClipLibraryTest, DeleteNeverReachesBeyondTheClipsOwnFolder) {
    // A frame folder that is a link to elsewhere is left alone, and so is what it points at.
    const auto clip = AddClip(u"linked.mp4");
    // A link cannot be made where the folder still stands, so the folder goes first.
    fs::remove_all(clip.frameFolder);
    const fs::path elsewhere = WriteFile(m_installation.Root() / "elsewhere/keep.txt", 3);
    try {
        fs::create_directory_symlink(elsewhere.parent_path(), clip.frameFolder);
    } catch (const fs::filesystem_error& error) {
        // MinGW's library makes no links, and wine makes none a Windows program sees as one.
        GTEST_SKIP() << "no link can be made here: " << error.what();
    }
    Open();
    SelectClip(u"linked.mp4");
    m_library->Delete();
    m_timers.Advance(1000);
    EXPECT_FALSE(fs::exists(clip.video));
    EXPECT_TRUE(fs::exists(elsewhere));
}

TEST_F(ClipLibraryTest, UploadWithTheFlagAtZeroShowsTheLoginAndStartsNothing) {
    AddClip(u"clip.mp4");
    Open();
    SelectClip(u"clip.mp4");
    m_library->UploadCommand();
    EXPECT_EQ(m_view->logins, 1);
    EXPECT_FALSE(m_timers.IsRunning(TIMER_SLIDE_SHOW));
    EXPECT_FALSE(m_timers.IsRunning(TIMER_UPLOAD_OUTCOME));
    // A started worker would hold a share of the services, so a count of two shows that none was
    // started.
    EXPECT_EQ(m_services.use_count(), 2);

    m_settings.Write(settings::kLoggedIn, 2);  // only 0 asks for a login
    // No clip is selected again, so the refused attempt must have kept the selection.
    m_library->UploadCommand();
    EXPECT_EQ(m_view->logins, 1);
    EXPECT_TRUE(m_timers.IsRunning(TIMER_UPLOAD_OUTCOME));
}

TEST_F(ClipLibraryTest, AClipWithoutThumbnailOrStillBeingCutIsDamaged) {
    // Logged in, so the login cannot be what stops these uploads.
    m_login.SetLoggedIn(true);
    const auto bare = AddClip(u"bare.mp4");
    fs::remove(bare.thumbnail);
    const auto cutting = AddClip(u"cutting.mp4");
    Open();
    // Marked only after the list is filled; marked earlier, the clip would not be listed and could
    // not be selected.
    m_beingMade.insert(cutting.video);

    for (const auto* name : {u"bare.mp4", u"cutting.mp4"}) {
        SelectClip(name);
        m_library->UploadCommand();
        EXPECT_FALSE(m_timers.IsRunning(TIMER_UPLOAD_OUTCOME)) << fs::path(std::u16string(name));
    }
    const auto boxes = m_boxes.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) EXPECT_EQ(box.text, kDamagedClipMessage);
    // A clip reported as damaged is refused, not deleted: it may only be unfinished.
    EXPECT_TRUE(fs::exists(cutting.video));
}
