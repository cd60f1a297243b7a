#pragma once
#include <memory>

#include "platform/ports/Desktop.h"

// The class of the main window as the platform's program registers it.
extern const char16_t kRelayMainWindowClass[];
// This platform's desktop for a program without an event loop of its own; nothing when it
// cannot be opened.
std::unique_ptr<ports::Desktop> OpenRelayDesktop();
