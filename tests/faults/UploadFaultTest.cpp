// The store's and the service's faults met by one upload: "上传失败！", the program's box where it
// has one, no registration after a failed put, the player's clip kept, and an outcome within
// the fixture's minute. [Http] and [Storage] time-outs are short here.
#include <gtest/gtest.h>

#include <fstream>

#include "UploadFixture.h"

namespace fs = std::filesystem;
using namespace library;

namespace {

// The first three faults strike the put to the store and the last four the registration at the
// service; the test below relies on this split when it decides whether a registration may exist.
enum class Fault { StoreDown, StoreRefuses, StoreSlow, ServiceDown, Service500, ServiceSlow, ServiceGarbage };

struct Row {
    const char* name;
    Fault fault;
    // The worker's box, "" for none; a transport failure's text is compared up to the bracket
    // that holds the system's own detail.
    std::u16string box;
};

const Row kRows[] = {
    {"StoreDown", Fault::StoreDown, u""},
    {"StoreRefuses", Fault::StoreRefuses, u""},
    {"StoreSlow", Fault::StoreSlow, u""},
    {"ServiceDown", Fault::ServiceDown, u"无法连接到服务器。（"},
    {"Service500", Fault::Service500, u"POST出错，错误码：500"},
    {"ServiceSlow", Fault::ServiceSlow, u"连接服务器超时。（"},
    {"ServiceGarbage", Fault::ServiceGarbage, u""},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Row; a
// failure then prints the row's name instead of its raw bytes.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class UploadFaults : public UploadFixture, public testing::WithParamInterface<Row> {
protected:
    void Arrange(Fault fault) {
        // The four time-outs are written before the fault is set up, and both slow cases answer
        // only after 8000 ms, so a limit of 3000 ms runs out well before the answer comes.
        SetConfiguration(u"Http", u"ConnectTimeoutMs", "3000");
        SetConfiguration(u"Http", u"IdleTimeoutMs", "3000");
        SetConfiguration(u"Storage", u"ConnectTimeoutMs", "3000");
        SetConfiguration(u"Storage", u"IdleTimeoutMs", "3000");
        switch (fault) {
        case Fault::StoreDown: m_realStore.reset(); break;
        case Fault::StoreRefuses: SetConfiguration(u"Storage", u"AccessKeySecret", "NotTheStoreSecret-0123456789ab"); break;
        case Fault::StoreSlow: StartStore({"--delay-ms", "8000"}); break;
        case Fault::ServiceDown: m_service.reset(); break;
        case Fault::Service500: m_service->Control("[addPcVomi]\nStatus=500\n"); break;
        case Fault::ServiceSlow: m_service->Control("[addPcVomi]\nDelayMs=8000\n"); break;
        case Fault::ServiceGarbage: {
            const fs::path garbage = m_installation.Root() / "garbage.bin";
            std::string bytes = "<html><body>502 Bad Gateway</body></html>";
            // 37 is odd, so 256 steps in a row give each byte value once (i = 1 gives 37, i = 7
            // gives 259 % 256 = 3) and 4096 steps give 16 rounds, with zero bytes and invalid
            // UTF-8 among them.
            for (int i = 0; i < 4096; ++i) bytes += static_cast<char>(i * 37 % 256);
            // The temporary stream closes at the end of this statement, so the file is complete
            // before the service is told its path; binary mode keeps Windows from widening the
            // newline bytes.
            std::ofstream(garbage, std::ios::binary) << bytes;
            m_service->Control("[addPcVomi]\nBodyFile=" + garbage.string() + "\n");
            break;
        }
        }
    }
};

TEST_P(UploadFaults, TheUploadFailsVisiblyAndTheClipStays) {
    const Row& row = GetParam();
    const auto clip = AddClip(u"2130-01-game.mp4", 5000);
    Arrange(row.fault);
    Upload(u"2130-01-game.mp4");
    ASSERT_TRUE(RunUntilOutcome()) << "an outcome, never an upload that runs forever";
    EXPECT_EQ(m_view->result, kUploadFailedText);
    EXPECT_TRUE(LocalFilesExist(clip));
    if (row.fault == Fault::StoreDown || row.fault == Fault::StoreRefuses || row.fault == Fault::StoreSlow) {
        EXPECT_TRUE(Registered().empty()) << "no registration after a failed put";
    }
    const auto boxes = BoxTexts();
    if (row.box.empty()) {
        EXPECT_TRUE(boxes.empty());
    } else {
        // This has to be an ASSERT, because boxes[0] is read next.
        ASSERT_EQ(boxes.size(), 1u);
        if (row.box.ends_with(u'（'))
            EXPECT_TRUE(boxes[0].starts_with(row.box)) << text::ToUtf8(boxes[0]);
        else
            EXPECT_EQ(boxes[0], row.box);
    }
}

// GoogleTest needs these names to be unique and made of letters, digits and underscores, which
// binds the name column of a new row.
INSTANTIATE_TEST_SUITE_P(Rows, UploadFaults, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& row) { return std::string(row.param.name); });

}  // namespace
