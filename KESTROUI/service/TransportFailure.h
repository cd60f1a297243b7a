#pragma once
#include <string>
#include <string_view>

#include "platform/ports/HttpExchange.h"

// How a transport failure of the HTTP exchange reads in the program's language: Windows
// shows the user its own text, not the network library's English.

// The program's text for a kind of failure.
std::u16string_view TransportFailureText(ports::HttpFailureKind kind);

// The kind's text followed by the system's detail in brackets, e.g.
// "无法连接到服务器。（Failed to connect to 127.0.0.2 port 8080）".
std::u16string TransportFailureMessage(const ports::HttpTransportError& error);
