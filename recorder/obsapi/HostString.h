#pragma once
#include <cstddef>

// The host's owned wide text, kept in the host's allocator. Never null: an empty String holds
// an empty text.
class String {
public:
    String();
    String(const wchar_t* text);  // NOLINT: built from literals as freely as a plain text
    String(const String& other);
    String& operator=(const String& other);
    ~String();

    String& operator<<(const wchar_t* text);  // appends
    String operator+(const wchar_t* text) const;

    const wchar_t* Array() const { return m_text; }
    std::size_t Length() const { return m_length; }
    wchar_t operator[](std::size_t index) const { return m_text[index]; }

private:
    void Assign(const wchar_t* text, std::size_t length);

    wchar_t* m_text = nullptr;
    std::size_t m_length = 0;
};
