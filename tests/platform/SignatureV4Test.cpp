#include "platform/s3/SignatureV4.h"

#include <gtest/gtest.h>

#include "platform/s3/S3Addressing.h"
#include "tests/support/LocalPlatform.h"

namespace {

constexpr const char* kEmptyHash = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
const s3::SigningKey kS3Example{"AKIAIOSFODNN7EXAMPLE", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY", "us-east-1", "s3"};

std::string HashOf(const std::string& text) {
    return s3::Hex(*LocalHashes().Sha256({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}));
}

// AWS's published examples: the test suite's "get-vanilla", and the S3 documentation's GET and
// PUT of an object (the PUT's key "test$file.text" encoded as the client encodes keys).
TEST(SignatureV4, SignsAwsPublishedExamples) {
    const struct {
        const char* name;
        s3::SigningRequest request;
        s3::SigningKey key;
        const char* amzDate;
        std::string authorization;
    } cases[] = {
        {"get-vanilla",
         {"GET", "/", "", {{"Host", "example.amazonaws.com"}, {"X-Amz-Date", "20150830T123600Z"}}, kEmptyHash},
         {"AKIDEXAMPLE", "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY", "us-east-1", "service"},
         "20150830T123600Z",
         "AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20150830/us-east-1/service/aws4_request, "
         "SignedHeaders=host;x-amz-date, "
         "Signature=5fa00fa31553b73ebf1942676e86291e8372ff2a2260956d9b8aae1d763fbf31"},
        {"S3 GET with a range",
         {"GET",
          "/test.txt",
          "",
          {{"Host", "examplebucket.s3.amazonaws.com"},
           {"Range", "bytes=0-9"},
           {"x-amz-content-sha256", kEmptyHash},
           {"x-amz-date", "20130524T000000Z"}},
          kEmptyHash},
         kS3Example,
         "20130524T000000Z",
         "AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request, "
         "SignedHeaders=host;range;x-amz-content-sha256;x-amz-date, "
         "Signature=f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41"},
        {"S3 PUT",
         {"PUT",
          "/" + s3::EncodeKey("test$file.text"),
          "",
          {{"Date", "Fri, 24 May 2013 00:00:00 GMT"},
           {"Host", "examplebucket.s3.amazonaws.com"},
           {"x-amz-content-sha256", HashOf("Welcome to Amazon S3.")},
           {"x-amz-date", "20130524T000000Z"},
           {"x-amz-storage-class", "REDUCED_REDUNDANCY"}},
          HashOf("Welcome to Amazon S3.")},
         kS3Example,
         "20130524T000000Z",
         "AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request, "
         "SignedHeaders=date;host;x-amz-content-sha256;x-amz-date;x-amz-storage-class, "
         "Signature=98ad721746da40c64f1a55b78f14c238d841ea1380cd77a1b5971af0ece108bd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s3::Authorization(c.request, c.key, c.amzDate, LocalHashes()), c.authorization) << c.name;
}

TEST(SignatureV4, DerivesTheSigningKeyOfAwsExample) {
    const s3::SigningKey key{"", "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY", "us-east-1", "iam"};
    const auto signingKey = s3::SigningKeyOf(key, "20120215", LocalHashes());
    ASSERT_TRUE(signingKey);
    EXPECT_EQ(s3::Hex(*signingKey), "f4780e2d9f65fa895f9c67b32ce1baf0b0d8a43505a000a1a9e090d414db404d");
}

TEST(SignatureV4, HeadersAreSignedByLowerCaseNameInOrderWithTheirBlanksFolded) {
    const s3::SigningKey key{"id", "secret", "region", "s3"};
    const s3::SigningRequest clean{
        "PUT", "/a", "", {{"host", "b.s3.localhost:4569"}, {"x-amz-date", "20261218T000000Z"}}, kEmptyHash};
    const s3::SigningRequest untidy{
        "PUT", "/a", "", {{"X-Amz-Date", "  20261218T000000Z "}, {"HOST", "b.s3.localhost:4569"}}, kEmptyHash};
    const s3::SigningRequest other{"PUT", "/b", "", clean.headers, kEmptyHash};
    const auto signature = s3::Authorization(clean, key, "20261218T000000Z", LocalHashes());
    ASSERT_TRUE(signature);
    EXPECT_EQ(s3::Authorization(untidy, key, "20261218T000000Z", LocalHashes()), signature);
    EXPECT_NE(s3::Authorization(other, key, "20261218T000000Z", LocalHashes()), signature);
    EXPECT_NE(signature->find("SignedHeaders=host;x-amz-date,"), std::string::npos);
}

TEST(SignatureV4, WritesTheMomentInUtc) {
    EXPECT_EQ(s3::AmzDate(0), "19700101T000000Z");
    EXPECT_EQ(s3::AmzDate(1369353600), "20130524T000000Z");
    EXPECT_EQ(s3::AmzDate(1440938160), "20150830T123600Z");
    EXPECT_EQ(s3::AmzDate(4102444799), "20991231T235959Z");
}

}  // namespace
