/*
 * Covers the way from a posted form to the values read out of its reply. PostForm parses the
 * address, posts through the exchange and turns the outcome into a ServiceReply, which has a text
 * only for status 200 with a body that is not empty. FindReplyValue and ReplyHasCode then search
 * that text as plain bytes, without parsing JSON. A fake exchange records what was posted, so no
 * network is involved.
 */
#include <gtest/gtest.h>

#include "FakeHttpExchange.h"
#include "KESTROUI/service/ServiceExchange.h"
#include "tests/support/ScriptedMessageBox.h"

namespace {

// A reply as it looks after a successful post: sent, status 200 and a text.
ServiceReply Reply(std::string text) { return {true, 200, std::move(text)}; }

// The value starts right after the first match of the pattern. It ends at the end character, at
// the limit in bytes or at the end of the text, whichever comes first.
TEST(FindReplyValueTest, CutsByThePatternTheLimitAndTheEndCharacter) {
    // The limit counts from the start of the value: "1.2.3.4.5.6.7.8." is exactly 16 bytes, and
    // eight blanks use up a limit of 8 before the digit is reached. With a comma as end character,
    // a last member keeps its closing brace, giving "2}". Texts with a zero byte are built with an
    // explicit length, so that the bytes after it really are in the input.
    const struct {
        const char* name;
        std::string text;
        std::string pattern;
        std::size_t limit;
        char end;
        std::string expected;
    } cases[] = {
        {"plain", R"({"nickName":"ana","x":1})", "nickName\":\"", 1024, '"', "ana"},
        {"pattern without its opening quote matches inside a longer key", R"({"mynickName":"b"})",
         "nickName\":\"", 1024, '"', "b"},
        {"missing", R"({"errCode":"0"})", "\"vDesc\":\"", 1024, '"', ""},
        {"first occurrence wins, whatever object holds it", R"({"a":{"version":"1"},"version":"2"})",
         "\"version\":\"", 16, '"', "1"},
        {"escaped quote ends the value, its backslash stays", R"({"nickName":"a\"b"})", "nickName\":\"", 1024, '"',
         "a\\"},
        {"unicode escapes stay", R"({"vDesc":"\u4e2d"})", "\"vDesc\":\"", 1024, '"', "\\u4e2d"},
        {"version cut to 16 bytes", R"({"version":"1.2.3.4.5.6.7.8.9.10"})", "\"version\":\"", 16, '"',
         "1.2.3.4.5.6.7.8."},
        {"no end character within the limit", R"({"version":"1234567890123456"})", "\"version\":\"", 16, '"',
         "1234567890123456"},
        {"value runs to the end of the text", R"({"vDesc":"abc)", "\"vDesc\":\"", 1024, '"', "abc"},
        {"pattern at the very end", R"({"vDesc":")", "\"vDesc\":\"", 1024, '"', ""},
        {"needUpdate before a comma", R"({"needUpdate":2,"v":1})", "\"needUpdate\":", 8, ',', "2"},
        {"needUpdate as last member", R"({"needUpdate":2})", "\"needUpdate\":", 8, ',', "2}"},
        {"quoted needUpdate", R"({"needUpdate":"2","v":1})", "\"needUpdate\":", 8, ',', "\"2\""},
        {"needUpdate longer than 8 bytes", R"({"needUpdate":        2,)", "\"needUpdate\":", 8, ',', "        "},
        {"nested object is not a text", R"({"object":{"pcAccessToken":"t"}})", "\"object\":\"", 1024, '"', ""},
        {"the text ends at its first zero byte", std::string("{\"vDesc\":\"ab\0cd\"}", 17), "\"vDesc\":\"", 1024,
         '"', "ab"},
        {"a pattern after a zero byte is not found", std::string("{\0\"vDesc\":\"ab\"}", 15), "\"vDesc\":\"", 1024,
         '"', ""},
        {"garbage", "\xFF\xFE\x01nickName\":\"\xC3", "nickName\":\"", 1024, '"', "\xC3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindReplyValue(Reply(c.text), c.pattern, c.limit, c.end), c.expected) << c.name;
}

TEST(FindReplyValueTest, ValuesStopAtTheLimitInAHugeReply) {
    // There is no closing quote, so the limit alone has to stop the value.
    std::string text = "{\"vDesc\":\"" + std::string(2 * 1024 * 1024, 'x');
    EXPECT_EQ(FindReplyValue(Reply(text), "\"vDesc\":\"", 1024, '"'), std::string(1024, 'x'));
}

TEST(FindReplyValueTest, ReplyWithoutTextHasNoValuesAndNoCodes) {
    // A missing text is treated like one without a match, so callers can search a failed reply
    // without checking first.
    const ServiceReply empty{true, 500, std::nullopt};
    EXPECT_EQ(FindReplyValue(empty, "\"vDesc\":\"", 1024, '"'), "");
    EXPECT_FALSE(ReplyHasCode(empty, "0"));
}

