// JSON replies into API records: any text reads without a crash, and a record that was read
// writes out as text that reads back into the same record.
#include <string>

#include "api/records_json.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

template <class Record>
void ReadWriteRead(std::string_view text) {
    Record record;
    if (!api::ReadRecord(text, record)) return;
    const std::string written = api::WriteRecord(record);
    Record again;
    FUZZ_CHECK(api::ReadRecord(written, again));
    FUZZ_CHECK(api::WriteRecord(again) == written);
}

using Reader = void (*)(std::string_view);
#define SORVANTA_FUZZ_READER(Type) &ReadWriteRead<api::Type>,
constexpr Reader kReaders[] = {SORVANTA_API_RECORDS(SORVANTA_FUZZ_READER)};
#undef SORVANTA_FUZZ_READER

}  // namespace

// The first byte picks the record type, the rest is the reply.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const Reader read = kReaders[data[0] % std::size(kReaders)];
    read(fuzz::Text(data + 1, size - 1));
    return 0;
}
