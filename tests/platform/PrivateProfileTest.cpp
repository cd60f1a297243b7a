/*
 * Exercises the INI reading and writing functions against real files in a temporary installation.
 * A typical test stores raw bytes with Put, makes one call, then compares the returned value, or
 * the whole file through Content, with what is expected. Both helpers work in binary, so line
 * ends, byte-order marks and stray bytes count as part of the result. Tables of cases share one
 * file, and rows that need a given starting state rewrite it first. Refused writes are checked
 * twice: the call must return false and the stored data must stay as it was.
 */
#include "platform/profile/PrivateProfile.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <array>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/support/TempInstallation.h"

namespace fs = std::filesystem;
using namespace profile;

namespace {

class PrivateProfileTest : public testing::Test {
protected:
    // The temporary stream truncates the file and closes at the end of the statement, so the next
    // call sees the full new content. Binary mode stops Windows from turning "\n" into "\r\n",
    // which would spoil the line-end cases.
    void Put(const std::string& content) {
        std::ofstream(m_file, std::ios::binary) << content;
    }
    // Gives the bytes undecoded. A file that cannot be opened yields an empty string, not an
    // error.
    std::string Content() const {
        std::ifstream in(m_file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The default is a text that no case stores, so getting it back proves the key was not found,
    // while an empty result means the key exists with an empty value.
    std::u16string Text(std::u16string_view section, std::u16string_view key, std::size_t units = kTextBufferUnits) {
        return GetPrivateProfileStringW(section, key, u"<default>", units, m_file);
    }

    TempInstallation m_installation;
    // Must stay declared after m_installation: members are initialised in declaration order and
    // this one calls Root().
    fs::path m_file = m_installation.Root() / "profiles/test.ini";
};

struct ReadCase {
    const char* name;
    // Raw file bytes, while the names and the expected value below are UTF-16, so each row also
    // covers the conversion.
    std::string content;
    std::u16string section;
    std::u16string key;
    std::u16string expected;
};

// Quotes are dropped only as a matching pair around the value: "x" and 'x' both lose theirs, but a
// value that opens with a double and closes with a single quote is returned whole. Bytes that are
// not valid UTF-8 each become U+FFFD, so FF FE 01 z reads as two replacement characters, then 01
// and z. With duplicate sections the search ends at the first one, even if the key stands only in
// the second.
TEST_F(PrivateProfileTest, ReadsTextAsTheSystemDid) {
    const std::vector<ReadCase> cases = {
        {"plain", "[Publish]\nSavePath=/a/b.mp4\n", u"Publish", u"SavePath", u"/a/b.mp4"},
        {"names ignore case", "[publish]\nSAVEPATH=x\n", u"PUBLISH", u"savepath", u"x"},
        {"blanks around key and value", "[S]\n  k  =  v w  \n", u"S", u"k", u"v w"},
        {"blanks around section", "  [ S ]  \nk=v\n", u"S", u"k", u"v"},
        {"double quotes dropped", "[S]\nk=\"quoted value\"\n", u"S", u"k", u"quoted value"},
        {"single quotes dropped", "[S]\nk='x'\n", u"S", u"k", u"x"},
        {"unmatched quote kept", "[S]\nk=\"x'\n", u"S", u"k", u"\"x'"},
        {"empty value", "[S]\nk=\n", u"S", u"k", u""},
        {"missing key gives default", "[S]\nother=1\n", u"S", u"k", u"<default>"},
        {"missing section gives default", "[T]\nk=1\n", u"S", u"k", u"<default>"},
        {"key of another section", "[T]\nk=1\n[S]\nj=2\n", u"S", u"k", u"<default>"},
        {"CRLF", "[S]\r\nk=v\r\n", u"S", u"k", u"v"},
        {"BOM", "\xEF\xBB\xBF[S]\nk=v\n", u"S", u"k", u"v"},
        {"no final newline", "[S]\nk=v", u"S", u"k", u"v"},
        {"first duplicate key wins", "[S]\nk=1\nk=2\n", u"S", u"k", u"1"},
        {"first duplicate section wins", "[S]\nk=1\n[S]\nk=2\n", u"S", u"k", u"1"},
        {"later duplicate section not read", "[S]\na=1\n[S]\nk=2\n", u"S", u"k", u"<default>"},
        {"keys before any section ignored", "k=0\n[S]\nk=1\n", u"S", u"k", u"1"},
        {"comment line is no key", "[S]\n;k=1\n", u"S", u";k", u"<default>"},
        {"UTF-8 value", "[S]\nk=昵称\n", u"S", u"k", u"昵称"},
        {"binary garbage", "[S]\nk=\xFF\xFE\x01z\n", u"S", u"k", u"\uFFFD\uFFFD\x01z"},
        {"value with equals sign", "[S]\nk=a=b\n", u"S", u"k", u"a=b"},
    };
    for (const auto& c : cases) {
        Put(c.content);
        // EXPECT lets the remaining rows run after a failure, and the name tells which row it was.
        EXPECT_EQ(Text(c.section, c.key), c.expected) << c.name;
    }
}

// A file in UTF-16 with its byte-order mark.
std::string Utf16File(std::u16string_view text, bool littleEndian) {
    // The mark is U+FEFF in the chosen byte order, which is how a reader tells the two forms
    // apart.
    std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
        // Splits one code unit into its bytes: '[' is 0x005B, so it is stored as 5B 00 in
        // little-endian and 00 5B in big-endian order.
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += littleEndian ? low : high;
        bytes += littleEndian ? high : low;
    }
    return bytes;
}

// Selects the checks for a row: a read compares the returned value, a write compares the whole
// file and reads the value back, and a refusal expects false and an unchanged file.
enum class Op { Read, Write, Refused };

// Blanks around the caller's names, lone CRs, NULs, UTF-16 files, duplicate sections and the
// default's trailing blanks: each once lost data or mixed two forms in one file.
TEST_F(PrivateProfileTest, NamesLineEndsEncodingsAndDuplicatesKeepOneConsistentFile) {
    using namespace std::string_literals;
    // Shared by a read and a write row. The write asks for "s" and "K", so it shows that names
    // match without regard to case and that encoding, mark, CRLF and the file's own spelling of
    // the names survive.
    const std::string sixteen = Utf16File(u"[S]\r\nk=昵称\r\n", true);
    const struct {
        const char* name;
        // Rows with a NUL inside need the s suffix on their literals; without it the string would
        // end at the first NUL and the row would test something else.
        std::string before;
        Op op;
        std::u16string section, key;
        std::u16string text;  // read: the value expected; write: the value written
        std::string after;    // write: the whole file afterwards
    } cases[] = {
        {"blanks around the caller's names read", "[S]\nk=1\n", Op::Read, u" S ", u"  k  ", u"1", ""},
        {"tabs around the caller's names read", "[S]\nk=1\n", Op::Read, u"\tS", u"k\t", u"1", ""},
        {"blanks around the caller's names replace", "[S]\nk=1\n", Op::Write, u" S ", u" k", u"2", "[S]\nk=2\n"},
        {"blanks around new names dropped", "", Op::Write, u" S ", u"  k  ", u"v", "[S]\nk=v\n"},
        {"the file's blanks kept", "[ S ]\n k =1\n", Op::Write, u"S", u"k", u"2", "[ S ]\nk=2\n"},

        {"lone CR ends a line", "[S]\rk=1\rj=2\r", Op::Read, u"S", u"k", u"1", ""},
        {"key after a lone CR found", "[S]\rk=1\rj=2\r", Op::Read, u"S", u"j", u"2", ""},
        {"mixed line ends", "[S]\r\nk=1\rj=2\nm=3", Op::Read, u"S", u"j", u"2", ""},
        {"CR file replaced in place", "[S]\rk=1\rj=2\r", Op::Write, u"S", u"k", u"3", "[S]\rk=3\rj=2\r"},
        {"CR file gets CR lines", "[S]\rk=1\r", Op::Write, u"S", u"j", u"2", "[S]\rk=1\rj=2\r"},
        {"CR file gets a CR section", "[S]\rk=1\r", Op::Write, u"T", u"k", u"v", "[S]\rk=1\r\r[T]\rk=v\r"},
        {"mixed file ends new lines as its first", "[S]\r\nk=1\rj=2\n", Op::Write, u"S", u"m", u"3",
         "[S]\r\nk=1\rj=2\nm=3\r\n"},

        {"NUL in a value refused", "[S]\nk=1\n", Op::Refused, u"S", u"k", u"a\0b"s, ""},
        {"NUL in a key refused", "[S]\nk=1\n", Op::Refused, u"S", u"k\0j"s, u"2", ""},
        {"NUL in a section refused", "[S]\nk=1\n", Op::Refused, u"S\0T"s, u"k", u"2", ""},
        {"value ends at a NUL in the file", "[S]\nk=ab\0cd\nj=2\n"s, Op::Read, u"S", u"k", u"ab", ""},
        {"line after a NUL still read", "[S]\nk=ab\0cd\nj=2\n"s, Op::Read, u"S", u"j", u"2", ""},

        {"UTF-16 little-endian read", sixteen, Op::Read, u"S", u"k", u"昵称", ""},
        {"UTF-16 big-endian read", Utf16File(u"[S]\nk=v\n", false), Op::Read, u"S", u"k", u"v", ""},
        {"UTF-16 little-endian written as such", sixteen, Op::Write, u"s", u"K", u"玩家",
         Utf16File(u"[S]\r\nk=玩家\r\n", true)},
        {"UTF-16 big-endian written as such", Utf16File(u"[S]\nk=v\n", false), Op::Write, u"T", u"j", u"w",
         Utf16File(u"[S]\nk=v\n\n[T]\nj=w\n", false)},

        {"first duplicate section holds for reads", "[S]\na=1\n[S]\nk=2\n", Op::Read, u"S", u"k", u"dflt", ""},
        {"first duplicate section holds for writes", "[S]\na=1\n[S]\nk=2\n", Op::Write, u"S", u"k", u"3",
         "[S]\na=1\nk=3\n[S]\nk=2\n"},
        {"first duplicate section's key replaced", "[S]\nk=1\n[S]\nk=2\n", Op::Write, u"S", u"k", u"3",
         "[S]\nk=3\n[S]\nk=2\n"},

        {"default loses its trailing blanks", "[S]\n", Op::Read, u"S", u"k", u"dflt", ""},
    };
    for (const auto& c : cases) {
        // Every row starts from its own bytes, so a write in one row cannot influence the next.
        Put(c.before);
        switch (c.op) {
        case Op::Read:
            // The default passed here ends in blanks and a tab, yet rows that find no key expect
            // plain "dflt": trailing blanks are cut from the default too.
            EXPECT_EQ(GetPrivateProfileStringW(c.section, c.key, u"dflt  \t ", kTextBufferUnits, m_file), c.text)
                << c.name;
            break;
        case Op::Write:
            EXPECT_TRUE(WritePrivateProfileStringW(c.section, c.key, c.text, m_file)) << c.name;
            // Compares everything, not just the changed line. In the mixed file the added "m=3"
            // ends in CRLF because the first line does, although the line just before it ends in a
            // lone LF.
            EXPECT_EQ(Content(), c.after) << c.name;
            // Uses the caller's names untrimmed, so " S " must lead the reader to the same entry
            // the writer made. No write row stores an empty value, so the empty default cannot
            // hide a miss.
            EXPECT_EQ(GetPrivateProfileStringW(c.section, c.key, u"", kTextBufferUnits, m_file), c.text)
                << c.name << ": read back with the same names";
            break;
        case Op::Refused:
            EXPECT_FALSE(WritePrivateProfileStringW(c.section, c.key, c.text, m_file)) << c.name;
            // A refusal must come before anything reaches the file.
            EXPECT_EQ(Content(), c.before) << c.name;
            break;
        }
    }
}

// A missing file acts like a missing key. The text and integer readers return their defaults; the
// struct reader has none and reports false.
TEST_F(PrivateProfileTest, MissingFileGivesDefaults) {
    EXPECT_EQ(Text(u"S", u"k"), u"<default>");
    EXPECT_EQ(GetPrivateProfileIntW(u"S", u"k", 48, m_file), 48);
    std::array<std::uint8_t, 4> data{};
    EXPECT_FALSE(GetPrivateProfileStructW(u"S", u"k", data, m_file));
}

TEST_F(PrivateProfileTest, TextIsCutToTheCallersBuffer) {
    const std::u16string ninetyNine(99, u'x');
    // One character outside the basic plane, stored as two UTF-16 units that must not be
    // separated.
    const std::u16string pair = u"\U0001F600";
    const struct {
        const char* name;
        std::u16string stored;
        // Size of the caller's buffer including the terminator, so 100 units hold at most 99 of
        // text. With 98 units before it, the pair would end at 100 and is dropped whole, leaving
        // 98; with 97 before it, it ends at 99 and fits. Sizes 1 and 0 both give an empty text.
        std::size_t units;
        std::u16string expected;
    } cases[] = {
        {"99 units fit", ninetyNine, 100, ninetyNine},
        {"100 units lose one", ninetyNine + u"y", 100, ninetyNine},
        {"split pair dropped whole", std::u16string(98, u'x') + pair, 100, std::u16string(98, u'x')},
        {"pair that fits kept", std::u16string(97, u'x') + pair, 100, std::u16string(97, u'x') + pair},
        {"buffer of one", u"abc", 1, u""},
        {"buffer of none", u"abc", 0, u""},
        {"whole", std::u16string(5000, u'z'), kWhole, std::u16string(5000, u'z')},
    };
    for (const auto& c : cases) {
        // ASSERT, because a read after a failed write would only show the previous row's value.
        ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", c.stored, m_file)) << c.name;
        EXPECT_EQ(Text(u"S", u"k", c.units), c.expected) << c.name;
    }
    // The default obeys the same limit: 101 units go in and 99 come back.
    EXPECT_EQ(GetPrivateProfileStringW(u"S", u"missing", ninetyNine + u"yz", 100, m_file), ninetyNine);
}

// Leading blanks and one sign are accepted, then digits are read up to the first other character:
// "49abc" gives 49 and "0x10" gives 0. Values beyond the 32-bit range stop at its ends, so
// 2147483648 reads as 2147483647. Surrounding quotes are gone before the number is parsed.
TEST_F(PrivateProfileTest, ReadsIntegersByTheIntegerRules) {
    const struct {
        std::string value;
        int expected;
    } cases[] = {
        {"48", 48},       {"  17", 17},           {"+5", 5},         {"-5", -5},
        {"49abc", 49},    {"abc", 0},             {"-", 0},          {"0x10", 0},
        {"007", 7},       {"2147483647", 2147483647}, {"2147483648", 2147483647},
        {"99999999999999999999", 2147483647},     {"-2147483648", -2147483648},
        {"-99999999999", -2147483648},            {"\"12\"", 12},     {"1 2", 1},
    };
    for (const auto& c : cases) {
        Put("[S]\nk=" + c.value + "\n");
        // The default 900000 is no row's expected value, so falling back to it for text such as
        // "abc" or "-" would fail; those must read as 0.
        EXPECT_EQ(GetPrivateProfileIntW(u"S", u"k", 900000, m_file), c.expected) << c.value;
    }
    // Empty is the exception: without any text the default applies, not 0.
    Put("[S]\nk=\n");
    EXPECT_EQ(GetPrivateProfileIntW(u"S", u"k", 900000, m_file), 900000) << "an empty value reads the default";
}

// A new key goes after the last filled line of its section, so the blank line before "[B]" still
// separates the two. A new section gets a blank line in front, except in an empty file. If the
// last line has no line end, one is added first, or "x=1" and "k=v" would run together. Bytes that
// are not valid UTF-8 must come out unchanged, so the file cannot be rewritten from decoded text
// with replacement characters.
TEST_F(PrivateProfileTest, WritesChangeOnlyTheirOwnLine) {
    const struct {
        const char* name;
        std::string before;
        std::u16string section;
        std::u16string key;
        std::u16string value;
        std::string after;
    } cases[] = {
        {"replace keeps neighbours and comments", "; recorder\n[A]\nx=1\nk=old\ny=2\n[B]\nk=3\n", u"A", u"K", u"new",
         "; recorder\n[A]\nx=1\nk=new\ny=2\n[B]\nk=3\n"},
        {"new key at end of its section", "[A]\nx=1\n\n[B]\nz=2\n", u"A", u"k", u"v", "[A]\nx=1\nk=v\n\n[B]\nz=2\n"},
        {"new section at end", "[A]\nx=1\n", u"B", u"k", u"v", "[A]\nx=1\n\n[B]\nk=v\n"},
        {"CRLF file stays CRLF", "[A]\r\nx=1\r\n", u"A", u"k", u"v", "[A]\r\nx=1\r\nk=v\r\n"},
        {"BOM kept", "\xEF\xBB\xBF[A]\nk=1\n", u"A", u"k", u"2", "\xEF\xBB\xBF[A]\nk=2\n"},
        {"missing final newline", "[A]\nx=1", u"A", u"k", u"v", "[A]\nx=1\nk=v\n"},
        {"empty file", "", u"A", u"k", u"v", "[A]\nk=v\n"},
        {"duplicate key: first replaced", "[A]\nk=1\nk=2\n", u"A", u"k", u"3", "[A]\nk=3\nk=2\n"},
        {"garbage lines untouched", "\x01\xFFjunk\n[A]\nk=1\n", u"A", u"k", u"2", "\x01\xFFjunk\n[A]\nk=2\n"},
        {"empty value", "[A]\nk=1\n", u"A", u"k", u"", "[A]\nk=\n"},
    };
    for (const auto& c : cases) {
        Put(c.before);
        ASSERT_TRUE(WritePrivateProfileStringW(c.section, c.key, c.value, m_file)) << c.name;
        EXPECT_EQ(Content(), c.after) << c.name;
    }
}

TEST_F(PrivateProfileTest, AHundredKilobyteLineIsReadAndKept) {
    // A line of 102,405 characters. A reader with a fixed line buffer could split it or lose the
    // key that follows.
    const std::string longLine = "blob=" + std::string(100 * 1024, 'q');
    Put("[A]\n" + longLine + "\nk=1\n");
    EXPECT_EQ(GetPrivateProfileIntW(u"A", u"k", 0, m_file), 1);
    ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"k", u"2", m_file));
    EXPECT_EQ(Content(), "[A]\n" + longLine + "\nk=2\n");
}

