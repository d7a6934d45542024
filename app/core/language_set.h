// The interface texts of the simplified-script edition, as one record. LangZh builds it once
// per run; LoginLanguage and MainLanguage copy it into their scenes' labels, and a few
// controllers take their in-code messages from it. The scenes themselves carry the
// traditional-script texts.
#pragma once
#include <span>
#include <string>

namespace engine {
class Text;
}

namespace app {

struct LanguageSet {
    std::string ScriptLoginError;
    std::string ScriptFileCheckNew;
    std::string ScriptFileCheckMsg;
    std::string ScriptFileCheckLoading;
    std::string ScriptFileCheckDownload;
    std::string ScriptFileCheckLesson;
    std::string BtnConfirm;
    std::string BtnBack;
    std::string BtnLeave;
    std::string BtnNext;
    std::string BtnStay;
    std::string LeaveWarning;
    std::string BtnLeaveS;
    std::string RightHint;
    std::string WrongHint;
    std::string TryAgain;
    std::string FileCheckDownloading;
    std::string FileErrorMsg;
    std::string LoginError;
    std::string LoginID;
    std::string LoginPW;
    std::string LogintTitle;
    std::string LogintTitleSub;
    std::string LoginPWHint;
    std::string LoginIDHint;
    std::string FileErrorConfirm;
    std::string StartLoginConfirm;
    std::string SSOLoginConfirm;
    std::string NormalLoginConfirm;
    std::string UpdateHintMsgText;
    std::string ARGameLeaveText;
    std::string ARGameResultHint;
    std::string ARInfoTxtText;
    std::string ARInfoTxtText1;
    std::string ARInfoTxtText2;
    std::string ARInfoTxtText3;
    std::string ARShowPicBtnText;
    std::string ARWarningBtnText;
    std::string ARWarningMsg;
    std::string DetailAR;
    std::string DetailGame;
    std::string DetailMission;
    std::string DetailVoc;
    std::string GameInfoTxtText;
    std::string GameInfoTxtText1;
    std::string GameInfoTxtText2;
    std::string GameInfoTxtText3;
    std::string LocMenuStartBtnText;
    std::string LocMenuStartTxt;
    std::string MapMenuListText;
    std::string MissionCharacterHintVideoLoading;
    std::string MissionInfoTxtText;
    std::string MissionInfoTxtText1;
    std::string MissionInfoTxtText2;
    std::string MissionInfoTxtText3;
    std::string MissionInfoTxtText4;
    std::string MissionLeaveText;
    std::string MissionReadHint;
    std::string MissionReadState;
    std::string MissionReadTime;
    std::string MissionResultHint;
    std::string MissionResultHintSub;
    std::string TitleExtText;
    std::string TitleMenuDownLoadBtn;
    std::string TitleMenuExtBtn;
    std::string TitleMenuLogoutBtn;
    std::string TitleMenuNewsBtn;
    std::string TitleMenuRecordBtn;
    std::string TitleRecordLoading;
    std::string TitleNewsBGText;
    std::string TitleRootText;
    std::string TitleRecordBGText;
    std::string TopNewsMsgTitle;
    std::string VocInfoTxtText;
    std::string VocInfoTxtText1;
    std::string VocInfoTxtText2;
    std::string VocInfoTxtText3;
    std::string VocInfoTxtText4;
    std::string VocRecHint;
    std::string VocRecStateText;
    std::string VocRecTimeTitle;
    std::string ARLearnScreenShotMsgText;
    std::string DetailSur;
    std::string SurInfoTxtText1;
    std::string SurInfoTxtText2;
    std::string SurInfoTxtText3;
    std::string SurInfoTxtText4;
    std::string SurRecordAnsRecordHint;
    std::string SurMissionRecordText;
    std::string SurSpellSendAnsText;
    std::string SurMenuLoadingMaskText;
    std::string SurMissionFinText;
    std::string SurMissionLeaveText;

    // Every field with its name, in declaration order (for lookups by name and for checks).
    struct Field {
        const char* name;
        std::string LanguageSet::*text;
    };
    static std::span<const Field> Fields();
    // The field of that name, or nullptr.
    const std::string* Find(const std::string& name) const;
};

// One label of a scene's label setter and the field whose text it takes.
template <typename Owner>
struct LabelBinding {
    const char* label;
    engine::Text* Owner::*slot;
    std::string LanguageSet::*text;
};

// Sets each wired label of owner, in the order given, to its field's text; unwired labels
// (nullptr) are skipped.
template <typename Owner>
void ApplyLabels(Owner& owner, const LanguageSet& texts,
                 std::span<const LabelBinding<Owner>> bindings) {
    for (const auto& b : bindings)
        if (auto* label = owner.*b.slot) label->text = texts.*b.text;
}

}  // namespace app
