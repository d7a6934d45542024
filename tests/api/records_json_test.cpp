/*
 * Feeds JSON literals to the api record reader and compares the records that come out, then writes
 * records and compares the text. One rule runs through the reading tests: a member whose value is
 * missing or of the wrong kind keeps its default and leaves its neighbours alone, while text that
 * is not one well-formed JSON object within the depth and size limits fails as a whole. Parse
 * unwraps the records of the member tests; the failure tests call api::ParseRecord directly to
 * look at the empty optional.
 */
#include "api/records_json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// A failed parse is a non-fatal failure here: the text is printed and a default record comes back,
// so the caller's remaining checks still run instead of reading an empty optional. T therefore has
// to be default constructible.
template <class T>
T Parse(const std::string& text) {
    auto record = api::ParseRecord<T>(text);
    EXPECT_TRUE(record.has_value()) << text;
    return record.value_or(T{});
}

// --- Replies of each family ---

TEST(ApiReplies, FeedbackOfLoginAndFailure) {
    auto login = Parse<api::ApiFeedback>(
        R"({"result":"success","data":{"school_id":3,"token":"tk-1","score":"A"}})");
    EXPECT_EQ(login.result, "success");
    EXPECT_EQ(login.data.school_id, 3);
    EXPECT_EQ(login.data.token, "tk-1");
    EXPECT_EQ(login.data.score, "A");
    EXPECT_TRUE(login.error.type.empty());  // No error object: error stays empty.

    auto expired = Parse<api::ApiFeedback>(
        R"({"result":"fail","error":{"type":"TOKEN_EXPIRED","message":"登入逾時"},"data":null})");
    EXPECT_EQ(expired.error.type, "TOKEN_EXPIRED");
    EXPECT_EQ(expired.error.message, "登入逾時");
    EXPECT_EQ(expired.data, api::ApiData{});

    // Upload replies send the score as a number or as text.
    EXPECT_EQ(Parse<api::ApiFeedback>(R"({"data":{"score":3}})").data.score, "3");
    // The text is taken from the reply, not printed from a parsed number, which is why 85.0 keeps
    // its decimal and does not come back as 85.
    EXPECT_EQ(Parse<api::ApiFeedback>(R"({"data":{"score":85.0}})").data.score, "85.0");
    EXPECT_EQ(Parse<api::ApiFeedback>(R"({"data":{"score":"B"}})").data.score, "B");

    // Extra keys anywhere are ignored; a wrong-typed error does not hide the rest.
    auto extra = Parse<api::ApiFeedback>(
        R"({"result":"success","trace":{"deep":[1,{"x":null}]},"error":"boom",
            "data":{"token":"t","unknown":[1,2],"school_id":"7"}})");
    EXPECT_EQ(extra.result, "success");
    EXPECT_EQ(extra.data.token, "t");
    // Conversion goes one way: a number becomes text for a text member, but the text "7" does not
    // become an integer and leaves 0.
    EXPECT_EQ(extra.data.school_id, 0);
    EXPECT_TRUE(extra.error.type.empty());
}

// Byte sizes need 64 bits. 2147483648 is one more than the largest 32-bit signed integer, so it
// would be the first size to be lost if the member were narrowed, and 5000000000 lies well beyond
// it.
TEST(ApiReplies, FileListWithFilesAboveTwoGibibytes) {
    auto list = Parse<api::FileList>(R"({
        "result":"success","product_id":"p1","app_version":"1.2.10",
        "data":[{"file":"img/a.png","byte_size":2048},
                {"file":"pkg/big.zip","byte_size":5000000000},
                {"file":"pkg/edge.zip","byte_size":2147483648},
                {"file":"bad.bin","byte_size":"12"}]})");
    EXPECT_EQ(list.app_version, "1.2.10");
    ASSERT_EQ(list.data.size(), 4u);
    EXPECT_EQ(list.data[0].file, "img/a.png");
    EXPECT_EQ(list.data[0].byte_size, 2048);
    EXPECT_EQ(list.data[1].byte_size, 5000000000LL);
    EXPECT_EQ(list.data[2].byte_size, 2147483648LL);
    EXPECT_EQ(list.data[3].file, "bad.bin");
    EXPECT_EQ(list.data[3].byte_size, 0);
}

