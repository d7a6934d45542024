/*
 * Recognises a repeated post and answers it from a stored reply. IdempotencyOf takes the key from
 * the header and a fingerprint from the form; StoredReply then looks the key up, and KeepReply
 * records the reply once the result is stored. The lookup has to come before the result is stored,
 * or a repeat would be stored again.
 */
#include "server/idempotency.h"

#include "server/errors.h"
#include "server/secrets.h"

namespace server {

namespace {

constexpr size_t kMaxKeyLength = 128;

std::string KeyOf(std::string value) {
    // The size test keeps a lone quote from being taken as both ends. The quotes go before the
    // length is checked, so 128 characters inside quotes still pass.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    bool visible = !value.empty() && value.size() <= kMaxKeyLength;
    // Bytes of 0x80 and above fail whether char is signed (negative, so not above 0x20) or
    // unsigned (not below 0x7f).
    for (char c : value) visible = visible && c > 0x20 && c < 0x7f;
    if (!visible)
        throw ApiFailure(
            ErrorType::kMissingParam,
            std::string(kIdempotencyHeader) + ": 1 to 128 visible ASCII characters expected");
    return value;
}

// Each piece is preceded by its length, so no two different forms give the same text.
void Append(std::string& out, std::string_view piece) {
    // For example "ab", "c" gives "2:ab1:c" while "a", "bc" gives "1:a2:bc"; plain joining would
    // give "abc" for both.
    out += std::to_string(piece.size());
    out += ':';
    out += piece;
}

std::string Fingerprint(const httplib::Request& request, const std::string& endpoint) {
    std::string text;
    Append(text, endpoint);
    // Both lists are ordered by field name; the token is left out.
    for (const auto& [name, value] : request.params) {
        if (name == "token") continue;
        Append(text, name);
        Append(text, value);
    }
    for (const auto& [name, part] : request.files) {
        if (name == "token") continue;
        Append(text, name);
        Append(text, part.filename);
        Append(text, part.content);
    }
    return Sha256Hex(text);
}

}  // namespace

std::optional<IdempotentPost> IdempotencyOf(const httplib::Request& request,
                                            const std::string& endpoint) {
    if (!request.has_header(kIdempotencyHeader)) return std::nullopt;
    return IdempotentPost{KeyOf(request.get_header_value(kIdempotencyHeader)),
                          Fingerprint(request, endpoint)};
}

std::optional<std::string> StoredReply(Database& db, int64_t pupil_id, const IdempotentPost& post) {
    auto query = db.Prepare(
        "SELECT fingerprint, reply FROM idempotency_keys WHERE pupil_id = ?1 AND key = ?2");
    query.Bind(pupil_id, post.key);
    if (!query.Step()) return std::nullopt;
    // The same key with another fingerprint is refused, because the stored reply would belong to a
    // different upload.
    if (query.Text(0) != post.fingerprint)
        throw ApiFailure(ErrorType::kMissMatchParam,
                         std::string(kIdempotencyHeader) + " already used for another result");
    return query.Text(1);
}

void KeepReply(Database& db, int64_t pupil_id, const IdempotentPost& post, const std::string& reply,
               int64_t now) {
    db.Prepare(
          "INSERT INTO idempotency_keys(pupil_id, key, fingerprint, reply, created_at) "
          "VALUES(?1, ?2, ?3, ?4, ?5)")
        .Bind(pupil_id, post.key, post.fingerprint, reply, now)
        .Run();
}

}  // namespace server
