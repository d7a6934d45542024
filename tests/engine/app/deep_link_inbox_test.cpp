// Links handed to the running app over its local socket, as a second program hands them.
#include "engine/app/deep_link_inbox.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <future>
#include <thread>

#include "engine/app/application.h"

namespace {

namespace fs = std::filesystem;
using engine::Application;
using engine::DeepLinkInbox;
using engine::Handoff;

// Exercises the handoff of links over a local socket to whichever app listens in a data folder.
// The fixture holds one inbox and a folder named after the process, and a listener on Application
// gathers what arrives in delivered. Links are taken in Poll, so Hand sends from a second thread
// while the test thread polls, and Connect gives a raw socket for writing a link in pieces.
// StartListening has to come before either of them can get through. The last tests look at the
// socket file itself: its permissions, its replacement and its removal.
struct DeepLinkInboxTest : ::testing::Test {
    fs::path folder = fs::temp_directory_path() / ("sorvanta-links-" + std::to_string(::getpid()));
    DeepLinkInbox inbox;
    std::vector<std::string> delivered;

    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
        Application::Reset();
        Application::AddDeepLinkListener([this](const std::string& l) { delivered.push_back(l); });
    }
    // The inbox is a member, so it is destroyed only after this has run, when its folder is
    // already gone.
    void TearDown() override {
        Application::Reset();
        fs::remove_all(folder);
    }
    void StartListening() {
        std::string why;
        ASSERT_TRUE(inbox.Listen(folder.string(), "sorvanta", why)) << why;
    }
    // Hands the link over from another thread while this one runs the app's frames.
    Handoff Hand(const std::string& link, std::string& answer) {
        // The async policy is needed: a deferred task would never become ready, and the loop below
        // would spin for ever. Capturing by reference is fine because get() is reached before this
        // function returns.
        auto sent = std::async(std::launch::async, [&] {
            return engine::HandDeepLinkToRunningApp(folder.string(), link, answer, 5.0);
        });
        while (sent.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
            inbox.Poll();
        return sent.get();
    }
    // A sender of our own, to write what the app's own sender never would.
    int Connect() {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = DeepLinkInbox::SocketPath(folder.string());
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. The
        // connection succeeds before any Poll, since a listening socket queues it. The caller
        // closes the descriptor.
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        return fd;
    }
};

TEST_F(DeepLinkInboxTest, TakesOnlyShortPrintableLinksOfItsScheme) {
    StartListening();
    // The part before the code is 22 bytes, so with the limit of 2048 this adds 2026 letters and
    // lands exactly on it. One more letter, in the fourth case, is the shortest link that is too
    // long.
    const std::string longest =
        "sorvanta://login?code=" + std::string(DeepLinkInbox::kMaxLinkBytes - 22, 'a');
    const struct {
        std::string link;
        const char* refusal;  // empty: taken
    } cases[] = {
        {"sorvanta://login?code=abc123", ""},
        {"SorVanta://login?code=upper", ""},
        {longest, ""},
        {longest + "a", "at most 2048 bytes"},
        {"https://school.test/sso?code=abc", "only sorvanta:// links"},
        {"sorvanta:login?code=abc", "only sorvanta:// links"},
        {"", "only sorvanta:// links"},
        {"sorvanta://login?code=a b", "printable ASCII"},
        {"sorvanta://login?code=\x1b[2J", "printable ASCII"},
        {"sorvanta://login?code=\xe4\xbb\xa3", "printable ASCII"},
    };
    std::vector<std::string> taken;
    for (const auto& c : cases) {
        // Cut to 40 characters so that a failure does not print a link of 2048 bytes.
        SCOPED_TRACE(c.link.substr(0, 40));
        std::string answer;
        const Handoff result = Hand(c.link, answer);
        if (*c.refusal == '\0') {
            EXPECT_EQ(result, Handoff::Delivered) << answer;
            taken.push_back(c.link);
        } else {
            EXPECT_EQ(result, Handoff::Refused);
            EXPECT_NE(answer.find(c.refusal), std::string::npos) << answer;
        }
    }
    // Compares order and exact text, so the mixed-case scheme must arrive as it was sent and
    // refused links must leave nothing.
    EXPECT_EQ(delivered, taken);
}

TEST_F(DeepLinkInboxTest, AMessageFarTooLongIsRefusedAfterItsFirstBytesAndALinkInPiecesWaits) {
    StartListening();
    // A megabyte without a newline: the inbox stops reading past the longest link and answers.
    std::string answer;
    EXPECT_EQ(Hand("sorvanta://" + std::string(1 << 20, 'x'), answer), Handoff::Refused);
    EXPECT_NE(answer.find("at most"), std::string::npos) << answer;

    // A sender that writes its link in two pieces: the frames go on meanwhile, and the link is
    // taken once its newline has come.
    const int fd = Connect();
    ASSERT_EQ(::write(fd, "sorvanta://login", 16), 16);
    // This thread is also the sender, so a Poll that blocked for the rest of the link would hang
    // the test here.
    for (int i = 0; i < 3; ++i) inbox.Poll();
    EXPECT_TRUE(delivered.empty());
    ASSERT_EQ(::write(fd, "?code=late\n", 11), 11);
    for (int i = 0; i < 100 && delivered.empty(); ++i) {
        inbox.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Zeroed, and read one byte short of its size, so the reply is a terminated string for the
    // comparison. Nothing polls after the loop above, so the answer must already be sent once the
    // link is delivered.
    char reply[16] = {};
    EXPECT_GT(::read(fd, reply, sizeof reply - 1), 0);
    EXPECT_STREQ(reply, "ok\n");
    ::close(fd);
    EXPECT_EQ(delivered, std::vector<std::string>{"sorvanta://login?code=late"});
}

TEST_F(DeepLinkInboxTest, OneAppListensPerDataFolderInAnOwnerOnlyFolder) {
    std::string answer;
    // Called directly instead of through Hand: nobody listens yet, so there is no inbox to poll.
    EXPECT_EQ(engine::HandDeepLinkToRunningApp(folder.string(), "sorvanta://x?", answer),
              Handoff::NoRunningApp);
    // An open folder is closed to other users before the socket is made in it.
    fs::create_directories(folder / "links");
    // Set explicitly because the mode from create_directories depends on the umask. Listen has to
    // narrow 0777 to 0700.
    fs::permissions(folder / "links", fs::perms::all);
    StartListening();
    const std::string path = DeepLinkInbox::SocketPath(folder.string());
    struct stat st {};
    ASSERT_EQ(::stat((folder / "links").c_str(), &st), 0);
    // st_mode also carries the file type, so the mask keeps just the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    DeepLinkInbox second;
    std::string why;
    // The failed attempt must leave the first inbox's socket in place, or the handoff at the end
    // would find no running app.
    EXPECT_FALSE(second.Listen(folder.string(), "sorvanta", why));
    EXPECT_NE(why.find("another app listens"), std::string::npos) << why;
    EXPECT_TRUE(inbox.listening());  // and the first still hears its links
    EXPECT_EQ(Hand("sorvanta://still?here", answer), Handoff::Delivered) << answer;
}

TEST_F(DeepLinkInboxTest, ASocketLeftByAnAppThatEndedIsReplacedAndTheInboxRemovesItsOwn) {
    const std::string path = DeepLinkInbox::SocketPath(folder.string());
    {
        // An app killed while listening leaves its socket behind.
        fs::create_directories(folder / "links");
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // bind creates the socket file and close does not remove it. With no process listening
        // behind it, a connection is refused, which must count as no running app just as a missing
        // file does.
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    std::string answer;
    EXPECT_EQ(engine::HandDeepLinkToRunningApp(folder.string(), "sorvanta://x?", answer),
              Handoff::NoRunningApp);
    {
        // A local inbox in its own scope, so that its destructor runs before the final check; the
        // fixture's inbox would outlive the test body.
        DeepLinkInbox fresh;
        std::string why;
        // Binding to a path that exists fails, so Listen has to clear the stale file first.
        ASSERT_TRUE(fresh.Listen(folder.string(), "sorvanta", why)) << why;
        EXPECT_TRUE(fs::exists(path));
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(DeepLinkInboxTest, AFolderThatIsALinkIsNotListenedIn) {
    fs::create_directories(folder / "elsewhere");
    // The first argument is the target, the second the link. The target belongs to this same user,
    // so Listen must judge the link itself and not what it points to.
    fs::create_directory_symlink(folder / "elsewhere", folder / "links");
    std::string why;
    EXPECT_FALSE(inbox.Listen(folder.string(), "sorvanta", why));
    EXPECT_NE(why.find("not a folder of this user"), std::string::npos) << why;
    // A refusal must also come before anything is created through the link.
    EXPECT_FALSE(fs::exists(folder / "elsewhere" / "inbox.sock"));
}

}  // namespace
