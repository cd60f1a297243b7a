#pragma once
#include <gtest/gtest.h>

#include <string>

#include "KESTROUI/settings/StoredForms.h"
#include "platform/profile/Configuration.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/profile/ProfileFiles.h"
#include "platform/profile/Utf16.h"
#include "tests/support/LocalPlatform.h"
#include "tests/support/TempInstallation.h"

// A fresh installation with the shipped operator's values, the real code pages and the real
// secret box, so that what is stored is what the program would store.
class ServiceTestFixture : public testing::Test {
protected:
    // The shipped configuration's values, which the golden texts are written against.
    static constexpr const char* kAppKey = "10023";
    static constexpr const char* kImei = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
    static constexpr const char* kSecret = "VomicamStandInSigningSecret-30";

    void SetConfiguration(const char16_t* section, const char16_t* key, const std::string& value) {
        profile::WritePrivateProfileStringW(section, key, text::FromUtf8(value), m_installation.ConfigurationFile());
    }

    TempInstallation m_installation{TempInstallation::CurrentFolder::Keep};
    ProfileFiles m_profiles;
    const settings::SettingsFiles m_settings{m_profiles, settings::Installation(m_installation.Root())};
    Configuration m_configuration{m_installation.ConfigurationFile()};
    LocalCodePages m_codePages{m_configuration};
    UserSecretBox m_box;
    StoredForms m_forms{m_settings, m_box, m_configuration};
};
