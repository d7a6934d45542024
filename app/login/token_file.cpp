/*
 * Turns a login token into one line of enciphered text and back, and keeps that line in a file.
 * Saving pads, enciphers, encodes and then hands the line to ReplaceFile; loading goes the other
 * way and stops at the first stage that does not fit. Both directions share one helper for the key
 * schedule and the length check, and no state is kept between calls.
 */
#include "app/login/token_file.h"

#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>

#include <fstream>
#include <vector>

#include "app/content/file_download.h"
#include "app/core/sys_value.h"
#include "engine/core/log.h"

namespace app {

namespace {

using Bytes = std::vector<uint8_t>;

const uint8_t* BytesOf(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

// The DES key schedule, or nothing when key or IV has the wrong length. Weak keys are used as
// they are: the key is a setting, not a secret chosen here.
std::optional<des_ctx> KeySchedule(const std::string& key, const std::string& iv) {
    // This must come before des_set_key, which takes a bare pointer and reads 8 bytes whatever the
    // string's length.
    if (key.size() != DES_KEY_SIZE || iv.size() != DES_BLOCK_SIZE) {
        engine::Debug::LogError("the token cipher needs a key and an IV of 8 bytes each");
        return std::nullopt;
    }
    des_ctx ctx;
    des_set_key(&ctx, BytesOf(key));
    return ctx;
}

std::string Base64Encode(const Bytes& data) {
    // The raw length includes the "=" padding but no terminator: 16 bytes give 24 characters.
    std::string out(BASE64_ENCODE_RAW_LENGTH(data.size()), '\0');
    base64_encode_raw(out.data(), data.size(), data.data());
    return out;
}

std::optional<Bytes> Base64Decode(const std::string& text) {
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    // This size is an upper bound: 24 characters reserve 18 bytes though they may hold only 16.
    // The decoder reports the real count in length, and the resize below trims to it.
    Bytes out(BASE64_DECODE_LENGTH(text.size()));
    size_t length = out.size();
    if (!base64_decode_update(&ctx, &length, out.data(), text.size(), text.data()) ||
        !base64_decode_final(&ctx))
        return std::nullopt;
    out.resize(length);
    return out;
}

}  // namespace

std::optional<std::string> desEncryptBase64(const std::string& source, const std::string& key,
                                            const std::string& iv) {
    auto ctx = KeySchedule(key, iv);
    if (!ctx) return std::nullopt;
    // PKCS#7: always 1 to 8 bytes of padding, each holding the padding's length.
    const size_t pad = DES_BLOCK_SIZE - source.size() % DES_BLOCK_SIZE;
    Bytes plain(source.begin(), source.end());
    plain.insert(plain.end(), pad, static_cast<uint8_t>(pad));
    Bytes cipher(plain.size());
    // cbc_encrypt overwrites the vector it is given with the last cipher block, so it works on a
    // copy of iv. Deciphering does the same.
    Bytes chain(iv.begin(), iv.end());
    cbc_encrypt(&*ctx, reinterpret_cast<nettle_cipher_func*>(des_encrypt), DES_BLOCK_SIZE,
                chain.data(), plain.size(), cipher.data(), plain.data());
    return Base64Encode(cipher);
}

std::optional<std::string> desDecryptBase64(const std::string& encrypt, const std::string& key,
                                            const std::string& iv) {
    auto ctx = KeySchedule(key, iv);
    if (!ctx) return std::nullopt;
    auto cipher = Base64Decode(encrypt);
    // CBC works on whole blocks only, and the empty case must go because plain.back() below needs
    // at least one byte.
    if (!cipher || cipher->empty() || cipher->size() % DES_BLOCK_SIZE != 0) return std::nullopt;
    Bytes plain(cipher->size());
    Bytes chain(iv.begin(), iv.end());
    cbc_decrypt(&*ctx, reinterpret_cast<nettle_cipher_func*>(des_decrypt), DES_BLOCK_SIZE,
                chain.data(), cipher->size(), plain.data(), cipher->data());
    // A last byte of 3 requires the last three bytes all to be 3. The limit of one block also
    // keeps the loop's start from going below zero, as plain holds at least 8 bytes.
    const size_t pad = plain.back();
    if (pad < 1 || pad > DES_BLOCK_SIZE) return std::nullopt;
    for (size_t i = plain.size() - pad; i < plain.size(); ++i)
        if (plain[i] != pad) return std::nullopt;
    return std::string(plain.begin(), plain.end() - static_cast<std::ptrdiff_t>(pad));
}

namespace token_file {

std::string Path() {
    return SysValue::locPath + "userToken";
}

bool Save(const std::string& path, const std::string& token, const std::string& key,
          const std::string& iv) {
    auto line = desEncryptBase64(token, key, iv);
    if (!line) return false;
    // The newline is added after encoding, so it is no part of the cipher text; Load strips it
    // with getline.
    line->push_back('\n');
    if (ReplaceFile(path, *line)) return true;
    engine::Debug::LogError("the saved token could not be written");
    return false;
}

std::optional<std::string> Load(const std::string& path, const std::string& key,
                                const std::string& iv) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    // A file whose line ends in "\r\n" keeps the "\r" after getline.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto token = desDecryptBase64(line, key, iv);
    // An empty token enciphers to a full block of padding and deciphers without error, so it needs
    // a test of its own.
    if (!token || token->empty()) return std::nullopt;
    return token;
}

}  // namespace token_file
}  // namespace app
