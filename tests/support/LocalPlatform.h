/*
 * Chooses at compile time, by _WIN32, which platform's classes stand behind one common set of
 * names, so that a test is written once and runs on either system. Most names are plain aliases;
 * where the platforms are set up differently, an inline function or a small derived class hides
 * the difference. Both branches define the same names, and a name added to one needs its
 * counterpart in the other, or the tests using it build on one platform only.
 */
#pragma once

// The ports of the platform the tests run on, for the cases that use the real machine.
#include <memory>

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
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/Win32ProcessLauncher.h"

using LocalFileSystem = platform_win32::Win32FileSystem;
using LocalFileReader = platform_win32::Win32FileReader;
using LocalSystemInfo = platform_win32::Win32SystemInfo;
using LocalLocalTime = platform_win32::Win32LocalTime;
using UserSecretBox = platform_win32::DpapiSecretBox;
using LocalCodePages = platform_win32::Win32CodePages;
using LocalHttpExchange = platform_win32::WinHttpExchange;
using LocalHashes = platform_win32::BcryptHashes;
// Inline, because several test sources of one program may include this header and would otherwise
// each define the function.
inline ports::ObjectStoreFactory LocalObjectStoreFactory(const Configuration& configuration) {
    return platform_win32::WinHttpObjectStoreFactory(configuration);
}
using LocalProcessLauncher = platform_win32::Win32ProcessLauncher;
// Returned as the port's type, so a test holds the desktop in the same way as on Linux, where it
// comes from a named Open.
inline std::unique_ptr<ports::Desktop> OpenLocalDesktop() { return std::make_unique<platform_win32::Win32Desktop>(); }
// The job runner, in the build folder.
inline constexpr const char* kJobRunnerInBuild = "platform/win32/vomicam-jobs.exe";
#else
#include "platform/linux/CurlHttpExchange.h"
#include "platform/linux/CurlObjectStore.h"
#include "platform/linux/IconvCodePages.h"
#include "platform/linux/LinuxFileReader.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxLocalTime.h"
#include "platform/linux/LinuxSystemInfo.h"
#include "platform/linux/SodiumSecretBox.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/LinuxProcessLauncher.h"
#include "platform/linux/UserFolders.h"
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
using LocalProcessLauncher = platform_linux::LinuxProcessLauncher;
// Here the desktop is opened on the user's runtime folder, which the test need not know about.
inline std::unique_ptr<ports::Desktop> OpenLocalDesktop() {
    return platform_linux::LinuxDesktop::Open(platform_linux::RuntimeFolder());
}
// A relative path, as in the Windows branch, but without the .exe ending.
inline constexpr const char* kJobRunnerInBuild = "platform/linux/vomicam-jobs";
// The box of the user's own key, as the program uses it.
class UserSecretBox : public platform_linux::SodiumSecretBox {
public:
    // Hands the key file to the base class, so that a test constructs the box without arguments;
    // UserKeyFile is asked again for each box.
    UserSecretBox() : SodiumSecretBox(UserKeyFile()) {}
};
#endif
