/*
 * Copies a news record into its entry, setting the date directly, passing title and content
 * through SetFittedText, and letting the highlight object follow the record's flag.
 */
#include "app/navigation/news_block.h"

#include "app/core/re_layout.h"

namespace app {

void NewsBlock::SetUI(const api::NewsListData& nowData) {
    Mydata = nowData;
    if (TitleNewsDate) TitleNewsDate->text = nowData.date;
    if (TitleNewsHighlight) TitleNewsHighlight->SetActive(nowData.hightlight);
    SetFittedText(TitleNewsTitle, nowData.title);
    SetFittedText(TitleNewsConent, nowData.content);
}

}  // namespace app