TEST(ApiReplies, NewsExtensionsAndMaps) {
    auto news = Parse<api::NewsList>(R"({"result":"success","data":[
        {"news_id":1,"date":"2024-03-01","title":"T1","content":"C1","hightlight":false},
        {"news_id":2,"title":"T2","hightlight":true},
        {"news_id":3,"hightlight":1}]})");
    ASSERT_EQ(news.data.size(), 3u);
    EXPECT_EQ(news.data[0].date, "2024-03-01");
    EXPECT_FALSE(news.data[0].hightlight);
    EXPECT_TRUE(news.data[1].hightlight);
    EXPECT_FALSE(news.data[2].hightlight);  // Only true and false are flags.

    auto ext = Parse<api::ExtList>(
        R"({"result":"success","product_id":"p","data":[{"extention_id":9,"cover":"e/c.png",
            "title":"Ext","content":"Body"}]})");
    ASSERT_EQ(ext.data.size(), 1u);
    EXPECT_EQ(ext.data[0].extention_id, 9);
    EXPECT_EQ(ext.data[0].cover, "e/c.png");

    auto maps = Parse<api::MapList>(R"({"result":"success","data":[{"map_id":1,"title":"Campus",
        "cover":"map.png","cover_scale":1.5,"points":[
            {"point_id":11,"title":"Gate","pos_x":"-0.25","pos_y":"0.5"},
            {"point_id":12,"title":"Hall","pos_x":0.75,"pos_y":-1}]}]})");
    ASSERT_EQ(maps.data.size(), 1u);
    EXPECT_FLOAT_EQ(maps.data[0].cover_scale, 1.5f);
    ASSERT_EQ(maps.data[0].points.size(), 2u);
    EXPECT_EQ(maps.data[0].points[0].pos_x, "-0.25");  // Kept as text until used.
    EXPECT_EQ(maps.data[0].points[1].pos_x, "0.75");   // A number becomes its text.
    EXPECT_EQ(maps.data[0].points[1].pos_y, "-1");
}

TEST(ApiReplies, CoursesWithQuestionsStagesAndPins) {
    auto point = Parse<api::PointList>(R"({"result":"success","product_id":"p","data":[
        {"course_id":5,"title":"Words","type":1,"database_file":"words.zip",
         "time_limitation":90,"score_level":[60,75.5,90],
         "questions":[{"question_id":51,"title_chi":"蘋果","title_eng":"apple","best_record":2,
                       "mode":1,"database_id":"t_apple",
                       "question_options":[{"option":"A"},{"option":"B"}]}]},
        {"course_id":6,"type":5,"picture":"pano/menu.png","stages":[
            {"stage_id":1,"title":"Hall","picture":"pano/hall.jpg","stage_default_x":"0",
             "stage_default_y":"90.5","stage_default_z":"0","pins":[
                {"pin_id":7,"mode":1,"pos_x":"1","pos_y":"2","pos_z":"3","angle":2,
                 "target_stage_id":2,"target_stage_x":"0","target_stage_y":"180",
                 "target_stage_z":"0","is_finished":true},
                {"pin_id":8,"mode":4,"npc_name":"Ann","npc_picture":"npc/ann.png",
                 "questions":[{"question_id":81,"mode":2,"question_title":"Q?",
                               "question_content":"card","answer_title":"yes",
                               "question_options":[{"option":"yes"},{"option":"no"}]}]}]}]}]})");
    ASSERT_EQ(point.data.size(), 2u);
    const auto& words = point.data[0];
    EXPECT_EQ(words.database_file, "words.zip");
    EXPECT_FLOAT_EQ(words.time_limitation, 90.0f);
    EXPECT_EQ(words.score_level, (std::vector<float>{60.0f, 75.5f, 90.0f}));
    ASSERT_EQ(words.questions.size(), 1u);
    EXPECT_EQ(words.questions[0].title_chi, "蘋果");
    EXPECT_EQ(words.questions[0].best_record, 2);
    EXPECT_EQ(words.questions[0].database_id, "t_apple");
    ASSERT_EQ(words.questions[0].question_options.size(), 2u);
    EXPECT_EQ(words.questions[0].question_options[1].option, "B");

    const auto& pano = point.data[1];
    ASSERT_EQ(pano.stages.size(), 1u);
    const auto& hall = pano.stages[0];
    EXPECT_EQ(hall.stage_default_y, "90.5");
    EXPECT_TRUE(hall.picturePath.empty());  // Filled by the app, not by the reply.
    ASSERT_EQ(hall.pins.size(), 2u);
    EXPECT_EQ(hall.pins[0].target_stage_id, 2);
    EXPECT_EQ(hall.pins[0].target_stage_y, "180");
    EXPECT_TRUE(hall.pins[0].is_finished);
    EXPECT_FALSE(hall.pins[1].is_finished);
    ASSERT_EQ(hall.pins[1].questions.size(), 1u);
    EXPECT_EQ(hall.pins[1].questions[0].question_content, "card");
    EXPECT_EQ(hall.pins[1].questions[0].question_options[0].option, "yes");
}

