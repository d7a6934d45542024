/*
 * Shows the first item's text with the picture held in the pin's media, so no file is read here.
 */
#include "app/panorama/sur_info_p_ctrl.h"

#include "api/records.h"
#include "app/panorama/maker_btn.h"
#include "app/panorama/pin_content.h"
#include "app/panorama/sur_course.h"
#include "engine/assets/resources.h"

namespace app {

void SurInfoPCtrl::SetUI(MakerBtn& nowBtn) {
    const api::PinQues& item = Open(nowBtn);
    if (SurPic) {
        const StagePinMedia* media = MediaOfPin(nowBtn);
        // The nullptr branch makes the result a temporary shared_ptr; the reference extends its
        // life to the end of the block.
        const auto& picture = media && !media->questions.empty()
                                  ? media->questions.front().question_picture2D
                                  : nullptr;
        SurPic->sprite = picture ? engine::Sprite::Create(picture) : nullptr;
        // Hidden without a picture, so the text stands alone.
        SurPic->gameObject().SetActive(picture != nullptr);
    }
    if (SurPicText) SurPicText->text = item.question_content;
}

}  // namespace app
