/*
 * Encrypts and decrypts whole buffers through OpenSSL's EVP interface. Both public functions go to
 * Run, where the directions differ only by a flag, the cipher text check and the wording of
 * errors. Run checks sizes before it touches OpenSSL, and a cipher context lives for a single
 * call.
 */
#include "platform/crypto/Aes.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <climits>
#include <memory>
#include <string>

namespace platform {
namespace {

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// Takes the OpenSSL error queue so a failure here does not show up in someone else's check.
std::string OpenSslError(const char* what) {
    std::string message = what;
    // ERR_get_error takes the oldest queued error, or returns 0 for an empty queue, and then the
    // message is just the operation's name.
    unsigned long code = ERR_get_error();
    if (code != 0) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        message += ": ";
        message += buffer;
    }
    ERR_clear_error();
    return message;
}

Result<Bytes> Run(bool encrypt, std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                  std::span<const std::uint8_t> input) {
    const char* op = encrypt ? "AES-256-CBC encrypt" : "AES-256-CBC decrypt";
    // EVP_CipherInit_ex gets bare pointers without lengths, so a shorter key or IV would be read
    // past its end.
    if (key.size() != kAes256KeySize) {
        return Result<Bytes>::Fail(std::string(op) + ": key must be 32 bytes, got " +
                                   std::to_string(key.size()));
    }
    if (iv.size() != kAesBlockSize) {
        return Result<Bytes>::Fail(std::string(op) + ": IV must be 16 bytes, got " +
                                   std::to_string(iv.size()));
    }
    // EVP lengths are ints. Keeping one block spare holds both the cast below and the sum written
    // + last within INT_MAX.
    if (input.size() > static_cast<std::size_t>(INT_MAX) - kAesBlockSize) {
        return Result<Bytes>::Fail(std::string(op) + ": input too large");
    }
    if (!encrypt && (input.empty() || input.size() % kAesBlockSize != 0)) {
        return Result<Bytes>::Fail(std::string(op) + ": cipher text must be whole 16-byte blocks, got " +
                                   std::to_string(input.size()) + " bytes");
    }
    CtxPtr ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return Result<Bytes>::Fail(OpenSslError(op));
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) !=
        1) {
        return Result<Bytes>::Fail(OpenSslError(op));
    }
    // Padding adds 1 to 16 bytes: 5 bytes of plain text become 16, and 16 become 32. One extra
    // block is therefore enough.
    Bytes out(input.size() + kAesBlockSize);
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) !=
        1) {
        return Result<Bytes>::Fail(OpenSslError(op));
    }
    int last = 0;
    // Appends behind the update's output. Encrypting adds the padding here; decrypting checks and
    // strips it, so last may be 0.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) {
        ERR_clear_error();
        return Result<Bytes>::Fail(std::string(op) + (encrypt ? ": final block failed" : ": bad padding"));
    }
    out.resize(static_cast<std::size_t>(written + last));
    return Result<Bytes>::Ok(std::move(out));
}

}  // namespace

Result<Bytes> Aes256CbcEncrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                               std::span<const std::uint8_t> plaintext) {
    return Run(true, key, iv, plaintext);
}

Result<Bytes> Aes256CbcDecrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                               std::span<const std::uint8_t> ciphertext) {
    return Run(false, key, iv, ciphertext);
}

}  // namespace platform
