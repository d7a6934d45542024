/*
 * Makes random tokens, sign-on codes and passwords, and turns secrets into the forms that can be
 * stored. Passwords go through salted PBKDF2, slowed by an iteration count; Sha256Hex is a single
 * unsalted digest, so equal input gives equal text that can be looked up. Randomness comes from
 * the kernel through RandomBytes, which throws rather than return fewer bytes than asked.
 */
#include "server/secrets.h"

#include <nettle/memops.h>
#include <nettle/pbkdf2.h>
#include <nettle/sha2.h>
#include <sys/random.h>

#include <stdexcept>

namespace server {

std::vector<uint8_t> RandomBytes(size_t count) {
    std::vector<uint8_t> bytes(count);
    size_t filled = 0;
    while (filled < count) {
        // getrandom may deliver fewer bytes than requested, so the loop asks for the rest.
        ssize_t got = getrandom(bytes.data() + filled, count - filled, 0);
        if (got < 0) throw std::runtime_error("no random source");
        filled += static_cast<size_t>(got);
    }
    return bytes;
}

namespace {

std::vector<uint8_t> Derive(std::string_view password, const std::vector<uint8_t>& salt,
                            uint32_t iterations) {
    std::vector<uint8_t> out(SHA256_DIGEST_SIZE);
    pbkdf2_hmac_sha256(password.size(), reinterpret_cast<const uint8_t*>(password.data()),
                       iterations, salt.size(), salt.data(), out.size(), out.data());
    return out;
}

}  // namespace

PasswordHash HashPassword(std::string_view password, uint32_t iterations) {
    PasswordHash result;
    result.salt = RandomBytes(16);
    // Kept beside the hash because VerifyPassword must repeat the same count; hashes made with
    // another count still verify.
    result.iterations = iterations;
    result.hash = Derive(password, result.salt, iterations);
    return result;
}

bool VerifyPassword(std::string_view password, const PasswordHash& stored) {
    // The length check also guards the comparison below, which reads as many bytes from the stored
    // hash as were derived.
    if (stored.iterations == 0 || stored.hash.size() != SHA256_DIGEST_SIZE) return false;
    auto derived = Derive(password, stored.salt, stored.iterations);
    // Takes the same time wherever the first difference lies, unlike memcmp.
    return memeql_sec(derived.data(), stored.hash.data(), derived.size());
}

std::string ToHex(const uint8_t* data, size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 15];
    }
    return out;
}

std::string NewToken() {
    auto bytes = RandomBytes(32);
    return ToHex(bytes.data(), bytes.size());
}

std::string NewSignOnCode() {
    auto bytes = RandomBytes(16);
    return ToHex(bytes.data(), bytes.size());
}

std::string Sha256Hex(std::string_view secret) {
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, secret.size(), reinterpret_cast<const uint8_t*>(secret.data()));
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&ctx, sizeof digest, digest);
    return ToHex(digest, sizeof digest);
}

std::string NewPassword() {
    static constexpr std::string_view kAlphabet = "abcdefghjkmnpqrstuvwxyz23456789";
    std::string password;
    // Rejection sampling keeps every character equally likely.
    while (password.size() < 10) {
        for (uint8_t byte : RandomBytes(16)) {
            // The alphabet has 31 characters and 248 is 8 * 31; bytes 248 to 255 would favour its
            // first eight.
            if (byte >= 248 || password.size() == 10) continue;
            password += kAlphabet[byte % kAlphabet.size()];
        }
    }
    return password;
}

}  // namespace server
