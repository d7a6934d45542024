// Results posted with an "Idempotency-Key" header are stored once per pupil and key. The app
// sends one random key per result, the same on every retry and on every resend after a restart;
// a repeat (a retry whose reply was lost on the way, a resend of a result that did get through)
// is answered with the reply the first one got, and nothing is stored a second time. A post
// without the header is stored as before.
#pragma once

#include <httplib.h>

#include <cstdint>
#include <optional>
#include <string>

#include "server/db.h"

namespace server {

inline constexpr const char* kIdempotencyHeader = "Idempotency-Key";

struct IdempotentPost {
    std::string key;
    // SHA-256 over the endpoint and the form without its token: a resend after a later sign-in
    // carries another token and is still the same result.
    std::string fingerprint;
};

// The key of the post, or nothing when it has none. MISSING_PARAM for a key that is empty,
// longer than 128 characters, or holds anything but visible ASCII (a quoted key is taken
// without its quotes).
std::optional<IdempotentPost> IdempotencyOf(const httplib::Request& request,
                                            const std::string& endpoint);

// The reply stored for this pupil's key, if the key was used before. MISS_MATCH_PARAM when it was
// used for another result (another endpoint or other fields).
std::optional<std::string> StoredReply(Database& db, int64_t pupil_id, const IdempotentPost& post);

// Keeps the reply of a stored result under the pupil's key; called in the transaction that stores
// the result, so a result and its key are stored together or not at all.
void KeepReply(Database& db, int64_t pupil_id, const IdempotentPost& post, const std::string& reply,
               int64_t now);

}  // namespace server
