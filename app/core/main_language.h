// Puts the simplified-script texts into the main scene's labels when the scene is created, in
// the simplified-script edition (SysValue::ischina). In the traditional-script edition it
// changes nothing: the scene's own texts stay.
//
// The main scene wires each label below to its Text component; a label left unwired (nullptr)
// is skipped. Every label takes the LanguageSet field of its own name, except where its comment
// says "takes ..." (the labels whose own field stays empty take another one, so no label is
// ever blanked).
#pragma once
#include <span>

#include "app/core/language_set.h"
#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace app {

class MainLanguage : public engine::Component {
  public:
    // The record in use: LangZh's, kept when the labels are set.
    LanguageSet MyLang;

    engine::Text* ARGameBackText = nullptr;       // takes BtnBack
    engine::Text* ARGameLeaveNoText = nullptr;    // takes BtnStay
    engine::Text* ARGameLeaveText = nullptr;      // takes LeaveWarning
    engine::Text* ARGameLeaveYes = nullptr;       // takes BtnLeave
    engine::Text* ARGameResultBtnText = nullptr;  // takes BtnBack
    engine::Text* ARGameResultHint = nullptr;
    engine::Text* ARInfoTxtText = nullptr;  // takes DetailAR
    engine::Text* ARInfoTxtText1 = nullptr;
    engine::Text* ARInfoTxtText2 = nullptr;
    engine::Text* ARInfoTxtText3 = nullptr;
    engine::Text* ARShowBackText = nullptr;  // takes BtnBack
    engine::Text* ARShowPicBtnText = nullptr;
    engine::Text* ARWarningBtnText = nullptr;
    engine::Text* ARWarningMsg = nullptr;
    engine::Text* DetailAR = nullptr;
    engine::Text* DetailGame = nullptr;
    engine::Text* DetailMission = nullptr;
    engine::Text* DetailVoc = nullptr;
    engine::Text* FileCheckBtnText = nullptr;  // takes BtnConfirm
    engine::Text* FileCheckDownloading = nullptr;
    engine::Text* FileErrorBtnText = nullptr;  // takes FileErrorConfirm
    engine::Text* FileErrorMsg = nullptr;
    engine::Text* GameInfoTxtText = nullptr;  // takes DetailGame
    engine::Text* GameInfoTxtText1 = nullptr;
    engine::Text* GameInfoTxtText2 = nullptr;
    engine::Text* GameInfoTxtText3 = nullptr;
    engine::Text* LocMenuBackText = nullptr;      // takes BtnBack
    engine::Text* LocMenuInfoBackText = nullptr;  // takes BtnBack
    engine::Text* LocMenuStartBtnText = nullptr;
    engine::Text* LocMenuStartTxt = nullptr;
    engine::Text* MapMenuListText = nullptr;
    engine::Text* MissionARBtnText = nullptr;             // takes BtnNext
    engine::Text* MissionBackText = nullptr;              // takes BtnBack
    engine::Text* MissionCharacterHintBtnText = nullptr;  // takes BtnNext
    engine::Text* MissionCharacterHintVideoLoading = nullptr;
    engine::Text* MissionHelpNextBtnText = nullptr;  // takes BtnNext
    engine::Text* MissionInfoTxtText = nullptr;      // takes DetailMission
    engine::Text* MissionInfoTxtText1 = nullptr;
    engine::Text* MissionInfoTxtText2 = nullptr;
    engine::Text* MissionInfoTxtText3 = nullptr;
    engine::Text* MissionInfoTxtText4 = nullptr;
    engine::Text* MissionLeaveNoText = nullptr;  // takes BtnStay
    engine::Text* MissionLeaveText = nullptr;    // takes LeaveWarning
    engine::Text* MissionLeaveYes = nullptr;     // takes BtnLeave
    engine::Text* MissionReadHint = nullptr;
    engine::Text* MissionReadNextBtnText = nullptr;  // takes BtnNext
    engine::Text* MissionReadState = nullptr;
    engine::Text* MissionReadTime = nullptr;
    engine::Text* MissionResultBtnText = nullptr;  // takes BtnBack
    engine::Text* MissionResultHint = nullptr;
    engine::Text* MissionResultHintSub = nullptr;
    engine::Text* TitleExtText = nullptr;
    engine::Text* TitleMenuDownLoadBtn = nullptr;
    engine::Text* TitleMenuExtBtn = nullptr;
    engine::Text* TitleMenuLogoutBtn = nullptr;
    engine::Text* TitleMenuNewsBtn = nullptr;
    engine::Text* TitleMenuRecordBtn = nullptr;
    engine::Text* TitleNewsBGText = nullptr;
    engine::Text* TitleRecordBGText = nullptr;
    engine::Text* TitleRecordLoading = nullptr;
    engine::Text* TitleRootText = nullptr;
    engine::Text* TopNewsMsgTitle = nullptr;
    engine::Text* VocInfoTxtText = nullptr;  // takes DetailVoc
    engine::Text* VocInfoTxtText1 = nullptr;
    engine::Text* VocInfoTxtText2 = nullptr;
    engine::Text* VocInfoTxtText3 = nullptr;
    engine::Text* VocInfoTxtText4 = nullptr;
    engine::Text* VocListBackText = nullptr;  // takes BtnBack
    engine::Text* VocRecHint = nullptr;
    engine::Text* VocRecStateText = nullptr;
    engine::Text* VocRecTimeTitle = nullptr;
    engine::Text* ARLearnScreenShotMsgText = nullptr;
    engine::Text* SurInfoTxtText = nullptr;  // takes DetailSur
    engine::Text* SurInfoTxtText1 = nullptr;
    engine::Text* SurInfoTxtText2 = nullptr;
    engine::Text* SurInfoTxtText3 = nullptr;
    engine::Text* SurInfoTxtText4 = nullptr;
    engine::Text* SurRecordAnsRecordHint = nullptr;
    engine::Text* SurMissionRecordText = nullptr;
    engine::Text* SurSpellSendAnsText = nullptr;
    engine::Text* SurMissionWrongText = nullptr;     // takes WrongHint
    engine::Text* SurMissionWrongBtnText = nullptr;  // takes TryAgain
    engine::Text* SurMissionRightText = nullptr;     // takes RightHint
    engine::Text* SurMissionRightBtnText = nullptr;  // takes BtnNext
    engine::Text* SurMenuLoadingMaskText = nullptr;
    engine::Text* SurMissionFinText = nullptr;
    engine::Text* SurMissionLeaveText = nullptr;

    void Awake() override;

    // Which LanguageSet field each label takes, in the order of the labels above.
    using Binding = LabelBinding<MainLanguage>;
    static std::span<const Binding> Bindings();
};

}  // namespace app
