#pragma once
#include <map>
#include <string>

#include "recorder/obsapi/WinTypes.h"

// A plug-in's string table: keys and texts loaded from string files.
//
// String file format (UTF-8, an optional byte-order mark, LF or CRLF line ends): one
// "Key=Text" a line; blanks around key and text are dropped; empty lines and lines starting
// with '#' are ignored, and so is a line without '='.
class LocaleStringLookup {
public:
    // Adds the file's keys. With keepExisting false a key already in the table takes the
    // file's text (so a language file loaded after the English one wins); with true it keeps
    // its text. False when the file cannot be opened.
    bool LoadStringFile(const wchar_t* path, bool keepExisting);

    // The text for the key, owned by the table and valid while it lives. A key the table does
    // not hold gives the key itself.
    const wchar_t* LookupString(const wchar_t* key);

    // For the host, untraced: the key's text, or null when the table does not hold it.
    const std::wstring* Find(const std::wstring& key) const;

private:
    std::map<std::wstring, std::wstring> m_texts;
    std::map<std::wstring, std::wstring> m_missing;
};

// Replaces the window's caption and its controls' texts that are keys of the table by their
// texts; other texts stay. A null table leaves the window as it is.
void LocalizeWindow(HWND window, LocaleStringLookup* table);
