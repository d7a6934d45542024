/*
 * Lists which text each login label takes; Awake passes that list to the shared label code, which
 * acts only in the simplified-script edition.
 */
#include "app/core/login_language.h"

#include <array>

#include "app/core/lang_zh.h"

namespace app {

namespace {
// For a label whose field has the same name; if either is missing, the entry does not compile.
#define SAME(label)                                        \
    LoginLanguage::Binding {                               \
#label, &LoginLanguage::label, &LanguageSet::label \
    }
// For a label that borrows another field: StartTitleA and StartTitleB both show LogintTitle.
#define TAKES(label, field)                                \
    LoginLanguage::Binding {                               \
#label, &LoginLanguage::label, &LanguageSet::field \
    }
constexpr std::array kBindings{
    SAME(FileCheckDownloading),
    SAME(FileErrorMsg),
    SAME(LoginError),
    SAME(LoginID),
    SAME(LoginPW),
    SAME(LogintTitle),
    SAME(LogintTitleSub),
    SAME(LoginPWHint),
    SAME(LoginIDHint),
    TAKES(StartTitleA, LogintTitle),
    TAKES(StartTitleB, LogintTitle),
    TAKES(StartTitleSubA, LogintTitleSub),
    TAKES(StartTitleSubB, LogintTitleSub),
    TAKES(FileCheckConfirm, BtnConfirm),
    SAME(FileErrorConfirm),
    SAME(StartLoginConfirm),
    SAME(SSOLoginConfirm),
    SAME(NormalLoginConfirm),
    SAME(UpdateHintMsgText),
    TAKES(UpdateHintMsgBtnTxt, BtnConfirm),
};
#undef SAME
#undef TAKES
}  // namespace

std::span<const LoginLanguage::Binding> LoginLanguage::Bindings() {
    return kBindings;
}

// In the other edition this returns before MyLang is filled, so the record stays empty there.
void LoginLanguage::Awake() {
    ApplySimplifiedLabels(*this);
}

}  // namespace app
