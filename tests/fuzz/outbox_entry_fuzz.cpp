// The outbox's entry reader: whatever an entry file holds and whatever its name, a listing
// either gives it as an entry or sets it aside (nothing hangs about unseen), and an entry it
// gives is written again and read back unchanged.
//
// The input is the file's name on its first line, then the file's bytes.
#include <filesystem>
#include <fstream>
#include <string>

#include "app/net/outbox_store.h"
#include "tests/fuzz/fuzz_check.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kName = "000000000001-ab.json";

// A plain file name of the folder, or the usual entry's.
std::string FileName(std::string_view line) {
    if (line.empty() || line.size() > 200 || line == "." || line == ".." ||
        line.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
        return kName;
    return std::string(line);
}

bool SameEntry(const app::OutboxEntry& a, const app::OutboxEntry& b) {
    if (a.name != b.name || a.key != b.key || a.owner != b.owner || a.request != b.request ||
        a.refusedSince != b.refusedSince || a.form.fields().size() != b.form.fields().size())
        return false;
    for (size_t i = 0; i < a.form.fields().size(); ++i) {
        const auto &x = a.form.fields()[i], &y = b.form.fields()[i];
        if (x.name != y.name || x.binary != y.binary || x.fileName != y.fileName ||
            (!x.binary && x.value != y.value && !(x.name == "token" && y.value.empty())))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::Text(data, size);
    const size_t line = std::min(input.find('\n'), input.size());
    const std::string name = FileName(input.substr(0, line));
    const fs::path folder = fuzz::ScratchFolder() / "outbox";
    fs::remove_all(folder);
    fs::create_directories(folder);
    {
        std::ofstream file(folder / name, std::ios::binary);
        const std::string_view bytes = input.substr(std::min(line + 1, input.size()));
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    app::OutboxStore store(folder.string());
    const auto entries = store.List();
    FUZZ_CHECK(entries.size() <= 1);
    const bool isEntryFile = name.size() > 5 && name.ends_with(".json");
    if (isEntryFile) {
        // Listed, or set aside: never left where no listing sees it.
        FUZZ_CHECK(entries.size() + store.SetAside() == 1);
        FUZZ_CHECK(entries.empty() != fs::exists(folder / name));
    }
    for (const auto& entry : entries) {
        FUZZ_CHECK(store.Rewrite(entry));
        const auto again = store.List();
        FUZZ_CHECK(again.size() == 1 && SameEntry(entry, again[0]));
        store.Remove(entry.name);
        FUZZ_CHECK(store.List().empty() && !store.Has(entry.name));
    }
    return 0;
}
