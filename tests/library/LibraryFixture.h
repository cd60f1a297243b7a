#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "KESTROUI/library/ClipLibrary.h"
#include "KESTROUI/service/LoginState.h"
#include "KESTROUI/settings/SettingsFiles.h"
#include "KESTROUI/settings/StoredForms.h"
#include "MemoryObjectStore.h"
#include "platform/profile/Configuration.h"
#include "platform/profile/ProfileFiles.h"
#include "tests/support/FakeTimerHost.h"
#include "tests/support/LocalPlatform.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/TempInstallation.h"

// Every position a progress bar was set to, from any thread.
class RecordedProgress : public ports::ProgressSink {
public:
    void SetPos(int position) override {
        std::lock_guard lock(m_mutex);
        m_positions.push_back(position);
    }
    std::vector<int> Positions() const {
        std::lock_guard lock(m_mutex);
        return m_positions;
    }
    // -1 means that no position was ever set, which tells it apart from a bar set to 0.
    int Last() const {
        std::lock_guard lock(m_mutex);
        return m_positions.empty() ? -1 : m_positions.back();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<int> m_positions;
};

// What the dialog would show, as the logic asked for it.
class RecordedView : public library::LibraryView {
public:
    std::vector<std::u16string> list;
    std::vector<std::filesystem::path> pictures;  // drawn, placeholder as ""
    std::u16string result;
    bool resultShown = false;
    bool clipControlsEnabled = true;
    bool uploadEnabled = true;
    int logins = 0;
    // Handed out as a shared pointer, so whoever took it can go on reporting after this view has
    // been replaced.
    std::shared_ptr<RecordedProgress> progress = std::make_shared<RecordedProgress>();

    // Replaces the whole list, while RemoveClip takes out every entry equal to the name and leaves
    // the list alone when there is none.
    void ShowClips(const std::vector<std::u16string>& names) override { list = names; }
    void RemoveClip(const std::u16string& name) override { std::erase(list, name); }
    void DrawPicture(const std::filesystem::path& picture) override { pictures.push_back(picture); }
    void DrawPlaceholder() override { pictures.emplace_back(); }
    std::shared_ptr<ports::ProgressSink> Progress() override { return progress; }
    void ShowResult(std::u16string_view text) override {
        result = text;
        resultShown = true;
    }
    // Clears only the flag; result keeps the last text, so a test has to look at resultShown as
    // well.
    void HideResult() override { resultShown = false; }
    void EnableClipControls(bool enabled) override { clipControlsEnabled = enabled; }
    void EnableUpload(bool enabled) override { uploadEnabled = enabled; }
    void ShowLogin() override { ++logins; }
};

// A fresh installation, the real file system, code pages, secret box and HTTP exchange, hand-
// stepped timers, a store in memory unless a test gives another, and the library's logic over
// them. Teardown waits until no worker holds the services any more.
class LibraryFixture : public testing::Test {
protected:
    LibraryFixture() {
        std::filesystem::create_directories(m_save);
        // m_library is looked up at each tick, so the handler follows a library replaced by
        // MakeLibrary and ignores ticks while there is none.
        m_timers.OnTick([this](int id) {
            if (m_library) m_library->OnTimer(id);
        });
        MakeLibrary();
    }
    ~LibraryFixture() override {
        // The library goes first, because a count of 1 can mean "only the fixture is left" only
        // when the library no longer holds a share.
        m_library.reset();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The store factory inside m_services captures this, so a worker still running after
        // teardown would reach destroyed members. After 60 s the loop gives up and the check below
        // reports it instead of hanging the run.
        while (m_services.use_count() > 1 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(m_services.use_count(), 1) << "a worker is still running";
    }

    // A new opening of the dialog over the same process-wide state.
    void MakeLibrary() {
        m_view = std::make_unique<RecordedView>();
        // Without this reset the assignment below would build the new library while the old one
        // still exists.
        m_library.reset();
        m_library = std::make_unique<library::ClipLibrary>(
            library::LibraryPorts{m_settings, m_files, m_system, m_timers, m_boxes, m_login,
                                  [this](const std::vector<std::vector<std::string>>& batch) {
                                      // The commands of all batches are joined in one list and the
                                      // calls counted apart: batches of 3 and 1 leave 4 entries
                                      // and a count of 2.
                                      m_launched.insert(m_launched.end(), batch.begin(), batch.end());
                                      ++m_batches;
                                  },
                                  [this](const std::filesystem::path& path) { return m_beingMade.count(path) != 0; },
                                  m_services},
            m_state, *m_view);
    }

    // Overwrites a file that is already there. The stream is a temporary, so the file is closed
    // and complete when the path is returned.
    std::filesystem::path WriteFile(const std::filesystem::path& path, std::size_t bytes, char fill = 'v') {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << std::string(bytes, fill);
        return path;
    }
    // A clip with its thumbnail and a frame folder holding "1.JPG".
    library::ClipFiles AddClip(const std::u16string& name, std::size_t bytes = 1000) {
        // Dereferenced unchecked, so the name must be one for which ClipFilesOf gives a result.
        auto clip = *library::ClipFilesOf(m_save, name);
        // Video, thumbnail and frame are filled with 'v', 't' and 'f', so stored bytes show which
        // file they came from.
        WriteFile(clip.video, bytes);
        WriteFile(clip.thumbnail, 300, 't');
        WriteFile(clip.frameFolder / "1.JPG", 10, 'f');
        return clip;
    }
    // Opens the dialog and lets the list fill.
    void Open() {
        m_library->Open();
        m_timers.Advance(300);
    }
    void SelectClip(const std::u16string& name) {
        const auto at = std::find(m_view->list.begin(), m_view->list.end(), name);
        // A missing name fails the test here, but ASSERT leaves only this helper; the caller's
        // next lines still run.
        ASSERT_NE(at, m_view->list.end());
        m_library->Select(static_cast<int>(at - m_view->list.begin()), name);
    }
    // Steps the timers and lets the workers run until done() holds or a minute has passed.
    bool RunUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // A condition that already holds returns true without stepping any timer. Each further
        // round moves the fake timers by 200 and sleeps 5 ms of real time, so that worker threads
        // get to run between steps.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            m_timers.Advance(200);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    bool RunUntilOutcome() {
        // True at once when the outcome timer is not running, so call it only after the upload
        // under test has started that timer.
        return RunUntil([this] { return !m_timers.IsRunning(library::TIMER_UPLOAD_OUTCOME); });
    }

