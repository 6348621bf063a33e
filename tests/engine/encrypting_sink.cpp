/*
 * Encrypts a plain database image page by page as it is written, for four encryption schemes.
 * makeEncryptionHeader picks the scheme and returns two things: the information block to store in
 * the file and a function that encrypts one page. EncryptingSink keeps both, puts the block and
 * the database key into page 0, encrypts the later pages and hands the result to the next sink.
 * Salts and keys come from a seeded generator, so the same settings give the same output. Pages
 * must arrive in file order, since the page number goes into the encryption.
 */
#include "tests/engine/encrypting_sink.h"

#include <cstring>
#include <random>
#include <stdexcept>
#include <string>

#include "engine/crypt/encryption_info.h"
#include "engine/crypt/office_keys.h"
#include "engine/jet_format.h"
#include "engine/rc4.h"
#include "system/byteorder/byte_order.h"
#include "system/crypto/aes.h"

namespace jettest {

namespace {

using jet::crypt::blockBytes;
using jet::crypt::passwordBytes;

// Each page is encrypted by itself. The size is a multiple of the 16-byte AES block, so pages need
// no padding.
constexpr std::size_t kPageSize = 4096;

void append32(Bytes& out, std::uint32_t value) {
    const auto at = out.size();
    out.resize(at + 4);
    byteorder::storeU32(out.data() + at, value);
}

void append(Bytes& out, std::span<const std::uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Takes one draw per byte, so changing the order or size of the calls changes everything a given
// seed produces afterwards.
Bytes randomBytes(std::mt19937& random, std::size_t size) {
    Bytes bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

std::string base64(std::span<const std::uint8_t> bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The last group may have one or two bytes. Missing ones count as zero bits, n + 1
        // characters are written and the rest is padding: the single byte FF gives "/w==".
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t bits = 0;
        for (std::size_t k = 0; k < 3; ++k) bits = bits << 8 | (k < n ? bytes[i + k] : 0);
        for (std::size_t k = 0; k < 4; ++k) {
            text += k <= n ? kAlphabet[(bits >> (18 - 6 * k)) & 63] : '=';
        }
    }
    return text;
}

// The spellings go into the hashAlgorithm attribute of the agile XML.
const char* hashName(crypto::HashAlgorithm hash) {
    switch (hash) {
        case crypto::HashAlgorithm::Sha1:
            return "SHA1";
        case crypto::HashAlgorithm::Sha256:
            return "SHA256";
        case crypto::HashAlgorithm::Sha384:
            return "SHA384";
        case crypto::HashAlgorithm::Sha512:
            return "SHA512";
    }
    return "";
}

// The binary EncryptionHeader and EncryptionVerifier after the version (2.3.2, 2.3.3).
void appendBinary(Bytes& info, std::uint32_t flags, std::uint32_t algorithm, unsigned keyBits,
                  std::uint32_t provider, std::u16string_view cspName, const Bytes& salt,
                  const Bytes& encryptedVerifier, const Bytes& encryptedHash) {
    // The flags are written twice: here, ahead of the header size, and again as the first field of
    // the header itself.
    append32(info, flags);
    Bytes header;
    for (const std::uint32_t field : {flags, 0u, algorithm, jet::crypt::kAlgorithmSha1,
                                      std::uint32_t{keyBits}, provider, 0u, 0u})
        append32(header, field);
    append(header, passwordBytes(cspName));
    // A zero 16-bit unit ends the provider name and is counted in the header size below.
    header.push_back(0);
    header.push_back(0);
    append32(info, static_cast<std::uint32_t>(header.size()));
    append(info, header);
    append32(info, 16);
    append(info, salt);
    append(info, encryptedVerifier);
    // The size of the SHA-1 digest before encryption. With AES the encrypted hash that follows is
    // 32 bytes, but this field stays 20 so that a reader knows how much to compare.
    append32(info, 20);
    append(info, encryptedHash);
}

// A reader checks a password by decrypting the verifier, hashing it and comparing with the
// decrypted hash. Both are encrypted under the key for block 0, which is derived from the salted
// password hash with no extra rounds.
EncryptionHeader rc4CryptoApi(const Encryption& e, std::mt19937& random) {
    const Bytes salt = randomBytes(random, 16);
    const Bytes verifier = randomBytes(random, 16);
    const crypto::Digest base =
        jet::crypt::hashPassword(crypto::HashAlgorithm::Sha1, salt, passwordBytes(e.password), 0);
    crypto::Hash sha1(crypto::HashAlgorithm::Sha1);
    jet::Rc4 rc4(jet::crypt::cryptoApiRc4Key(sha1, base, blockBytes(0), e.keyBits));
    Bytes encryptedVerifier = verifier;
    // The verifier is hashed in plain form, which is why the encryption works on a copy. Reusing
    // sha1 relies on the key derivation having left it ready for a new message.
    sha1.update(verifier);
    const crypto::Digest hash = sha1.finish();
    Bytes encryptedHash(hash.bytes.begin(), hash.bytes.begin() + hash.size);
    // One RC4 key stream runs through both values, so the hash uses the bytes after the verifier's
    // 16. Swapping the calls or starting a new stream between them would make the pair unreadable.
    rc4.apply(encryptedVerifier);
    rc4.apply(encryptedHash);

    EncryptionHeader header;
    append32(header.info, 0x00020004);  // version 4.2
    appendBinary(header.info, jet::crypt::kFlagCryptoApi, jet::crypt::kAlgorithmRc4, e.keyBits, 1,
                 u"Microsoft Enhanced Cryptographic Provider v1.0", salt, encryptedVerifier,
                 encryptedHash);
    const unsigned keyBits = e.keyBits;
    // Copies the digest and key length, because the function outlives this call. Each page gets a
    // fresh key stream from its own block number, so a page can be decrypted without the ones
    // before it.
    header.encryptPage = [base, keyBits](std::uint32_t block, std::span<std::uint8_t> page) {
        crypto::Hash sha1(crypto::HashAlgorithm::Sha1);
        jet::Rc4(jet::crypt::cryptoApiRc4Key(sha1, base, blockBytes(block), keyBits)).apply(page);
    };
    return header;
}

// The two variants share keys, verifier and page encryption; only the number of password hash
// rounds, 50000 or none, and the flags differ.
EncryptionHeader standardAes(const Encryption& e, std::mt19937& random, bool standard) {
    const Bytes salt = randomBytes(random, 16);
    const Bytes verifier = randomBytes(random, 16);
    const crypto::Digest base = jet::crypt::hashPassword(
        crypto::HashAlgorithm::Sha1, salt, passwordBytes(e.password), standard ? 50000 : 0);
    crypto::Hash sha1(crypto::HashAlgorithm::Sha1);
    const crypto::Aes aes(crypto::AesMode::Ecb,
                          jet::crypt::standardAesKey(sha1, base, blockBytes(0), e.keyBits));
    Bytes encryptedVerifier = verifier;
    sha1.update(verifier);
    const crypto::Digest hash = sha1.finish();
    Bytes encryptedHash(32, 0);  // the hash padded with zeros to whole blocks
    std::memcpy(encryptedHash.data(), hash.bytes.data(), hash.size);
    // ECB chains nothing, so the initialization vector is empty. Both buffers are whole blocks, 16
    // and 32 bytes.
    aes.encrypt({}, encryptedVerifier);
    aes.encrypt({}, encryptedHash);

    EncryptionHeader header;
    append32(header.info, 0x00020004);  // version 4.2
    const std::uint32_t flags =
        standard ? jet::crypt::kFlagCryptoApi | jet::crypt::kFlagAes
                 : jet::crypt::kFlagCryptoApi | 0x08;  // the samples' "fDocProps" beside it
    // Counts up from the AES-128 identifier: 128 bits add 0, 192 add 1 and 256 add 2. Other key
    // lengths have no place here.
    appendBinary(header.info, flags, jet::crypt::kAlgorithmAes128 + (e.keyBits - 128) / 64,
                 e.keyBits, 0x18, u"Microsoft Enhanced RSA and AES Cryptographic Provider", salt,
                 encryptedVerifier, encryptedHash);
    const unsigned keyBits = e.keyBits;
    // With ECB, equal blocks within a page encrypt alike; the key derived from the block number
    // makes them differ between pages.
    header.encryptPage = [base, keyBits](std::uint32_t block, std::span<std::uint8_t> page) {
        crypto::Hash sha1(crypto::HashAlgorithm::Sha1);
        crypto::Aes(crypto::AesMode::Ecb,
                    jet::crypt::standardAesKey(sha1, base, blockBytes(block), keyBits))
            .encrypt({}, page);
    };
    return header;
}

// The password does not encrypt the pages directly. It protects a random intermediate key, and
// that key encrypts the pages, so two salts are needed: one for the password side and one for the
// page data.
EncryptionHeader agile(const Encryption& e, std::mt19937& random) {
    const std::size_t keyBytes = e.keyBits / 8;
    const std::size_t hashSize = crypto::digestSize(e.hash);
    const Bytes keyDataSalt = randomBytes(random, 16);
    const Bytes passwordSalt = randomBytes(random, 16);
    const Bytes intermediateKey = randomBytes(random, keyBytes);
    const Bytes verifierInput = randomBytes(random, 16);

    const crypto::Digest base =
        jet::crypt::hashPassword(e.hash, passwordSalt, passwordBytes(e.password), e.spinCount);
    crypto::Hash hash(e.hash);
    // This vector comes from the password salt alone and serves all three values below; what
    // separates them is the block key that goes into each AES key.
    const Bytes iv = jet::crypt::agileIv(hash, passwordSalt, {}, 16);
    const auto encrypt = [&](std::span<const std::uint8_t> blockKey, Bytes value) {
        // Rounds up to whole blocks with zeros: a 20-byte SHA-1 hash becomes 32 bytes, while 64
        // bytes stay as they are.
        value.resize((value.size() + 15) / 16 * 16, 0);
        crypto::Aes(crypto::AesMode::Cbc, jet::crypt::agileKey(hash, base, blockKey, keyBytes))
            .encrypt(iv, value);
        return value;
    };
    // The encrypt lambda uses the same hash object, so this digest must be finished before its
    // first call.
    hash.update(verifierInput);
    const crypto::Digest verifierHash = hash.finish();
    const Bytes encryptedInput = encrypt(jet::crypt::kVerifierInputBlockKey, verifierInput);
    const Bytes encryptedHash =
        encrypt(jet::crypt::kVerifierHashBlockKey,
                Bytes(verifierHash.bytes.begin(), verifierHash.bytes.begin() + hashSize));
    const Bytes encryptedKey = encrypt(jet::crypt::kKeyValueBlockKey, intermediateKey);

    // Shared by the keyData and encryptedKey elements. It stops inside the open saltValue
    // attribute, so each user must append its own salt and the closing quote.
    const std::string common = " saltSize=\"16\" blockSize=\"16\" keyBits=\"" +
                               std::to_string(e.keyBits) + "\" hashSize=\"" +
                               std::to_string(hashSize) +
                               "\" cipherAlgorithm=\"AES\" cipherChaining=\"ChainingModeCBC\" "
                               "hashAlgorithm=\"" +
                               hashName(e.hash) + "\" saltValue=\"";
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<encryption xmlns=\"http://schemas.microsoft.com/office/2006/encryption\" "
        "xmlns:p=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
        "<keyData" +
        common + base64(keyDataSalt) +
        "\"/><keyEncryptors><keyEncryptor "
        "uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
        "<p:encryptedKey spinCount=\"" +
        std::to_string(e.spinCount) + "\"" + common + base64(passwordSalt) +
        "\" encryptedVerifierHashInput=\"" + base64(encryptedInput) +
        "\" encryptedVerifierHashValue=\"" + base64(encryptedHash) + "\" encryptedKeyValue=\"" +
        base64(encryptedKey) + "\"/></keyEncryptor></keyEncryptors></encryption>";

    EncryptionHeader header;
    append32(header.info, 0x00040004);  // version 4.4
    append32(header.info, jet::crypt::kAgileReserved);
    // The XML is added without a terminator or length; setEncryptionInfo records the size of the
    // whole block in page 0.
    header.info.insert(header.info.end(), xml.begin(), xml.end());
    const crypto::HashAlgorithm pageHash = e.hash;
    // All pages share the intermediate key. Only the initialization vector changes, being derived
    // from the data salt and the block number.
    header.encryptPage = [intermediateKey, keyDataSalt, pageHash](std::uint32_t block,
                                                                  std::span<std::uint8_t> page) {
        crypto::Hash hash(pageHash);
        crypto::Aes(crypto::AesMode::Cbc, intermediateKey)
            .encrypt(jet::crypt::agileIv(hash, keyDataSalt, blockBytes(block), 16), page);
    };
    return header;
}

}  // namespace

EncryptionHeader makeEncryptionHeader(const Encryption& encryption) {
    std::mt19937 random(encryption.seed);
    switch (encryption.scheme) {
        case Scheme::Rc4CryptoApi:
            return rc4CryptoApi(encryption, random);
        case Scheme::StandardAes:
            return standardAes(encryption, random, true);
        case Scheme::NonStandardAes:
            return standardAes(encryption, random, false);
        case Scheme::Agile:
            return agile(encryption, random);
    }
    // Reached only with a value outside the four enumerators.
    throw std::logic_error("unknown scheme");
}

void setEncryptionInfo(std::span<std::uint8_t> page0, std::uint32_t databaseKey,
                       std::span<const std::uint8_t> info) {
    // Checked before the page is touched, so an oversized block leaves it unchanged.
    if (jet::kHeaderEncryptionInfo + info.size() > page0.size()) {
        throw std::logic_error("encryption information larger than the header page");
    }
    // The key lies in the obscured region: undo the obscuring, set it, obscure again.
    const auto obscured = page0.subspan(jet::kHeaderObscuredStart, jet::kJet4.headerObscuredLength);
    // RC4 XORs a key stream onto the data, so applying the same key twice restores it. The page
    // must therefore come in already obscured.
    jet::rc4Apply32(jet::kHeaderObscuringKey, obscured);
    byteorder::storeU32(&page0[jet::kHeaderDatabaseKey], databaseKey);
    jet::rc4Apply32(jet::kHeaderObscuringKey, obscured);
    byteorder::storeU16(&page0[jet::kHeaderEncryptionInfoLength],
                        static_cast<std::uint16_t>(info.size()));
    // Clears the rest of the page first, so that nothing old remains behind the information.
    // Whatever page 0 held from this offset on is lost.
    std::fill(page0.begin() + jet::kHeaderEncryptionInfo, page0.end(), 0);
    std::copy(info.begin(), info.end(), page0.begin() + jet::kHeaderEncryptionInfo);
}

EncryptingSink::EncryptingSink(const Encryption& encryption, Sink next)
    : header_(makeEncryptionHeader(encryption)),
      databaseKey_(encryption.databaseKey),
      next_(std::move(next)) {}

// Takes a block of one or more whole pages. page_ carries on from call to call, so it does not
// matter how the image is split into blocks as long as they come in order.
void EncryptingSink::operator()(std::span<const std::uint8_t> block) {
    if (block.size() % kPageSize != 0) throw std::logic_error("blocks must be whole pages");
    // The input is read-only, so the encryption works on a copy, which is what goes to the next
    // sink.
    Bytes pages(block.begin(), block.end());
    for (std::size_t at = 0; at < pages.size(); at += kPageSize, ++page_) {
        const auto page = std::span(pages).subspan(at, kPageSize);
        if (page_ == 0) {
            // Page 0 stays readable apart from its own obscuring, because a reader needs the
            // information in it before it can derive a key.
            setEncryptionInfo(page, databaseKey_, header_.info);
        } else {
            // The block number is the page number XORed with the database key: page 3 with key
            // 0x10 uses block 0x13. With key 0 it is the page number itself.
            header_.encryptPage(page_ ^ databaseKey_, page);
        }
    }
    next_(pages);
}

// Passes the whole image through a sink in one call and collects the output, which has the same
// length. The image must consist of whole pages, or the sink throws.
Bytes encryptImage(std::span<const std::uint8_t> plain, const Encryption& encryption) {
    Bytes encrypted;
    EncryptingSink sink(encryption, [&](std::span<const std::uint8_t> block) {
        encrypted.insert(encrypted.end(), block.begin(), block.end());
    });
    sink(plain);
    return encrypted;
}

}  // namespace jettest
