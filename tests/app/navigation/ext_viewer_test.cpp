// The extension viewer: paging in a ring, one picture loaded at a time, reopening at the first
// item, paging or closing while a picture is fetched, and a school without extension items.
#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "tests/app/navigation/title_fixture.h"

using namespace app;
using namespace maintest;

namespace {

struct ExtViewerTest : TitleFixture {
    void SetUp() override {
        EnterTitleMain();
        // Three items; each picture has its own width, so the one shown tells which it is.
        SysValue::Myext = api::ExtList{"success",
                                       "",
                                       {{1, "ext/one.png", "One", "first text"},
                                        {2, "ext/two.png", "Two", "second text"},
                                        {3, "ext/three.png", "Three", "third text"}}};
        WritePicture("ext/one.png", 11, 10);
        ServePicture("ext/two.png", 22);
        ServePicture("ext/three.png", 33);
        texturesBefore = engine::Resources::LiveTextureCount();
    }
    bool Shown(const std::string& title) {
        return RunUntil([&] { return !DownLoadHint::isLoad && ext->ExtTitle->text == title; }, 5);
    }
    int texturesBefore = 0;
};

}  // namespace

TEST_F(ExtViewerTest, ThreeItemsPageInARingBothWaysWithOnlyTheShownPictureLoaded) {
    ext->SetUI();
    ASSERT_TRUE(Shown("One"));
    EXPECT_EQ(Width(ext->cover2D), 11);
    const struct {
        bool forward;
        int num;
        const char* title;
        int width;
    } steps[] = {{true, 1, "Two", 22},    {true, 2, "Three", 33}, {true, 0, "One", 11},
                 {false, 2, "Three", 33}, {false, 1, "Two", 22},  {false, 0, "One", 11}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.title);
        auto before = ext->cover2D;
        if (s.forward) ext->NextData();
        else ext->LastData();
        EXPECT_EQ(before->width(), 0);  // the picture paged away from is destroyed
        before.reset();
        ASSERT_TRUE(Shown(s.title));
        EXPECT_EQ(ext->MyNum, s.num);
        EXPECT_EQ(Width(ext->cover2D), s.width);
        EXPECT_EQ(ext->TitleExtPic->texture, ext->cover2D);
        EXPECT_EQ(ext->TitleExtPage->text, std::to_string(s.num + 1) + " / 3");
        EXPECT_EQ(engine::Resources::LiveTextureCount(), texturesBefore + 1);
    }
    EXPECT_EQ(downloads, 2);  // each fetched once, then read from the content folder
}

TEST_F(ExtViewerTest, TheViewerReopensAtTheFirstItemWithItsTextAtTheTop) {
    ext->SetUI();
    ASSERT_TRUE(Shown("One"));
    ext->NextData();
    ASSERT_TRUE(Shown("Two"));
    ext->TitleExtTxtRoot->rect.anchoredPosition = {0, 300};  // the pupil scrolled the text
    ext->CloseUI();
    EXPECT_FALSE(ext->TitleExtBG->activeSelf());
    EXPECT_EQ(ext->MyNum, 0);
    EXPECT_EQ(ext->cover2D, nullptr);
    EXPECT_EQ(ext->TitleExtPic->texture, nullptr);
    EXPECT_EQ(engine::Resources::LiveTextureCount(), texturesBefore);

    ext->SetUI();
    ASSERT_TRUE(Shown("One"));
    EXPECT_EQ(ext->TitleExtTxtRoot->rect.anchoredPosition.y, 0);
    EXPECT_EQ(ext->ExtContent->text, "first text");
}

TEST_F(ExtViewerTest, PagingOrClosingWhileThePictureIsFetchedEndsThatLoad) {
    ext->MyNum = 1;
    ext->SetUI();  // the download of "two" is under way
    ASSERT_TRUE(DownLoadHint::isLoad);
    ext->NextData();  // before it has arrived
    ASSERT_TRUE(Shown("Three"));
    RunFor(1);
    EXPECT_EQ(ext->ExtTitle->text, "Three");  // no late item "Two" over it
    EXPECT_EQ(Width(ext->cover2D), 33);
    EXPECT_EQ(engine::Resources::LiveTextureCount(), texturesBefore + 1);

    ext->LastData();  // "two" again, and closed while it downloads
    ext->CloseUI();
    EXPECT_FALSE(DownLoadHint::isLoad);
    RunFor(1);
    EXPECT_FALSE(DownLoadHint::isLoad);
    EXPECT_EQ(ext->cover2D, nullptr);
    EXPECT_EQ(ext->TitleExtPic->texture, nullptr);
    EXPECT_EQ(engine::Resources::LiveTextureCount(), texturesBefore);
}

TEST_F(ExtViewerTest, AnItemWithoutAPictureAndASchoolWithoutItemsShowSomethingSensible) {
    SysValue::Myext->data = {{1, "", "No picture", "text"}};
    ext->SetUI();
    ASSERT_TRUE(Shown("No picture"));
    EXPECT_EQ(ext->cover2D, nullptr);
    EXPECT_FALSE(ext->TitleExtPic->enabled());        // the frame's own icon shows
    EXPECT_FALSE(ext->TitleExtPaging->activeSelf());  // one item: nothing to page to
    ext->CloseUI();

    SysValue::Myext->data.clear();
    ext->SetUI();
    EXPECT_TRUE(ext->TitleExtEmpty->activeInHierarchy());
    EXPECT_FALSE(ext->TitleExtItem->activeSelf());
    EXPECT_FALSE(DownLoadHint::isLoad);
    ext->NextData();
    ext->LastData();
    EXPECT_EQ(ext->MyNum, 0);
    EXPECT_EQ(downloads, 0);
}
