// The system's hashes and AES against published vectors (FIPS 180 examples, FIPS 197 appendix
// C, SP 800-38A appendix F), on whichever backend the build chose.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "system/crypto/aes.h"
#include "system/crypto/hash.h"
#include "tests/support/hex_text.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using crypto::Aes;
using crypto::AesMode;
using crypto::HashAlgorithm;

Bytes fromHex(std::string_view hex) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(
            static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

Bytes ascii(std::string_view text) { return Bytes(text.begin(), text.end()); }

struct HashCase {
    HashAlgorithm algorithm;
    std::string_view message;
    std::string_view digest;
};

constexpr std::string_view kTwoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";

const HashCase kHashCases[] = {
    {HashAlgorithm::Sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {HashAlgorithm::Sha1, kTwoBlocks, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {HashAlgorithm::Sha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {HashAlgorithm::Sha256, "abc",
     "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {HashAlgorithm::Sha384, "abc",
     "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c8"
     "25a7"},
    {HashAlgorithm::Sha512, "abc",
     "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3fe"
     "ebbd454d4423643ce80e2a9ac94fa54ca49f"},
};

TEST(Hash, KnownDigestsWholeAndInPieces) {
    for (const HashCase& c : kHashCases) {
        SCOPED_TRACE(std::string(c.message) + " " +
                     std::to_string(crypto::digestSize(c.algorithm)));
        crypto::Hash hash(c.algorithm);
        hash.update(ascii(c.message));
        const crypto::Digest whole = hash.finish();
        EXPECT_EQ(whole.size, crypto::digestSize(c.algorithm));
        EXPECT_EQ(toHex(whole.view()), c.digest);

        // The same object, after finish(), takes the next message from scratch.
        const Bytes message = ascii(c.message);
        const std::size_t half = message.size() / 2;
        hash.update(std::span(message).first(half));
        hash.update(std::span(message).subspan(half));
        EXPECT_EQ(toHex(hash.finish().view()), c.digest);
    }
}

TEST(Hash, AMillionBytesInUnevenPieces) {
    // FIPS 180's long message: a million 'a'.
    crypto::Hash hash(HashAlgorithm::Sha1);
    const Bytes piece(997, 'a');
    std::size_t left = 1000000;
    while (left > 0) {
        const std::size_t n = std::min(left, piece.size());
        hash.update(std::span(piece).first(n));
        left -= n;
    }
    EXPECT_EQ(toHex(hash.finish().view()), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

struct AesCase {
    AesMode mode;
    std::string_view key;
    std::string_view iv;
    std::string_view plain;
    std::string_view cipher;
};

constexpr std::string_view kSp800Plain =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
constexpr std::string_view kSp800Iv = "000102030405060708090a0b0c0d0e0f";

const AesCase kAesCases[] = {
    // FIPS 197 appendix C: one block under each key length.
    {AesMode::Ecb, "000102030405060708090a0b0c0d0e0f", "", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {AesMode::Ecb, "000102030405060708090a0b0c0d0e0f1011121314151617", "",
     "00112233445566778899aabbccddeeff", "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {AesMode::Ecb, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    // SP 800-38A F.1.1 and F.2.1, F.2.5: four blocks.
    {AesMode::Ecb, "2b7e151628aed2a6abf7158809cf4f3c", "", kSp800Plain,
     "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
     "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
    {AesMode::Cbc, "2b7e151628aed2a6abf7158809cf4f3c", kSp800Iv, kSp800Plain,
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
    {AesMode::Cbc, "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", kSp800Iv,
     kSp800Plain,
     "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
     "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
};

TEST(Aes, KnownVectorsBothWaysInPlace) {
    for (const AesCase& c : kAesCases) {
        SCOPED_TRACE(std::string(c.key) + (c.mode == AesMode::Cbc ? " CBC" : " ECB"));
        const Aes aes(c.mode, fromHex(c.key));
        const Bytes iv = fromHex(c.iv);
        Bytes data = fromHex(c.plain);
        aes.encrypt(iv, data);
        EXPECT_EQ(toHex(data), c.cipher);
        aes.decrypt(iv, data);
        EXPECT_EQ(toHex(data), c.plain);
        // The IV handed in is not moved along: a second call gives the same result.
        aes.decrypt(iv, data = fromHex(c.cipher));
        EXPECT_EQ(toHex(data), c.plain);
    }
}

TEST(Aes, RefusesKeysAndDataAesHasNot) {
    EXPECT_THROW(Aes(AesMode::Ecb, Bytes(15)), std::invalid_argument);
    EXPECT_THROW(Aes(AesMode::Ecb, Bytes(20)), std::invalid_argument);
    EXPECT_THROW(Aes(AesMode::Cbc, Bytes()), std::invalid_argument);
    const Aes ecb(AesMode::Ecb, Bytes(16));
    Bytes partial(17);
    EXPECT_THROW(ecb.decrypt({}, partial), std::invalid_argument);
    Bytes block(16);
    EXPECT_THROW(ecb.decrypt(Bytes(16), block), std::invalid_argument);  // an IV in ECB mode
    const Aes cbc(AesMode::Cbc, Bytes(32));
    EXPECT_THROW(cbc.encrypt(Bytes(8), block), std::invalid_argument);
}

}  // namespace
