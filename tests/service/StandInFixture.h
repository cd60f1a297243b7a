#pragma once
#include <memory>
#include <string>
#include <vector>

#include "KESTROUI/service/Login.h"
#include "KESTROUI/service/Md5.h"
#include "KESTROUI/service/VersionCheck.h"
#include "ServiceTestFixture.h"
#include "tests/support/Loopback.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/StandInService.h"

class RecordingAccountLabel : public ports::AccountLabel {
public:
    void ShowAccount(const std::u16string& text) override { shown.push_back(text); }
    std::vector<std::u16string> shown;
};

// The program's real service client against the stand-in service on this test's own
// loopback address.
class StandInFixture : public ServiceTestFixture {
protected:
    StandInFixture() { SetConfiguration(u"Service", u"Host", m_host); }

    // The old service has to end first: both use m_host, and a second one on that address throws.
    void StartService(const std::vector<std::string>& options = {}) {
        m_service.reset();
        m_service = std::make_unique<StandInService>(m_host, m_installation.ConfigurationFile(), Users(), options);
    }
    static std::vector<StandInService::User> Users() {
        return {
            {"player", UpperMd5("vomicam"), "召唤师"},
            {"名字&=x", UpperMd5("\xC3\xDC\xC2\xEB"), "nick"},  // password "密码" in code page 936
            {"long", UpperMd5("pw"), std::string(511, 'n')},
        };
    }
    LoginResult LogInAs(const std::u16string& name, const std::u16string& password, bool remember = true,
                        bool autoLogin = true) {
        return LogIn(m_client, m_state, m_box, LoginInput{name, password, remember, autoLogin});
    }
    bool StateFilesExist() const {
        return std::filesystem::exists(m_installation.MainStateFile()) ||
               std::filesystem::exists(m_installation.AccountStateFile());
    }

    std::string m_host = LoopbackAddressForCurrentTest();
    LocalHttpExchange m_exchange{m_configuration};
    ServiceClient m_client{m_configuration, m_codePages, m_forms, m_exchange};
    LoginState m_state{m_settings, m_forms};
    // Hides the secret box of the same name in ServiceTestFixture, with which m_forms was built.
    ScriptedMessageBox m_box;
    RecordingAccountLabel m_label;
    // Declared last, so it is destroyed before the members above and the base's installation.
    std::unique_ptr<StandInService> m_service;
};