TEST(ApiReplies, LearningRecords) {
    auto all = Parse<api::AllRecord>(R"({"result":"success","data":[{"point_id":1,"title":"Gate",
        "cover":"g.png","percent":62.5,"records":[{"course_id":5,"type":1,"complete_count":3,
        "total":4}]}]})");
    ASSERT_EQ(all.data.size(), 1u);
    EXPECT_FLOAT_EQ(all.data[0].percent, 62.5f);
    ASSERT_EQ(all.data[0].records.size(), 1u);
    EXPECT_EQ(all.data[0].records[0].complete_count, 3);
    EXPECT_EQ(all.data[0].records[0].total, 4);

    auto one = Parse<api::OneRecord>(R"({"result":"success","data":[{"course_id":5,"type":3,
        "records":[{"title":"apple","is_finished":true},{"title":"pear"}],"total":2}]})");
    ASSERT_EQ(one.data.size(), 1u);
    EXPECT_EQ(one.data[0].type, 3);
    ASSERT_EQ(one.data[0].records.size(), 2u);
    EXPECT_TRUE(one.data[0].records[0].is_finished);
    EXPECT_FALSE(one.data[0].records[1].is_finished);

    auto stages = Parse<api::StageRecord>(R"({"result":"success","data":[{"stage_id":1,
        "stage_title":"Hall","pin_info_record":"1/2","pin_conversation_record":"0/1",
        "pin_game_record":3}]})");
    ASSERT_EQ(stages.data.size(), 1u);
    EXPECT_EQ(stages.data[0].pin_info_record, "1/2");
    EXPECT_EQ(stages.data[0].pin_game_record, "3");
}

TEST(ApiReplies, SpeechScoreWrittenBackInItsKeyOrder) {
    auto voice = Parse<api::VoiceResult>(
        R"({"WordScores":[90,0.1,85.25],"Score":87.5,"Extra":true,"ImageUrl":"",
            "AudioUrl":"http://s/a.mp3","Id":"r-1"})");
    EXPECT_FLOAT_EQ(voice.Score, 87.5f);
    // 0.1 has no exact binary value, yet equality holds: the nearest double to 0.1 rounds to the
    // same float as the literal 0.1f.
    EXPECT_EQ(voice.WordScores, (std::vector<float>{90.0f, 0.1f, 85.25f}));
    // The input has its keys in another order and an unknown Extra. Writing uses the record's own
    // order and drops what was not read. 0.1f widened to double would print as
    // 0.10000000149011612, so the writer has to use the shortest text that reads back as the same
    // float.
    EXPECT_EQ(api::WriteRecord(voice),
              R"({"Id":"r-1","AudioUrl":"http://s/a.mp3","ImageUrl":"","Score":87.5,)"
              R"("WordScores":[90.0,0.1,85.25]})");
    EXPECT_EQ(api::WriteRecord(api::VoiceResult{}),
              R"({"Id":"","AudioUrl":"","ImageUrl":"","Score":0.0,"WordScores":[]})");
}

// --- Lenient reading of member values ---

