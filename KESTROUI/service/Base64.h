#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// RFC 4648 Base64 with the standard alphabet and '=' padding; the text's size is its length.
std::string Base64Encode(const std::uint8_t* bytes, std::size_t count);
