/*
 * Checks the signature and the form body that a request produces for each of its four kinds. The
 * signing text joins names and values without separators, in alphabetical order of the names, with
 * the secret at both ends. The body has its own order and carries the signature in the middle.
 * MakeSignature has to run before MakeBody, because the body contains the signature made last.
 * Token and versions come from the settings, the rest from the setters.
 */
#include "KESTROUI/service/ServiceRequest.h"

#include <regex>

#ifndef _WIN32
#include <openssl/evp.h>
#endif

#include "KESTROUI/service/Md5.h"
#include "KESTROUI/settings/SettingsFiles.h"
#include "ServiceTestFixture.h"

namespace {

// An MD5 that is not ours where one is at hand (OpenSSL), so a fault in ours cannot hide in both
// sides. The Windows build has none; there ours is held to RFC 1321's vectors by its own test.
std::string ReferenceSignature(const std::string& signingText) {
#ifdef _WIN32
    return UpperMd5(signingText);
#else
    // The buffer has room for the longest digest OpenSSL knows, and EVP_Digest reports the real
    // length, which is 16 for MD5.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(signingText.data(), signingText.size(), digest, &length, EVP_md5(), nullptr);
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // The high half comes first, so the byte 0x9B becomes "9B". The digits are upper case to
        // match what the request produces.
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 0xF];
    }
    return hex;
#endif
}

class ServiceRequestTest : public ServiceTestFixture {
protected:
    CServiceRequest NewRequest() {
        CServiceRequest request(m_codePages, m_forms, m_configuration);
        request.SetAppKey(u"10023");
        request.SetPlatform(u"pc");
        // This is the value sent as v, 1.0.0 in these tests. The version check also sends a second
        // one, 1.0.1, under the name version.
        request.SetV(InterfaceVersion());
        return request;
    }

    // Signs and builds the body, and checks both against the texts written by hand.
    void ExpectRequest(CServiceRequest& request, int kind, const std::string& signingText,
                       const std::string& bodyBeforeSignature, const std::string& bodyAfterSignature) {
        const auto signature = request.MakeSignature(kind);
        // A failed assertion leaves only this helper and not the test that called it, but it does
        // keep the empty value from being read.
        ASSERT_TRUE(signature);
        EXPECT_EQ(*signature, ReferenceSignature(signingText)) << signingText;
        EXPECT_TRUE(std::regex_match(*signature, std::regex("[0-9A-F]{32}")));
        const auto body = request.MakeBody(kind);
        ASSERT_TRUE(body);
        EXPECT_EQ(*body, bodyBeforeSignature + *signature + bodyAfterSignature);
    }

    const std::string S = kSecret;
    const std::string I = kImei;
};

TEST_F(ServiceRequestTest, UserLoginSignsAndJoinsInTheFixedOrder) {
    // The name contains & and = to show that neither text escapes it. In the body, imei comes
    // after the signature, although it is second in the signing text.
    auto request = NewRequest();
    request.SetLoginName(u"player&x=1");
    request.SetPassword(UpperMd5("vomicam"));
    ExpectRequest(request, kUserLogin,
                  S + "appKey10023imei" + I +
                      "loginNameplayer&x=1password99622705E17A5A1AA4E12BBC0F8FD720platformpcv1.0.0" + S,
                  "appKey=10023&loginName=player&x=1&password=99622705E17A5A1AA4E12BBC0F8FD720&platform=pc"
                  "&v=1.0.0&signature=",
                  "&imei=" + I);
}

TEST_F(ServiceRequestTest, LoginNamesTravelInTheCodePageWithQuestionMarksForTheRest) {
    auto request = NewRequest();
    // The first character becomes the two bytes EA C7, and the emoji becomes one question mark
    // although it takes two UTF-16 units. The expected literals are split after \xC7 because the
    // following letter a would otherwise be read as another hex digit.
    request.SetLoginName(u"昵a\U0001F600b");
    request.SetPassword("P");
    ExpectRequest(request, kUserLogin,
                  S + "appKey10023imei" + I + "loginName\xEA\xC7" "a?bpasswordPplatformpcv1.0.0" + S,
                  "appKey=10023&loginName=\xEA\xC7" "a?b&password=P&platform=pc&v=1.0.0&signature=",
                  "&imei=" + I);
}