TEST(LenientMembers, StringMembersTakeNumbersAsText) {
    // value is a raw JSON token pasted into the reply, so a string case carries its own quotation
    // marks and null or {} go in bare.
    struct Case {
        const char* value;
        const char* expected;
    };
    // 18446744073709551615 is the largest unsigned 64-bit integer; one more would lose digits as a
    // double, and 1e-400 would turn to 0. They survive because the source text is kept. Booleans,
    // null, objects and lists have no text form here and give an empty string.
    const Case cases[] = {
        {R"("TOKEN_EXPIRED")", "TOKEN_EXPIRED"},
        {"3", "3"},
        {"-3", "-3"},
        // Other numbers keep the reply's own text, character for character.
        {"0.5", "0.5"},
        {"87.5", "87.5"},
        {"85.0", "85.0"},
        {"0.10", "0.10"},
        {"1e21", "1e21"},
        {"1E+21", "1E+21"},
        {"5.0", "5.0"},
        {"1e2", "1e2"},
        {"-0.0", "-0.0"},
        {"0.1000000000000000055511151231257827", "0.1000000000000000055511151231257827"},
        {"1e-400", "1e-400"},
        {"18446744073709551615", "18446744073709551615"},
        {"18446744073709551616", "18446744073709551616"},  // beyond 64 bits: not an integer
        {"-1e308", "-1e308"},
        {"true", ""},
        {"null", ""},
        {"{}", ""},
        {R"(["a"])", ""},
    };
    for (const auto& c : cases) {
        auto error = Parse<api::ApiError>(std::string(R"({"message":"m","type":)") + c.value + "}");
        EXPECT_EQ(error.type, c.expected) << "value " << c.value;
        EXPECT_EQ(error.message, "m") << "value " << c.value;
    }
}

TEST(LenientMembers, IntegerMembersKeepZeroOutsideTheirRange) {
    struct Case {
        const char* value;
        int32_t int32;
        int64_t int64;
    };
    constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
    // A number counts as an integer when its value is whole, whatever its spelling: 12.0 gives 12
    // and 1e3 gives 1000, while 12.5 gives 0 and not a truncated 12. A value outside the member's
    // range gives 0 as well, neither clamped nor wrapped. 3e9 shows the difference between the
    // widths: 0 in 32 bits, 3000000000 in 64.
    const Case cases[] = {
        {"12", 12, 12},
        {"-12", -12, -12},
        {"12.0", 12, 12},
        {"1e3", 1000, 1000},
        {"12.5", 0, 0},
        {"2147483647", kMax32, kMax32},
        {"-2147483648", kMin32, kMin32},
        {"2147483648", 0, 2147483648LL},
        {"-2147483649", 0, -2147483649LL},
        {"3e9", 0, 3000000000LL},
        {"9223372036854775807", 0, kMax64},
        {"-9223372036854775808", 0, kMin64},
        {"9223372036854775808", 0, 0},
        {"18446744073709551615", 0, 0},
        {"1e30", 0, 0},
        {R"("12")", 0, 0},
        {"true", 0, 0},
        {"null", 0, 0},
        {"[1]", 0, 0},
        {R"({"a":1})", 0, 0},
    };
    for (const auto& c : cases) {
        auto data =
            Parse<api::ApiData>(std::string(R"({"token":"t","school_id":)") + c.value + "}");
        EXPECT_EQ(data.school_id, c.int32) << "value " << c.value;
        EXPECT_EQ(data.token, "t") << "value " << c.value;
        auto file = Parse<api::FileListData>(std::string(R"({"byte_size":)") + c.value + "}");
        EXPECT_EQ(file.byte_size, c.int64) << "value " << c.value;
    }
}

