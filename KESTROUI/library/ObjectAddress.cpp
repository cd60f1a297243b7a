/*
 * Builds an object's public address, encoding the key alone; the bucket and host go in as given.
 */
#include "ObjectAddress.h"

namespace library {

std::string PercentEncodedKey(std::string_view key) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : key) {
        // Where char is signed, a byte from 0x80 up would be negative and index outside kHex.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                           byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/';
        if (plain) {
            out += c;
        } else {
            // A space, 0x20, becomes "%20", and the two UTF-8 bytes of "é" become "%C3%A9".
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

std::string ObjectAddress(std::string_view bucket, std::string_view endpointHost, std::string_view key) {
    std::string address = "http://";
    address += bucket;
    address += '.';
    address += endpointHost;
    address += '/';
    address += PercentEncodedKey(key);
    return address;
}

}  // namespace library
