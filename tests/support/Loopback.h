#pragma once
#include <string>
#include <string_view>

// The loopback address a test gives the server it starts, so that tests running side by side
// never meet on the fixed port 8080: 127.x.y.z derived from the test's own name, never
// 127.0.0.1 (which the shipped configuration and the demo use).
std::string LoopbackAddressFor(std::string_view testName);
// The same for the test that is running now (GoogleTest's current test).
std::string LoopbackAddressForCurrentTest();
