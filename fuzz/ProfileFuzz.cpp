// Any bytes as a profile file: reading, replacing a key and decoding struct entries must
// neither crash nor change more than the one line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/profile/ProfileEncoding.h"
#include "platform/profile/ProfileText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    profile::ProfileDocument document(text);
    if (document.Text() != text) __builtin_trap();

    const auto value = profile::ProfileValues(document).Find("Publish", "SavePath");
    std::uint8_t block[1024];
    if (value) profile::DecodeStruct(*value, block);
    profile::DecodeStruct(text, std::span(block, 4));
    profile::ParseProfileInt(text);

    document.Set("Publish", "SavePath", "/drive/kestroTemp/kestro.mp4");
    if (profile::ProfileValues(document).Find("Publish", "SavePath") != "/drive/kestroTemp/kestro.mp4") __builtin_trap();

    // The same bytes as a whole file, which may be UTF-16: what is written back reads the same.
    const profile::DecodedFile decoded = profile::DecodeFile(text);
    const std::string encoded = profile::EncodeFile(decoded.utf8, decoded.encoding);
    const profile::DecodedFile again = profile::DecodeFile(encoded);
    if (again.encoding != decoded.encoding || again.utf8 != decoded.utf8) __builtin_trap();
    return 0;
}
