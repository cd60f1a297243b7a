#pragma once
#include "protocol/KeyNames.h"

// The start and stop hotkeys in the recorder profile.
namespace settings {

int ReadStartHotkey();
int ReadStopHotkey();
void WriteStartHotkey(int code);

}  // namespace settings
