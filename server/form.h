// The fields of one form post (URL-encoded or multipart), read the way the school API expects:
// a missing, empty or badly formed field is MISSING_PARAM, a field the request does not take (or
// a field sent twice) is MISS_MATCH_PARAM.
#pragma once

#include <httplib.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace server {

class Form {
  public:
    explicit Form(const httplib::Request& request);

    void AllowOnly(std::initializer_list<std::string_view> allowed) const;
    void AllowOnly(const std::vector<std::string_view>& allowed) const;

    // Present with a value that is not empty.
    bool Has(std::string_view name) const;
    std::string Text(std::string_view name) const;
    int64_t Integer(std::string_view name) const;  // decimal, no sign but '-'
    double Number(std::string_view name) const;    // a finite decimal number
    // "yyyy-MM-dd HH:mm:ss", as the app sends it (a trailing "Z" is taken off).
    std::string LocalTime(std::string_view name) const;
    bool Flag(std::string_view name) const;  // "True" (the app's form), "true" or "1"
    // The bytes of a file part; MISSING_PARAM when there is no such part.
    const std::string& File(std::string_view name) const;

  private:
    const std::string* Find(std::string_view name) const;

    std::multimap<std::string, std::string, std::less<>> fields_;
    std::map<std::string, std::string, std::less<>> files_;
};

bool IsLocalTime(std::string_view text);

}  // namespace server
