#pragma once
#include <sys/types.h>

#include <filesystem>

// A window of class "PeerClass", titled "Peer", in a child process, served by a plain loop.
// Its messages: 1 answers wParam + lParam; 2 ends the process without answering; 3 sends
// message 10 to the window titled "Tester" and answers that result + 1.
pid_t StartDesktopPeer(const std::filesystem::path& runtimeFolder);
// Kills and reaps it.
void StopDesktopPeer(pid_t peer);
