/*
 * Encodes a list of named fields into an HTTP form body and the matching Content-Type header.
 * Fields are only appended, and encoding happens when contentType(), headers() or body() is
 * called, from the fields as they are then. One binary field switches the whole form to multipart.
 * The boundary is computed anew for the header and for the body, so the two agree only if no field
 * is added between the calls.
 */
#include "engine/web/www_form.h"

#include <cstdio>

namespace engine {
namespace {

bool KeptAsIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
           c == '-' || c == '.' || c == '_';
}

// Names and file names inside a part header's quoted strings: quote and line breaks escaped as
// browsers do, so a name can never end the header early.
std::string QuotedHeaderValue(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += "%22";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out + "\"";
}

// The hash passed in is the running state, so calls can be chained over several strings. Bytes are
// taken as unsigned, so the result does not depend on the sign of char; the product wraps modulo
// 2^64.
uint64_t Fnv1a(uint64_t hash, std::string_view data) {
    for (unsigned char c : data) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

std::string UrlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (KeptAsIs(c)) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            // Room for the percent sign, two digits and the terminating NUL. As c is unsigned,
            // byte 0xE4 prints as %E4 and not as a sign-extended value.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

void WWWForm::AddField(const std::string& name, const std::string& value) {
    fields_.push_back(Field{name, value, false, {}, {}});
}

void WWWForm::AddBinaryData(const std::string& name, const std::vector<uint8_t>& bytes,
                            const std::string& fileName, const std::string& mimeType) {
    fields_.push_back(
        Field{name, std::string(bytes.begin(), bytes.end()), true, fileName, mimeType});
}

bool WWWForm::isMultipart() const {
    for (const auto& f : fields_)
        if (f.binary) return true;
    return false;
}

std::string WWWForm::contentType() const {
    if (!isMultipart()) return "application/x-www-form-urlencoded";
    return "multipart/form-data; boundary=" + Boundary();
}

WWWForm::Headers WWWForm::headers() const {
    return {{"Content-Type", contentType()}};
}

std::vector<uint8_t> WWWForm::body() const {
    const std::string text = isMultipart() ? MultipartBody(Boundary()) : UrlEncodedBody();
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Derived from the content, so the same form always encodes the same way; a candidate that
// occurs inside any part is replaced by the next one.
std::string WWWForm::Boundary() const {
    uint64_t hash = 1469598103934665603ull;
    for (const auto& f : fields_) hash = Fnv1a(Fnv1a(Fnv1a(hash, f.name), f.value), f.fileName);
    for (;;) {
        char candidate[48];
        // 18 letters and 16 hex digits make 34 characters, so the buffer of 48 holds them and the
        // NUL.
        std::snprintf(candidate, sizeof candidate, "EngineFormBoundary%016llx",
                      static_cast<unsigned long long>(hash));
        bool clash = false;
        for (const auto& f : fields_)
            clash = clash || f.value.find(candidate) != std::string::npos ||
                    f.name.find(candidate) != std::string::npos ||
                    f.fileName.find(candidate) != std::string::npos;
        if (!clash) return candidate;
        hash = Fnv1a(hash, candidate);
    }
}

std::string WWWForm::UrlEncodedBody() const {
    std::string out;
    for (const auto& f : fields_) {
        // Each earlier field has added at least its '=', so out is empty only before the first
        // one, even if names and values are empty.
        if (!out.empty()) out += '&';
        out += UrlEscape(f.name) + '=' + UrlEscape(f.value);
    }
    return out;
}

std::string WWWForm::MultipartBody(const std::string& boundary) const {
    std::string out;
    for (const auto& f : fields_) {
        out += "--" + boundary + "\r\n";
        out += "Content-Disposition: form-data; name=" + QuotedHeaderValue(f.name);
        if (f.binary) {
            out += "; filename=" + QuotedHeaderValue(f.fileName) + "\r\n";
            out += "Content-Type: " + f.mimeType;
        }
        // Ends the last header line and adds the blank line that must stand between a part's
        // headers and its value.
        out += "\r\n\r\n" + f.value + "\r\n";
    }
    return out + "--" + boundary + "--\r\n";
}

}  // namespace engine
