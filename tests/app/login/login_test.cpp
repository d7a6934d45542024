/*
 * Plays the ways into the app from the login scene, which are an account, a saved token and a deep
 * link, against a loopback school server. A test registers its canned replies before the press or
 * link that needs them, then runs frames until the content check asks for media/all or NetCenter's
 * DefNum is back at 0. It then compares the requests received, the token file and the texts on
 * screen. The settings, SysValue and the application state are shared with the app, so what must
 * hold at start is set before OpenLogin.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "app/core/sys_value.h"
#include "app/login/token_file.h"
#include "app/login/udl_login.h"
#include "app/net/api_link.h"
#include "app/scenes/scenes.h"
#include "engine/app/application.h"
#include "engine/core/log.h"
#include "tests/app/login/login_fixture.h"

using namespace app;
using engine::Application;

namespace {

struct LoginTest : logintest::LoginFixture {
    // Starts nothing. Each test calls OpenLogin itself, because some first choose the edition, the
    // server or the product name, or deliver a link.
    void SetUp() override {}
    bool LogMentions(const std::string& fragment) const {
        return engine::Debug::Contains(fragment);
    }
    // The media/all request is the sign that a token was accepted and the content check has begun.
    // A timeout fails the test but returns from this helper only, so the caller carries on.
    void WaitForFileList() {
        ASSERT_TRUE(RunUntil([&] { return !RequestsTo("media/all").empty(); }, 5));
    }
};

constexpr const char* kWrongTraditional = "登入失敗：帳號密碼錯誤、或查無此帳號";

}  // namespace

TEST_F(LoginTest, AccountLoginSavesTheTokenAndStartsTheContentCheck) {
    OpenLogin();
    EXPECT_FALSE(Active("ServerChange"));  // not a test build
    // Characters outside ASCII make a lost or recoded byte show up in any of the places the token
    // passes: the JSON reply, the encrypted file and the form field of the next request.
    const std::string token = "tok-學生-ü";
    ReplyLogin(token);
    ReplyFileList();
    LoginWith("pupil01", "s3cret-pw");
    WaitForFileList();

    auto logins = RequestsTo("user/login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].fieldNames(), (std::vector<std::string>{"account", "password"}));
    EXPECT_EQ(logins[0].fieldValue("account"), "pupil01");
    EXPECT_EQ(logins[0].fieldValue("password"), "s3cret-pw");
    EXPECT_EQ(SysValue::myToken, token);
    EXPECT_EQ(token_file::Load(TokenPath(), Key(), Iv()), token);
    EXPECT_EQ(RequestsTo("media/all")[0].fieldValue("token"), token);
    // The password is sent, never kept; neither secret reaches the log.
    EXPECT_FALSE(LogMentions("s3cret-pw"));
    EXPECT_FALSE(LogMentions(token));
    EXPECT_FALSE(LogMentions(Key()));
}

TEST_F(LoginTest, ASavedTokenSkipsTheAccount) {
    OpenLogin();
    // Saved after the login scene is up and still used, so the file is read when the start button
    // is pressed and not when the screen opens.
    ASSERT_TRUE(token_file::Save(TokenPath(), "saved-令牌", Key(), Iv()));
    ReplyFileList();
    Press("StartButton");
    WaitForFileList();
    EXPECT_EQ(RequestsTo("media/all")[0].fieldValue("token"), "saved-令牌");
    EXPECT_TRUE(RequestsTo("user/login").empty());
    EXPECT_TRUE(Active("StartRoot"));  // the login choices were never uncovered
    EXPECT_FALSE(Active("LoginMenuRoot"));
}

TEST_F(LoginTest, AnUnreadableTokenFileIsDeletedAndTheLoginChoicesShow) {
    OpenLogin();
    // The contents fail at different stages. "garbage!" has a character outside the Base64
    // alphabet, and the empty file has no line to decode. The text made with another key decodes
    // to whole blocks but deciphers wrongly, and the last one decodes to exactly one 8-byte block
    // whose padding does not hold.
    struct Case {
        const char* what;
        std::string content;
    } cases[] = {
        {"not Base64", "garbage!\n"},
        {"empty file", ""},
        {"another key", *desEncryptBase64("tok", "otherkey", Iv()) + "\n"},
        {"bad padding", "AAAAAAAAAAA=\n"},
    };
    for (const auto& c : cases) {
        std::ofstream(TokenPath(), std::ios::binary) << c.content;
        Press("StartButton");
        Frames(2);
        EXPECT_FALSE(std::filesystem::exists(TokenPath())) << c.what;
        EXPECT_FALSE(Active("StartRoot")) << c.what;
        EXPECT_TRUE(Active("NormalLoginButton")) << c.what;
        // The start panel is gone after the press, so the next case needs a fresh scene to press
        // StartButton in.
        ReloadLogin();
    }
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_TRUE(LogMentions("the saved token could not be read"));
}

TEST_F(LoginTest, ARefusedLoginShowsItsMessageAndEmptiesBothFields) {
    OpenLogin();
    // The reply decides where the message goes. One with an error type, known or not, ends on the
    // error line of the form and leaves the pupil there. One without an error type opens the
    // connection-failed panel, whatever its status: the last case is a 200.
    struct Case {
        int status;
        std::string body;
        std::string message;
        bool connectionFailed;
    } cases[] = {
        {400, R"({"result":"fail","error":{"type":"LOGIN_FAILED"}})", kWrongTraditional, false},
        {403, R"({"result":"fail","error":{"type":"USER_SUSPEND"}})", "登入失敗：帳號停權中",
         false},
        // A type the table does not know: the error line's own text.
        {400, R"({"result":"fail","error":{"type":"SCHOOL_CLOSED"}})",
         "帳號或密碼輸入錯誤，請重新輸入", false},
        // No error at all (a proxy page, a success without a token): the connection-failed panel
        // covers the screen.
        {502, "<html>bad gateway</html>", "唉呦！連線失敗。", true},
        {200, R"({"result":"success","data":{}})", "唉呦！連線失敗。", true},
    };
    for (const auto& c : cases) {
        Reply("user/login", c.status, c.body);
        // Works from both states the loop leaves behind: the form still open after a refusal, or
        // the start panel after a connection failure.
        LoginWith("pupil01", "pw");
        // The tests take a DefNum of 0 as the sign that no request is pending, so the screen has
        // its answer by then.
        ASSERT_TRUE(RunUntil([&] { return net->DefNum == 0; }, 5));
        EXPECT_EQ(TextOf("LoginIDInputField"), "");
        EXPECT_EQ(TextOf("LoginPWInputField"), "");
        // The message shows once: on the error line, or on the connection-failed panel.
        EXPECT_EQ(Active("LoginError"), !c.connectionFailed) << c.body;
        EXPECT_EQ(Active("FileErrorRoot"), c.connectionFailed) << c.body;
        if (!c.connectionFailed) {
            EXPECT_EQ(TextOf("LoginError"), c.message) << c.body;
            continue;
        }
        EXPECT_EQ(TextOf("FileErrorMsg"), c.message);
        EXPECT_EQ(TextOf("FileErrorConfirm"), "回首頁，再試一次");
        ASSERT_TRUE(Press("FileErrorBtn"));
        Frames(2);
        // The confirm button leads back to the start panel, so the controllers are looked up again
        // before the next case reads net.
        FindControllers();
        EXPECT_TRUE(Active("StartRoot")) << "back at the start panel";
        EXPECT_FALSE(Active("FileErrorRoot"));
    }
    // Checked after all the cases: no refusal may leave a token behind or start the content check.
    EXPECT_FALSE(std::filesystem::exists(TokenPath()));
    EXPECT_TRUE(RequestsTo("media/all").empty());
    // A refusal by status alone leaves no empty line in the log.
    for (const auto& line : engine::Debug::Lines()) EXPECT_NE(line, "");
}

TEST_F(LoginTest, TheSimplifiedEditionShowsItsConnectionFailureWhenTheServerIsDown) {
    std::string deadUrl;
    {
        // Lives just long enough to be given a port. Once it is gone, a connection to that port is
        // refused at once instead of waiting for an answer.
        testsupport::LoopbackServer gone;
        deadUrl = gone.url("/");
    }  // nothing listens on its port any more
    // Has to come before OpenLogin, so that the app starts with the dead address.
    AppSettings::Current().SetServer(deadUrl);
    OpenLogin(1);
    LoginWith("pupil01", "pw");
    ASSERT_TRUE(RunUntil([&] { return net->DefNum == 0; }, 10));
    ASSERT_TRUE(Active("FileErrorRoot"));
    EXPECT_EQ(TextOf("FileErrorMsg"), "唉呦！连线失败。");
    EXPECT_EQ(TextOf("FileErrorConfirm"), "回首页，再试一次");
    // The fixture's own server is still running, and its count of 0 shows that the login really
    // went to the dead address.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(LoginTest, EmptyFieldsSendNothing) {
    OpenLogin();
    // One missing field is enough to stop the login, so each is also left empty alone.
    const std::pair<std::string, std::string> cases[] = {{"", ""}, {"pupil01", ""}, {"", "pw"}};
    for (const auto& [id, pw] : cases) {
        if (Active("LoginError")) Object("LoginError").SetActive(false);
        LoginWith(id, pw);
        Frames(2);
        EXPECT_EQ(TextOf("LoginError"), "帳號或密碼沒有輸入") << id << "/" << pw;
    }
    EXPECT_EQ(server.requestCount(), 0u);
    // A login stopped by the form must not be counted as pending either, or later waits for 0
    // would never end.
    EXPECT_EQ(net->DefNum, 0);
}

TEST_F(LoginTest, TheSimplifiedEditionHasItsOwnTextsAndNoSingleSignOn) {
    OpenLogin(1);
    EXPECT_EQ(TextOf("StartTitleA"), "Sorvanta\r\n<size=36>云端在线版</size>");
    EXPECT_EQ(TextOf("StartTitleB"), TextOf("LogintTitle"));
    EXPECT_EQ(TextOf("StartLoginConfirm"), "立即登入");
    // The first press is stopped by the form itself and the second is refused by the server, so
    // both sources of messages are checked in the simplified texts.
    LoginWith("", "");
    EXPECT_EQ(TextOf("LoginError"), "帐号或密码没有输入");
    Reply("user/login", 400, R"({"error":{"type":"LOGIN_FAILED"}})");
    LoginWith("pupil01", "pw");
    ASSERT_TRUE(RunUntil([&] { return net->DefNum == 0; }, 5));
    EXPECT_EQ(TextOf("LoginError"), "登入失败：帐号密码错误、或查无此帐号");
    // Asked once the start panel is gone, the state in which the traditional edition lets this
    // button be pressed.
    EXPECT_FALSE(Active("SSOLoginButton"));
}

TEST_F(LoginTest, TheSignOnButtonOpensThePortal) {
    AppSettings::Current().ssoLink = "https://sso.example.test/portal";
    OpenLogin();
    Press("StartButton");
    Frames(2);
    ASSERT_TRUE(Press("SSOLoginButton"));
    EXPECT_EQ(Application::State().openedUrls.back(), "https://sso.example.test/portal");
}

TEST_F(LoginTest, ADeepLinkLogsInBySsoAndASecondOneDuringThatLoginStartsNothing) {
    OpenLogin();
    ReplyLogin("sso-token");
    ReplyFileList();
    // The query runs from the first question mark to the second, giving "code=abc123&school=7".
    // Removing the key leaves "abc123&school=7" as the code.
    Application::DeliverDeepLink("sorvanta://login?code=abc123&school=7?ignored");
    Application::DeliverDeepLink("sorvanta://login?code=second");  // while the first is in flight
    // The newest link is stored even though it starts no login, so UniversalLink does not tell
    // which code was sent.
    EXPECT_EQ(SysValue::UniversalLink, "sorvanta://login?code=second");
    WaitForFileList();
    auto logins = RequestsTo("user/login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].fieldNames(), std::vector<std::string>{"sso_code"});
    // Parameters after the code stay attached to it.
    EXPECT_EQ(logins[0].fieldValue("sso_code"), "abc123&school=7");
    EXPECT_EQ(token_file::Load(TokenPath(), Key(), Iv()), "sso-token");
    // The flag stays set after a successful login and is cleared by a refused one, which is what
    // lets a later link try again.
    EXPECT_TRUE(login->isUDL);
    EXPECT_FALSE(LogMentions("abc123"));
}

TEST_F(LoginTest, ALinkWithoutQueryIsIgnoredAndARefusedOneCanBeTriedAgain) {
    OpenLogin();
    Application::DeliverDeepLink("sorvanta://login");
    // A few frames give a wrongly started request the time to reach the server before the count is
    // read.
    Frames(3);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(login->isUDL);
    EXPECT_EQ(SysValue::UniversalLink, "sorvanta://login");

    Reply("user/login", 400, R"({"error":{"type":"LOGIN_FAILED"}})");
    Application::DeliverDeepLink("sorvanta://login?code=bad");  // while the start panel shows
    ASSERT_TRUE(RunUntil([&] { return net->DefNum == 0; }, 5));
    EXPECT_FALSE(login->isUDL);
    // The refusal is on screen: the account panel opens over the start panel with its message.
    EXPECT_FALSE(Active("StartRoot"));
    EXPECT_TRUE(Active("LoginMenuRoot"));
    EXPECT_TRUE(Active("LoginError"));
    EXPECT_EQ(TextOf("LoginError"), kWrongTraditional);

    // Takes the place of the refusal registered for the same endpoint. The server keeps its list
    // of requests, so both logins are found there in order.
    ReplyLogin("good-token");
    ReplyFileList();
    Application::DeliverDeepLink("sorvanta://login?code=good");
    WaitForFileList();
    auto logins = RequestsTo("user/login");
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[0].fieldValue("sso_code"), "bad");
    EXPECT_EQ(logins[1].fieldValue("sso_code"), "good");
}

TEST_F(LoginTest, TheLinkThatStartedTheAppLogsInOnce) {
    ReplyLogin("start-token");
    ReplyFileList();
    // Nothing can react to the link yet. It has to be kept until the login screen starts and then
    // be used up, or the reload below would send the same code again.
    Application::DeliverDeepLink("sorvanta://login?code=cold");  // before any screen listens
    OpenLogin();
    WaitForFileList();
    ASSERT_EQ(RequestsTo("user/login").size(), 1u);
    EXPECT_EQ(RequestsTo("user/login")[0].fieldValue("sso_code"), "cold");
    ReloadLogin();  // back on the login screen, as after a logout
    // A second login would need some time to arrive, so the unchanged count is read only after a
    // second.
    RunFor(1);
    EXPECT_EQ(RequestsTo("user/login").size(), 1u);
}

TEST_F(LoginTest, TheServerSelectorShowsInTestModeOnly) {
    // The product name is what switches test mode on here, and it must be set before the login
    // screen decides whether to show the selector.
    Application::State().productName = "Sorvanta Dev";
    OpenLogin();
    ASSERT_TRUE(Active("ServerChange"));
    auto* selector = Object("ServerChange").GetComponent<engine::Dropdown>();
    auto* api = engine->Find("TopNetCtrl")->GetComponent<ApiLink>();
    // Set before the selection, because choosing entry 1 builds LoginApi from TestLink: the server
    // address, then "test/", then "api/orvela/user/login".
    api->TestLink = server.url("/test/");
    ASSERT_TRUE(selector->Select(1));
    EXPECT_EQ(SysValue::userArea, "test");
    EXPECT_EQ(api->LoginApi, server.url("/test/") + "api/orvela/user/login");
    Press("StartButton");
    EXPECT_FALSE(Active("ServerChange"));
}

TEST_F(LoginTest, TheDeepLinkControllerLogsInAndReturnsToLogin) {
    OpenLogin();
    ReplyLogin("udl-token");
    // Stored directly instead of delivered, so the login screen open at this moment does not log
    // in with it and the request comes from UDLLogin.
    SysValue::UniversalLink = "sorvanta://login?code=udl1?rest";
    auto& screen = engine->CreateObject("UDLScreen");
    auto& info = screen.AddComponent<engine::Text>();
    {
        // InfoText must be set before the component starts its work. When the scope closes the
        // code is already in the text, with no frame run in between.
        engine::Engine::BuildScope scope;
        screen.AddComponent<UDLLogin>().InfoText = &info;
    }
    EXPECT_EQ(info.text, "udl1");
    // The screen object disappears when the login scene replaces the current one, which marks the
    // end of the whole login.
    ASSERT_TRUE(RunUntil([&] { return engine->Find("UDLScreen") == nullptr; }, 5));
    EXPECT_EQ(engine->activeScene(), kLoginScene);
    EXPECT_EQ(RequestsTo("user/login")[0].fieldValue("sso_code"), "udl1");
    EXPECT_EQ(token_file::Load(TokenPath(), Key(), Iv()), "udl-token");
}