// Each of these inputs would read back as something else: the value "x\ny=2" would add a key y,
// the key "k=j" would become k with the value "j=v", ";k" would be a comment and "[B]" a section
// header. Empty section and key names are refused too.
TEST_F(PrivateProfileTest, RefusesWritesThatWouldBreakLines) {
    const std::string before = "[A]\nk=1\n";
    const struct {
        std::u16string section, key, value;
    } cases[] = {
        {u"A", u"k", u"x\ny=2"}, {u"A", u"k", u"x\r"},  {u"A\n[B]", u"k", u"v"}, {u"A]", u"k", u"v"},
        {u"A", u"k=j", u"v"},    {u"A", u"k\n", u"v"},  {u"A", u"[B]", u"v"},    {u"", u"k", u"v"},
        {u"A", u"", u"v"},       {u"A", u";k", u"v"},
    };
    for (const auto& c : cases) {
        Put(before);
        EXPECT_FALSE(WritePrivateProfileStringW(c.section, c.key, c.value, m_file));
        EXPECT_EQ(Content(), before);
    }
}

TEST_F(PrivateProfileTest, FailedWritesLeaveEverythingAsItWas) {
    Put("[A]\nk=1\n");
    const auto writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // Takes the write bit from owner, group and others, since leaving any one could still let the
    // write through.
    fs::permissions(m_file, writable, fs::perm_options::remove);
    EXPECT_FALSE(WritePrivateProfileStringW(u"A", u"k", u"2", m_file)) << "read-only file";
    EXPECT_EQ(GetPrivateProfileIntW(u"A", u"k", 0, m_file), 1);
    // Windows will not delete a read-only file, so the permission is given back.
    fs::permissions(m_file, fs::perms::owner_write, fs::perm_options::add);

    // The writer creates a missing file but not a missing folder; the next check makes sure none
    // appeared.
    EXPECT_FALSE(WritePrivateProfileStringW(u"A", u"k", u"2", m_installation.Root() / "missing/f.ini"));
    EXPECT_FALSE(fs::exists(m_installation.Root() / "missing"));
}

