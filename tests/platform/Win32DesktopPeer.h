#pragma once
#include <cstdint>

// What the desktop peer answers (from WM_USER on, where the handlers of the Windows desktop
// receive messages).
inline constexpr char16_t kPeerClass[] = u"PeerClass";
inline constexpr std::uint32_t kAdd = 0x500;         // answers wParam + lParam
inline constexpr std::uint32_t kDie = 0x501;         // ends the process at once, unanswered
inline constexpr std::uint32_t kHang = 0x502;        // answers after 5 s
inline constexpr std::uint32_t kCallTester = 0x503;  // sends kFromPeer to the tester, answers its answer + 1
inline constexpr std::uint32_t kFromPeer = 0x504;
inline constexpr std::uint32_t kQuit = 0x505;  // ends the peer's loop
