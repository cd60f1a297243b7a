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
#include "tests/support/Loopback.h"
#include "tests/support/StandInService.h"

// The library's logic against the stand-in web service on this test's own loopback address,
// logged in as a player, with the store the fixture holds.
class UploadFixture : public LibraryFixture {
protected:
    UploadFixture() {
        SetConfiguration(u"Service", u"Host", m_host);
        StartService();
        ScriptedMessageBox boxes;
        ServiceClient client(m_configuration, m_codePages, m_forms, m_exchange);
        const auto login = LogIn(client, m_login, boxes, LoginInput{u"player", u"vomicam", true, false});
        EXPECT_TRUE(login.succeeded);
    }

    void SetConfiguration(const char16_t* section, const char16_t* key, const std::string& value) {
        profile::WritePrivateProfileStringW(section, key, text::FromUtf8(value), m_installation.ConfigurationFile());
    }
    void StartService() {
        m_service.reset();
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
        m_output += m_service->Output();
        std::vector<std::string> lines;
        std::size_t from = 0;
        for (std::size_t end; (end = m_output.find('\n', from)) != std::string::npos; from = end + 1) {
            const std::string line = m_output.substr(from, end - from);
            if (line.rfind("registered ", 0) == 0) lines.push_back(line.substr(11));
        }
        return lines;
    }
    std::string AddressesOf(const library::ClipFiles& clip) const {
        const std::string endpoint = m_configuration.StorageEndpoint();
        return library::ObjectAddress(library::kVideoBucket, endpoint, clip.video.filename().string()) + " " +
               library::ObjectAddress(library::kThumbnailBucket, endpoint, clip.thumbnail.filename().string());
    }
    bool LocalFilesExist(const library::ClipFiles& clip) const {
        return std::filesystem::exists(clip.video) && std::filesystem::exists(clip.thumbnail) &&
               std::filesystem::exists(clip.frameFolder / "1.JPG");
    }
    bool LocalFilesGone(const library::ClipFiles& clip) const {
        return !std::filesystem::exists(clip.video) && !std::filesystem::exists(clip.thumbnail) &&
               !std::filesystem::exists(clip.frameFolder);
    }
    std::vector<std::u16string> BoxTexts() const {
        std::vector<std::u16string> texts;
        for (const auto& box : m_workerBoxes.Boxes()) texts.push_back(box.text);
        for (const auto& box : m_boxes.Boxes()) texts.push_back(box.text);
        return texts;
    }

    std::string m_host = LoopbackAddressForCurrentTest();
    std::unique_ptr<StandInService> m_service;
    std::string m_output;
};
