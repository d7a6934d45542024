#include "app/core/sys_value.h"
#include "app/net/api_link.h"
#include "app/net/net_catalogue.h"

namespace app {

void NetNewsList::Run(FileCheckCaller* myComA, NewsCaller* myComB) {
    engine::WeakRef<FileCheckCaller> check(myComA);
    engine::WeakRef<NewsCaller> news(myComB);
    KeepsList("news");
    Begin(MyApi->NewsApi, TokenForm(), StoreReply(SysValue::Mynews, [check, news] {
                           if (auto* c = check.get()) c->GetOtherDataSuccess();
                           if (auto* n = news.get()) n->GenUI();
                       }));
}

}  // namespace app
