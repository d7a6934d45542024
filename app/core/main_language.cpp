/*
 * Lists which text each main scene label takes, and applies the list when the scene is created.
 * Many labels share a field, so one wording serves several screens: changing BtnBack alters the
 * back captions of the AR, location, mission and vocabulary screens together. A new label needs
 * both a member in the class and an entry here, otherwise it keeps the scene's own text.
 */
#include "app/core/main_language.h"

#include <array>

#include "app/core/lang_zh.h"

namespace app {

namespace {
// Uses one name for the label's text, its member and the LanguageSet field, so it fits only where
// label and field are named alike.
#define SAME(label)                                       \
    MainLanguage::Binding {                               \
#label, &MainLanguage::label, &LanguageSet::label \
    }
// Separates the label from its source: TAKES(MissionARBtnText, BtnNext) fills MissionARBtnText
// with the text of BtnNext.
#define TAKES(label, field)                               \
    MainLanguage::Binding {                               \
#label, &MainLanguage::label, &LanguageSet::field \
    }
// Some labels have a field of their own name and still take another. ARInfoTxtText,
// GameInfoTxtText, MissionInfoTxtText and VocInfoTxtText take the Detail texts, and the AR game
// and mission leave questions take LeaveWarning. Their namesake fields are empty in LangZh's
// record, so SAME would blank these labels.
constexpr std::array kBindings{
    TAKES(ARGameBackText, BtnBack),
    TAKES(ARGameLeaveNoText, BtnStay),
    TAKES(ARGameLeaveText, LeaveWarning),
    TAKES(ARGameLeaveYes, BtnLeave),
    TAKES(ARGameResultBtnText, BtnBack),
    SAME(ARGameResultHint),
    TAKES(ARInfoTxtText, DetailAR),
    SAME(ARInfoTxtText1),
    SAME(ARInfoTxtText2),
    SAME(ARInfoTxtText3),
    TAKES(ARShowBackText, BtnBack),
    SAME(ARShowPicBtnText),
    SAME(ARWarningBtnText),
    SAME(ARWarningMsg),
    SAME(DetailAR),
    SAME(DetailGame),
    SAME(DetailMission),
    SAME(DetailVoc),
    TAKES(FileCheckBtnText, BtnConfirm),
    SAME(FileCheckDownloading),
    TAKES(FileErrorBtnText, FileErrorConfirm),
    SAME(FileErrorMsg),
    TAKES(GameInfoTxtText, DetailGame),
    SAME(GameInfoTxtText1),
    SAME(GameInfoTxtText2),
    SAME(GameInfoTxtText3),
    TAKES(LocMenuBackText, BtnBack),
    TAKES(LocMenuInfoBackText, BtnBack),
    SAME(LocMenuStartBtnText),
    SAME(LocMenuStartTxt),
    SAME(MapMenuListText),
    TAKES(MissionARBtnText, BtnNext),
    TAKES(MissionBackText, BtnBack),
    TAKES(MissionCharacterHintBtnText, BtnNext),
    SAME(MissionCharacterHintVideoLoading),
    TAKES(MissionHelpNextBtnText, BtnNext),
    TAKES(MissionInfoTxtText, DetailMission),
    SAME(MissionInfoTxtText1),
    SAME(MissionInfoTxtText2),
    SAME(MissionInfoTxtText3),
    SAME(MissionInfoTxtText4),
    TAKES(MissionLeaveNoText, BtnStay),
    TAKES(MissionLeaveText, LeaveWarning),
    TAKES(MissionLeaveYes, BtnLeave),
    SAME(MissionReadHint),
    TAKES(MissionReadNextBtnText, BtnNext),
    SAME(MissionReadState),
    SAME(MissionReadTime),
    TAKES(MissionResultBtnText, BtnBack),
    SAME(MissionResultHint),
    SAME(MissionResultHintSub),
    SAME(TitleExtText),
    SAME(TitleMenuDownLoadBtn),
    SAME(TitleMenuExtBtn),
    SAME(TitleMenuLogoutBtn),
    SAME(TitleMenuNewsBtn),
    SAME(TitleMenuRecordBtn),
    SAME(TitleNewsBGText),
    SAME(TitleRecordBGText),
    SAME(TitleRecordLoading),
    SAME(TitleRootText),
    SAME(TopNewsMsgTitle),
    TAKES(VocInfoTxtText, DetailVoc),
    SAME(VocInfoTxtText1),
    SAME(VocInfoTxtText2),
    SAME(VocInfoTxtText3),
    SAME(VocInfoTxtText4),
    TAKES(VocListBackText, BtnBack),
    SAME(VocRecHint),
    SAME(VocRecStateText),
    SAME(VocRecTimeTitle),
    SAME(ARLearnScreenShotMsgText),
    TAKES(SurInfoTxtText, DetailSur),
    SAME(SurInfoTxtText1),
    SAME(SurInfoTxtText2),
    SAME(SurInfoTxtText3),
    SAME(SurInfoTxtText4),
    SAME(SurRecordAnsRecordHint),
    SAME(SurMissionRecordText),
    SAME(SurSpellSendAnsText),
    TAKES(SurMissionWrongText, WrongHint),
    TAKES(SurMissionWrongBtnText, TryAgain),
    TAKES(SurMissionRightText, RightHint),
    TAKES(SurMissionRightBtnText, BtnNext),
    SAME(SurMenuLoadingMaskText),
    SAME(SurMissionFinText),
    SAME(SurMissionLeaveText),
};
#undef SAME
#undef TAKES
}  // namespace

// The table is static, so the span stays valid after the component is gone.
std::span<const MainLanguage::Binding> MainLanguage::Bindings() {
    return kBindings;
}

// The labels must already be wired when this runs: an unwired one is skipped and not visited again
// from here.
void MainLanguage::Awake() {
    ApplySimplifiedLabels(*this);
}

}  // namespace app
