/*
 * Builds the option buttons of a choice question and judges the one pressed. Whether a button is
 * right is settled in BuildOptions, so a press only carries that mark through ClickAction to
 * SetAns, which shows the verdict.
 */
#include "app/panorama/sur_ques_c_ctrl.h"

#include <algorithm>

#include "app/media/audio_root.h"
#include "app/panorama/sur_ques_ctrl.h"
#include "engine/core/engine.h"

namespace app {

void SurQuesCBtn::ClickAction() {
    if (MyCtrl) MyCtrl->SetAns(isRight, MyNum);
}

bool SurQuesCCtrl::CanAsk(const api::PinQues& question) const {
    // Uses the same exact comparison as isRight in BuildOptions, so a question accepted here has
    // at least one right option.
    return std::any_of(
        question.question_options.begin(), question.question_options.end(),
        [&question](const api::PinQuesOpts& o) { return o.option == question.answer_title; });
}

void SurQuesCCtrl::SetUI(MakerBtn& nowBtn) {
    SurQuesKind::SetUI(nowBtn);
    if (const api::PinQues* q = Question()) BuildOptions(*q);
}

void SurQuesCCtrl::BuildOptions(const api::PinQues& question) {
    for (SurQuesCBtn* b : ChooseBtns) engine::Destroy(b->gameObject());
    ChooseBtns.clear();
    if (!SurChooseOpt || !SurChooseOptRoot) return;
    // The template is switched on for the copying, so that the buttons are made from an active
    // object, and hidden again after the loop.
    SurChooseOpt->SetActive(true);
    for (size_t n = 0; n < question.question_options.size(); ++n) {
        engine::GameObject& copy =
            engine::Engine::Get().Instantiate(*SurChooseOpt, SurChooseOptRoot);
        copy.transform = {};
        copy.rect.anchoredPosition = {0, 0};
        auto* option = copy.GetComponent<SurQuesCBtn>();
        if (!option) continue;
        const std::string& text = question.question_options[n].option;
        option->MyCtrl = this;
        // The number is the option's place in the question, which can differ from its place in
        // ChooseBtns if a copy was skipped above.
        option->MyNum = static_cast<int>(n);
        option->isRight = text == question.answer_title;
        if (option->OptText) option->OptText->text = text;
        ChooseBtns.push_back(option);
    }
    SurChooseOpt->SetActive(false);
}

void SurQuesCCtrl::SetAns(bool nowRight, int /*nowNum*/) {
    if (MyAudio) MyAudio->StopAudio();
    ShowVerdict(nowRight);
}

}  // namespace app
