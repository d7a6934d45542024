// The data set files of course packages: any description text and any target database read or
// are refused with a reason; what reads writes back and reads again the same.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "engine/ar/data_set_file.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using namespace engine::ar;

// Sizes are written with six significant digits.
bool NearlyEqual(float a, float b) {
    return std::fabs(a - b) <= 1e-5f * std::fmax(std::fabs(a), std::fabs(b));
}

void CheckDescription(std::string_view text) {
    std::string why;
    const auto description = ParseDataSetXml(text, "fuzz.xml", why);
    if (!description) {
        FUZZ_CHECK(!why.empty());
        return;
    }
    FUZZ_CHECK(!description->database.empty());
    const std::string written = WriteDataSetXml(*description);
    const auto again = ParseDataSetXml(written, "fuzz.xml", why);
    FUZZ_CHECK(again);
    FUZZ_CHECK(again->database == description->database);
    FUZZ_CHECK(again->targets.size() == description->targets.size());
    for (size_t i = 0; i < again->targets.size(); ++i) {
        const auto &before = description->targets[i], &after = again->targets[i];
        FUZZ_CHECK(after.name == before.name);
        FUZZ_CHECK(NearlyEqual(after.size.x, before.size.x));
        FUZZ_CHECK(NearlyEqual(after.size.y, before.size.y));
    }
}

void CheckDatabase(std::span<const uint8_t> bytes) {
    std::string why;
    const auto targets = ReadTargetDatabase(bytes, why);
    if (!targets) {
        FUZZ_CHECK(!why.empty());
        return;
    }
    const auto written = WriteTargetDatabase(*targets);
    FUZZ_CHECK(std::equal(written.begin(), written.end(), bytes.begin(), bytes.end()));
}

}  // namespace

// The same bytes are read as a description and as a database.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckDescription(fuzz::Text(data, size));
    CheckDatabase(std::span(data, size));
    return 0;
}
