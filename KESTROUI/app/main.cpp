#include "CKESTROUIApp.h"
#include "KESTROUI/settings/SettingsFiles.h"

int main(int argc, char** argv) {
    app::platform::Application application(argc, argv);
    // Before anything is read or started: the recorder and ffmpeg inherit the current folder,
    // and a relative save folder is read against it.
    if (!app::platform::RunsInItsInstallationFolder()) {
        app::platform::MessageBox box;
        ports::MessageBox& messageBox = box;
        messageBox.Show(u"Vomicam只能在它的安装文件夹中启动：\n" + settings::TextOf(app::platform::ExecutableFolder()) +
                        u"\n请使用开始菜单或桌面上的快捷方式启动。");
        return 1;
    }
    CompositionRoot root(app::platform::ExecutableFolder());
    CKESTROUIApp theApp(root);
    theApp.InitInstance();
    return 0;
}
