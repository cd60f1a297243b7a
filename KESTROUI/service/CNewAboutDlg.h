#pragma once
#include <string>

#include "KESTROUI/service/VersionCheck.h"
#include "KESTROUI/ui/CSkinnedDialog.h"

// The About dialog: the program's version and, asked afresh before the dialog shows, the
// newest one. The update button opens the download address in the browser.
class CNewAboutDlg : public CSkinnedDialog {
public:
    static constexpr int IDC_UPDATE = 3;
    static constexpr int IDC_CURRENT_CAPTION = 1052;
    static constexpr int IDC_CURRENT_VERSION = 1024;
    static constexpr int IDC_NEWEST_CAPTION = 1053;
    static constexpr int IDC_NEWEST_VERSION = 1025;
    static constexpr int IDC_DESCRIPTION = 1069;
    static constexpr int IDC_TAGLINE = 1051;
    static constexpr int IDC_CLOSE = 1032;
    static constexpr int IDC_BACK = 1059;

    // client and launcher are the composition root's; boxes also shows the exchange's failures.
    CNewAboutDlg(ServiceClient& client, ports::ProcessLauncher& launcher, ports::MessageBox& boxes,
                 ports::TimerHost* timers = nullptr);

protected:
    bool OnInitDialog() override;

private:
    ServiceClient& m_client;
    ports::ProcessLauncher& m_launcher;
    ports::MessageBox& m_boxes;
    std::u16string m_downloadAddress;
};
