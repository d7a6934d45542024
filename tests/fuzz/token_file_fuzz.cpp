// The saved-token file: whatever the file holds, it gives a token or nothing (a damaged file
// fails closed), and a token it gives saves and loads back unchanged.
#include <filesystem>
#include <fstream>
#include <string>

#include "app/login/token_file.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// The build's default cipher settings, so committed inputs made by the app read here too.
constexpr const char* kKey = "k3wz7hxm";
constexpr const char* kIv = "p8tjc2ra";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = (fuzz::ScratchFolder() / "userToken").string();
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const auto token = app::token_file::Load(path, kKey, kIv);
    if (!token) return 0;
    FUZZ_CHECK(!token->empty());
    FUZZ_CHECK(app::token_file::Save(path, *token, kKey, kIv));
    FUZZ_CHECK(app::token_file::Load(path, kKey, kIv) == token);
    return 0;
}
