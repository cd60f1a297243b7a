#include "RelayDesktop.h"

#include "platform/win32/Win32Desktop.h"

const char16_t kRelayMainWindowClass[] = u"#32770";

std::unique_ptr<ports::Desktop> OpenRelayDesktop() { return std::make_unique<platform_win32::Win32Desktop>(); }