TEST(ReplyHasCodeTest, NeedsTheWholeCodeBetweenQuotes) {
    // The code must follow the colon directly, in quotes: a blank in between or a bare number does
    // not match. Where the member stands does not matter, so a code in a nested object counts.
    const struct {
        const char* text;
        const char* code;
        bool expected;
    } cases[] = {
        {R"({"errCode":"0"})", "0", true},
        {R"({"errCode":"00"})", "0", false},
        {R"({"errCode":"2222"})", "222", false},
        {R"({"errCode": "0"})", "0", false},
        {R"({"errCode":0})", "0", false},
        {R"({"a":{"errCode":"1000"}})", "1000", true},
    };
    for (const auto& c : cases) EXPECT_EQ(ReplyHasCode(Reply(c.text), c.code), c.expected) << c.text;
}

class PostFormTest : public testing::Test {
protected:
    ServiceReply Post(std::string_view address) {
        // The form and the message are fixed here, so these tests vary the address and what the
        // fake answers.
        return PostForm(m_exchange, address, "a=1", m_box, kCannotConnectMessage);
    }
    FakeHttpExchange m_exchange;
    ScriptedMessageBox m_box;
};

TEST_F(PostFormTest, SendsTheFormToTheAddressWithTheOneHeader) {
    m_exchange.reply = {200, R"({"errCode":"0"})"};
    // The joined address is taken apart again by PostForm, and the fake receives host, port and
    // path separately.
    const ServiceReply reply = Post(ServiceAddress("127.4.0.9", kUserLoginPath));
    ASSERT_EQ(m_exchange.posted.size(), 1u);
    EXPECT_EQ(m_exchange.posted[0].host, "127.4.0.9");
    EXPECT_EQ(m_exchange.posted[0].port, 8080);
    EXPECT_EQ(m_exchange.posted[0].path, "/vomi/app/vmuser/pcUserLogin");
    EXPECT_EQ(m_exchange.posted[0].header, "Content-Type: application/x-www-form-urlencoded");
    EXPECT_EQ(m_exchange.posted[0].body, "a=1");
    EXPECT_TRUE(reply.sent);
    EXPECT_EQ(reply.status, 200u);
    EXPECT_EQ(reply.text, R"({"errCode":"0"})");
    EXPECT_TRUE(m_box.Boxes().empty());
}

TEST_F(PostFormTest, AStatusOtherThan200IsShownWithItsNumberAndGivesNoText) {
    for (int status : {404, 500, 302}) {
        ScriptedMessageBox box;
        // The body holds a success code on purpose. Since the text is dropped for these statuses,
        // ReplyHasCode cannot take such a reply for a success. A 302 is treated as an error like
        // the others.
        m_exchange.reply = {status, "{\"errCode\":\"0\"}"};
        const ServiceReply reply = PostForm(m_exchange, ServiceAddress("h", kAutoLoginPath), "", box, kPostFailedMessage);
        EXPECT_FALSE(reply.text);
        ASSERT_EQ(box.Boxes().size(), 1u);
        const std::string number = std::to_string(status);
        // The message passed in supplies the words before the number, so the same failure reads
        // differently for different callers.
        EXPECT_EQ(box.Boxes()[0].text, u"POST出错，错误码：" + std::u16string(number.begin(), number.end()));
        EXPECT_EQ(box.Boxes()[0].buttons, ports::MessageBoxButtons::Ok);
    }
}

TEST_F(PostFormTest, AnEmptyBodyGivesNoTextAndNoMessage) {
    m_exchange.reply = {200, ""};
    const ServiceReply reply = Post(ServiceAddress("h", kUserLoginPath));
    EXPECT_TRUE(reply.sent);
    // The text is absent here and not an empty string, while sent stays true because the exchange
    // did answer.
    EXPECT_FALSE(reply.text);
    EXPECT_TRUE(m_box.Boxes().empty());
}

TEST_F(PostFormTest, AnAddressThatDoesNotParseSendsAndShowsNothing) {
    // These hosts are empty, contain characters that a host name cannot have, or bring a port of
    // their own beside the one that ServiceAddress adds.
    for (const char* host : {"", "not a host", "a/b", "user@evil", "h:99999", "h:", "h?x", "h#x", "h\r\nX: 1"}) {
        const ServiceReply reply = Post(ServiceAddress(host, kUserLoginPath));
        EXPECT_FALSE(reply.sent) << host;
    }
    // An address must also have the plain http scheme and a path.
    EXPECT_FALSE(Post("https://h:8080/vomi").sent);
    EXPECT_FALSE(Post("http://h:8080").sent);
    // The fake records a post before it answers, so an empty list proves that the exchange was not
    // called.
    EXPECT_TRUE(m_exchange.posted.empty());
    EXPECT_TRUE(m_box.Boxes().empty());
}

TEST_F(PostFormTest, NamesAndAddressesParse) {
    for (const char* host : {"localhost", "127.0.0.2", "service.example-1.com"}) {
        ASSERT_TRUE(Post(ServiceAddress(host, kUserLoginPath)).sent) << host;
        // Calling back on an empty vector is undefined, so the test stops here if nothing was
        // recorded.
        ASSERT_FALSE(m_exchange.posted.empty());
        EXPECT_EQ(m_exchange.posted.back().host, host);
    }
}

TEST_F(PostFormTest, ATransportFailureTravelsAsItsOwnError) {
    m_exchange.transportError = "Connection refused";
    // PostForm lets the error through and shows nothing, which leaves the message to its caller.
    EXPECT_THROW(Post(ServiceAddress("h", kUserLoginPath)), ports::HttpTransportError);
    EXPECT_TRUE(m_box.Boxes().empty());
}

}  // namespace
