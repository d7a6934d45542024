// The title menu: the title button's visibility and its closing order, the news list, logout.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/login/token_file.h"
#include "app/navigation/news_block.h"
#include "app/scenes/scenes.h"
#include "tests/app/navigation/title_fixture.h"

using namespace app;
using namespace maintest;

namespace {

constexpr const char* kTwoNews = R"({"result":"success","data":[
    {"news_id":1,"date":"2024-09-02","title":"Term starts","content":"Welcome back.","hightlight":true},
    {"news_id":2,"date":"2024-09-10","title":"Garden day","content":"Bring a hat.\r\nAnd water."}]})";

struct TitleMenuTest : TitleFixture {
    void SetUp() override { EnterTitleMain(); }
    std::vector<std::string> NewsTitles() const {
        std::vector<std::string> out;
        for (auto* block : news->BlockList)
            out.push_back(block->GetComponent<NewsBlock>()->TitleNewsTitle->text);
        return out;
    }
    bool NewsAnswered(size_t requests) {
        return RunUntil(
            [&] { return RequestsTo("news/all").size() >= requests && net->DefNum == 0; });
    }
};

}  // namespace

TEST_F(TitleMenuTest, TheTitleButtonClosesTheInnermostScreenFirstThenTheMenu) {
    Reply("news/all", 200, kTwoNews);
    EXPECT_EQ(title->TitleBtnIcon->text, title->BtnState[0]);
    ASSERT_TRUE(Press("TitleBtn"));
    EXPECT_TRUE(Active("TitleMenuRoot"));
    EXPECT_EQ(title->TitleBtnIcon->text, title->BtnState[1]);

    ASSERT_TRUE(Press("TitleNewsOpenBtn"));
    ASSERT_TRUE(NewsAnswered(1));
    EXPECT_EQ(NewsTitles(), (std::vector<std::string>{"Term starts", "Garden day"}));
    ASSERT_TRUE(Press("TitleBtn"));
    EXPECT_FALSE(Active("TitleNewsBG"));
    EXPECT_TRUE(news->BlockList.empty());
    EXPECT_TRUE(Active("TitleMenuRoot"));  // only the news screen closed
    EXPECT_EQ(title->TitleBtnIcon->text, title->BtnState[1]);

    // The other two screens close the same way.
    for (const char* open : {"TitleExtOpenBtn", "TitleRecordOpenBtn"}) {
        ASSERT_TRUE(Press(open)) << open;
        ASSERT_TRUE(Press("TitleBtn")) << open;
        EXPECT_FALSE(ext->TitleExtBG->activeSelf()) << open;
        EXPECT_FALSE(records->TitleRecordBG->activeSelf()) << open;
        EXPECT_TRUE(Active("TitleMenuRoot")) << open;
    }

    ASSERT_TRUE(Press("TitleBtn"));
    EXPECT_FALSE(Active("TitleMenuRoot"));
    EXPECT_EQ(title->TitleBtnIcon->text, title->BtnState[0]);
}

TEST_F(TitleMenuTest, TheTitleButtonIsShownExactlyWhileTheCourseMenuIsHidden) {
    EXPECT_TRUE(Active("TitleBtn"));
    menu->LocMenuRoot->SetActive(true);
    Frames(1);
    EXPECT_FALSE(Active("TitleBtn"));
    menu->CloseUI();
    Frames(1);
    EXPECT_TRUE(Active("TitleBtn"));
}

TEST_F(TitleMenuTest, TheNewsListComesFromAFreshReplyAndShowsEachItemOnce) {
    Reply("news/all", 200, kTwoNews);
    // Opened twice before the first reply: two requests, one list.
    news->SetUI();
    news->SetUI();
    ASSERT_TRUE(NewsAnswered(2));
    Frames(5);  // ReLayout has nudged the spacing and set it back
    EXPECT_EQ(NewsTitles(), (std::vector<std::string>{"Term starts", "Garden day"}));
    EXPECT_EQ(SysValue::Mynews->data.size(), 2u);
    EXPECT_EQ(news->TitleNewsRoot->GetComponent<engine::VerticalLayoutGroup>()->spacing,
              NewsCtrl::kSpacing);
    // Each entry is as tall as its texts: the two-line content takes more room.
    auto height = [](engine::GameObject* block) {
        return block->GetComponent<NewsBlock>()->TitleNewsConent->gameObject().rect.sizeDelta.y;
    };
    EXPECT_GT(height(news->BlockList[1]), height(news->BlockList[0]) * 1.5f);
    // The top news is marked in the list.
    EXPECT_TRUE(news->BlockList[0]->FindChild("TitleNewsDateRow/TitleNewsHighlight")->activeSelf());
    EXPECT_FALSE(
        news->BlockList[1]->FindChild("TitleNewsDateRow/TitleNewsHighlight")->activeSelf());
    news->CloseUI();

    // Opened again: asked again, the list rebuilt, not added to.
    Reply("news/all", 200, R"({"result":"success","data":[{"news_id":3,"title":"Only one"}]})");
    news->SetUI();
    ASSERT_TRUE(NewsAnswered(3));
    EXPECT_EQ(NewsTitles(), (std::vector<std::string>{"Only one"}));
    EXPECT_FALSE(news->TitleNewsEmpty->activeSelf());

    // Closed before the reply is in: nothing is built into the closed screen.
    news->CloseUI();
    news->SetUI();
    news->CloseUI();
    ASSERT_TRUE(NewsAnswered(4));
    Frames(2);
    EXPECT_TRUE(news->BlockList.empty());
    EXPECT_FALSE(news->TitleNewsBG->activeSelf());

    // No news at all: the screen says so.
    Reply("news/all", 200, R"({"result":"success","data":[]})");
    news->SetUI();
    ASSERT_TRUE(NewsAnswered(5));
    EXPECT_TRUE(news->TitleNewsEmpty->activeInHierarchy());
}

TEST_F(TitleMenuTest, LogoutDeletesTheTokenClearsTheHintAndTheNextStartAsksForTheAccount) {
    ASSERT_TRUE(token_file::Save(TokenPath(), "main-token", Key(), Iv()));
    // A loader holds the download hint: the picture of another map cannot be fetched.
    SysValue::Mymap->data.push_back(Map("Garden", "maps/garden.png", 0, {}));
    RefusePicture("maps/garden.png");
    map->MyMapNum = 1;
    map->SetUI();
    Frames(2);
    ASSERT_TRUE(DownLoadHint::isLoad);
    ASSERT_TRUE(Press("TitleBtn"));
    ASSERT_TRUE(Press("TitleLogoutBtn"));
    ASSERT_TRUE(RunUntil([&] { return Active("StartRoot"); }, 5));
    EXPECT_FALSE(std::filesystem::exists(TokenPath()));
    EXPECT_TRUE(SysValue::myToken.empty());
    EXPECT_FALSE(DownLoadHint::isLoad);
    Frames(2);
    EXPECT_FALSE(Active("DownLoadHintRoot"));
    EXPECT_EQ(net->DefNum, 0);

    FindControllers();
    ASSERT_TRUE(Press("StartButton"));
    Frames(2);
    EXPECT_TRUE(Active("NormalLoginButton"));  // the account is asked for
    EXPECT_TRUE(RequestsTo("media/all").empty());
}