TEST(LenientMembers, FloatFlagAndListMembers) {
    struct FloatCase {
        const char* value;
        float expected;
    };
    // 1e39 and 1e308 are valid doubles but exceed the largest float, about 3.4e38; they give 0 and
    // not infinity. 1e-400 underflows to 0 without failing the parse. Text in quotes is not
    // converted.
    const FloatCase floats[] = {{"1.5", 1.5f},    {"-1.25", -1.25f}, {"2", 2.0f},
                                {"1e39", 0.0f},   {"1e308", 0.0f},   {R"("0.5")", 0.0f},
                                {"null", 0.0f},   {"false", 0.0f},   {"0.10", 0.1f},
                                {"1.5E1", 15.0f}, {"1e-400", 0.0f}};
    for (const auto& c : floats) {
        auto map = Parse<api::MapListData>(std::string(R"({"cover_scale":)") + c.value + "}");
        EXPECT_EQ(map.cover_scale, c.expected) << "value " << c.value;
    }

    struct FlagCase {
        const char* value;
        bool expected;
    };
    const FlagCase flags[] = {{"true", true},  {"false", false},     {"1", false},
                              {"null", false}, {R"("true")", false}, {"{}", false}};
    for (const auto& c : flags) {
        auto detail =
            Parse<api::OneRecordDetail>(std::string(R"({"is_finished":)") + c.value + "}");
        EXPECT_EQ(detail.is_finished, c.expected) << "value " << c.value;
    }

    // Wrong entries keep their place so indexes (grades, courses) keep their meaning.
    auto course = Parse<api::PointData>(
        R"({"score_level":[60,"x",null,80],"questions":[{"question_id":1},5,null,{"question_id":2}]})");
    // The entries "x" and null become 0 at indexes 1 and 2, so 80 stays at index 3. Dropping them
    // would move 80 to index 1 and shift the grade it stands for.
    EXPECT_EQ(course.score_level, (std::vector<float>{60.0f, 0.0f, 0.0f, 80.0f}));
    ASSERT_EQ(course.questions.size(), 4u);
    EXPECT_EQ(course.questions[0].question_id, 1);
    EXPECT_EQ(course.questions[1], api::PointQues{});
    EXPECT_EQ(course.questions[3].question_id, 2);

    auto not_lists = Parse<api::PointData>(
        R"({"course_id":4,"score_level":60,"questions":{"question_id":1},"stages":"none"})");
    EXPECT_EQ(not_lists.course_id, 4);
    EXPECT_TRUE(not_lists.score_level.empty());
    EXPECT_TRUE(not_lists.questions.empty());
    EXPECT_TRUE(not_lists.stages.empty());
}

TEST(InvalidReplies, ParseReportsFailure) {
    // The list runs from blank and cut-off text to valid JSON whose top level is not an object,
    // such as [1,2] or null. 1e400 sinks the whole reply because it overflows a double, unlike
    // 1e39 in a float member, which costs just that member.
    const char* texts[] = {
        "",
        "   ",
        "{",
        R"({"result":"success","data":[{"file":"a","byte_size":1})",
        R"({"result":"succ)",
        R"({"result":})",
        R"({"result":"success"} trailing)",
        "not json",
        "<html>502 Bad Gateway</html>",
        "[1,2]",
        R"("success")",
        "42",
        "null",
        "{\"type\":\"\xff\"}",  // Not UTF-8.
        R"({"score":1e400})",   // Beyond double: the JSON library refuses it as an overflow.
    };
    for (const char* text : texts) {
        EXPECT_FALSE(api::ParseRecord<api::ApiFeedback>(text).has_value()) << text;
        EXPECT_FALSE(api::ParseRecord<api::FileList>(text).has_value()) << text;
    }
}

