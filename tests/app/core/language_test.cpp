/*
 * Checks the texts of the simplified edition from the record itself up to the labels on screen.
 * Two tables state what is expected: kTexts gives each field's text, and the label lists say which
 * field each label shows, so a label's expected text is found by going through both. LanguageTest
 * tries the setters on a small made-up scene, and SceneLabelsTest repeats the check on the login
 * and main scenes as the app builds them. The edition is process-wide state that the setters act
 * on when their scene is built, so each test picks it before building anything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/core/lang_zh.h"
#include "app/core/login_language.h"
#include "app/core/main_language.h"
#include "app/core/settings.h"
#include "app/core/sys_value.h"
#include "engine/core/engine.h"
#include "tests/app/navigation/main_fixture.h"
#include "tests/app/support/app_fixture.h"

using namespace app;

namespace {

// The simplified-script texts, field by field in the record's order; "" for the six that
// stay empty.
const std::vector<std::pair<std::string, std::string>> kTexts = {
    {"ScriptLoginError", "帐号或密码没有输入"},
    {"ScriptFileCheckNew", "已更新为最新数据"},
    {"ScriptFileCheckMsg", "需要下载更新数据\r\n档案大小："},
    {"ScriptFileCheckLoading", "载入中..."},
    {"ScriptFileCheckDownload", "正在下载更新资料\r\n档案大小："},
    {"ScriptFileCheckLesson", "取得课程资讯中..."},
    {"BtnConfirm", "确定"},
    {"BtnBack", "返回"},
    {"BtnLeave", "确定离开"},
    {"BtnNext", "下一步"},
    {"BtnStay", "我要留下"},
    {"LeaveWarning", "是否确定离开？\r\n所有记录将无法保存。"},
    {"BtnLeaveS", "离开"},
    {"RightHint", "答对了!"},
    {"WrongHint", "可惜，答错啦…"},
    {"TryAgain", "再试一次"},
    {"FileCheckDownloading", "更新中..."},
    {"FileErrorMsg", "唉呦！连线失败。"},
    {"LoginError", "帐号或密码输入错误，请重新输入"},
    {"LoginID", "您的帐号"},
    {"LoginPW", "您的密码"},
    {"LogintTitle", "Sorvanta\r\n<size=36>云端在线版</size>"},
    {"LogintTitleSub", "数位教育创新APP"},
    {"LoginPWHint", "请输入您的密码..."},
    {"LoginIDHint", "请输入您的帐号..."},
    {"FileErrorConfirm", "回首页，再试一次"},
    {"StartLoginConfirm", "立即登入"},
    {"SSOLoginConfirm", "亲师生平台登入"},
    {"NormalLoginConfirm", "一般登入"},
    {"UpdateHintMsgText", "为提供更佳的使用体验，请更新您的APP版本。"},
    {"ARGameLeaveText", ""},
    {"ARGameResultHint", "你的游戏分数是"},
    {"ARInfoTxtText", ""},
    {"ARInfoTxtText1", "Step1：确认AR扫描提示图片"},
    {"ARInfoTxtText2", "Step2：扫描提示图片"},
    {"ARInfoTxtText3", "Step3：观看延伸多媒体"},
    {"ARShowPicBtnText", "显示AR扫描提示图片"},
    {"ARWarningBtnText", "我知道了"},
    {"ARWarningMsg",
     "使用AR模式时,请注意周遭环境\r\n及个人安全。 \r\n\r\n10岁以下孩童请家长陪同操作。"},
    {"DetailAR", "AR多媒体"},
    {"DetailGame", "配对游戏"},
    {"DetailMission", "探索任务"},
    {"DetailVoc", "图解字典"},
    {"GameInfoTxtText", ""},
    {"GameInfoTxtText1", "Step1：确认题目内容"},
    {"GameInfoTxtText2", "Step2：扫描对应的图片"},
    {"GameInfoTxtText3", "Step3：限时挑战高分"},
    {"LocMenuStartBtnText", "开始挑战"},
    {"LocMenuStartTxt", "过关条件"},
    {"MapMenuListText", "- 选择并切换地图 -"},
    {"MissionCharacterHintVideoLoading", "操作教学影片读取中..."},
    {"MissionInfoTxtText", ""},
    {"MissionInfoTxtText1", "Step1：仔细阅读任务内容"},
    {"MissionInfoTxtText2", "Step2：现场找寻线索"},
    {"MissionInfoTxtText3", "Step3：依照指示完成通关"},
    {"MissionInfoTxtText4", "Step4：挑战S级"},
    {"MissionLeaveText", ""},
    {"MissionReadHint", "请点选下方录音按钮\r\n回答正确答案"},
    {"MissionReadState", "系统正在分析您的录音档案..."},
    {"MissionReadTime", "录音时间"},
    {"MissionResultHint", "通关等级为"},
    {"MissionResultHintSub", "恭喜!!"},
    {"TitleExtText", "学习指引"},
    {"TitleMenuDownLoadBtn", "资源预加载"},
    {"TitleMenuExtBtn", "学习指引"},
    {"TitleMenuLogoutBtn", "注销"},
    {"TitleMenuNewsBtn", "最新消息"},
    {"TitleMenuRecordBtn", "学习纪录"},
    {"TitleRecordLoading", "读取中..."},
    {"TitleNewsBGText", "最新消息"},
    {"TitleRootText", "Sorvanta <size=18>数位教育创新APP</size>"},
    {"TitleRecordBGText", "学习纪录"},
    {"TopNewsMsgTitle", "最新消息"},
    {"VocInfoTxtText", ""},
    {"VocInfoTxtText1", "Step1：阅读并熟悉单字"},
    {"VocInfoTxtText2", "Step2：聆听单字发音"},
    {"VocInfoTxtText3", "Step3：挑战口语练习"},
    {"VocInfoTxtText4", "Step4：完成3星过关目标"},
    {"VocRecHint", "点击录音按钮\r\n大声念出单字"},
    {"VocRecStateText", "系统正在分析您的录音档案..."},
    {"VocRecTimeTitle", "录音时间"},
    {"ARLearnScreenShotMsgText", "此图片已储存至您的装置"},
    {"DetailSur", "环景闯关"},
    {"SurInfoTxtText1", "Step1：转动不同视角探索环景"},
    {"SurInfoTxtText2", "Step2：寻找全部的互动标记点"},
    {"SurInfoTxtText3", "Step3：阅读提示信息并挑战关卡"},
    {"SurInfoTxtText4", "Step4：达成所有过关目标"},
    {"SurRecordAnsRecordHint", "点击并开始录音"},
    {"SurMissionRecordText", "语音识别中"},
    {"SurSpellSendAnsText", "送出答案"},
    {"SurMenuLoadingMaskText", "环景资料读取中..."},
    {"SurMissionFinText", "很好！你完成这个挑战点了！"},
    {"SurMissionLeaveText", "你即将离开目前的操作,此闯关点进度将不会被记录。"},
};

// The same text as the LogintTitle entry of kTexts. Several tests use this one field as the sign
// that a record has been filled, because a default record has it empty.
constexpr const char* kLoginTitle = "Sorvanta\r\n<size=36>云端在线版</size>";

// Each label setter's labels in order, with the field each one shows.
using LabelFields = std::vector<std::pair<std::string, std::string>>;
// Label and field names often match but need not: StartTitleA and StartTitleB both show
// LogintTitle, and UpdateHintMsgBtnTxt shows BtnConfirm. The order matters too, since the list is
// compared with the setter's Bindings() position by position.
const LabelFields kLoginLabels = {
    {"FileCheckDownloading", "FileCheckDownloading"},
    {"FileErrorMsg", "FileErrorMsg"},
    {"LoginError", "LoginError"},
    {"LoginID", "LoginID"},
    {"LoginPW", "LoginPW"},
    {"LogintTitle", "LogintTitle"},
    {"LogintTitleSub", "LogintTitleSub"},
    {"LoginPWHint", "LoginPWHint"},
    {"LoginIDHint", "LoginIDHint"},
    {"StartTitleA", "LogintTitle"},
    {"StartTitleB", "LogintTitle"},
    {"StartTitleSubA", "LogintTitleSub"},
    {"StartTitleSubB", "LogintTitleSub"},
    {"FileCheckConfirm", "BtnConfirm"},
    {"FileErrorConfirm", "FileErrorConfirm"},
    {"StartLoginConfirm", "StartLoginConfirm"},
    {"SSOLoginConfirm", "SSOLoginConfirm"},
    {"NormalLoginConfirm", "NormalLoginConfirm"},
    {"UpdateHintMsgText", "UpdateHintMsgText"},
    {"UpdateHintMsgBtnTxt", "BtnConfirm"},
};
// Some labels share their name with a field that is empty and take their text from another one.
// The label ARGameLeaveText shows LeaveWarning, and ARInfoTxtText shows DetailAR. Pairing such a
// label with its namesake would leave it blank on screen.
const LabelFields kMainLabels = {
    {"ARGameBackText", "BtnBack"},
    {"ARGameLeaveNoText", "BtnStay"},
    {"ARGameLeaveText", "LeaveWarning"},
    {"ARGameLeaveYes", "BtnLeave"},
    {"ARGameResultBtnText", "BtnBack"},
    {"ARGameResultHint", "ARGameResultHint"},
    {"ARInfoTxtText", "DetailAR"},
    {"ARInfoTxtText1", "ARInfoTxtText1"},
    {"ARInfoTxtText2", "ARInfoTxtText2"},
    {"ARInfoTxtText3", "ARInfoTxtText3"},
    {"ARShowBackText", "BtnBack"},
    {"ARShowPicBtnText", "ARShowPicBtnText"},
    {"ARWarningBtnText", "ARWarningBtnText"},
    {"ARWarningMsg", "ARWarningMsg"},
    {"DetailAR", "DetailAR"},
    {"DetailGame", "DetailGame"},
    {"DetailMission", "DetailMission"},
    {"DetailVoc", "DetailVoc"},
    {"FileCheckBtnText", "BtnConfirm"},
    {"FileCheckDownloading", "FileCheckDownloading"},
    {"FileErrorBtnText", "FileErrorConfirm"},
    {"FileErrorMsg", "FileErrorMsg"},
    {"GameInfoTxtText", "DetailGame"},
    {"GameInfoTxtText1", "GameInfoTxtText1"},
    {"GameInfoTxtText2", "GameInfoTxtText2"},
    {"GameInfoTxtText3", "GameInfoTxtText3"},
    {"LocMenuBackText", "BtnBack"},
    {"LocMenuInfoBackText", "BtnBack"},
    {"LocMenuStartBtnText", "LocMenuStartBtnText"},
    {"LocMenuStartTxt", "LocMenuStartTxt"},
    {"MapMenuListText", "MapMenuListText"},
    {"MissionARBtnText", "BtnNext"},
    {"MissionBackText", "BtnBack"},
    {"MissionCharacterHintBtnText", "BtnNext"},
    {"MissionCharacterHintVideoLoading", "MissionCharacterHintVideoLoading"},
    {"MissionHelpNextBtnText", "BtnNext"},
    {"MissionInfoTxtText", "DetailMission"},
    {"MissionInfoTxtText1", "MissionInfoTxtText1"},
    {"MissionInfoTxtText2", "MissionInfoTxtText2"},
    {"MissionInfoTxtText3", "MissionInfoTxtText3"},
    {"MissionInfoTxtText4", "MissionInfoTxtText4"},
    {"MissionLeaveNoText", "BtnStay"},
    {"MissionLeaveText", "LeaveWarning"},
    {"MissionLeaveYes", "BtnLeave"},
    {"MissionReadHint", "MissionReadHint"},
    {"MissionReadNextBtnText", "BtnNext"},
    {"MissionReadState", "MissionReadState"},
    {"MissionReadTime", "MissionReadTime"},
    {"MissionResultBtnText", "BtnBack"},
    {"MissionResultHint", "MissionResultHint"},
    {"MissionResultHintSub", "MissionResultHintSub"},
    {"TitleExtText", "TitleExtText"},
    {"TitleMenuDownLoadBtn", "TitleMenuDownLoadBtn"},
    {"TitleMenuExtBtn", "TitleMenuExtBtn"},
    {"TitleMenuLogoutBtn", "TitleMenuLogoutBtn"},
    {"TitleMenuNewsBtn", "TitleMenuNewsBtn"},
    {"TitleMenuRecordBtn", "TitleMenuRecordBtn"},
    {"TitleNewsBGText", "TitleNewsBGText"},
    {"TitleRecordBGText", "TitleRecordBGText"},
    {"TitleRecordLoading", "TitleRecordLoading"},
    {"TitleRootText", "TitleRootText"},
    {"TopNewsMsgTitle", "TopNewsMsgTitle"},
    {"VocInfoTxtText", "DetailVoc"},
    {"VocInfoTxtText1", "VocInfoTxtText1"},
    {"VocInfoTxtText2", "VocInfoTxtText2"},
    {"VocInfoTxtText3", "VocInfoTxtText3"},
    {"VocInfoTxtText4", "VocInfoTxtText4"},
    {"VocListBackText", "BtnBack"},
    {"VocRecHint", "VocRecHint"},
    {"VocRecStateText", "VocRecStateText"},
    {"VocRecTimeTitle", "VocRecTimeTitle"},
    {"ARLearnScreenShotMsgText", "ARLearnScreenShotMsgText"},
    {"SurInfoTxtText", "DetailSur"},
    {"SurInfoTxtText1", "SurInfoTxtText1"},
    {"SurInfoTxtText2", "SurInfoTxtText2"},
    {"SurInfoTxtText3", "SurInfoTxtText3"},
    {"SurInfoTxtText4", "SurInfoTxtText4"},
    {"SurRecordAnsRecordHint", "SurRecordAnsRecordHint"},
    {"SurMissionRecordText", "SurMissionRecordText"},
    {"SurSpellSendAnsText", "SurSpellSendAnsText"},
    {"SurMissionWrongText", "WrongHint"},
    {"SurMissionWrongBtnText", "TryAgain"},
    {"SurMissionRightText", "RightHint"},
    {"SurMissionRightBtnText", "BtnNext"},
    {"SurMenuLoadingMaskText", "SurMenuLoadingMaskText"},
    {"SurMissionFinText", "SurMissionFinText"},
    {"SurMissionLeaveText", "SurMissionLeaveText"},
};

// Looks a field up in kTexts by a linear search; the first entry of that name wins. It reads the
// table above and not LangZh, so the expected value stays independent of the code under test.
std::string ExpectedText(const std::string& field) {
    // The binding refers into kTexts, and the text is copied on return, so callers may keep the
    // result.
    for (const auto& [name, text] : kTexts)
        if (name == field) return text;
    // A misspelt field in a label list ends here. ADD_FAILURE records the failure and lets the
    // function go on, which the fatal ASSERT macros could not do in a function that returns a
    // value.
    ADD_FAILURE() << "no field " << field;
    return {};
}

// Contains the label's own name, so each label starts with a different text. A setter that wrote
// one label's text into another would be noticed even in the edition where nothing may change.
std::string TraditionalText(const std::string& label) {
    return "traditional " + label;
}

// Holds the checks shared by both setters as templates. They need only what the two have in
// common: a static Bindings() list of label, slot and text, and the record MyLang.
struct LanguageTest : apptest::AppFixture {
    // The record in LangZh is static and would carry over from one test to the next. The start
    // scene test depends on finding it empty at first.
    void SetUp() override { LangZh::ResetForTests(); }

    // A small scene: one label per binding carrying its traditional text, wired to a new
    // setter of type Setter; the setter is created (Awake) when the build closes. Labels named
    // in `unwired` exist but are not wired.
    template <typename Setter>
    Setter& BuildLabelScene(const std::vector<std::string>& unwired = {}) {
        // Has to be opened before the first component is added and stays open until the function
        // returns. By then every slot has been assigned, so the setter's Awake sees the finished
        // wiring.
        engine::Engine::BuildScope scope;
        engine::GameObject& canvas = engine->CreateObject("Canvas");
        auto& setter = canvas.AddComponent<Setter>();
        // b.slot is a pointer to member: it names the setter's label pointer without a setter at
        // hand, and setter.*b.slot picks that pointer in this one. A slot left out through
        // `unwired` is simply not assigned.
        for (const auto& b : Setter::Bindings()) {
            auto& label = canvas.AddChild(b.label).template AddComponent<engine::Text>();
            label.text = TraditionalText(b.label);
            if (std::find(unwired.begin(), unwired.end(), b.label) == unwired.end())
                setter.*b.slot = &label;
        }
        return setter;
    }

    // Needs a scene from BuildLabelScene, because neither the object nor its component is checked
    // for null. The path starts at Canvas, where that function puts the labels.
    std::string LabelText(const std::string& label) const {
        return engine->Find("Canvas/" + label)->GetComponent<engine::Text>()->text;
    }

    // In the simplified edition: the setter has exactly the listed labels, in order, and each
    // shows its field's text, never an empty one.
    template <typename Setter>
    void ExpectSimplifiedLabels(const LabelFields& expected) {
        // The names are gathered into two lists and compared whole, so a missing, an extra or a
        // swapped binding all show up in one message. The check is fatal because the texts below
        // mean little if the lists differ.
        std::vector<std::string> names, expectedNames;
        for (const auto& b : Setter::Bindings()) names.push_back(b.label);
        for (const auto& [label, field] : expected) expectedNames.push_back(label);
        ASSERT_EQ(names, expectedNames);

        // Set before the scene is built, since the setter reads the edition as the build closes.
        // Changing it afterwards would test nothing.
        SysValue::ischina = true;
        Setter& setter = BuildLabelScene<Setter>();
        for (const auto& [label, field] : expected) {
            EXPECT_EQ(LabelText(label), ExpectedText(field)) << label;
            // The comparison above is not enough by itself: for a label paired with one of the six
            // empty fields, an empty label would equal an empty expected text and pass.
            EXPECT_FALSE(LabelText(label).empty()) << label;
        }
        EXPECT_EQ(setter.MyLang.LogintTitle, kLoginTitle);  // LangZh's record, kept
    }

    // The counterpart for the other edition: the setter must leave both the labels and its own
    // record alone.
    template <typename Setter>
    void ExpectTraditionalLabelsUnchanged() {
        // As in the simplified check, the edition has to be in place before the build runs the
        // setter.
        SysValue::ischina = false;
        Setter& setter = BuildLabelScene<Setter>();
        for (const auto& b : Setter::Bindings())
            EXPECT_EQ(LabelText(b.label), TraditionalText(b.label));
        // The setter's copy of the record stays at its default. Together with the label check this
        // shows that the setter did not take the texts and merely hold them back.
        EXPECT_TRUE(setter.MyLang.LogintTitle.empty());
    }
};

}  // namespace

// Walks the record's field list and kTexts side by side. A new field has to be added to the
// record, to Fields() and to kTexts at the same position, and the counts here have to follow.
TEST_F(LanguageTest, TheRecordHoldsItsFieldsInOrderWithTheSimplifiedTexts) {
    auto fields = LanguageSet::Fields();
    ASSERT_EQ(fields.size(), 93u);
    // Works because the record is expected to consist of strings alone. With a 94th string
    // declared but missing from Fields(), the left side would be 94 strings in size and the right
    // side 93.
    EXPECT_EQ(sizeof(LanguageSet), fields.size() * sizeof(std::string));  // no field left out
    // Fatal, because the loop below uses one index for both lists and would read past the end of a
    // shorter kTexts.
    ASSERT_EQ(kTexts.size(), fields.size());
    const LanguageSet texts = LangZh::SimplifiedTexts();
    int empty = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        // Comparing the name first tells a field in the wrong place from a field with the wrong
        // text.
        EXPECT_EQ(fields[i].name, kTexts[i].first) << i;
        EXPECT_EQ(texts.*fields[i].text, kTexts[i].second) << fields[i].name;
        // The bool counts as 0 or 1, so this adds up the empty texts.
        empty += (texts.*fields[i].text).empty();
    }
    // The six are ARGameLeaveText, ARInfoTxtText, GameInfoTxtText, MissionInfoTxtText,
    // MissionLeaveText and VocInfoTxtText. A text that is blank by mistake in both the record and
    // kTexts would raise the count.
    EXPECT_EQ(empty, 6);
    // Find answers with a pointer that is null for an unknown name, so it is checked before the
    // next line dereferences it.
    ASSERT_NE(texts.Find("LogintTitle"), nullptr);
    EXPECT_EQ(*texts.Find("LogintTitle"), kLoginTitle);
    EXPECT_EQ(texts.Find("NoSuchField"), nullptr);
}

// Filling the record and using it are separate steps: the start scene fills LangZh::SetLang in
// either edition, while the labels depend on SysValue::ischina.
TEST_F(LanguageTest, TheStartSceneBuildsTheTextsAlsoInTheTraditionalEdition) {
    // Comes before StartToLogin because the start scene settles the edition. Here 0 leads to
    // ischina being false; the tests that want the simplified edition pass 1.
    OverrideEditionForTests(0);
    EXPECT_TRUE(LangZh::SetLang.LogintTitle.empty());
    StartToLogin();
    EXPECT_FALSE(SysValue::ischina);
    EXPECT_EQ(LangZh::SetLang.LogintTitle, kLoginTitle);
    // The last entry of the record, so the check does not stop at a field from the middle.
    EXPECT_EQ(LangZh::SetLang.SurMissionLeaveText, kTexts.back().second);
}

// The scene built by the helper is still standing when it returns, so its labels can be read again
// here. One field, LogintTitle, has to reach three different labels.
TEST_F(LanguageTest, LoginLabelsTakeTheirFieldsInTheSimplifiedEdition) {
    ExpectSimplifiedLabels<LoginLanguage>(kLoginLabels);
    EXPECT_EQ(LabelText("LogintTitle"), kLoginTitle);
    EXPECT_EQ(LabelText("StartTitleA"), kLoginTitle);
    EXPECT_EQ(LabelText("StartTitleB"), kLoginTitle);
}

// Uses the scene that the app builds, where the wiring is done by the scene code and not by this
// test.
TEST_F(LanguageTest, TheLoginSceneHasEveryLabelItsSetterNames) {
    OverrideEditionForTests(1);
    StartToLogin();
    auto* lang = engine->Find("LoginLanguage")->GetComponent<LoginLanguage>();
    ASSERT_NE(lang, nullptr);
    const LanguageSet texts = LangZh::SimplifiedTexts();
    for (const auto& b : LoginLanguage::Bindings()) {
        // A setter passes over an empty slot without complaint, so a forgotten label would go
        // unnoticed on screen. The check also guards the dereference on the next line.
        ASSERT_NE(lang->*b.slot, nullptr) << b.label;
        // Takes the field from the binding itself; that each binding names the right field is what
        // the tests with the label lists establish.
        EXPECT_EQ((lang->*b.slot)->text, texts.*b.text) << b.label;
    }
}

TEST_F(LanguageTest, MainLabelsTakeTheirFieldsInTheSimplifiedEdition) {
    ExpectSimplifiedLabels<MainLanguage>(kMainLabels);
}

// Runs both setters in one test, one scene after the other.
TEST_F(LanguageTest, TheTraditionalEditionChangesNoLabel) {
    ExpectTraditionalLabelsUnchanged<LoginLanguage>();
    // The second scene also has a root called Canvas, and LabelText searches by that name. The
    // first one has to be gone before, and the frame after this gives the engine the chance to
    // finish removing it.
    engine->Destroy(*engine->Find("Canvas"));
    Frames(1);
    ExpectTraditionalLabelsUnchanged<MainLanguage>();
}

// The slot for LoginError stays null although the label exists, so its text has to survive while
// the setter handles the rest.
TEST_F(LanguageTest, AnUnwiredLabelIsSkippedAndTheOthersAreSet) {
    SysValue::ischina = true;
    BuildLabelScene<LoginLanguage>({"LoginError"});
    EXPECT_EQ(LabelText("LoginError"), TraditionalText("LoginError"));
    // LoginID comes right after LoginError in the bindings and UpdateHintMsgBtnTxt is the last of
    // them, so the two show that the setter went on after the gap and reached the end.
    EXPECT_EQ(LabelText("LoginID"), "您的帐号");
    EXPECT_EQ(LabelText("UpdateHintMsgBtnTxt"), "确定");
}

namespace {

// Fields whose simplified text is written the same in traditional script.
const std::vector<std::string> kScriptNeutral = {"BtnBack",
                                                 "BtnNext",
                                                 "BtnStay",
                                                 "MissionResultHintSub",
                                                 "TitleMenuNewsBtn",
                                                 "TitleNewsBGText",
                                                 "TopNewsMsgTitle",
                                                 "ARWarningBtnText",
                                                 "FileCheckDownloading",
                                                 "SurSpellSendAnsText",
                                                 "StartLoginConfirm",
                                                 "NormalLoginConfirm"};

// The real login and main scenes of one edition.
struct SceneLabelsTest : maintest::MainFixture {
    // Every label the setter names is wired to the one text label of the scene carrying that
    // name (a second builder handing over the same label would leave two), and shows the
    // edition's text: the field's own in the simplified edition, the scene's traditional one
    // otherwise.
    template <typename Setter>
    void ExpectSceneLabels(const std::string& setterObject, const LabelFields& expected,
                           bool simplified) {
        auto* setter = engine->Find(setterObject)->GetComponent<Setter>();
        ASSERT_NE(setter, nullptr);
        // Both lists are read with the same index below. The order itself is not compared here; a
        // label out of place shows up as a wrong name in the loop.
        ASSERT_EQ(Setter::Bindings().size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const auto& [name, field] = expected[i];
            SCOPED_TRACE(name);
            // Reads which label the scene's code put into the slot of the i-th binding.
            engine::Text* label = setter->*Setter::Bindings()[i].slot;
            ASSERT_NE(label, nullptr) << "not wired";
            // A slot can be filled and still hold a neighbour's label. Comparing the object's name
            // catches two slots that were swapped.
            EXPECT_EQ(label->gameObject().name, name);
            // Other objects may carry the same name without being labels, so only those with a
            // Text component are counted.
            std::vector<engine::Text*> named;
            for (auto* object : engine->FindAll(name))
                if (auto* text = object->GetComponent<engine::Text>()) named.push_back(text);
            // Compares the list with one that holds just the wired label. This fails when a second
            // text of that name exists, and also when the wired label is not among the objects
            // found.
            EXPECT_EQ(named, std::vector<engine::Text*>{label}) << "labels of that name";
            if (simplified) {
                EXPECT_EQ(label->text, ExpectedText(field));
            } else {
                // There is no table of traditional texts to compare with, so this branch can only
                // ask for some text that is not the simplified one.
                EXPECT_FALSE(label->text.empty());
                // Looks the field up, not the label, because several labels share a field. BtnBack
                // is 返回 in both scripts and is let through, while LoginID, 您的帐号 in simplified
                // script, has to differ.
                if (std::find(kScriptNeutral.begin(), kScriptNeutral.end(), field) ==
                    kScriptNeutral.end()) {
                    EXPECT_NE(label->text, ExpectedText(field)) << "simplified text in the scene";
                }
            }
        }
    }
};

}  // namespace

// The main scene is checked first and the login scene after ReloadLogin, since each setter is
// looked up in the scene that is loaded at that moment.
TEST_F(SceneLabelsTest, TheSimplifiedEditionsScenesShowEveryLabelInItsFieldsText) {
    EnterMain({}, 1);
    ExpectSceneLabels<MainLanguage>("MainLanguage", kMainLabels, true);
    ReloadLogin();
    ExpectSceneLabels<LoginLanguage>("LoginLanguage", kLoginLabels, true);
}

// The same walk with edition 0. The label lists still serve for the names, the wiring and the
// order; their texts are used only as what must not appear.
TEST_F(SceneLabelsTest, TheTraditionalEditionsScenesCarryEveryLabelInTraditionalScript) {
    EnterMain({}, 0);
    ExpectSceneLabels<MainLanguage>("MainLanguage", kMainLabels, false);
    ReloadLogin();
    ExpectSceneLabels<LoginLanguage>("LoginLanguage", kLoginLabels, false);
}
