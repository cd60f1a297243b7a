// The stand-in service itself: what the demo and the registration rely on besides the login.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "KESTROUI/settings/SettingsFiles.h"
#include "StandInFixture.h"
#include "tests/support/RealProcesses.h"

extern char** environ;

namespace {

using StandInServiceTest = StandInFixture;

TEST_F(StandInServiceTest, RegistersAClipForTheLoggedInUser) {
    StartService();
    ASSERT_TRUE(LogInAs(u"player", u"vomicam").succeeded);
    CServiceRequest request = m_client.NewRequest();
    request.SetKestroUrl(u"http://127.0.0.1:4569/kestro-release/a.mp4");
    request.SetThumbUrl(u"http://127.0.0.1:4569/kestro-thumb-release/a.jpg");
    // Both addresses are set before the signature and the body are made, so that both can take
    // them in.
    request.MakeSignature(kClipRegistration);
    const ServiceReply reply =
        m_client.Post(kClipRegistrationPath, *request.MakeBody(kClipRegistration), m_box, kPostFailedMessage);
    EXPECT_TRUE(ReplyHasCode(reply, "0"));
    // The whole output is compared, so the login before must not have left a line in it.
    EXPECT_EQ(m_service->Output(),
              "registered http://127.0.0.1:4569/kestro-release/a.mp4 http://127.0.0.1:4569/kestro-thumb-release/a.jpg\n");
}

TEST_F(StandInServiceTest, ASecondServiceOnTheSameAddressDoesNotStartBesideTheFirst) {
    StartService();
    EXPECT_THROW(StandInService(m_host, m_installation.ConfigurationFile(), Users()), std::runtime_error);
    ASSERT_TRUE(LogInAs(u"player", u"vomicam").succeeded) << "the first one still answers";
}

// A test that fails early stops its service the moment it has said it listens; the stop must
// end it then too, or the test waits for it for ever.
TEST_F(StandInServiceTest, AStopAsSoonAsItListensEndsIt) {
    std::string program = StandInServiceProgram().string(), config = m_installation.ConfigurationFile().string();
    // argv will hold bare pointers into these strings, so the vector must stay unchanged until the
    // last spawn. The empty user list is enough because nobody logs in here.
    std::vector<std::string> arguments = {program, "--config", config, "--host", m_host, "--users", "/dev/null"};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Whether a stop gets lost depends on timing, so a single round could pass by luck.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        int out[2];
        // Close-on-exec keeps both pipe ends out of the child; the copy that adddup2 makes as its
        // standard output does not carry the flag.
        ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // Leaves the child as the one writer. If it dies without a word, poll wakes on the hang-up
        // and read gives 0 instead of 1.
        close(out[1]);
        pollfd said{out[0], POLLIN, 0};
        EXPECT_EQ(poll(&said, 1, 10000), 1);
        char first = 0;
        // EXPECT lets a failed read still reach the kill and the waitpid below; ASSERT would leave
        // the child behind.
        EXPECT_EQ(read(out[0], &first, 1), 1);
        close(out[0]);
        kill(pid, SIGTERM);
        // With WNOHANG the result is 0 while the child runs and its pid once it has ended. That
        // call also reaps it, so no second waitpid may follow on success.
        const bool ended = WaitUntil([&] { return waitpid(pid, nullptr, WNOHANG) == pid; }, std::chrono::seconds(10));
        // Cleans up before the ASSERT leaves the test. SIGKILL cannot be caught or ignored, so
        // this waitpid may block.
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        ASSERT_TRUE(ended);
    }
}

TEST_F(StandInServiceTest, RefusesWhatItCannotTrust) {
    StartService();
    ASSERT_TRUE(LogInAs(u"player", u"vomicam").succeeded);
    const struct {
        const char* name;
        const char16_t* section;
        const char16_t* key;
        std::string value;
        const char* code;
    } cases[] = {
        {"unknown appKey", u"Service", u"AppKey", "99999", "9002"},
        {"unknown device", u"Service", u"Imei", "00000000-0000-0000-0000-000000000000", "9003"},
        {"other secret", u"Service", u"Secret", "VomicamStandInSigningSecret-31", "9001"},
    };
    for (const auto& c : cases) {
        // The client has to pick up the changed value while the service goes on with the earlier
        // one: a service that took 99999 from the shared file would accept it.
        const std::string kept = text::ToUtf8(profile::GetPrivateProfileStringW(
            c.section, c.key, u"", profile::kWhole, m_installation.ConfigurationFile()));
        SetConfiguration(c.section, c.key, c.value);
        CServiceRequest request = m_client.NewRequest();
        request.MakeSignature(kVersionCheck);
        const ServiceReply reply =
            m_client.Post(kVersionCheckPath, *request.MakeBody(kVersionCheck), m_box, kCannotConnectMessage);
        EXPECT_TRUE(ReplyHasCode(reply, c.code)) << c.name << ": " << reply.text.value_or("");
        // Keeps the cases apart. Without this the secret case would also send appKey 99999 and
        // could be refused with 9002 instead of 9001.
        SetConfiguration(c.section, c.key, kept);
    }
}

TEST_F(StandInServiceTest, RefusesMalformedAndOversizedForms) {
    StartService();
    ScriptedMessageBox box;
    const ServiceReply malformed = m_client.Post(kAutoLoginPath, "platform=pc&appKey=10023", box, kCannotConnectMessage);
    EXPECT_TRUE(ReplyHasCode(malformed, "9000"));
    // These 2,097,152 bytes are turned away by HTTP status, so the status is compared and not a
    // code in the reply.
    const ServiceReply oversized =
        m_client.Post(kAutoLoginPath, std::string(2 * 1024 * 1024, 'a'), box, kCannotConnectMessage);
    EXPECT_EQ(oversized.status, 413u);
}

}  // namespace