    // Members are built in this order and destroyed in reverse. m_settings needs m_profiles and
    // m_installation, m_services needs nearly everything above it, and m_library comes last so
    // that it goes before the things it uses.
    TempInstallation m_installation{TempInstallation::CurrentFolder::Keep};
    ProfileFiles m_profiles;
    const settings::SettingsFiles m_settings{m_profiles, settings::Installation(m_installation.Root())};
    std::filesystem::path m_save = m_installation.SystemDrive() / "kestroTemp";
    Configuration m_configuration{m_installation.ConfigurationFile()};
    LocalCodePages m_codePages{m_configuration};
    UserSecretBox m_secretBox;
    StoredForms m_forms{m_settings, m_secretBox, m_configuration};
    LoginState m_login{m_settings, m_forms};
    LocalFileSystem m_files;
    LocalFileReader m_reader;
    LocalSystemInfo m_system{m_configuration};
    LocalHttpExchange m_exchange{m_configuration};
    ScriptedMessageBox m_boxes;
    // Boxes raised through the upload services land here and those of the dialog's logic in
    // m_boxes, so a test can tell the two apart.
    ScriptedMessageBox m_workerBoxes;
    MemoryObjectStore m_store;
    ports::ObjectStoreFactory m_makeStore = m_store.Factory();
    // The lambda reads m_makeStore at each call, so a test can assign another factory later and
    // the next store comes from it, without rebuilding m_services.
    std::shared_ptr<const library::UploadServices> m_services = std::make_shared<library::UploadServices>(
        library::UploadServices{m_configuration, m_codePages, m_forms, m_exchange, m_files, m_reader, m_workerBoxes,
                                [this](const ports::ObjectStoreAccount& account) { return m_makeStore(account); }});
    FakeTimerHost m_timers;
    library::LibraryState m_state;
    std::vector<std::vector<std::string>> m_launched;
    int m_batches = 0;
    // Paths put in here are the ones the library is told are still being made.
    std::set<std::filesystem::path> m_beingMade;
    std::unique_ptr<RecordedView> m_view;
    std::unique_ptr<library::ClipLibrary> m_library;
};
