// Builds the simplified-script interface texts once per run, in the start scene. It builds
// them in both editions; only the simplified-script edition reads them.
#pragma once
#include "app/core/language_set.h"
#include "app/core/sys_value.h"
#include "engine/core/object.h"

namespace app {

class LangZh : public engine::Component {
  public:
    // The record built at start-up; it never changes afterwards.
    static LanguageSet SetLang;

    // Builds SetLang when the start scene first runs this controller.
    void Start() override;

    // SetLang, built first if no start scene has built it yet in this run.
    static const LanguageSet& Texts();
    // The simplified-script texts (six fields stay empty: no label shows them).
    static LanguageSet SimplifiedTexts();
    // Back to "not built yet", for tests that start the app again in one process.
    static void ResetForTests();

  private:
    static void Build();
    static bool built_;
};

// A label setter's work when its scene is created: in the simplified-script edition keep
// LangZh's record in owner.MyLang and set owner's labels from it; otherwise nothing.
template <typename Owner>
void ApplySimplifiedLabels(Owner& owner) {
    if (!SysValue::ischina) return;
    owner.MyLang = LangZh::Texts();
    ApplyLabels(owner, owner.MyLang, Owner::Bindings());
}

}  // namespace app
