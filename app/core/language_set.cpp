/*
 * Keeps a constant table that pairs the name of each interface text with a pointer to its member,
 * since C++ cannot list a struct's fields by itself here. Fields exposes the table and Find
 * searches it, both without needing any set-up. A field added to LanguageSet must also be added to
 * the table, in declaration order, or lookups by name will miss it.
 */
#include "app/core/language_set.h"

#include <array>

namespace app {

namespace {
// Name and member come from the same token, so they cannot drift apart, and a misspelt field does
// not compile. FIELD(BtnBack) becomes the pair "BtnBack" and &LanguageSet::BtnBack.
#define FIELD(name)               \
    LanguageSet::Field {          \
#name, &LanguageSet::name \
    }
// The element type and count are deduced from the entries, so no size needs updating. The compiler
// does not notice a field that is left out.
constexpr std::array kFields{
    FIELD(ScriptLoginError),
    FIELD(ScriptFileCheckNew),
    FIELD(ScriptFileCheckMsg),
    FIELD(ScriptFileCheckLoading),
    FIELD(ScriptFileCheckDownload),
    FIELD(ScriptFileCheckLesson),
    FIELD(BtnConfirm),
    FIELD(BtnBack),
    FIELD(BtnLeave),
    FIELD(BtnNext),
    FIELD(BtnStay),
    FIELD(LeaveWarning),
    FIELD(BtnLeaveS),
    FIELD(RightHint),
    FIELD(WrongHint),
    FIELD(TryAgain),
    FIELD(FileCheckDownloading),
    FIELD(FileErrorMsg),
    FIELD(LoginError),
    FIELD(LoginID),
    FIELD(LoginPW),
    FIELD(LogintTitle),
    FIELD(LogintTitleSub),
    FIELD(LoginPWHint),
    FIELD(LoginIDHint),
    FIELD(FileErrorConfirm),
    FIELD(StartLoginConfirm),
    FIELD(SSOLoginConfirm),
    FIELD(NormalLoginConfirm),
    FIELD(UpdateHintMsgText),
    FIELD(ARGameLeaveText),
    FIELD(ARGameResultHint),
    FIELD(ARInfoTxtText),
    FIELD(ARInfoTxtText1),
    FIELD(ARInfoTxtText2),
    FIELD(ARInfoTxtText3),
    FIELD(ARShowPicBtnText),
    FIELD(ARWarningBtnText),
    FIELD(ARWarningMsg),
    FIELD(DetailAR),
    FIELD(DetailGame),
    FIELD(DetailMission),
    FIELD(DetailVoc),
    FIELD(GameInfoTxtText),
    FIELD(GameInfoTxtText1),
    FIELD(GameInfoTxtText2),
    FIELD(GameInfoTxtText3),
    FIELD(LocMenuStartBtnText),
    FIELD(LocMenuStartTxt),
    FIELD(MapMenuListText),
    FIELD(MissionCharacterHintVideoLoading),
    FIELD(MissionInfoTxtText),
    FIELD(MissionInfoTxtText1),
    FIELD(MissionInfoTxtText2),
    FIELD(MissionInfoTxtText3),
    FIELD(MissionInfoTxtText4),
    FIELD(MissionLeaveText),
    FIELD(MissionReadHint),
    FIELD(MissionReadState),
    FIELD(MissionReadTime),
    FIELD(MissionResultHint),
    FIELD(MissionResultHintSub),
    FIELD(TitleExtText),
    FIELD(TitleMenuDownLoadBtn),
    FIELD(TitleMenuExtBtn),
    FIELD(TitleMenuLogoutBtn),
    FIELD(TitleMenuNewsBtn),
    FIELD(TitleMenuRecordBtn),
    FIELD(TitleRecordLoading),
    FIELD(TitleNewsBGText),
    FIELD(TitleRootText),
    FIELD(TitleRecordBGText),
    FIELD(TopNewsMsgTitle),
    FIELD(VocInfoTxtText),
    FIELD(VocInfoTxtText1),
    FIELD(VocInfoTxtText2),
    FIELD(VocInfoTxtText3),
    FIELD(VocInfoTxtText4),
    FIELD(VocRecHint),
    FIELD(VocRecStateText),
    FIELD(VocRecTimeTitle),
    FIELD(ARLearnScreenShotMsgText),
    FIELD(DetailSur),
    FIELD(SurInfoTxtText1),
    FIELD(SurInfoTxtText2),
    FIELD(SurInfoTxtText3),
    FIELD(SurInfoTxtText4),
    FIELD(SurRecordAnsRecordHint),
    FIELD(SurMissionRecordText),
    FIELD(SurSpellSendAnsText),
    FIELD(SurMenuLoadingMaskText),
    FIELD(SurMissionFinText),
    FIELD(SurMissionLeaveText),
};
#undef FIELD
}  // namespace

// The span looks into static storage, so it may be kept for the whole run.
std::span<const LanguageSet::Field> LanguageSet::Fields() {
    return kFields;
}

// Compares names exactly, case included, from the first entry on. The result points into this
// record and lives only as long as it does. A known field without text gives a pointer to an empty
// string, so nullptr means an unknown name only.
const std::string* LanguageSet::Find(const std::string& name) const {
    for (const auto& f : kFields)
        if (name == f.name) return &(this->*f.text);
    return nullptr;
}

}  // namespace app
