/*
 * Fills the course and point headings from the current SysValue selection before switching an
 * activity's root on.
 */
#include "app/core/activity_root.h"

#include "app/core/sys_value.h"

namespace app {

void ActivityRoot::Show(engine::GameObject* root) {
    const auto& point = SysValue::Mypoint;
    const int num = SysValue::menuNum;
    // With an index outside the point's data the title keeps its former text, and the root is
    // still shown.
    if (ActivityTitle && point && num >= 0 && num < static_cast<int>(point->data.size()))
        ActivityTitle->text = point->data[num].title;
    if (ActivityPointTitle && SysValue::nowPointTitle)
        ActivityPointTitle->text = SysValue::nowPointTitle->title;
    if (root) root->SetActive(true);
}

void ActivityRoot::Hide(engine::GameObject* root) {
    if (root) root->SetActive(false);
}

}  // namespace app
