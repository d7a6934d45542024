// The saved-token file "userToken": one line of Base64 text holding the token enciphered with
// DES in CBC mode with PKCS#7 padding, the plaintext being the token's UTF-8 bytes. Key and
// initialisation vector are eight ASCII characters each, settings of the build; a file can be
// read only with the values that wrote it.
#pragma once
#include <optional>
#include <string>

namespace app {

// The cipher of the file's line, text in and text out. Nothing when the key or IV is not eight
// bytes, or (deciphering) when the text is not Base64 of whole blocks with valid padding.
std::optional<std::string> desEncryptBase64(const std::string& source, const std::string& key,
                                            const std::string& iv);
std::optional<std::string> desDecryptBase64(const std::string& encrypt, const std::string& key,
                                            const std::string& iv);

namespace token_file {

// "userToken" in the content folder (SysValue::locPath).
std::string Path();
// Replaces the file with the enciphered token as its only line. False (logged) when the token
// could not be enciphered or written; the old file is then left as it was.
bool Save(const std::string& path, const std::string& token, const std::string& key,
          const std::string& iv);
// The token from the file's first line; nothing when the file is missing, unreadable, does not
// decipher with this key and IV, or holds an empty token.
std::optional<std::string> Load(const std::string& path, const std::string& key,
                                const std::string& iv);

}  // namespace token_file
}  // namespace app
