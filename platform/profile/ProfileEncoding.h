#pragma once
#include <string>
#include <string_view>

// The encodings a profile file may be in. The text side works on UTF-8; a file with a UTF-16
// byte-order mark is read through UTF-8 and written back in its own encoding and byte order.
namespace profile {

enum class FileEncoding { Utf8, Utf16LittleEndian, Utf16BigEndian };

struct DecodedFile {
    FileEncoding encoding = FileEncoding::Utf8;
    std::string utf8;  // without a UTF-16 mark; a UTF-8 one stays, the text side keeps it
};

DecodedFile DecodeFile(std::string bytes);
std::string EncodeFile(std::string_view utf8, FileEncoding encoding);

}  // namespace profile
