// Every record with every member set survives writing and reading back, and the field lists
// follow the declaration order (which is the key order of the JSON written).
#include "api/record_fields.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "api/records_json.h"

namespace {

using api::fields::Record;

// Gives every member a distinct, non-empty value; lists get two entries.
class Filler {
  public:
    // Fill and FillMember call each other, so nested records and lists of records are filled to
    // every depth. Overload resolution picks the right FillMember by the member's type; a type
    // without a fitting overload may fail to compile.
    template <Record R>
    void Fill(R& record) {
        api::fields::VisitFields(record, [this](const char* key, auto& member) {
            // Counting up first makes the first value 1, so the numbers made from it are never the
            // default zero.
            ++counter_;
            FillMember(key, member);
        });
    }

  private:
    template <Record R>
    void FillMember(const char*, R& record) {
        Fill(record);
    }

    template <Record R>
    void FillMember(const char*, std::vector<R>& list) {
        // Two entries, each filled with later counter values, would show entries that were
        // swapped, merged or dropped.
        list.resize(2);
        for (R& entry : list) Fill(entry);
    }

    void FillMember(const char*, std::vector<float>& list) {
        // Includes the largest float, the smallest positive one and a third, which come back equal
        // only if enough digits are written.
        list = {0.1f, 87.5f, 1.0f / 3, FLT_MAX, FLT_TRUE_MIN, -2.0f};
    }
    void FillMember(const char* key, std::string& text) {
        // The key in the text exposes mixed-up members, and the Chinese characters test UTF-8.
        text = std::string(key) + "-" + std::to_string(counter_) + " 中文";
    }
    // Odd counts stay positive and even ones turn negative: 3 gives 3, 4 gives -4.
    void FillMember(const char*, int32_t& value) { value = counter_ * (counter_ % 2 ? 1 : -1); }
    // Starts above 2 to the power of 40, so passing through a 32-bit integer would lose the value.
    void FillMember(const char*, int64_t& value) { value = (int64_t{1} << 40) + counter_; }
    void FillMember(const char*, float& value) { value = counter_ + 0.1f; }
    void FillMember(const char*, bool& flag) { flag = true; }

    int counter_ = 0;
};

template <class T>
T Filled() {
    T record;
    Filler().Fill(record);
    return record;
}

template <class T>
void ExpectRoundTrip(const char* name) {
    SCOPED_TRACE(name);
    const T original = Filled<T>();
    // Guards the test itself: were the filled record equal to a default one, a reader that ignores
    // its input could pass. A failed ASSERT leaves only this function, so the remaining records
    // are still checked.
    ASSERT_NE(original, T{});

    auto from_text = api::ParseRecord<T>(api::WriteRecord(original));
    ASSERT_TRUE(from_text.has_value());
    EXPECT_EQ(*from_text, original);

    // The plain json type sorts its keys and the ordered one keeps them as written; reading must
    // work from both.
    nlohmann::json unordered = original;
    EXPECT_EQ(unordered.get<T>(), original);
    nlohmann::ordered_json ordered = original;
    EXPECT_EQ(ordered.get<T>(), original);

    // Missing keys are no error and leave the members at their defaults.
    EXPECT_EQ(api::ParseRecord<T>("{}"), T{});
}

// Members are visited at strictly increasing addresses, each once, under distinct keys.
template <class T>
void ExpectDeclarationOrder(const char* name) {
    SCOPED_TRACE(name);
    T record;
    std::vector<const void*> addresses;
    std::set<std::string> keys;
    api::fields::VisitFields(record, [&](const char* key, auto& member) {
        addresses.push_back(&member);
        keys.insert(key);
    });
    ASSERT_FALSE(addresses.empty());
    EXPECT_EQ(keys.size(), addresses.size());
    for (size_t i = 1; i < addresses.size(); ++i) {
        // Members declared later have higher addresses, so a swapped pair in a field list fails
        // here, and so does a member listed twice.
        EXPECT_LT(addresses[i - 1], addresses[i]) << "member " << i;
    }
}

// The list macro applies this to each record type; #Type passes the name on for the failure trace.
#define ROUND_TRIP(Type) ExpectRoundTrip<api::Type>(#Type);
#define DECLARATION_ORDER(Type) ExpectDeclarationOrder<api::Type>(#Type);

TEST(RecordFields, EveryRecordRoundTripsWithEveryMemberSet){SORVANTA_API_RECORDS(ROUND_TRIP)}

TEST(RecordFields, FieldListsFollowDeclarationOrder){SORVANTA_API_RECORDS(DECLARATION_ORDER)}

TEST(RecordFields, WrittenKeysAreTheMemberNamesInOrder) {
    // Parsed as ordered_json because plain json would sort the keys and hide the order being
    // tested.
    auto json = nlohmann::ordered_json::parse(api::WriteRecord(Filled<api::StagePins>()));
    std::vector<std::string> keys;
    for (const auto& item : json.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"pin_id", "mode", "pos_x", "pos_y", "pos_z", "angle",
                                              "target_stage_id", "target_stage_x", "target_stage_y",
                                              "target_stage_z", "npc_name", "npc_picture",
                                              "questions", "is_finished"}));
}

}  // namespace
