// The help file is compiled from our own sources, and compiling them again, later, gives the
// very same bytes; every entry of its contents opens a page of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "tests/support/RealProcesses.h"
#include "tests/support/TempInstallation.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as empty, so the
// caller's comparison fails instead of throwing.
std::string Content(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(HelpFile, IsACompiledHelpFileThatTheSameSourcesGiveAgainByteForByte) {
    TempInstallation workspace;
    const fs::path sources = SourceDir() / "KESTROUI/res/help";
    for (const auto& entry : fs::directory_iterator(sources))
        if (entry.path().extension() != ".hhc" && entry.path().extension() != ".cpp")
            fs::copy_file(entry.path(), entry.path().filename());
    // The contents are kept in UTF-8 but compiled from a GBK copy, which is why the copy loop
    // above passes over the .hhc file.
    ASSERT_EQ(RunAndWait({"iconv", "-f", "UTF-8", "-t", "GBK", (sources / "toc.hhc").string(), "-o", "toc.hhc"}), 0);
    ASSERT_EQ(RunAndWait({VOMICAM_CHMCMD, "--no-html-scan", "help.hhp"}), 0);
    // The comparison below is with the file as this step leaves it, so it has to run before
    // help.chm is read.
    ASSERT_EQ(RunAndWait({VOMICAM_CHMSTAMP, "help.chm"}), 0);

    const std::string built = Content(BuildDir() / "KESTROUI/res/help/help.chm");
    EXPECT_EQ(built.substr(0, 4), "ITSF");
    EXPECT_GT(built.size(), 4096u);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both binary files.
    EXPECT_TRUE(Content("help.chm") == built) << "a help file compiled now differs from the build's";

    std::ofstream("not-a-help-file.chm") << "plain text";
    // A file of another kind must be refused with status 1 and keep its content.
    EXPECT_EQ(RunAndWait({VOMICAM_CHMSTAMP, "not-a-help-file.chm"}), 1);
    EXPECT_EQ(Content("not-a-help-file.chm"), "plain text");
}

TEST(HelpFile, EveryEntryOfTheContentsIsAPageOfItsOwnInTheFile) {
    const fs::path sources = SourceDir() / "KESTROUI/res/help";
    const std::string contents = Content(sources / "toc.hhc");
    const std::string project = Content(sources / "help.hhp");
    const std::string built = Content(BuildDir() / "KESTROUI/res/help/help.chm");
    const std::regex local(R"re(<param name="Local" value="([^"]*)">)re");
    std::set<std::string> pages;
    for (auto it = std::sregex_iterator(contents.begin(), contents.end(), local); it != std::sregex_iterator(); ++it) {
        const std::string page = (*it)[1];
        SCOPED_TRACE(page);
        // A viewer already showing a page does not scroll to another anchor of it.
        EXPECT_EQ(page.find('#'), std::string::npos);
        // insert reports false in second when the page is already in the set.
        EXPECT_TRUE(pages.insert(page).second) << "two entries open the same page";
        EXPECT_TRUE(fs::is_regular_file(sources / page));
        // The newlines on both sides ask for a whole line, so "a.htm" is not found inside
        // "data.htm".
        EXPECT_NE(project.find("\n" + page + "\n"), std::string::npos) << "not among the help project's files";
        // A compiled help file lists its pages by name, uncompressed and with a leading slash, so
        // a plain search of the bytes finds them.
        EXPECT_NE(built.find("/" + page), std::string::npos) << "not in the compiled help file";
    }
    // The count also catches a pattern that matched nothing, in which case the loop would have
    // checked nothing.
    EXPECT_EQ(pages.size(), 7u);
}

}  // namespace
