/*
 * Checks how settings are read from an INI file: the shipped one, a missing one, one rewritten
 * between two reads, and one with good and bad scramble tables. The getters go to the file when
 * called, so a test can build the object first and write the file afterwards. Missing numbers fall
 * back to defaults, a missing secret to empty text and an unusable table to no value.
 */
#include "platform/profile/Configuration.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TempInstallation.h"

namespace {

TEST(Configuration, ShippedFileHoldsEveryValue) {
    TempInstallation installation;
    const Configuration configuration(installation.ConfigurationFile());
    EXPECT_EQ(configuration.ServiceHost(), "127.0.0.1");
    // The keys are checked by length only, so their values are not repeated here.
    EXPECT_EQ(configuration.AppKey().size(), 5u);
    EXPECT_EQ(configuration.Imei().size(), 36u);
    EXPECT_EQ(configuration.Secret().size(), 30u);
    EXPECT_EQ(configuration.StorageAccessKeyId().size(), 16u);
    EXPECT_EQ(configuration.StorageAccessKeySecret().size(), 30u);
    EXPECT_FALSE(configuration.SiteHost().empty());
    EXPECT_FALSE(configuration.StorageEndpoint().empty());
    EXPECT_EQ(configuration.CodePage(), 936);
    EXPECT_TRUE(configuration.SystemDrive().empty());
    EXPECT_TRUE(configuration.ScrambleTable().has_value());
    EXPECT_EQ(configuration.HttpConnectTimeoutMs(), 60000);
    EXPECT_EQ(configuration.HttpIdleTimeoutMs(), 30000);
    EXPECT_EQ(configuration.ExtractionMaxRunning(), 0);
}

TEST(Configuration, MissingFileGivesTheDefaults) {
    TempInstallation installation;
    // A path with no file behind it is accepted; the defaults show only when a value is asked for.
    const Configuration configuration(installation.Root() / "absent.ini");
    EXPECT_EQ(configuration.CodePage(), 936);
    EXPECT_EQ(configuration.HttpConnectTimeoutMs(), 60000);
    EXPECT_EQ(configuration.HttpIdleTimeoutMs(), 30000);
    EXPECT_EQ(configuration.StorageConnectTimeoutMs(), 60000);
    EXPECT_EQ(configuration.StorageIdleTimeoutMs(), 30000);
    EXPECT_EQ(configuration.ExtractionMaxRunning(), 0);
    EXPECT_FALSE(configuration.ScrambleTable().has_value());
    EXPECT_EQ(configuration.Secret(), "");
}

TEST(Configuration, ValuesAreReadWholeAtTheMomentOfUse) {
    TempInstallation installation;
    const auto file = installation.Root() / "c.ini";
    const Configuration configuration(file);
    // 300 characters would not fit a 256-character buffer, so a value cut short would be noticed.
    const std::string longHost(300, 'h');
    std::ofstream(file) << "[Service]\nHost=" << longHost << "\n[Extraction]\nMaxRunning=3\n";
    EXPECT_EQ(configuration.ServiceHost(), longHost);
    EXPECT_EQ(configuration.ExtractionMaxRunning(), 3);
    std::ofstream(file) << "[Service]\nHost=other\n";
    EXPECT_EQ(configuration.ServiceHost(), "other");
}

TEST(Configuration, ScrambleTableMustBeThirtyTwoHexValues) {
    TempInstallation installation;
    const auto file = installation.Root() / "c.ini";
    const Configuration configuration(file);
    std::string valid;
    // Even places hold 0001 and odd ones ab0F, so entry 0 must read 0x0001 and entry 31 0xAB0F,
    // with both letter cases accepted.
    for (int i = 0; i < 32; ++i) valid += (i ? "," : "") + std::string(i % 2 ? "ab0F" : "0001");
    // After the valid list come 33 values, then 31 (the last five characters are ",ab0F"), then a
    // last value with the non-hex digit G, then one of only three digits, then nothing at all.
    const struct {
        std::string value;
        bool ok;
    } cases[] = {
        {valid, true},
        {valid + ",0001", false},
        {valid.substr(0, valid.size() - 5), false},
        {valid.substr(0, valid.size() - 1) + "G", false},
        {valid.substr(0, valid.size() - 1), false},
        {"", false},
    };
    for (const auto& c : cases) {
        std::ofstream(file) << "[Platform]\nScrambleTable=" << c.value << "\n";
        const auto table = configuration.ScrambleTable();
        EXPECT_EQ(table.has_value(), c.ok) << c.value;
        if (table) {
            EXPECT_EQ((*table)[0], 0x0001);
            EXPECT_EQ((*table)[31], 0xAB0F);
        }
    }
}

}  // namespace
