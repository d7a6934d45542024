/*
 * Gives buttons their keyboard keys from one fixed table. AssignKeys walks the object tree,
 * compares each button's operation and object name with the table, and adds the keys of the
 * matching rows to the button's own list. Nothing here handles a key press; the list is only
 * filled.
 */
#include "app/scenes/keyboard_keys.h"

#include <algorithm>
#include <string_view>

#include "engine/ui/widgets.h"

namespace app {

using namespace engine;

namespace {

// The view points at the table's string literals, which live as long as the program, so nothing is
// copied.
struct KeyOf {
    std::string_view button;  // a binding ("VocListCtrl.CloseUI") or an object name
    const char* key;
};

// Entries with a dot are operations, the others object names, and the match is exact, so renaming
// a button or its operation elsewhere silently drops its key. A button collects the keys of every
// row it matches: ARGameLeaveNoBtn gets Escape through ARGameCtrl.IsCloseUIClose and Return
// through its name. Use a name where buttons share an operation but should not share a key.
constexpr KeyOf kKeys[] = {
    // The way out of a panel.
    {"UserLogin.CloseMenu", "Escape"},
    {"FileDownLoad.CloseUI", "Escape"},
    {"NewsCtrl.CloseTopUI", "Escape"},
    {"MapMenuCloseBtn", "Escape"},
    {"LocMenuCtrl.CloseUI", "Escape"},
    {"LocMenuCtrl.CloseInfoUI", "Escape"},
    {"LocMenuCtrl.CloseStartUI", "Escape"},
    {"RecordDetailCloseIcon", "Escape"},
    {"VocListCtrl.CloseUI", "Escape"},
    {"VocListCtrl.CloseRecUI", "Escape"},
    {"ShowRecCtrl.CloseUI", "Escape"},
    {"ARMediaCtrl.CloseUI", "Escape"},
    {"ARShowFullScreen.CloseUI", "Escape"},
    {"ARPhotoCtrl.CloseUI", "Escape"},
    {"ARGameCtrl.IsCloseUIOpen", "Escape"},
    {"ARGameCtrl.IsCloseUIClose", "Escape"},
    {"MissionCtrl.IsCloseUIOpen", "Escape"},
    {"MissionCtrl.IsCloseUIClose", "Escape"},
    {"MissionReadCtrl.CloseRecUI", "Escape"},
    {"SurMainCtrl.CloseUI", "Escape"},
    {"SurMenuCtrl.CloseHelpUI", "Escape"},
    {"SurLocMenuCtrl.CloseUI", "Escape"},
    {"SurDiagCloseBtn", "Escape"},
    {"SurInfoCtrl.CloseUI", "Escape"},
    {"SurInfoACtrl.CloseUI", "Escape"},
    {"SurInfoPCtrl.CloseUI", "Escape"},
    {"SurInfoVCtrl.CloseUI", "Escape"},
    {"SurQuesCtrl.OpenLeaveUI", "Escape"},
    {"SurQuesCtrl.CloseLeaveUI", "Escape"},
    // A dialog's default button.
    {"MainInitial.CloseARWarning", "Return"},
    {"TopNewsCloseBtn", "Return"},
    {"FileDownLoad.DoAction", "Return"},
    {"FileDownLoad.CloseError", "Return"},
    {"FileCheck.CallAPPUpdate", "Return"},
    {"UserLogin.RetryFromStart", "Return"},
    {"NetMessage.BackHome", "Return"},
    {"RecordDetailCloseBtn", "Return"},
    {"ARGameLeaveNoBtn", "Return"},
    {"ARGameResultBtn", "Return"},
    {"MissionLeaveNoBtn", "Return"},
    {"MissionResultBtn", "Return"},
    {"MissionHelpCtrl.CloseUI", "Return"},
    {"MissionCtrl.CloseCharacter", "Return"},
    {"MissionSpellCtrl.CheckAns", "Return"},
    {"MissionCombineCtrl.CheckAns", "Return"},
    {"SurMenuCtrl.CloseHelpUI", "Return"},
    {"SurQuesSCtrl.CheckAns", "Return"},
    {"SurQuesCtrl.CloseRightUI", "Return"},
    {"SurQuesCtrl.CloseWrongUI", "Return"},
    {"SurMissionFinBtn", "Return"},
    {"SurMissionLeaveCancel", "Return"},
    // Paging.
    {"VocListCtrl.LastVoc", "Left"},
    {"VocListCtrl.NextVoc", "Right"},
    {"ExtCtrl.LastData", "Left"},
    {"ExtCtrl.NextData", "Right"},
    {"LocMenuCtrl.LastType", "Left"},
    {"LocMenuCtrl.NextType", "Right"},
    {"SurHelpPrev", "Left"},
    {"SurHelpNext", "Right"},
    {"MapCtrl.MapMenuListLast", "Up"},
    {"MapCtrl.MapMenuListNext", "Down"},
};

}  // namespace

// Run it once the buttons exist, as those added later get no keys. Keys a button already has are
// kept and a repeated one is skipped, so a second run over the same tree adds nothing. Several
// buttons may hold the same key, such as Escape on both the game's back button and its dialog's
// stay button; which one acts is decided when the key is pressed.
void AssignKeys(GameObject& root) {
    root.ForEach([](GameObject& object) {
        auto* button = object.GetComponent<Button>();
        if (!button) return;
        for (const KeyOf& k : kKeys) {
            auto& keys = button->keys;
            if ((k.button == button->binding || k.button == object.name) &&
                std::find(keys.begin(), keys.end(), k.key) == keys.end())
                keys.push_back(k.key);
        }
    });
}

}  // namespace app
