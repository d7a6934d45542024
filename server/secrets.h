// Passwords, tokens and sign-on codes. A password is kept only as a PBKDF2-SHA256 hash with its
// own random salt; tokens and sign-on codes are handed out once and kept only as SHA-256 digests,
// so a copy of the database lets nobody sign in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// Iterations for new password hashes; each stored hash keeps the count it was made with, so
// raising this later leaves old hashes readable.
inline constexpr uint32_t kDefaultHashIterations = 210000;

struct PasswordHash {
    std::vector<uint8_t> salt;
    std::vector<uint8_t> hash;
    uint32_t iterations = 0;
};

std::vector<uint8_t> RandomBytes(size_t count);
PasswordHash HashPassword(std::string_view password, uint32_t iterations);
bool VerifyPassword(std::string_view password, const PasswordHash& stored);

// A fresh secret of 32 random bytes as 64 lowercase hex characters (tokens).
std::string NewToken();
// A shorter secret for a person to carry in a link: 16 random bytes as hex.
std::string NewSignOnCode();
// SHA-256 as hex: the digest under which a token or sign-on code is stored and looked up.
std::string Sha256Hex(std::string_view secret);
// A password a person can type: 10 characters from letters and digits that are hard to confuse.
std::string NewPassword();

std::string ToHex(const uint8_t* data, size_t size);

}  // namespace server
