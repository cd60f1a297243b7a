#pragma once

// The ports of the platform the tests run on, for the cases that use the real machine.
#ifdef _WIN32
#include "platform/win32/DpapiSecretBox.h"
#include "platform/win32/Hashes.h"
#include "platform/win32/Win32CodePages.h"
#include "platform/win32/Win32FileReader.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32LocalTime.h"
#include "platform/win32/Win32SystemInfo.h"
#include "platform/win32/WinHttpExchange.h"
#include "platform/win32/WinHttpObjectStore.h"

using LocalFileSystem = platform_win32::Win32FileSystem;
using LocalFileReader = platform_win32::Win32FileReader;
using LocalSystemInfo = platform_win32::Win32SystemInfo;
using LocalLocalTime = platform_win32::Win32LocalTime;
using UserSecretBox = platform_win32::DpapiSecretBox;
using LocalCodePages = platform_win32::Win32CodePages;
using LocalHttpExchange = platform_win32::WinHttpExchange;
using LocalHashes = platform_win32::BcryptHashes;
inline ports::ObjectStoreFactory LocalObjectStoreFactory(const Configuration& configuration) {
    return platform_win32::WinHttpObjectStoreFactory(configuration);
}
#else
#include "platform/linux/CurlHttpExchange.h"
#include "platform/linux/CurlObjectStore.h"
#include "platform/linux/IconvCodePages.h"
#include "platform/linux/LinuxFileReader.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxLocalTime.h"
#include "platform/linux/LinuxSystemInfo.h"
#include "platform/linux/SodiumSecretBox.h"
#include "tests/support/OpenSslHashes.h"

using LocalFileSystem = platform_linux::LinuxFileSystem;
using LocalFileReader = platform_linux::LinuxFileReader;
using LocalSystemInfo = platform_linux::LinuxSystemInfo;
using LocalLocalTime = platform_linux::LinuxLocalTime;
using LocalCodePages = platform_linux::IconvCodePages;
using LocalHttpExchange = platform_linux::CurlHttpExchange;
// The Linux program leaves signing to curl; its tests hash with OpenSSL (link OpenSSL::Crypto).
using LocalHashes = OpenSslHashes;
inline ports::ObjectStoreFactory LocalObjectStoreFactory(const Configuration& configuration) {
    return platform_linux::CurlObjectStoreFactory(configuration);
}
// The box of the user's own key, as the program uses it.
class UserSecretBox : public platform_linux::SodiumSecretBox {
public:
    UserSecretBox() : SodiumSecretBox(UserKeyFile()) {}
};
#endif
