/*
 * Sets up whole clip uploads and reads back what they did. The constructor starts the store,
 * writes the service's address to the configuration, starts the service and logs in, in that
 * order, because each step needs the ones before it. Upload then drives the dialog, and the other
 * helpers look at the registrations, the local files and the message boxes. The object addresses
 * are worked out from the endpoint in the configuration, so they follow the store that StartStore
 * started last.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "KESTROUI/library/ObjectAddress.h"
#include "KESTROUI/service/Login.h"
#include "KESTROUI/service/Md5.h"
#include "KESTROUI/service/ServiceClient.h"
#include "LibraryFixture.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/profile/Utf16.h"
#include "platform/profile/Utf8Path.h"
#include "tests/support/Loopback.h"
#include "tests/support/ObjectStoreService.h"
#include "tests/support/StandInService.h"

// The library's logic against the stand-in web service on this test's own loopback address,
// logged in as a player, and the real store (or, for the cases that need a put to wait or fail
// on cue, the store in memory).
class UploadFixture : public LibraryFixture {
protected:
    UploadFixture() {
        StartStore();
        SetConfiguration(u"Service", u"Host", m_host);
        StartService();
        ScriptedMessageBox boxes;
        ServiceClient client(m_configuration, m_codePages, m_forms, m_exchange);
        const auto login = LogIn(client, m_login, boxes, LoginInput{u"player", u"vomicam", true, false});
        // A fatal assertion cannot be used in a constructor, so a failed login is only recorded
        // here.
        EXPECT_TRUE(login.succeeded);
    }

    // Writes to the file and leaves m_configuration alone: that object reads its values when
    // asked, so a change counts from the next read.
    void SetConfiguration(const char16_t* section, const char16_t* key, const std::string& value) {
        profile::WritePrivateProfileStringW(section, key, text::FromUtf8(value), m_installation.ConfigurationFile());
    }
    void StartStore(const std::vector<std::string>& options = {}) {
        // The old store goes first; assigning over it would start the new one while the old one
        // still ran.
        m_realStore.reset();
        m_realStore = std::make_unique<ObjectStoreService>(m_installation.ConfigurationFile(), options);
        // The endpoint is asked of the running store, so this has to follow its start.
        SetConfiguration(u"Storage", u"Endpoint", m_realStore->EndpointHost());
        m_makeStore = LocalObjectStoreFactory(m_configuration);
    }
    // The endpoint in the configuration stays as it was, so the address helpers still name the
    // real store that has just been stopped.
    void UseMemoryStore() {
        m_realStore.reset();
        m_makeStore = m_store.Factory();
    }
    void StartService() {
        // Both services would want m_host, so the old one has to release it before the new one
        // starts.
        m_service.reset();
        // The service is given the upper-case MD5 of the password; the constructor logs in with
        // the plain one, so the two must change together.
        m_service = std::make_unique<StandInService>(
            m_host, m_installation.ConfigurationFile(),
            std::vector<StandInService::User>{{"player", UpperMd5("vomicam"), "召唤师"}});
    }
    // Opens the dialog, selects the clip and presses upload.
    void Upload(const std::u16string& name) {
        Open();
        SelectClip(name);
        m_library->UploadCommand();
    }
    // The "registered <video> <thumbnail>" lines the service printed so far.
    std::vector<std::string> Registered() {
        // Output() hands over only what is new, so the text is collected and each call parses all
        // of it again. The service must be running when this is called.
        m_output += m_service->Output();
        std::vector<std::string> lines;
        std::size_t from = 0;
        // A last line without its line break is not taken yet; it stays in m_output and is
        // complete at a later call.
        for (std::size_t end; (end = m_output.find('\n', from)) != std::string::npos; from = end + 1) {
            const std::string line = m_output.substr(from, end - from);
            if (line.rfind("registered ", 0) == 0) lines.push_back(line.substr(11));
        }
        return lines;
    }
    std::string VideoAddressOf(const library::ClipFiles& clip) const {
        return library::ObjectAddress(library::kVideoBucket, m_configuration.StorageEndpoint(),
                                      text::Utf8Of(clip.video.filename()));
    }
    std::string ThumbnailAddressOf(const library::ClipFiles& clip) const {
        return library::ObjectAddress(library::kThumbnailBucket, m_configuration.StorageEndpoint(),
                                      text::Utf8Of(clip.thumbnail.filename()));
    }
    // As the service printed them.
    std::string AddressesOf(const library::ClipFiles& clip) const {
        return VideoAddressOf(clip) + " " + ThumbnailAddressOf(clip);
    }
    // Not the opposite of LocalFilesGone: after a partial deletion both are false.
    bool LocalFilesExist(const library::ClipFiles& clip) const {
        return std::filesystem::exists(clip.video) && std::filesystem::exists(clip.thumbnail) &&
               std::filesystem::exists(clip.frameFolder / "1.JPG");
    }
    bool LocalFilesGone(const library::ClipFiles& clip) const {
        return !std::filesystem::exists(clip.video) && !std::filesystem::exists(clip.thumbnail) &&
               !std::filesystem::exists(clip.frameFolder);
    }
    // The worker's boxes come first, then the dialog's, whatever order they were shown in.
    std::vector<std::u16string> BoxTexts() const {
        std::vector<std::u16string> texts;
        for (const auto& box : m_workerBoxes.Boxes()) texts.push_back(box.text);
        for (const auto& box : m_boxes.Boxes()) texts.push_back(box.text);
        return texts;
    }

    // Initialised before the constructor's body runs, which already needs it for the
    // configuration.
    std::string m_host = LoopbackAddressForCurrentTest();
    std::unique_ptr<ObjectStoreService> m_realStore;
    std::unique_ptr<StandInService> m_service;
    std::string m_output;
};
