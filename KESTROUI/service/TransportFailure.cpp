/*
 * Turns a transport error into the Chinese text shown to the user, choosing the sentence by
 * failure kind and adding the error's own detail.
 */
#include "TransportFailure.h"

#include "platform/profile/Utf16.h"

std::u16string_view TransportFailureText(ports::HttpFailureKind kind) {
    switch (kind) {
    case ports::HttpFailureKind::CannotConnect: return u"无法连接到服务器。";
    case ports::HttpFailureKind::TimedOut: return u"连接服务器超时。";
    case ports::HttpFailureKind::NameNotFound: return u"无法解析服务器的名称或地址。";
    case ports::HttpFailureKind::ConnectionReset: return u"与服务器的连接已被重置。";
    case ports::HttpFailureKind::Other: break;
    }
    // Reached for Other and for a value that no case lists.
    return u"与服务器通信时出错。";
}

std::u16string TransportFailureMessage(const ports::HttpTransportError& error) {
    return std::u16string(TransportFailureText(error.Kind())) + u"（" + text::FromUtf8(error.what()) + u"）";
}
