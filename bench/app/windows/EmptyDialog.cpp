// The yardstick for the Windows program's start-up and memory: an empty dialog of the main
// window's size on the same dialog layer (plain Win32, the art compiled in), with the main
// window's background picture and a line of Chinese text, titled "empty dialog".
#include "platform/ui/Dialog.h"
#include "platform/ui/Win32MessageBox.h"

int main() {
    ui::Win32MessageBox boxes;
    ui::Dialog dialog({1, {243, 167}, ui::FrameKind::Popup, u"empty dialog",
                       {{1017, ui::ControlKind::Static, u"按1键开始录制，自动录制28秒", {58, 152, 172, 8}}}},
                      boxes);
    dialog.SetBackgroundPicture(168);
    return dialog.DoModal();
}