#ifndef _WIN32
// A folder's write permission and a file's mode mean nothing to Windows.
TEST_F(PrivateProfileTest, AReadOnlyFolderRefusesTheWrite) {
    const fs::path folder = m_installation.Root() / "locked";
    fs::create_directory(folder);
    std::ofstream(folder / "f.ini") << "[A]\nk=1\n";
    // Mode 0555 allows listing and entering but no creating, renaming or deleting inside. The file
    // itself keeps its write permission, so the refusal is due to the folder alone, and the old
    // value must still be readable.
    chmod(folder.c_str(), 0555);
    EXPECT_FALSE(WritePrivateProfileStringW(u"A", u"k", u"2", folder / "f.ini")) << "read-only folder";
    EXPECT_EQ(GetPrivateProfileIntW(u"A", u"k", 0, folder / "f.ini"), 1);
    // Files can be removed from a folder only while it is writable, so this has to come before any
    // cleanup.
    chmod(folder.c_str(), 0755);
}

TEST_F(PrivateProfileTest, AnExistingFilesModeIsKept) {
    ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"k", u"v", m_file));
    // An unusual mode, set after the first write has created the file. If an update put a new file
    // in place without copying the mode, the check below would see the difference.
    chmod(m_file.c_str(), 0640);
    ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"k", u"w", m_file));
    struct stat st {};
    ASSERT_EQ(stat(m_file.c_str(), &st), 0);
    // st_mode also holds the file type, so the mask keeps just the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}
