// A form to post: fields in the order they were added, sent URL-encoded, or as a multipart form
// as soon as one binary part is present.
#pragma once
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// application/x-www-form-urlencoded escaping: ASCII letters, digits and "*-._" stay as they are,
// a space becomes "+", every other UTF-8 byte becomes %XX (upper-case hex).
std::string UrlEscape(std::string_view text);

class WWWForm {
  public:
    struct Field {
        std::string name;
        std::string value;  // text, or the bytes of a binary part
        bool binary = false;
        std::string fileName;  // binary parts only
        std::string mimeType;  // binary parts only
    };
    using Headers = std::vector<std::pair<std::string, std::string>>;

    void AddField(const std::string& name, const std::string& value);
    // Integers are sent in decimal. (bool and char are refused: say "True" or "1" explicitly.)
    template <std::integral T>
    requires(!std::same_as<T, bool> &&
             !std::same_as<T, char>) void AddField(const std::string& name, T value) {
        AddField(name, std::to_string(value));
    }
    void AddBinaryData(const std::string& name, const std::vector<uint8_t>& bytes,
                       const std::string& fileName = "file.dat",
                       const std::string& mimeType = "application/octet-stream");

    const std::vector<Field>& fields() const { return fields_; }
    bool isMultipart() const;
    // "application/x-www-form-urlencoded", or "multipart/form-data; boundary=..." .
    std::string contentType() const;
    // The headers a post of this form carries (its Content-Type).
    Headers headers() const;
    // The encoded body, as sent on the wire.
    std::vector<uint8_t> body() const;

  private:
    std::string Boundary() const;
    std::string UrlEncodedBody() const;
    std::string MultipartBody(const std::string& boundary) const;
    std::vector<Field> fields_;
};

}  // namespace engine
