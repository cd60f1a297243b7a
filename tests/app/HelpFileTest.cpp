// The help file is compiled from our own sources, and compiling them again, later, gives the
// very same bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/support/RealProcesses.h"
#include "tests/support/TempInstallation.h"

namespace fs = std::filesystem;

namespace {

std::string Content(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(HelpFile, IsACompiledHelpFileThatTheSameSourcesGiveAgainByteForByte) {
    TempInstallation workspace;
    const fs::path sources = SourceDir() / "KESTROUI/res/help";
    for (const char* name : {"help.hhp", "index.html", "style.css"}) fs::copy_file(sources / name, name);
    ASSERT_EQ(RunAndWait({"iconv", "-f", "UTF-8", "-t", "GBK", (sources / "toc.hhc").string(), "-o", "toc.hhc"}), 0);
    ASSERT_EQ(RunAndWait({VOMICAM_CHMCMD, "--no-html-scan", "help.hhp"}), 0);
    ASSERT_EQ(RunAndWait({VOMICAM_CHMSTAMP, "help.chm"}), 0);

    const std::string built = Content(BuildDir() / "KESTROUI/res/help/help.chm");
    EXPECT_EQ(built.substr(0, 4), "ITSF");
    EXPECT_GT(built.size(), 4096u);
    EXPECT_TRUE(Content("help.chm") == built) << "a help file compiled now differs from the build's";

    std::ofstream("not-a-help-file.chm") << "plain text";
    EXPECT_EQ(RunAndWait({VOMICAM_CHMSTAMP, "not-a-help-file.chm"}), 1);
    EXPECT_EQ(Content("not-a-help-file.chm"), "plain text");
}

}  // namespace