#endif

TEST_F(PrivateProfileTest, NewFileIsCreatedAndNothingIsLeftBeside) {
    ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"k", u"v", m_file));
    EXPECT_EQ(Content(), "[A]\nk=v\n");
    ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"k", u"w", m_file));
    // Looks at the folder after both a creating and a replacing write. The lock file may remain,
    // but any other name, such as a temporary copy, fails the test.
    for (const auto& entry : fs::directory_iterator(m_file.parent_path()))
        EXPECT_TRUE(entry.path().filename() == "test.ini" || entry.path().filename() == "test.ini.lock")
            << "left behind: " << entry.path().filename();
}

TEST_F(PrivateProfileTest, StructEntriesCarryAChecksum) {
    std::array<std::uint8_t, 4> data{0x00, 0x7F, 0xAB, 0xFF};
    ASSERT_TRUE(WritePrivateProfileStructW(u"S", u"k", data, m_file));
    // The last two digits are the low byte of the sum of the data: 00 + 7F + AB + FF is 0x229, so
    // 29 is stored.
    EXPECT_EQ(Content(), "[S]\nk=007FABFF29\n");

    const struct {
        const char* name;
        // Four bytes need exactly ten hex digits, eight for data and two for the checksum; both 8
        // and 12 digits are rejected.
        std::string stored;
        bool ok;
    } cases[] = {
        {"lower case reads", "007fabff29", true},
        {"checksum wrong", "007FABFF28", false},
        {"too short", "007FABFF", false},
        {"too long", "007FABFF2900", false},
        {"bad hex", "0G7FABFF29", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        Put("[S]\nk=" + c.stored + "\n");
        // Filled with ones, which differ from the data, so that a read that fails after decoding
        // some bytes would be noticed.
        std::array<std::uint8_t, 4> read{1, 1, 1, 1};
        EXPECT_EQ(GetPrivateProfileStructW(u"S", u"k", read, m_file), c.ok) << c.name;
        if (c.ok) EXPECT_EQ(read, data) << c.name;
        else EXPECT_EQ(read, (std::array<std::uint8_t, 4>{1, 1, 1, 1})) << c.name << ": buffer untouched";
    }
}

}  // namespace
