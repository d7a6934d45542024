/*
 * Checks the exact bytes a form sends and what a URL keeps once it is redacted. A WWWForm holding
 * just text and number fields gives a URL-encoded body, while one binary part turns the whole
 * body, text fields added earlier included, into multipart. The form supplies its own boundary, so
 * the multipart test reads it back from contentType() and builds the expected body around it.
 */
#include "engine/web/www_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/web/web_request.h"

using namespace engine;

namespace {
std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Needs a multipart form. Without the key, find() gives npos, and adding 9 to that wraps round to
// 8, so the caller would get a piece of the content type instead of a boundary.
std::string BoundaryOf(const WWWForm& form) {
    const std::string type = form.contentType();
    const std::string key = "boundary=";
    return type.substr(type.find(key) + key.size());
}
}  // namespace

TEST(UrlEscapeTest, EscapesAsFormsDo) {
    // A space becomes a plus, so a real plus has to become %2B or it would read back as a space.
    // UTF-8 is escaped byte by byte, so one three-byte character takes nine characters.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"abcXYZ019", "abcXYZ019"},
        {"*-._", "*-._"},
        {"a b", "a+b"},
        {"a+b&c=d", "a%2Bb%26c%3Dd"},
        {"~/?#%", "%7E%2F%3F%23%25"},
        {"\xE4\xB8\xAD\xE6\x96\x87", "%E4%B8%AD%E6%96%87"},  // two CJK characters, UTF-8
        {std::string("\0\n", 2), "%00%0A"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(UrlEscape(in), out) << in;
}

TEST(WWWFormTest, TextFieldsAreUrlEncodedInTheOrderAdded) {
    WWWForm form;
    form.AddField("token", "a+b/c=");
    form.AddField("device", "android");
    form.AddField("point_id", 42);
    form.AddField("delta", -7);
    form.AddField("name", "\xE7\x8E\x8B \xE5\xB0\x8F");
    // A repeated name adds a second pair at the end and leaves the first one alone.
    form.AddField("token", "again");
    EXPECT_FALSE(form.isMultipart());
    EXPECT_EQ(form.contentType(), "application/x-www-form-urlencoded");
    EXPECT_EQ(form.headers(),
              (WWWForm::Headers{{"Content-Type", "application/x-www-form-urlencoded"}}));
    EXPECT_EQ(Text(form.body()),
              "token=a%2Bb%2Fc%3D&device=android&point_id=42&delta=-7&name=%E7%8E%8B+%E5%B0%8F&"
              "token=again");
}

TEST(WWWFormTest, EmptyFormHasAnEmptyBody) {
    EXPECT_TRUE(WWWForm().body().empty());
}

TEST(WWWFormTest, ABinaryPartMakesTheWholeFormMultipart) {
    WWWForm form;
    form.AddField("token", "abc def");
    // The zero byte, the CR LF and the dashes would expose a writer that stops at a NUL or alters
    // line breaks.
    const std::vector<uint8_t> wav = {'R', 'I', 'F', 'F', 0, 13, 10, 0xFF, '-', '-'};
    form.AddBinaryData("answer_recording_audio", wav, "myfile.wav", "audio/wav");
    // Without a file name and type the part is sent as file.dat and application/octet-stream.
    form.AddBinaryData("blob", {1, 2, 3});
    ASSERT_TRUE(form.isMultipart());
    const std::string b = BoundaryOf(form);
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(form.contentType(), "multipart/form-data; boundary=" + b);

    const std::string expected =
        "--" + b + "\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\nabc def\r\n" +  //
        "--" + b +
        "\r\nContent-Disposition: form-data; name=\"answer_recording_audio\"; "
        "filename=\"myfile.wav\"\r\nContent-Type: audio/wav\r\n\r\n" +
        std::string(wav.begin(), wav.end()) + "\r\n" +  //
        "--" + b +
        "\r\nContent-Disposition: form-data; name=\"blob\"; filename=\"file.dat\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n\x01\x02\x03\r\n" +
        "--" + b + "--\r\n";
    EXPECT_EQ(Text(form.body()), expected);
    // The same form always encodes the same way.
    EXPECT_EQ(Text(form.body()), expected);
}

TEST(WWWFormTest, QuotesAndLineBreaksInPartNamesCannotEndTheHeader) {
    WWWForm form;
    form.AddBinaryData("a\"b", {'x'}, "evil\"\r\nX-Injected: 1.wav");
    const std::string body = Text(form.body());
    EXPECT_NE(body.find("name=\"a%22b\"; filename=\"evil%22%0D%0AX-Injected: 1.wav\""),
              std::string::npos);
    EXPECT_EQ(body.find("\r\nX-Injected"), std::string::npos);
}

TEST(WebRequestUrlTest, RedactedUrlDropsCredentialsQueryAndFragment) {
    // An @ marks credentials only ahead of the path, so p@q stays whole while user:pw@ goes.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"http://127.0.0.1:8080/api/orvela/login", "http://127.0.0.1:8080/api/orvela/login"},
        {"http://h/api?token=secret&x=1", "http://h/api"},
        {"https://user:pw@h:1/a/b?token=x#frag", "https://h:1/a/b"},
        {"http://h#frag", "http://h"},
        {"http://h/p@q?x", "http://h/p@q"},
        {"file:///tmp/a b/pic.png", "file:///tmp/a b/pic.png"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(WebRequest::RedactedUrl(in), out) << in;
}
