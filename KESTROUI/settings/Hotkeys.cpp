/*
 * Converts hotkeys between their profile text and integer codes; protocol's parser and formatter
 * define the text form.
 */
#include "Hotkeys.h"

#include "SettingsFiles.h"

namespace settings {

int ReadStartHotkey() { return protocol::ParseHotkeyValue(Read(kStartStreamHotkey)); }
int ReadStopHotkey() { return protocol::ParseHotkeyValue(Read(kStopStreamHotkey)); }
void WriteStartHotkey(int code) { Write(kStartStreamHotkey, protocol::FormatHotkeyValue(code)); }

}  // namespace settings
