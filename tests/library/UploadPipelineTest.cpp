/*
 * Runs whole uploads through the dialog and checks what each one leaves in the view, the store,
 * the service's registrations and the clip's local files. A successful upload stores the video,
 * then the thumbnail, registers both addresses and only then deletes the local files. The failing
 * cases break one of these steps and check that the later ones did not happen. The tests wait for
 * an outcome, or for a put to reach the store, before they look at results, and MakeLibrary gives
 * a fresh dialog where one test needs a second.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "tests/support/Fetch.h"
#include "UploadFixture.h"

namespace fs = std::filesystem;
using namespace library;

using UploadPipelineTest = UploadFixture;

TEST_F(UploadPipelineTest, SuccessStoresBothRegistersTheirAddressesAndDeletesTheLocalFiles) {
    const auto clip = AddClip(u"2130-01-game.mp4", 5000);
    const fs::path gif = WriteFile(m_installation.SystemDrive() / "kestroGIF/2130-01-game.gif", 5);
    Upload(u"2130-01-game.mp4");
    // Checked before the test waits for anything: the upload command itself locks the controls and
    // drops the selection.
    EXPECT_FALSE(m_view->clipControlsEnabled);
    EXPECT_FALSE(m_view->uploadEnabled);
    EXPECT_EQ(m_library->SelectedIndex(), -1);

    ASSERT_TRUE(RunUntilOutcome());
    EXPECT_EQ(m_view->result, kUploadedText);
    EXPECT_TRUE(m_view->resultShown);
    // The whole sequence is compared. 10 stands while the video put runs and 80 comes only after
    // it, which is why a failed video put elsewhere gives 0, 10, 0. The last position is 99, not
    // 100.
    EXPECT_EQ(m_view->progress->Positions(), (std::vector<int>{0, 10, 80, 85, 99}));
    EXPECT_TRUE(m_view->clipControlsEnabled && m_view->uploadEnabled);
    EXPECT_EQ(Registered(), (std::vector<std::string>{AddressesOf(clip)}));
    // The bodies are compared whole: the fixture's clip is 5000 times 'v' as asked, its thumbnail
    // 300 times 't'.
    EXPECT_EQ(Fetch(VideoAddressOf(clip)), (std::pair<long, std::string>{200, std::string(5000, 'v')}));
    EXPECT_EQ(Fetch(ThumbnailAddressOf(clip)), (std::pair<long, std::string>{200, std::string(300, 't')}));
    EXPECT_TRUE(LocalFilesGone(clip));
    // The animated preview is not among the files an upload deletes.
    EXPECT_TRUE(fs::exists(gif));
    // The outcome alone does not promise a fresh list, so the timers are moved on before the list
    // is checked.
    m_timers.Advance(100);
    EXPECT_TRUE(m_view->list.empty());
    EXPECT_TRUE(BoxTexts().empty());
}

// A reader of the clip, as a preview's ffmpeg is: on Windows it holds the file without delete
// sharing until it lets go.
TEST_F(UploadPipelineTest, AClipStillReadByItsPreviewGoesOnceThePreviewLetsGo) {
    const auto clip = AddClip(u"2130-02-game.mp4", 5000);
    auto preview = std::make_unique<std::ifstream>(clip.video, std::ios::binary);
    ASSERT_TRUE(preview->is_open());
    // The reader stays open for 1.5 s. Where an open file cannot be deleted, the deletion has to
    // be tried again until then to succeed.
    std::thread done([&preview] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        preview.reset();
    });
    Upload(u"2130-02-game.mp4");
    const bool outcome = RunUntilOutcome();
    // Joined before the assertion, which may return: destroying a thread that is still joinable
    // ends the program.
    done.join();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(m_view->result, kUploadedText);
    EXPECT_TRUE(LocalFilesGone(clip)) << "registered, so nothing of it stays in the library";
}

TEST_F(UploadPipelineTest, AWrongStorageSecretFailsBeforeAnythingIsRegisteredOrDeleted) {
    const auto clip = AddClip(u"clip.mp4");
    // Written after the store started, so the client signs with a secret the store does not
    // accept.
    SetConfiguration(u"Storage", u"AccessKeySecret", "NotTheStoreSecret-0123456789ab");
    Upload(u"clip.mp4");
    ASSERT_TRUE(RunUntilOutcome());
    EXPECT_EQ(m_view->result, kUploadFailedText);
    // Falls back to 0 straight from 10, so the upload ended at the video put and never reached the
    // thumbnail.
    EXPECT_EQ(m_view->progress->Positions(), (std::vector<int>{0, 10, 0}));
    EXPECT_TRUE(Registered().empty());
    EXPECT_TRUE(LocalFilesExist(clip));
    EXPECT_EQ(Fetch(VideoAddressOf(clip)).first, 404);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(UploadPipelineTest, RegistrationFailuresShowUploadFailedAndKeepTheFiles) {
    struct Case {
        const char* name;
        std::string control;  // the service's answer to the registration
        std::vector<std::u16string> boxes;
    };
    const Case cases[] = {
        {"refused", "[addPcVomi]\nBody={\"errCode\":\"1\"}\n", {}},
        {"status 500", "[addPcVomi]\nStatus=500\n", {u"POST出错，错误码：500"}},
        {"empty reply", "[addPcVomi]\nEmptyBody=1\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto clip = AddClip(u"kept.mp4");
        // The worker's boxes pile up over the cases, so each case compares only those added since
        // this count. After "status 500" there is one box, so "empty reply" starts at index 1 and
        // must find nothing.
        const std::size_t shownBefore = m_workerBoxes.Boxes().size();
        m_service->Control(c.control);
        MakeLibrary();
        Upload(u"kept.mp4");
        ASSERT_TRUE(RunUntilOutcome());
        EXPECT_EQ(m_view->result, kUploadFailedText);
        EXPECT_EQ(m_view->progress->Last(), 0);
        EXPECT_TRUE(m_view->clipControlsEnabled && m_view->uploadEnabled);
        EXPECT_EQ(m_library->SelectedIndex(), -1);
        EXPECT_TRUE(LocalFilesExist(clip));
        std::vector<std::u16string> workerBoxes;
        const auto shown = m_workerBoxes.Boxes();
        for (std::size_t i = shownBefore; i < shown.size(); ++i) workerBoxes.push_back(shown[i].text);
        EXPECT_EQ(workerBoxes, c.boxes);
    }
}

TEST_F(UploadPipelineTest, TheServiceDownOrAnAddressThatDoesNotParseEndsInFailureNotForever) {
    const auto clip = AddClip(u"kept.mp4");
    // With the service gone the files can still be stored; it is the registration that fails, with
    // one message box.
    m_service.reset();
    Upload(u"kept.mp4");
    ASSERT_TRUE(RunUntilOutcome());
    EXPECT_EQ(m_view->result, kUploadFailedText);
    ASSERT_EQ(m_workerBoxes.Boxes().size(), 1u);
    EXPECT_TRUE(LocalFilesExist(clip));

    SetConfiguration(u"Service", u"Host", "not a host");
    MakeLibrary();
    Upload(u"kept.mp4");
    ASSERT_TRUE(RunUntilOutcome());
    EXPECT_EQ(m_view->result, kUploadFailedText);
    // Still the one box from the first half: a host that does not parse fails without a box of its
    // own.
    EXPECT_EQ(m_workerBoxes.Boxes().size(), 1u);
    EXPECT_TRUE(LocalFilesExist(clip));
}

TEST_F(UploadPipelineTest, AFileOfExactlyTheLimitIsStoredAndOneByteMoreIsRefused) {
    const auto limit = AddClip(u"limit.mp4", kMaxUploadBytes);
    const auto over = AddClip(u"over.mp4", kMaxUploadBytes + 1);
    Upload(u"limit.mp4");
    ASSERT_TRUE(RunUntilOutcome());
    EXPECT_EQ(m_view->result, kUploadedText);
    // The stored size is checked too, so a video cut short on the way would not pass.
    EXPECT_EQ(Fetch(VideoAddressOf(limit)).second.size(), kMaxUploadBytes);
    EXPECT_TRUE(LocalFilesGone(limit));

    MakeLibrary();
    Upload(u"over.mp4");
    ASSERT_TRUE(RunUntilOutcome());
    EXPECT_EQ(m_view->result, kUploadFailedText);
    EXPECT_EQ(Fetch(VideoAddressOf(over)).first, 404);
    // The same sequence as for a refused video put, so a file one byte too long never gets to the
    // thumbnail.
    EXPECT_EQ(m_view->progress->Positions(), (std::vector<int>{0, 10, 0}));
    EXPECT_TRUE(LocalFilesExist(over));
}

TEST_F(UploadPipelineTest, AThumbnailThatCannotBeOpenedFailsTheUpload) {
    UseMemoryStore();
    const auto clip = AddClip(u"clip.mp4");
    m_store.Hold("kestro-release");
    Upload(u"clip.mp4");
    // One waiting put means the worker has got as far as storing the video, so removing the
    // thumbnail now can only hurt the step after it.
    ASSERT_TRUE(RunUntil([this] { return m_store.Waiting() == 1; }));
    fs::remove(clip.thumbnail);
    m_store.Release("kestro-release");
    ASSERT_TRUE(RunUntilOutcome());
    EXPECT_EQ(m_view->result, kUploadFailedText);
    EXPECT_TRUE(Registered().empty());
    // Only the video is checked, since the test itself removed the thumbnail.
    EXPECT_TRUE(fs::exists(clip.video));
}

TEST_F(UploadPipelineTest, AThumbnailFailureThenANewUploadCountsEachOutcomeOnce) {
    UseMemoryStore();
    const auto clip = AddClip(u"clip.mp4");
    m_store.Fail("kestro-thumb-release");
    Upload(u"clip.mp4");
    ASSERT_TRUE(RunUntilOutcome());
    EXPECT_EQ(m_view->result, kUploadFailedText);
    // A timer left running would tick into the next upload and could count the old failure there.
    EXPECT_FALSE(m_timers.IsRunning(TIMER_VIDEO_PUT) || m_timers.IsRunning(TIMER_THUMBNAIL_PUT));
    EXPECT_TRUE(Registered().empty());
    EXPECT_TRUE(LocalFilesExist(clip));

    // The next upload stores the thumbnail before it registers anything.
    m_store.Heal("kestro-thumb-release");
    m_store.Hold("kestro-thumb-release");
    // Upload would open the dialog again; selecting and pressing here keeps the same dialog, so
    // anything left over from the failed run would show.
    SelectClip(u"clip.mp4");
    m_library->UploadCommand();
    ASSERT_TRUE(RunUntil([this] { return m_store.Waiting() == 1; }));
    // While the thumbnail put is held, 2000 ms of timer time go by, and still nothing may be
    // registered or deleted.
    m_timers.Advance(2000);
    EXPECT_TRUE(Registered().empty());
    EXPECT_TRUE(LocalFilesExist(clip));
    m_store.Release("kestro-thumb-release");
    ASSERT_TRUE(RunUntilOutcome());
    EXPECT_EQ(m_view->result, kUploadedText);
    EXPECT_EQ(m_store.Objects().count({"kestro-thumb-release", "clip.JPG"}), 1u);
    EXPECT_EQ(Registered().size(), 1u);
    EXPECT_TRUE(LocalFilesGone(clip));
}

TEST_F(UploadPipelineTest, BackDuringTheVideoPutThenANewUploadNeverMixesTheTwo) {
    // The delay keeps the first video put on its way while the dialog is replaced and the second
    // upload begins.
    StartStore({"--delay-ms", "1500"});
    const auto first = AddClip(u"first.mp4");
    const auto second = AddClip(u"second.mp4");
    Upload(u"first.mp4");

    // Back: the dialog goes while its video put is on the way, its worker runs on; the next
    // opening uploads another clip.
    MakeLibrary();
    Upload(u"second.mp4");
    ASSERT_TRUE(RunUntilOutcome());
    EXPECT_EQ(m_view->result, kUploadedText);
    EXPECT_EQ(Registered(), (std::vector<std::string>{AddressesOf(second)}));
    EXPECT_TRUE(LocalFilesGone(second));
    // The abandoned upload stores its video and nothing else.
    ASSERT_TRUE(RunUntil([this] { return m_services.use_count() == 2; }));
    EXPECT_TRUE(LocalFilesExist(first));
    EXPECT_EQ(Fetch(VideoAddressOf(first)).first, 200);
    EXPECT_EQ(Fetch(ThumbnailAddressOf(first)).first, 404);
    EXPECT_EQ(Registered().size(), 1u);
}

TEST_F(UploadPipelineTest, CloseDuringTheVideoPutStopsItWithoutWaiting) {
    StartStore({"--delay-ms", "3000"});
    const auto clip = AddClip(u"clip.mp4");
    Upload(u"clip.mp4");
    // At position 10 the video put is under way, so the close lands in the middle of it.
    ASSERT_TRUE(RunUntil([this] { return m_view->progress->Last() == 10; }));
    const auto closing = std::chrono::steady_clock::now();
    m_library->Close();
    m_library.reset();
    // The workers are counted through m_state, because the library itself is already gone.
    ASSERT_TRUE(RunUntil([this] { return m_state.lastUpload->RunningWorkers() == 0; }));
    // The store holds each answer back for 3000 ms, so a close that waited for the put could not
    // stay under 2500.
    EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::milliseconds(2500));
    EXPECT_TRUE(LocalFilesExist(clip));
    EXPECT_EQ(Fetch(VideoAddressOf(clip)).first, 404);
    EXPECT_TRUE(Registered().empty());
}

TEST_F(UploadPipelineTest, NamesWithBlanksPlusChineseAndNumbersAreStoredAndRegisteredAsStored) {
    const std::u16string name = u"2130-01-剪辑 片段 (1)+x.mp4";
    const auto clip = AddClip(name);
    Upload(name);
    ASSERT_TRUE(RunUntilOutcome());
    EXPECT_EQ(m_view->result, kUploadedText);
    EXPECT_EQ(Registered(), (std::vector<std::string>{AddressesOf(clip)}));
    EXPECT_EQ(Fetch(VideoAddressOf(clip)), (std::pair<long, std::string>{200, std::string(1000, 'v')}));
    EXPECT_EQ(Fetch(ThumbnailAddressOf(clip)), (std::pair<long, std::string>{200, std::string(300, 't')}));
    // A blank becomes %20 and a plus sign %2B, so neither can be taken for the other. The blank
    // that ends the searched text separates the two addresses, which ties the match to the
    // video's.
    EXPECT_NE(AddressesOf(clip).find("/2130-01-%E5%89%AA%E8%BE%91%20%E7%89%87%E6%AE%B5%20%281%29%2Bx.mp4 "),
              std::string::npos);
    EXPECT_TRUE(LocalFilesGone(clip));
}