TEST_F(ServiceRequestTest, ClipRegistrationSignsTheBase64FormsWithTheirTerminatingZero) {
    m_forms.StoreProtected(settings::kAccessToken, u"tok-1");
    auto request = NewRequest();
    // The terminating zero is encoded along with the text: "abc" becomes four bytes and YWJjAA==,
    // and "xy" becomes three bytes and eHkA. The same encoded forms are signed and sent, with
    // their equals signs unescaped.
    request.SetKestroUrl(u"abc");
    request.SetThumbUrl(u"xy");
    ExpectRequest(request, kClipRegistration,
                  S + "appKey10023imei" + I + "kestroUrlYWJjAA==pcAccessTokentok-1platformpcthumbUrleHkAv1.0.0" + S,
                  "appKey=10023&platform=pc&v=1.0.0&signature=",
                  "&imei=" + I + "&kestroUrl=YWJjAA==&thumbUrl=eHkA&pcAccessToken=tok-1");
}

TEST_F(ServiceRequestTest, AutoLoginWithoutStoredTokenSendsAnEmptyOne) {
    auto request = NewRequest();
    // The name pcAccessToken stays in both texts even when its value is empty.
    ExpectRequest(request, kAutoLogin, S + "appKey10023imei" + I + "pcAccessTokenplatformpcv1.0.0" + S,
                  "appKey=10023&platform=pc&v=1.0.0&signature=", "&imei=" + I + "&pcAccessToken=");
}

TEST_F(ServiceRequestTest, AutoLoginSendsTheStoredTokenAsUtf8) {
    // The token travels as UTF-8, so the letter ö becomes C3 B6, unlike login names, which use the
    // code page.
    m_forms.StoreProtected(settings::kAccessToken, u"t\u00F6k");
    auto request = NewRequest();
    ExpectRequest(request, kAutoLogin, S + "appKey10023imei" + I + "pcAccessTokent\xC3\xB6kplatformpcv1.0.0" + S,
                  "appKey=10023&platform=pc&v=1.0.0&signature=", "&imei=" + I + "&pcAccessToken=t\xC3\xB6k");
}

TEST_F(ServiceRequestTest, VersionCheckSendsBothVersions) {
    m_forms.StoreProtected(settings::kAccessToken, u"tok-1");
    auto request = NewRequest();
    // In the signing text v stands before version, so the two run together as
    // "v1.0.0version1.0.1".
    ExpectRequest(request, kVersionCheck,
                  S + "appKey10023imei" + I + "pcAccessTokentok-1platformpcv1.0.0version1.0.1" + S,
                  "appKey=10023&platform=pc&v=1.0.0&version=1.0.1&signature=",
                  "&imei=" + I + "&pcAccessToken=tok-1");
}

TEST_F(ServiceRequestTest, TheTokenIsReadAgainForEveryRequest) {
    auto request = NewRequest();
    // This first signature is made without a token. The second call on the same object must pick
    // up the one stored in between, in the signature as well as in the body.
    request.MakeSignature(kAutoLogin);
    m_forms.StoreProtected(settings::kAccessToken, u"new");
    request.MakeSignature(kAutoLogin);
    EXPECT_EQ(*request.MakeBody(kAutoLogin), "appKey=10023&platform=pc&v=1.0.0&signature=" +
                                                 ReferenceSignature(S + "appKey10023imei" + I +
                                                                    "pcAccessTokennewplatformpcv1.0.0" + S) +
                                                 "&imei=" + I + "&pcAccessToken=new");
}

TEST_F(ServiceRequestTest, KindsOutsideOneToFourGiveNothingAndChangeNothing) {
    auto request = NewRequest();
    // The valid signature is made first so that the end of the test can show that it outlived the
    // refused kinds.
    const auto signature = request.MakeSignature(kAutoLogin);
    for (int kind : {0, 5, -1}) {
        EXPECT_FALSE(request.MakeSignature(kind)) << kind;
        EXPECT_FALSE(request.MakeBody(kind)) << kind;
    }
    // The signature is searched with its name and both separators, so a partial match cannot pass.
    EXPECT_NE(request.MakeBody(kAutoLogin)->find("&signature=" + *signature + "&"), std::string::npos);
}

}  // namespace
