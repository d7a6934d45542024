/*
 * Holds the simplified-script texts as one static record that label setters copy from. The start
 * scene normally fills it through Start, and Texts fills it on first use otherwise, so a scene
 * opened directly still gets its wording. The built_ flag has no locking, so these calls belong on
 * one thread.
 */
#include "app/core/lang_zh.h"

namespace app {

// Every text is empty until Build has run. Reading this member directly skips the check that Texts
// makes, so early readers should go through Texts.
LanguageSet LangZh::SetLang;
bool LangZh::built_ = false;

// Returns a fresh record and leaves SetLang alone. A field omitted from the list would still
// compile and simply be empty, so a new LanguageSet field needs its entry here as well. Line
// breaks and size tags are part of the texts and go to the labels unchanged. The labels named
// after the empty fields take another field instead: in the main scene ARInfoTxtText shows
// DetailAR.
LanguageSet LangZh::SimplifiedTexts() {
    // Designated in declaration order: the compiler refuses a field out of place.
    return LanguageSet{
        .ScriptLoginError = "帐号或密码没有输入",
        .ScriptFileCheckNew = "已更新为最新数据",
        .ScriptFileCheckMsg = "需要下载更新数据\r\n档案大小：",
        .ScriptFileCheckLoading = "载入中...",
        .ScriptFileCheckDownload = "正在下载更新资料\r\n档案大小：",
        .ScriptFileCheckLesson = "取得课程资讯中...",
        .BtnConfirm = "确定",
        .BtnBack = "返回",
        .BtnLeave = "确定离开",
        .BtnNext = "下一步",
        .BtnStay = "我要留下",
        .LeaveWarning = "是否确定离开？\r\n所有记录将无法保存。",
        .BtnLeaveS = "离开",
        .RightHint = "答对了!",
        .WrongHint = "可惜，答错啦…",
        .TryAgain = "再试一次",
        .FileCheckDownloading = "更新中...",
        .FileErrorMsg = "唉呦！连线失败。",
        .LoginError = "帐号或密码输入错误，请重新输入",
        .LoginID = "您的帐号",
        .LoginPW = "您的密码",
        .LogintTitle = "Sorvanta\r\n<size=36>云端在线版</size>",
        .LogintTitleSub = "数位教育创新APP",
        .LoginPWHint = "请输入您的密码...",
        .LoginIDHint = "请输入您的帐号...",
        .FileErrorConfirm = "回首页，再试一次",
        .StartLoginConfirm = "立即登入",
        .SSOLoginConfirm = "亲师生平台登入",
        .NormalLoginConfirm = "一般登入",
        .UpdateHintMsgText = "为提供更佳的使用体验，请更新您的APP版本。",
        .ARGameLeaveText = {},  // stays empty: no label shows it
        .ARGameResultHint = "你的游戏分数是",
        .ARInfoTxtText = {},  // stays empty: no label shows it
        .ARInfoTxtText1 = "Step1：确认AR扫描提示图片",
        .ARInfoTxtText2 = "Step2：扫描提示图片",
        .ARInfoTxtText3 = "Step3：观看延伸多媒体",
        .ARShowPicBtnText = "显示AR扫描提示图片",
        .ARWarningBtnText = "我知道了",
        .ARWarningMsg =
            "使用AR模式时,请注意周遭环境\r\n及个人安全。 \r\n\r\n10岁以下孩童请家长陪同操作。",
        .DetailAR = "AR多媒体",
        .DetailGame = "配对游戏",
        .DetailMission = "探索任务",
        .DetailVoc = "图解字典",
        .GameInfoTxtText = {},  // stays empty: no label shows it
        .GameInfoTxtText1 = "Step1：确认题目内容",
        .GameInfoTxtText2 = "Step2：扫描对应的图片",
        .GameInfoTxtText3 = "Step3：限时挑战高分",
        .LocMenuStartBtnText = "开始挑战",
        .LocMenuStartTxt = "过关条件",
        .MapMenuListText = "- 选择并切换地图 -",
        .MissionCharacterHintVideoLoading = "操作教学影片读取中...",
        .MissionInfoTxtText = {},  // stays empty: no label shows it
        .MissionInfoTxtText1 = "Step1：仔细阅读任务内容",
        .MissionInfoTxtText2 = "Step2：现场找寻线索",
        .MissionInfoTxtText3 = "Step3：依照指示完成通关",
        .MissionInfoTxtText4 = "Step4：挑战S级",
        .MissionLeaveText = {},  // stays empty: no label shows it
        .MissionReadHint = "请点选下方录音按钮\r\n回答正确答案",
        .MissionReadState = "系统正在分析您的录音档案...",
        .MissionReadTime = "录音时间",
        .MissionResultHint = "通关等级为",
        .MissionResultHintSub = "恭喜!!",
        .TitleExtText = "学习指引",
        .TitleMenuDownLoadBtn = "资源预加载",
        .TitleMenuExtBtn = "学习指引",
        .TitleMenuLogoutBtn = "注销",
        .TitleMenuNewsBtn = "最新消息",
        .TitleMenuRecordBtn = "学习纪录",
        .TitleRecordLoading = "读取中...",
        .TitleNewsBGText = "最新消息",
        .TitleRootText = "Sorvanta <size=18>数位教育创新APP</size>",
        .TitleRecordBGText = "学习纪录",
        .TopNewsMsgTitle = "最新消息",
        .VocInfoTxtText = {},  // stays empty: no label shows it
        .VocInfoTxtText1 = "Step1：阅读并熟悉单字",
        .VocInfoTxtText2 = "Step2：聆听单字发音",
        .VocInfoTxtText3 = "Step3：挑战口语练习",
        .VocInfoTxtText4 = "Step4：完成3星过关目标",
        .VocRecHint = "点击录音按钮\r\n大声念出单字",
        .VocRecStateText = "系统正在分析您的录音档案...",
        .VocRecTimeTitle = "录音时间",
        .ARLearnScreenShotMsgText = "此图片已储存至您的装置",
        .DetailSur = "环景闯关",
        .SurInfoTxtText1 = "Step1：转动不同视角探索环景",
        .SurInfoTxtText2 = "Step2：寻找全部的互动标记点",
        .SurInfoTxtText3 = "Step3：阅读提示信息并挑战关卡",
        .SurInfoTxtText4 = "Step4：达成所有过关目标",
        .SurRecordAnsRecordHint = "点击并开始录音",
        .SurMissionRecordText = "语音识别中",
        .SurSpellSendAnsText = "送出答案",
        .SurMenuLoadingMaskText = "环景资料读取中...",
        .SurMissionFinText = "很好！你完成这个挑战点了！",
        .SurMissionLeaveText = "你即将离开目前的操作,此闯关点进度将不会被记录。",
    };
}

// Builds without looking at built_, so running the start scene again just replaces the record with
// equal texts.
void LangZh::Start() {
    Build();
}

// The flag is set after the assignment, so if building throws, built_ is not set by that attempt
// and a first build is tried again by the next call to Texts.
void LangZh::Build() {
    SetLang = SimplifiedTexts();
    built_ = true;
}

// Both members go back together: clearing only the texts would make Texts return an empty record.
// Copies already held in a MyLang are not affected.
void LangZh::ResetForTests() {
    SetLang = LanguageSet{};
    built_ = false;
}

// The reference is to the static record itself, so it stays valid for the run, but ResetForTests
// empties what it refers to. ApplySimplifiedLabels takes a copy.
const LanguageSet& LangZh::Texts() {
    if (!built_) Build();
    return SetLang;
}

}  // namespace app
