#include "content/CryptoHelper.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include "content/GlobalKey.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"

namespace {

// The iteration count and the sizes below shape the derived bytes, so changing one makes existing
// content files undecryptable.
constexpr int Iterations = 1000;
constexpr size_t SaltSize = 8;
constexpr size_t KeySize = 32;
constexpr size_t IvSize = 16;

using Salt = std::array<uint8_t, SaltSize>;
using KeyAndIv = std::array<uint8_t, KeySize + IvSize>;

// Turns the setting into bytes, two hex digits each, in either case: "3F" gives 3 << 4 | 15 = 63.
// A missing setting, a wrong length or another character throws.
Salt ContentSalt() {
    auto hex = engine::Settings::Get("content.salt");
    Salt salt{};
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (!hex || hex->size() != SaltSize * 2)
        throw CryptoError("the content salt setting must be 16 hex digits");
    for (size_t i = 0; i < SaltSize; ++i) {
        const int high = nibble((*hex)[2 * i]), low = nibble((*hex)[2 * i + 1]);
        if (high < 0 || low < 0) throw CryptoError("the content salt setting must be 16 hex digits");
        salt[i] = uint8_t(high << 4 | low);
    }
    return salt;
}

// The derivation costs a thousand HMAC rounds and gives the same key for every file, so the last
// result is kept (in memory only) for the next song.
struct DerivedKey {
    bool valid = false;
    std::vector<uint8_t> password;
    Salt salt{};
    KeyAndIv keyAndIv{};
};
struct DerivedKeyCache {
    std::mutex mutex;
    DerivedKey last;
};

// A function-local static is built on first use, so the cache exists even if another static
// initialiser asks for it early.
DerivedKeyCache& Cache() {
    static DerivedKeyCache cache;
    return cache;
}

engine::ResetHook resetCache([] {
    DerivedKeyCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    OPENSSL_cleanse(cache.last.keyAndIv.data(), cache.last.keyAndIv.size());
    cache.last = {};
});

KeyAndIv DeriveKey(std::span<const uint8_t> password) {
    const Salt salt = ContentSalt();
    DerivedKeyCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    DerivedKey& last = cache.last;
    if (last.valid && last.salt == salt && std::ranges::equal(last.password, password)) return last.keyAndIv;
    KeyAndIv out{};
    if (PKCS5_PBKDF2_HMAC_SHA1(reinterpret_cast<const char*>(password.data()), int(password.size()),
                               salt.data(), int(salt.size()), Iterations, int(out.size()), out.data()) != 1)
        throw CryptoError("content key derivation failed");
    last.valid = true;
    last.password.assign(password.begin(), password.end());
    last.salt = salt;
    last.keyAndIv = out;
    return out;
}

const EVP_CIPHER* Cipher() {
    // Fetched once: an implicit fetch on every file would look the algorithm up again.
    static const std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> cipher(
        EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr), &EVP_CIPHER_free);
    // A failed fetch is not repeated: the static pointer stays null and later calls throw here as
    // well.
    if (!cipher) throw CryptoError("AES-256-CBC is not available");
    return cipher.get();
}

std::vector<uint8_t> Run(bool encrypt, std::span<const uint8_t> data, std::span<const uint8_t> password) {
    KeyAndIv keyAndIv = DeriveKey(password);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    // Padding adds 1 to 16 bytes when encrypting, so 32 spare bytes are enough: 100 bytes become
    // 112, and 16 become 32.
    std::vector<uint8_t> out(data.size() + 32);
    int written = 0, finalWritten = 0;
    // The chain stops at the first step that fails. The final step writes behind the bytes already
    // written and, when decrypting, checks and removes the padding.
    const bool ok = ctx &&
                    EVP_CipherInit_ex(ctx.get(), Cipher(), nullptr, keyAndIv.data(),
                                      keyAndIv.data() + KeySize, encrypt ? 1 : 0) == 1 &&
                    EVP_CipherUpdate(ctx.get(), out.data(), &written, data.data(), int(data.size())) == 1 &&
                    EVP_CipherFinal_ex(ctx.get(), out.data() + written, &finalWritten) == 1;
    // Done before ok is tested, so the local key copy is also wiped when a cipher step has failed.
    OPENSSL_cleanse(keyAndIv.data(), keyAndIv.size());
    if (!ok)
        throw CryptoError(encrypt ? "content encryption failed"
                                  : "content decryption failed: wrong key or damaged data (bad padding)");
    out.resize(size_t(written) + size_t(finalWritten));
    return out;
}

// The returned span points into the caller's digest, which must outlive its use.
std::span<const uint8_t> ContentPasswordBytes(std::array<uint8_t, 32>& digest) {
    digest = CryptoHelper::PasswordBytes(GlobalKey::GetMidiKey());
    return digest;
}

} // namespace

// Gives 32 bytes for a password of any length. They are the input of the key derivation, not the
// cipher key itself.
std::array<uint8_t, 32> CryptoHelper::PasswordBytes(std::string_view password) {
    std::array<uint8_t, 32> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(password.data()), password.size(), digest.data());
    return digest;
}

std::vector<uint8_t> CryptoHelper::AES_Decrypt(std::span<const uint8_t> data,
                                               std::span<const uint8_t> passwordBytes) {
    // OpenSSL takes lengths as int; the margin of 32 keeps the padded output size within that
    // range too.
    if (data.size() > size_t(INT32_MAX) - 32) throw CryptoError("content file is too large");
    return Run(false, data, passwordBytes);
}

std::vector<uint8_t> CryptoHelper::AES_Encrypt(std::span<const uint8_t> data,
                                               std::span<const uint8_t> passwordBytes) {
    if (data.size() > size_t(INT32_MAX) - 32) throw CryptoError("content file is too large");
    return Run(true, data, passwordBytes);
}

// Fills the cache ahead of time, so the first file need not wait for the derivation. A bad salt
// setting already throws here.
void CryptoHelper::PrepareContentKey() {
    std::array<uint8_t, 32> digest;
    KeyAndIv keyAndIv = DeriveKey(ContentPasswordBytes(digest));
    OPENSSL_cleanse(keyAndIv.data(), keyAndIv.size());
}

std::vector<uint8_t> CryptoHelper::DeCryptContentFile(std::span<const uint8_t> data) {
    std::array<uint8_t, 32> digest;
    return AES_Decrypt(data, ContentPasswordBytes(digest));
}

// DeCryptContentFile reverses this as long as the key text and the salt setting are the same for
// both calls.
std::vector<uint8_t> CryptoHelper::EnCryptContentFile(std::span<const uint8_t> data) {
    std::array<uint8_t, 32> digest;
    return AES_Encrypt(data, ContentPasswordBytes(digest));
}
