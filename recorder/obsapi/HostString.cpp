/*
 * Implements an owning wide string whose buffer comes from Allocate and goes back through Free, so
 * a String left behind shows up in LiveAllocations. Each buffer has length + 1 characters, with
 * the terminator last.
 */
#include "recorder/obsapi/HostString.h"

#include <cwchar>

#include "recorder/obsapi/HostMemory.h"

String::String() { Assign(L"", 0); }

String::String(const wchar_t* text) { Assign(text ? text : L"", text ? std::wcslen(text) : 0); }

String::String(const String& other) { Assign(other.m_text, other.m_length); }

String& String::operator=(const String& other) {
    if (this != &other) {
        // The old buffer is freed only after the copy succeeds, so a throwing Allocate leaves this
        // string unchanged.
        wchar_t* old = m_text;
        Assign(other.m_text, other.m_length);
        Free(old);
    }
    return *this;
}

String::~String() { Free(m_text); }

String& String::operator<<(const wchar_t* text) {
    if (!text || !*text) return *this;
    const std::size_t added = std::wcslen(text);
    auto* joined = static_cast<wchar_t*>(Allocate((m_length + added + 1) * sizeof(wchar_t)));
    std::wmemcpy(joined, m_text, m_length);
    std::wmemcpy(joined + m_length, text, added + 1);
    // Freed after both copies, since text may point into this very buffer.
    Free(m_text);
    m_text = joined;
    m_length += added;
    return *this;
}

String String::operator+(const wchar_t* text) const {
    String joined(*this);
    joined << text;
    return joined;
}

// Overwrites m_text without freeing it; a caller that already owns a buffer must save it first.
void String::Assign(const wchar_t* text, std::size_t length) {
    m_text = static_cast<wchar_t*>(Allocate((length + 1) * sizeof(wchar_t)));
    std::wmemcpy(m_text, text, length);
    m_text[length] = L'\0';
    m_length = length;
}
