#include <QApplication>

#include "CKESTROUIApp.h"
#include "KESTROUI/settings/SettingsFiles.h"
#include "platform/linux/InstallationFolder.h"
#include "platform/ui/QtMessageBox.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Before anything is read or started: the recorder and ffmpeg inherit the current folder,
    // and a relative save folder is read against it.
    if (!platform_linux::RunsInItsInstallationFolder()) {
        ui::QtMessageBox box;
        ports::MessageBox& messageBox = box;
        messageBox.Show(u"Vomicam只能在它的安装文件夹中启动：\n" + settings::TextOf(platform_linux::ExecutableFolder()) +
                        u"\n请使用开始菜单或桌面上的快捷方式启动。");
        return 1;
    }
    CompositionRoot root(platform_linux::ExecutableFolder());
    CKESTROUIApp theApp(root);
    theApp.InitInstance();
    return 0;
}