TEST(InvalidReplies, TextsBeyondTheLimitsAreRefusedUnparsed) {
    // The object around the list adds a level: nested(n) is n + 1 deep. With kMaxJsonDepth - 1 the
    // text sits exactly on the limit and passes; with kMaxJsonDepth it is one level over.
    auto nested = [](int depth) {
        return "{\"result\":\"success\",\"data\":" + std::string(depth, '[') +
               std::string(depth, ']') + "}";
    };
    // The deepest record of the API nests a few levels; brackets inside strings do not count.
    EXPECT_TRUE(api::ParseRecord<api::FileList>(nested(api::kMaxJsonDepth - 1)).has_value());
    // The thousand brackets are followed by an escaped quotation mark and one more bracket, all
    // inside the string. A depth count that took the escaped mark for the end of the string would
    // start counting at the wrong place.
    EXPECT_TRUE(api::ParseRecord<api::FileList>("{\"result\":\"" + std::string(1000, '[') +
                                                "\\\"[\",\"data\":[]}")
                    .has_value());
    EXPECT_FALSE(api::ParseRecord<api::FileList>(nested(api::kMaxJsonDepth)).has_value());
    EXPECT_FALSE(api::ParseRecord<api::FileList>(nested(1'000'000)).has_value());

    const std::string padded = "{\"result\":\"success\",\"app_version\":\"";
    // Builds a valid object of exactly the given length: padded has 35 characters and the closing
    // part 2, so 100 bytes take 63 times v. The argument must be at least 37, or the unsigned
    // subtraction wraps round.
    const auto sized = [&](size_t bytes) {
        return padded + std::string(bytes - padded.size() - 2, 'v') + "\"}";
    };
    // The size limit is inclusive: exactly kMaxJsonBytes is read, one byte more is refused.
    EXPECT_TRUE(api::ParseRecord<api::FileList>(sized(api::kMaxJsonBytes)).has_value());
    EXPECT_FALSE(api::ParseRecord<api::FileList>(sized(api::kMaxJsonBytes + 1)).has_value());
}

TEST(InvalidReplies, ReadingResetsTheRecordFirst) {
    api::FileList list;
    list.result = "old";
    list.data.push_back({"old.png", 3});
    EXPECT_TRUE(api::ReadRecord(R"({"app_version":"2.0"})", list));
    EXPECT_EQ(list.result, "");
    EXPECT_TRUE(list.data.empty());
    EXPECT_EQ(list.app_version, "2.0");

    list.result = "old";
    EXPECT_FALSE(api::ReadRecord("{", list));
    // A failed read also leaves a cleared record: the planted result and the app_version of 2.0
    // from the read before are both gone, so a caller that ignores the return value sees defaults
    // and not stale data.
    EXPECT_EQ(list, api::FileList{});

    // The same through the JSON library's own hook.
    api::ApiError error{"OLD", "old"};
    // get_to fills an existing object through the record's from_json, so the reset has to happen
    // there too and not just in ReadRecord.
    nlohmann::json::parse(R"({"type":"NEW"})").get_to(error);
    EXPECT_EQ(error, (api::ApiError{"NEW", ""}));
}

TEST(Writing, ResultRecordsInDeclarationOrder) {
    api::SendSingle single;
    single.question_id = 51;
    single.mode = 1;
    single.create_time = "2024-03-05 07:08:09Z";
    single.score = 87.5f;
    single.score_source_data = R"({"Id":"r"})";
    single.point_id = 11;
    EXPECT_EQ(api::WriteRecord(single),
              R"({"question_id":51,"mode":1,"create_time":"2024-03-05 07:08:09Z","score":87.5,)"
              R"("is_watch_video":false,"score_source_data":"{\"Id\":\"r\"}","point_id":11,)"
              R"("pin_id":0})");

    api::SendCount count{11, 5, 10.0f, "2024-03-05 07:08:19Z"};
    // ordered_json keeps insertion order; plain nlohmann::json sorts its keys and would put
    // cost_time first.
    nlohmann::ordered_json json = count;
    EXPECT_EQ(
        json.dump(),
        R"({"point_id":11,"course_id":5,"cost_time":10.0,"create_time":"2024-03-05 07:08:19Z"})");
}

TEST(Writing, TextThatIsNotUtf8IsReplacedNotThrown) {
    // The byte 0xFF cannot occur in UTF-8, and the library's dump throws on it by default, so
    // WriteRecord has to choose another way of handling it.
    api::ApiError error{"BAD\xff", "ok"};
    std::string text;
    EXPECT_NO_THROW(text = api::WriteRecord(error));
    auto back = api::ParseRecord<api::ApiError>(text);
    ASSERT_TRUE(back.has_value());
    // The bad byte comes back as U+FFFD, three bytes in UTF-8, and the valid text before it is
    // unchanged. Reading the output again proves that it is well-formed.
    EXPECT_EQ(back->type, "BAD\xEF\xBF\xBD");
    EXPECT_EQ(back->message, "ok");
}

}  // namespace
