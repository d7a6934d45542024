// The deep link that carries a sign-on code: any link gives its query or nothing, and the code
// taken from a query never holds the "code=" key.
#include <string>

#include "app/login/user_login.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string link(fuzz::Text(data, size));
    const auto query = app::DeepLinkQuery(link);
    FUZZ_CHECK(query.has_value() == (link.find('?') != std::string::npos));
    if (!query) return 0;
    FUZZ_CHECK(query->find('?') == std::string::npos);
    FUZZ_CHECK(link.find(*query) != std::string::npos);
    const std::string code = app::SsoCode(*query);
    FUZZ_CHECK(code.find("code=") == std::string::npos);
    FUZZ_CHECK(code.size() <= query->size());
    return 0;
}
