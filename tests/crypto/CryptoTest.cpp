/*
 * Checks the platform layer's AES-256-CBC, Base64 and auth token functions against outside
 * references: published vectors, direct OpenSSL calls that leave the padding visible, and Node's
 * crypto module where node can be run. Fixed vectors and edge lengths come first, then malformed
 * input, then whole tokens. The token tests lean on the earlier ones, since they undo a token with
 * Base64Decode and Aes256CbcDecrypt before comparing its text.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "platform/crypto/Aes.h"
#include "platform/crypto/AuthToken.h"
#include "platform/crypto/Base64.h"

// POSIX leaves this declaration to the program. RunNode passes it on so that node inherits this
// process's environment.
extern char** environ;

namespace {

using platform::AsBytes;
using platform::AsText;
using platform::Bytes;

// Reads two digits per byte, so "0a0b" gives 10 and 11. An odd last digit is dropped, and a pair
// such as "zz" makes std::stoi throw.
Bytes FromHex(std::string_view hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

// Deployment keys have this shape: 32 upper-case hex digits and 16 decimal digits, used as text.
struct KeyPair {
    // The 32 characters are themselves the 32 key bytes AES-256 needs; decoding them as hex would
    // leave only 16.
    std::string key;
    // Likewise 16 characters for the 16 bytes of one block.
    std::string iv;
};

// Takes the generator by reference so that its state advances and successive calls give different
// pairs.
KeyPair RandomKeys(std::mt19937& rng) {
    static const char kHex[] = "0123456789ABCDEF";
    KeyPair keys;
    for (int i = 0; i < 32; ++i) keys.key += kHex[rng() % 16];
    for (int i = 0; i < 16; ++i) keys.iv += static_cast<char>('0' + rng() % 10);
    return keys;
}

// Decrypts without removing padding, so a test can look at the padding bytes themselves.
Bytes DecryptRaw(const Bytes& key, const Bytes& iv, const Bytes& cipher) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv.data());
    // With padding off, the final call neither checks nor strips anything, so the cipher text must
    // be a whole number of 16-byte blocks.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    // One block more than the input, the room OpenSSL asks for in an update call.
    Bytes out(cipher.size() + 16);
    int n = 0, last = 0;
    EVP_DecryptUpdate(ctx, out.data(), &n, cipher.data(), static_cast<int>(cipher.size()));
    EVP_DecryptFinal_ex(ctx, out.data() + n, &last);
    EVP_CIPHER_CTX_free(ctx);
    // Cuts the spare room off again, keeping just the bytes the two calls reported.
    out.resize(static_cast<std::size_t>(n + last));
    return out;
}

// Encrypts whole blocks exactly as given, so a test can choose the last bytes itself, including
// endings that are not valid padding. The input length must be a multiple of 16.
Bytes EncryptRaw(const Bytes& key, const Bytes& iv, const Bytes& blocks) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv.data());
    // Left on, padding would add a valid block at the end and hide the bad ending the caller
    // built.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    Bytes out(blocks.size() + 16);
    int n = 0, last = 0;
    EVP_EncryptUpdate(ctx, out.data(), &n, blocks.data(), static_cast<int>(blocks.size()));
    EVP_EncryptFinal_ex(ctx, out.data() + n, &last);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<std::size_t>(n + last));
    return out;
}

// NIST SP 800-38A, F.2.5 CBC-AES256.Encrypt.
const Bytes kNistKey = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const Bytes kNistIv = FromHex("000102030405060708090a0b0c0d0e0f");
// Four blocks, 64 bytes.
const Bytes kNistPlain = FromHex(
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
const Bytes kNistCipher = FromHex(
    "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
    "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");

TEST(Aes256Cbc, NistVectorThenAFullPaddingBlock) {
    auto cipher = platform::Aes256CbcEncrypt(kNistKey, kNistIv, kNistPlain);
    ASSERT_TRUE(cipher.ok()) << cipher.error();
    // The plain text already fills its 64 bytes, so PKCS#7 adds a whole block: 64 + 16 = 80.
    ASSERT_EQ(cipher->size(), 80u);
    // In CBC a block depends only on itself and those before it, so the added padding block leaves
    // the published 64 bytes unchanged.
    EXPECT_EQ(Bytes(cipher->begin(), cipher->begin() + 64), kNistCipher);
    Bytes raw = DecryptRaw(kNistKey, kNistIv, *cipher);
    // Sixteen bytes, each of value 16: a count and a value, not a list of two.
    EXPECT_EQ(Bytes(raw.begin() + 64, raw.end()), Bytes(16, 16));

    auto plain = platform::Aes256CbcDecrypt(kNistKey, kNistIv, *cipher);
    ASSERT_TRUE(plain.ok()) << plain.error();
    EXPECT_EQ(*plain, kNistPlain);
}

TEST(Aes256Cbc, PaddingAtBlockEdges) {
    for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u}) {
        SCOPED_TRACE(length);
        Bytes plain(length);
        // Gives a different value at each position; the largest, at index 32, is 225 and still
        // fits a byte.
        for (std::size_t i = 0; i < length; ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + 1);
        auto cipher = platform::Aes256CbcEncrypt(kNistKey, kNistIv, plain);
        ASSERT_TRUE(cipher.ok()) << cipher.error();
        // Lengths 15, 16 and 17 give 1, 16 and 15. The result is never 0, so there is always a
        // padding byte that tells the decryptor how much to remove.
        const std::size_t pad = 16 - length % 16;
        ASSERT_EQ(cipher->size(), length + pad);

        Bytes raw = DecryptRaw(kNistKey, kNistIv, *cipher);
        EXPECT_EQ(Bytes(raw.begin(), raw.begin() + static_cast<long>(length)), plain);
        EXPECT_EQ(Bytes(raw.begin() + static_cast<long>(length), raw.end()),
                  Bytes(pad, static_cast<std::uint8_t>(pad)));

        auto back = platform::Aes256CbcDecrypt(kNistKey, kNistIv, *cipher);
        ASSERT_TRUE(back.ok()) << back.error();
        EXPECT_EQ(*back, plain);
    }
}

TEST(Aes256Cbc, WrongKeyOrIvLengthIsAnError) {
    struct {
        std::size_t key, iv;
    } cases[] = {{0, 16}, {16, 16}, {31, 16}, {33, 16}, {32, 0}, {32, 15}, {32, 17}, {32, 32}};
    Bytes plain = {1, 2, 3};
    Bytes block(16, 0);
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + "/" + std::to_string(c.iv));
        Bytes key(c.key, 0x41), iv(c.iv, 0x30);
        auto enc = platform::Aes256CbcEncrypt(key, iv, plain);
        EXPECT_FALSE(enc.ok());
        // A failure has to come with a text, not just a flag.
        EXPECT_FALSE(enc.error().empty());
        EXPECT_FALSE(platform::Aes256CbcDecrypt(key, iv, block).ok());
    }
}

TEST(Aes256Cbc, BadCipherTextIsAnError) {
    // Blocks whose plain text ends in bytes that are not valid PKCS#7 padding.
    Bytes zeroEnd(16, 5);
    // A padding count runs from 1 to 16, so 0 lies just below the range and the 17 that follows
    // just above it.
    zeroEnd[15] = 0;
    Bytes tooLong(16, 0);
    tooLong[15] = 17;
    Bytes mixed(16, 3);
    mixed[13] = 4;  // claims 3 bytes of padding, but they differ
    for (const Bytes& plain : {zeroEnd, tooLong, mixed}) {
        // EncryptRaw gives well-formed cipher text under the right key, so the padding is the only
        // thing left to reject.
        auto result = platform::Aes256CbcDecrypt(kNistKey, kNistIv, EncryptRaw(kNistKey, kNistIv, plain));
        EXPECT_FALSE(result.ok());
    }
    // Even an empty plain text encrypts to one 16-byte block, so length 0 is as invalid as the
    // lengths that are no multiple of 16.
    for (std::size_t length : {0u, 1u, 15u, 17u, 33u}) {
        EXPECT_FALSE(platform::Aes256CbcDecrypt(kNistKey, kNistIv, Bytes(length, 0)).ok()) << length;
    }
}

TEST(Base64, Rfc4648Vectors) {
    struct {
        std::string plain, encoded;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
    // The inputs cover each remainder by 3: "foo" needs no padding, "f" ends in two signs and "fo"
    // in one. Both directions are checked.
    for (const auto& c : cases) {
        EXPECT_EQ(platform::Base64Encode(AsBytes(c.plain)), c.encoded);
        auto decoded = platform::Base64Decode(c.encoded);
        ASSERT_TRUE(decoded.ok()) << c.encoded << ": " << decoded.error();
        EXPECT_EQ(AsText(*decoded), c.plain);
    }
}

TEST(Base64, RoundTripsEveryByteAndLengthAcrossChunks) {
    // A fixed seed, so a failure repeats with the same bytes.
    std::mt19937 rng(7);
    // 12287, 12288 and 12289 leave remainders 2, 0 and 1 when divided by 3, so long inputs are
    // tried with each kind of ending.
    for (std::size_t length : {1u, 2u, 3u, 255u, 256u, 12287u, 12288u, 12289u, 40000u}) {
        Bytes data(length);
        for (auto& b : data) b = static_cast<std::uint8_t>(rng());
        // This length has room for each byte value exactly once.
        if (length == 256u) {
            for (std::size_t i = 0; i < 256; ++i) data[i] = static_cast<std::uint8_t>(i);
        }
        std::string text = platform::Base64Encode(data);
        // Every started group of 3 bytes becomes 4 characters: length 1 gives 4, and 256 gives 86
        // groups or 344 characters.
        EXPECT_EQ(text.size(), (length + 2) / 3 * 4);
        // Some encoders break long output into lines; here the text must stay in one piece.
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
        auto back = platform::Base64Decode(text);
        ASSERT_TRUE(back.ok()) << length << ": " << back.error();
        EXPECT_EQ(*back, data) << length;
    }
}

TEST(Base64, RejectsBadInput) {
    const char* bad[] = {
        "Zg",    "Zg=",   "Zm9vYmE",  "Z===", "====", "=Zm9", "Zg==Zg==", "Zm=v",     "Zm9v\n",
        " Zm9v", "Zm9v ", "Zm9v!AAA", "Zm-v", "Zm_v", "Zh==", "Zm9=",     "Zm9vYmF=", "Zm\0v",
    };
    // Besides wrong lengths, misplaced padding and white space, the list holds the URL-safe signs
    // - and _, and endings with stray bits: "Zh==" would decode to the same byte as "Zg==" if the
    // unused low bits of h were ignored.
    for (const char* text : bad) {
        EXPECT_FALSE(platform::Base64Decode(text).ok()) << text;
    }
    // As a plain C string this text would end at its zero byte; the explicit length hands over all
    // four characters.
    EXPECT_FALSE(platform::Base64Decode(std::string_view("Zm\0v", 4)).ok());
}

TEST(AuthToken, PlainText) {
    struct {
        std::string userId;
        std::int64_t timestamp;
        std::string expected;
    } cases[] = {
        {"64f1c2a9e4b0a1b2c3d4e5f6", 1700000000,
         R"({"userId":"64f1c2a9e4b0a1b2c3d4e5f6","timestamp":1700000000})"},
        {"", 0, R"({"userId":"","timestamp":0})"},
        {"a\"b\\c\n", 9007199254740993, R"({"userId":"a\"b\\c\n","timestamp":9007199254740993})"},
        // Ü n ï c ø d é and an emoji outside the basic plane
        {"\u00dcn\u00efc\u00f8d\u00e9\U0001F600", 1, R"({"userId":"?n?c?d??","timestamp":1})"},
        {"bad\xff\xfe", -5, R"({"userId":"bad??","timestamp":-5})"},
    };
    // The text is compared exactly, so key order and spacing matter. Each non-ASCII character
    // becomes one question mark, even the four-byte emoji, and each invalid byte becomes one too.
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it comes out right only if the
    // number stays an integer.
    for (const auto& c : cases) {
        EXPECT_EQ(platform::AuthTokenPlainText(c.userId, c.timestamp), c.expected);
    }
}

TEST(AuthToken, DecryptsToThePlainText) {
    // Seeded differently on each run, so the round trip sees new keys, user ids and times.
    std::mt19937 rng(std::random_device{}());
    for (int i = 0; i < 20; ++i) {
        KeyPair keys = RandomKeys(rng);
        std::string userId = "user" + std::to_string(rng());
        std::int64_t now = 1700000000 + static_cast<std::int64_t>(rng() % 100000000);
        auto token = platform::MakeAuthToken(userId, now, keys.key, keys.iv);
        ASSERT_TRUE(token.ok()) << token.error();
        auto cipher = platform::Base64Decode(*token);
        ASSERT_TRUE(cipher.ok()) << *token;
        // The key and IV go in as the bytes of their text, the same form the Node scripts use.
        auto plain = platform::Aes256CbcDecrypt(AsBytes(keys.key), AsBytes(keys.iv), *cipher);
        ASSERT_TRUE(plain.ok());
        EXPECT_EQ(AsText(*plain), platform::AuthTokenPlainText(userId, now));
    }
}

TEST(AuthToken, WrongKeyOrIvLengthIsAnError) {
    // One character short in the key here, and in the IV on the next line; the cipher's length
    // error must come back in place of a token.
    EXPECT_FALSE(platform::MakeAuthToken("u", 1, std::string(31, 'A'), std::string(16, '1')).ok());
    EXPECT_FALSE(platform::MakeAuthToken("u", 1, std::string(32, 'A'), std::string(15, '1')).ok());
    EXPECT_FALSE(platform::MakeAuthToken("u", 1, "", "").ok());
}

// Runs node with a script and arguments, returns its standard output; empty optional when node
// could not be run or failed.
std::optional<std::string> RunNode(const std::string& script, const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the write end of the pipe; its copy of the read end is
    // closed as it has no use for it.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> argv = {"node", "-e", script};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    // These pointers refer into the strings of argv, so argv must not change before the spawn. The
    // list has to end with a null pointer.
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "node", &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end, or the read loop below would never see the end of
    // the output.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return std::nullopt;
    }
    std::string out;
    char buffer[4096];
    // Drains the pipe before waiting: a child with more output than the pipe holds would block
    // while the parent waited for it to exit.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Covers death by a signal, a script error, and a spawn whose failure to start node shows up
    // only as an exit code.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

TEST(AuthToken, NodeCryptoAgrees) {
    if (!RunNode("process.stdout.write('ok')", {})) GTEST_SKIP() << "node is not available";
    // With -e there is no script path in process.argv, so the arguments begin at index 1, which is
    // why both scripts slice from there.
    const std::string decrypt =
        "const c=require('crypto');const [k,iv,t]=process.argv.slice(1);"
        "const d=c.createDecipheriv('aes-256-cbc',Buffer.from(k,'ascii'),Buffer.from(iv,'ascii'));"
        "process.stdout.write(Buffer.concat([d.update(Buffer.from(t,'base64')),d.final()]).toString('latin1')"
        ");";
    const std::string encrypt =
        "const c=require('crypto');const [k,iv,p]=process.argv.slice(1);"
        "const e=c.createCipheriv('aes-256-cbc',Buffer.from(k,'ascii'),Buffer.from(iv,'ascii'));"
        "process.stdout.write(Buffer.concat([e.update(Buffer.from(p,'latin1')),e.final()]).toString('base64')"
        ");";
    std::mt19937 rng(std::random_device{}());
    KeyPair keys = RandomKeys(rng);
    // A user id that reaches a whole number of blocks, and one that does not.
    for (std::string userId :
         {std::string("64f1c2a9e4b0a1b2c3d4e5f6a7b8"), std::string("64f1c2a9e4b0a1b2c3d4e5f6a7b")}) {
        // Stays below 1800000000, so the timestamp keeps its ten digits and the lengths above
        // hold.
        std::int64_t now = 1700000000 + static_cast<std::int64_t>(rng() % 100000000);
        auto token = platform::MakeAuthToken(userId, now, keys.key, keys.iv);
        ASSERT_TRUE(token.ok()) << token.error();
        std::string plain = platform::AuthTokenPlainText(userId, now);

        auto decrypted = RunNode(decrypt, {keys.key, keys.iv, *token});
        ASSERT_TRUE(decrypted.has_value());
        EXPECT_EQ(*decrypted, plain);
        auto encrypted = RunNode(encrypt, {keys.key, keys.iv, plain});
        ASSERT_TRUE(encrypted.has_value());
        // CBC has no randomness of its own: the same key, IV and text must give the same token,
        // character for character.
        EXPECT_EQ(*encrypted, *token);
    }
}

}  // namespace
