#pragma once
#include "CSkinnedDialog.h"
#include "KESTROUI/settings/Installation.h"

class CRozBitmapButton;
namespace ui { class PictureSurface; }

// The guide slideshow: five pictures from the installation's VKS/DIRECT/, then the button that enters the
// program. Each page is drawn once, by timer 1, after a page change.
class CDirectDlg : public CSkinnedDialog {
public:
    static constexpr int IDC_PICTURE = 1060;
    static constexpr int IDC_PREVIOUS = 1059;
    static constexpr int IDC_NEXT = 1061;
    static constexpr int TIMER_SHOW_PAGE = 1;
    static constexpr int LAST_PICTURE = 5;

    CDirectDlg(settings::Installation installation, ports::MessageBox& boxes, ports::TimerHost* timers = nullptr);

    int Page() const { return m_page; }

protected:
    bool OnInitDialog() override;
    void OnTimer(int id) override;

private:
    void OnPrevious();
    void OnNext();
    // An arrow that would lead nowhere is not shown.
    void ShowArrows();

    settings::Installation m_installation;
    int m_page = 0;
    ui::PictureSurface* m_pictureArea = nullptr;
};
