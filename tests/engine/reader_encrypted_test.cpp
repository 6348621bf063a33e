// Encrypted ACE files: every scheme Access writes read back equal to the plain file, a wrong
// password refused by its kind, and every damaged or hostile encryption header refused with a
// clear message, never a crash, a hang or garbage rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/crypt/page_cipher.h"
#include "engine/jet_database.h"
#include "engine/jet_writer.h"
#include "engine/read/read_header.h"
#include "open_error.h"
#include "system/byteorder/byte_order.h"
#include "tests/engine/encrypting_sink.h"
#include "tests/engine/writer_samples.h"
#include "tests/support/temp_database.h"
#include "tests/support/temp_folder.h"

namespace {

using crypto::HashAlgorithm;
using jettest::Bytes;
using jettest::Encryption;
using jettest::Scheme;

// The writer's tricky texts (chained memos, surrogates, empty and null values) as an ACE image.
const Bytes& plainImage() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid in
    // every test. The table and options must match those in encrypted(), since the tests compare
    // both images page by page.
    static const Bytes image =
        jet::buildDatabase(writer_samples::trickyTexts(), writer_samples::aceOptions(3));
    return image;
}

// The rows of the plain image, which every decrypted copy must match.
const std::vector<std::vector<jet::Value>>& plainRows() {
    // The Database and the table are temporaries that end with this statement; the static keeps
    // only what copyRows() returned. It is decoded once, with an empty password because the plain
    // image has none.
    static const auto rows =
        jet::Database::fromBytes(plainImage(), u"").readTable(u"questions").copyRows();
    return rows;
}

// Encrypted through the sink the way the writer hands its image out: block by block.
Bytes encrypted(const Encryption& encryption) {
    // A fresh builder for each call, with the same input as plainImage(), so page N here is the
    // encrypted form of page N there.
    jet::DatabaseBuilder builder(writer_samples::trickyTexts(), writer_samples::aceOptions(3));
    Bytes bytes;
    // Blocks are appended in the order they arrive, without any offset, so the result is a valid
    // image only while finish() hands them out from first to last.
    builder.finish(jettest::EncryptingSink(encryption, [&](std::span<const std::uint8_t> block) {
        bytes.insert(bytes.end(), block.begin(), block.end());
    }));
    return bytes;
}

using jettest::openError;

// The name is used for SCOPED_TRACE only; it tells which scheme a failure in the shared test body
// belongs to.
struct SchemeCase {
    const char* name;
    Encryption encryption;
};

std::vector<SchemeCase> schemeCases() {
    // Sets hash and spin count for every scheme, although only the agile rows below pass their
    // own. The password stays at the default of Encryption, which the test reads back through
    // c.encryption.password.
    const auto with = [](Scheme scheme, unsigned keyBits, HashAlgorithm hash = HashAlgorithm::Sha1,
                         std::uint32_t spins = 1000) {
        Encryption e;
        e.scheme = scheme;
        e.keyBits = keyBits;
        e.hash = hash;
        e.spinCount = spins;
        return e;
    };
    return {
        {"RC4 CryptoAPI 40-bit (Access 2007)", with(Scheme::Rc4CryptoApi, 40)},
        {"RC4 CryptoAPI 128-bit", with(Scheme::Rc4CryptoApi, 128)},
        {"RC4 CryptoAPI 56-bit", with(Scheme::Rc4CryptoApi, 56)},
        {"standard AES-128", with(Scheme::StandardAes, 128)},
        {"standard AES-192", with(Scheme::StandardAes, 192)},
        {"standard AES-256", with(Scheme::StandardAes, 256)},
        {"non-standard AES-256", with(Scheme::NonStandardAes, 256)},
        {"non-standard AES-128", with(Scheme::NonStandardAes, 128)},
        {"agile AES-256 SHA-512, 100 000 spins (Access 2010-365)",
         with(Scheme::Agile, 256, HashAlgorithm::Sha512, 100000)},
        {"agile AES-128 SHA-1", with(Scheme::Agile, 128, HashAlgorithm::Sha1)},
        {"agile AES-192 SHA-256", with(Scheme::Agile, 192, HashAlgorithm::Sha256)},
        {"agile AES-256 SHA-384", with(Scheme::Agile, 256, HashAlgorithm::Sha384)},
        {"agile AES-256 SHA-1 (key padded)", with(Scheme::Agile, 256, HashAlgorithm::Sha1, 0)},
    };
}

TEST(ReaderEncrypted, EverySchemeReadsLikeThePlainFileAndRefusesWrongPasswords) {
    // Integer division gives whole pages, so the image must hold at least 17 pages of 4096 bytes.
    // With a smaller fixture the disk read below could be served from a single block.
    ASSERT_GT(plainImage().size() / 4096, 16u) << "the fixture should span cache blocks";
    const testsupport::TempFolder folder;
    for (const SchemeCase& c : schemeCases()) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = encrypted(c.encryption);
        ASSERT_EQ(bytes.size(), plainImage().size());
        // Every page after the header is encrypted.
        for (std::size_t page = 1; page < bytes.size() / 4096; ++page) {
            // Compares the first 64 bytes of a page with the plain image; for page 5 these are
            // bytes 20480 to 20543. Equality would mean the page was stored as it was. The size
            // assertion above keeps the plain iterator within range.
            ASSERT_FALSE(std::equal(bytes.begin() + page * 4096, bytes.begin() + page * 4096 + 64,
                                    plainImage().begin() + page * 4096))
                << "page " << page;
        }

        const std::u16string& password = c.encryption.password;
        const auto inMemory = jet::Database::fromBytes(bytes, password);
        EXPECT_EQ(inMemory.tableNames(), std::vector<std::u16string>{u"questions"});
        EXPECT_EQ(inMemory.readTable(u"questions").copyRows(), plainRows());

        // From disk the pages are decrypted block by block as the cache reads them.
        const auto path = folder.path() / "bank.accdb";
        // Every scheme rewrites the same file. The Database and RowReader declared below end with
        // the loop iteration, so none of them is still reading when the next scheme replaces the
        // content.
        testsupport::writeBytes(path, bytes);
        const auto onDisk = jet::Database::open(path, password);
        EXPECT_EQ(onDisk.readTable(u"questions").copyRows(), plainRows());
        // Row-by-row reading is a second way into the same pages. Only the count is checked here,
        // because the contents were compared through copyRows() just above.
        jet::RowReader rows = onDisk.readRows(u"questions");
        std::size_t count = 0;
        while (rows.next()) ++count;
        EXPECT_EQ(count, plainRows().size());

        // A page decrypted twice in a row (the cache may read it again) comes out the same.
        const jet::read::DatabaseHeader header = jet::read::readHeader(bytes);
        // Goes below Database to test the cipher alone. It is opened from the header page after
        // plainHeaderPage() has processed it for the format that readHeader() found, not from the
        // raw first 4096 bytes.
        const auto cipher = jet::crypt::openPageCipher(
            jet::read::plainHeaderPage(std::span(bytes).first(4096), *header.format), password);
        ASSERT_NE(cipher, nullptr);
        // Page 5 occupies bytes 20480 to 24575. Two separate copies are needed because
        // decryptPage() works in place.
        Bytes once(bytes.begin() + 5 * 4096, bytes.begin() + 6 * 4096);
        Bytes twice = once;
        // The same cipher object and page number are used twice. If the first call left state
        // behind, such as an advanced key stream, the second copy would differ.
        cipher->decryptPage(5, once);
        cipher->decryptPage(5, twice);
        EXPECT_EQ(once, twice);
        // Two equal results could still be equally wrong, so one is also held against the plain
        // page.
        EXPECT_TRUE(std::equal(once.begin(), once.end(), plainImage().begin() + 5 * 4096));

        // Tries no password, one unit too many, the first unit missing, and the same letters in
        // upper case, which shows that case counts. substr(1) throws on an empty string, so each
        // scheme case needs a password of at least one unit.
        for (const std::u16string& wrong : {std::u16string(), password + u"x", password.substr(1),
                                            std::u16string(u"诗词PASSWORD")}) {
            EXPECT_EQ(openError(bytes, wrong), "不是有效的密码。");
        }
    }
}

TEST(ReaderEncrypted, PasswordsUpTo255UnitsOpenLongerOnesAreRefused) {
    Encryption e;
    e.spinCount = 10;
    // Length is counted in UTF-16 units, not characters: 253 units plus the surrogate pair of
    // U+20000 make 255, though the text has only 254 characters.
    e.password = std::u16string(253, u'诗') + u"\U00020000";  // 255 units, a pair last
    ASSERT_EQ(e.password.size(), 255u);
    const Bytes bytes = encrypted(e);
    // openError() gives "(opened)" when the file opens and the error text otherwise, so one
    // comparison covers both outcomes.
    EXPECT_EQ(openError(bytes, e.password), "(opened)");
    // One unit more makes 256. The message is the same as for any wrong password, as it is for
    // 100000 units on the next line.
    EXPECT_EQ(openError(bytes, e.password + u"词"), "不是有效的密码。");
    EXPECT_EQ(openError(bytes, std::u16string(100000, u'a')), "不是有效的密码。");

    e.password = u"";  // an empty password is a password like any other
    EXPECT_EQ(openError(encrypted(e), u""), "(opened)");
    EXPECT_EQ(openError(encrypted(e), u" "), "不是有效的密码。");
}

// ---- hostile and damaged encryption headers

// The encryption information of `e`, as the sink writes it.
Bytes infoOf(const Encryption& e) { return jettest::makeEncryptionHeader(e).info; }

// An encrypted image with `info` in place of its encryption information.
Bytes withInfo(Bytes image, std::span<const std::uint8_t> info) {
    // The image is taken by value, so a test can reuse one encrypted image for many headers. Only
    // the first page is rewritten; the other pages stay encrypted as they were, and they can be
    // read only if `info` still leads to the same key.
    jettest::setEncryptionInfo(std::span(image).first(4096), 0x5EC2E7A1, info);
    return image;
}

// Changes the first match only. The text is handled as raw bytes, so the binary fields ahead of
// the XML survive, and the result may be longer or shorter than the input.
Bytes replaced(Bytes info, std::string_view from, std::string_view to) {
    std::string text(info.begin(), info.end());
    const auto at = text.find(from);
    // A pattern that is not found is reported as a failure; otherwise the case would go on with an
    // unchanged descriptor and test nothing.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return Bytes(text.begin(), text.end());
}

// Overwrites four bytes in a copy without a bounds check: offset + 4 must not exceed the size of
// `info`.
Bytes with32(Bytes info, std::size_t offset, std::uint32_t value) {
    byteorder::storeU32(info.data() + offset, value);
    return info;
}

// Everything but the spin count comes from the defaults of Encryption. The descriptor tests depend
// on them: they search for keyBits="256", hashAlgorithm="SHA512" and spinCount="1000", and they
// open the file with 诗词password.
Encryption agileCase() {
    Encryption e;
    e.spinCount = 1000;
    return e;
}

Encryption binaryCase(Scheme scheme, unsigned keyBits) {
    Encryption e;
    e.scheme = scheme;
    e.keyBits = keyBits;
    return e;
}

// compare() clamps the length to the end of the text, so a message shorter than the prefix gives
// false rather than an exception. Prefixes are enough because many messages go on with details.
bool startsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Two kinds of refusal are kept apart: this one for information that is malformed or contradicts
// itself, the next for information that is readable but names a scheme, algorithm or key type that
// is not supported.
constexpr std::string_view kDamaged = "数据库已损坏：文件头里的加密信息";
constexpr std::string_view kUnsupported = "无法读取这个加密的数据库：";

TEST(ReaderEncrypted, EveryTruncationOfTheInformationIsRefusedAsDamaged) {
    for (const Encryption& e : {agileCase(), binaryCase(Scheme::Rc4CryptoApi, 40),
                                binaryCase(Scheme::StandardAes, 256)}) {
        const Bytes image = encrypted(e);
        const Bytes info = infoOf(e);
        // The control case: the complete information must open the image, so a refusal in the loop
        // below comes from the cut alone. It also shows that infoOf() and encrypted() agree
        // although each makes its header separately.
        ASSERT_EQ(openError(withInfo(image, info), e.password), "(opened)");
        // Runs from no bytes at all to one byte short of complete, so each field boundary and each
        // position inside a field is cut once.
        for (std::size_t length = 0; length < info.size(); ++length) {
            const std::string error =
                openError(withInfo(image, std::span(info).first(length)), e.password);
            EXPECT_TRUE(startsWith(error, kDamaged)) << length << ": " << error;
        }
    }
}

TEST(ReaderEncrypted, HostileBinaryHeadersGiveClearMessages) {
    // This RC4 image also carries the AES headers below. That is enough, because those cases are
    // refused for what the header says, before any page content matters.
    const Bytes image = encrypted(binaryCase(Scheme::Rc4CryptoApi, 128));
    const Bytes rc4 = infoOf(binaryCase(Scheme::Rc4CryptoApi, 128));
    const Bytes aes = infoOf(binaryCase(Scheme::StandardAes, 128));
    // Offsets in the binary form: version 0, flags 4, header size 8, header 12 (its flags,
    // extra size, algorithm 20, hash 24, key bits 28, ...).
    const auto verifier = [](const Bytes& info) {
        // The verifier follows the header, which starts at 12 and has its size stored at 8. Inside
        // it come the salt size (4 bytes), the salt (16) and the encrypted verifier (16), which
        // puts the hash size at 4 + 16 + 16 = 36.
        return 12 + byteorder::loadU32(info.data() + 8);
    };
    struct Case {
        const char* what;
        Bytes info;
        std::string_view expected;
    };
    // The version word holds the major number in its low half and the minor in its high half:
    // 0x00030004 is 4.3 and 0x00020009 is 9.2. Each entry changes one field of an otherwise valid
    // header.
    const Case cases[] = {
        {"extensible 4.3", with32(rc4, 0, 0x00030004),
         "无法读取这个加密的数据库：它使用第三方的可扩展加密（版本 4.3）"},
        {"extensible 3.3", with32(rc4, 0, 0x00030003), kUnsupported},
        {"Office binary RC4 1.1", with32(rc4, 0, 0x00010001),
         "无法读取这个加密的数据库：不认识的加密版本 1.1"},
        {"version 9.2", with32(rc4, 0, 0x00020009), kUnsupported},
        {"external flag", with32(rc4, 4, 0x14), kUnsupported},
        {"no CryptoAPI flag", with32(rc4, 4, 0), kUnsupported},
        {"header size beyond the information", with32(rc4, 8, 0xFFFFFFFF), kDamaged},
        {"header size too small", with32(rc4, 8, 8), kDamaged},
        {"3DES", with32(rc4, 20, 0x6603),
         "无法读取这个加密的数据库：不支持加密信息里的加密算法 0x6603"},
        {"MD5", with32(rc4, 24, 0x8003), kUnsupported},
        {"RC4 key of 256 bits", with32(rc4, 28, 256), kDamaged},
        {"RC4 key of 33 bits", with32(rc4, 28, 33), kDamaged},
        {"AES-128 with a 256-bit key", with32(aes, 28, 256), kDamaged},
        {"AES key of 0 bits", with32(aes, 28, 0), kDamaged},
        {"salt size 2^32-1", with32(rc4, verifier(rc4), 0xFFFFFFFF), kDamaged},
        {"salt size 0", with32(rc4, verifier(rc4), 0), kDamaged},
        {"verifier hash size 0", with32(rc4, verifier(rc4) + 36, 0), kDamaged},
        {"verifier hash size 2^32-1", with32(aes, verifier(aes) + 36, 0xFFFFFFFF), kDamaged},
    };
    for (const Case& c : cases) {
        const std::string error = openError(withInfo(image, c.info), u"诗词password");
        EXPECT_TRUE(startsWith(error, c.expected)) << c.what << ": " << error;
    }

    // The length field itself: none at all, and more than the header page holds.
    EXPECT_TRUE(startsWith(openError(withInfo(image, Bytes()), u""), kDamaged));
    // Only the length field changes; the information itself stays intact. 65535 cannot fit in a
    // 4096-byte page, and the message has to name the length even though the password is wrong
    // too.
    Bytes tooLong = image;
    byteorder::storeU16(&tooLong[jet::kHeaderEncryptionInfoLength], 0xFFFF);
    EXPECT_EQ(openError(tooLong, u""), "数据库已损坏：文件头里的加密信息的长度 65535 超出了文件头");
}

TEST(ReaderEncrypted, HostileAgileDescriptorsGiveClearMessages) {
    const Bytes image = encrypted(agileCase());
    const Bytes info = infoOf(agileCase());
    // Starts from the untouched descriptor each time, so the edits of one case never reach the
    // next.
    const auto xml = [&](std::string_view from, std::string_view to) {
        return replaced(info, from, to);
    };
    struct Case {
        const char* what;
        Bytes info;
        std::string_view expected;
    };
    // Where keyData and encryptedKey share an attribute, the edit lands on whichever comes first;
    // the message expected for the missing saltSize names keyData. The spin counts step past the
    // limit by one, then past what 32 and 64 bits hold.
    const Case cases[] = {
        {"reserved field", with32(info, 4, 0), kDamaged},
        {"spin count over the limit", xml("spinCount=\"1000\"", "spinCount=\"10000001\""),
         "数据库已损坏：文件头里的加密信息的 encryptedKey 属性 spinCount 的值 “10000001” 不是 0 到 "
         "10000000 之间的整数"},
        {"spin count 2^32-1", xml("spinCount=\"1000\"", "spinCount=\"4294967295\""), kDamaged},
        {"spin count huge", xml("spinCount=\"1000\"", "spinCount=\"99999999999999999999999\""),
         kDamaged},
        {"negative spin count", xml("spinCount=\"1000\"", "spinCount=\"-1\""), kDamaged},
        {"spin count with blanks", xml("spinCount=\"1000\"", "spinCount=\" 1000\""), kDamaged},
        {"MD5", xml("hashAlgorithm=\"SHA512\"", "hashAlgorithm=\"MD5\""),
         "无法读取这个加密的数据库：不支持加密信息里的哈希算法 “MD5”（支持 "
         "SHA1、SHA256、SHA384、SHA512）"},
        {"WHIRLPOOL", xml("hashAlgorithm=\"SHA512\"", "hashAlgorithm=\"WHIRLPOOL\""), kUnsupported},
        {"control characters in a name",
         xml("hashAlgorithm=\"SHA512\"", "hashAlgorithm=\"\x1B[2J\""),
         "无法读取这个加密的数据库：不支持加密信息里的哈希算法 “\\x1B[2J”"},
        {"DES", xml("cipherAlgorithm=\"AES\"", "cipherAlgorithm=\"DES\""), kUnsupported},
        {"CFB", xml("cipherChaining=\"ChainingModeCBC\"", "cipherChaining=\"ChainingModeCFB\""),
         kUnsupported},
        {"512-bit key", xml("keyBits=\"256\"", "keyBits=\"512\""), kDamaged},
        {"100-bit key", xml("keyBits=\"256\"", "keyBits=\"100\""), kDamaged},
        {"8-byte blocks", xml("blockSize=\"16\"", "blockSize=\"8\""), kDamaged},
        {"hash size of another hash", xml("hashSize=\"64\"", "hashSize=\"20\""), kDamaged},
        {"salt size unlike the salt", xml("saltSize=\"16\"", "saltSize=\"32\""), kDamaged},
        {"salt not base64", xml("saltValue=\"", "saltValue=\"*"), kDamaged},
        {"salt with a stray =", xml("saltValue=\"", "saltValue=\"=AAA"), kDamaged},
        {"encrypted key too short", xml("encryptedKeyValue=\"", "encryptedKeyValue=\"AAAA"),
         kDamaged},
        {"missing attribute", xml(" saltSize=\"16\"", ""),
         "数据库已损坏：文件头里的加密信息的 keyData 缺少属性 saltSize"},
        {"unclosed element", xml("</encryption>", ""), kDamaged},
        {"mismatched end tag", xml("</keyEncryptors>", "</keyEncryptor>"), kDamaged},
        {"document type with entities",
         xml("<encryption ", "<!DOCTYPE e [<!ENTITY x \"xx\">]><encryption "), kDamaged},
        {"text content", xml("<keyEncryptors>", "<keyEncryptors>text"), kDamaged},
        {"comment", xml("<keyEncryptors>", "<keyEncryptors><!-- c -->"), kDamaged},
        {"undeclared prefix", xml("<p:encryptedKey", "<q:encryptedKey"), kDamaged},
        {"duplicate attribute", xml(" saltSize=\"16\"", " saltSize=\"16\" saltSize=\"16\""),
         kDamaged},
        {"unknown entity", xml("saltValue=\"", "saltValue=\"&foo;"), kDamaged},
        {"certificate only",
         xml("uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\"",
             "uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/certificate\""),
         "无法读取这个加密的数据库：它不是用密码加密的（只有证书等其他方式的密钥）"},
        {"another root", xml("<encryption ", "<decryption "), kDamaged},
        {"no keyData", xml("<keyData ", "<keyDatum "), kDamaged},
        {"content after the root", xml("</encryption>", "</encryption><x/>"), kDamaged},
    };
    for (const Case& c : cases) {
        const std::string error = openError(withInfo(image, c.info), u"诗词password");
        EXPECT_TRUE(startsWith(error, c.expected)) << c.what << ": " << error;
    }
}

TEST(ReaderEncrypted, NestingBeyondTheLimitIsRefusedWithoutRecursion) {
    // As deep as the header page allows: the reader keeps its own stack and stops at the limit.
    std::string open, close;
    // 200 levels add 600 bytes of start tags and 800 of end tags. They are balanced, so mismatched
    // tags cannot be the reason for the refusal.
    for (int i = 0; i < 200; ++i) {
        open += "<a>";
        close = "</a>" + close;
    }
    const Bytes info =
        replaced(infoOf(agileCase()), "<keyEncryptors>", "<keyEncryptors>" + open + close);
    const std::string error = openError(withInfo(encrypted(agileCase()), info), u"诗词password");
    EXPECT_TRUE(startsWith(error, kDamaged)) << error;
    // The prefix alone would also match other structural errors, such as an unexpected element, so
    // the depth message is checked as well.
    EXPECT_NE(error.find("元素嵌套太深"), std::string::npos) << error;
}

TEST(ReaderEncrypted, TheXmlMayUseOtherPrefixesAndEntities) {
    // Namespaces are matched by URI, not by the prefixes Access happens to use.
    const Bytes image = encrypted(agileCase());
    // The declaration and its use must be renamed together. Steps in between leave XML that would
    // not open; only the states passed to openError() matter.
    Bytes info = replaced(infoOf(agileCase()), "xmlns:p=", "xmlns:pw=");
    info = replaced(info, "<p:encryptedKey", "<pw:encryptedKey");
    info = replaced(info, "xmlns=\"http://schemas.microsoft.com/office/2006/encryption\"",
                    "xmlns:e=\"http://schemas.microsoft.com/office/2006/encryption\"");
    // Once the default namespace is bound to e:, each element that relied on it needs the prefix.
    // The trailing space keeps "<keyEncryptor " from matching "<keyEncryptors>", which is handled
    // separately below.
    for (const char* name : {"encryption", "keyData", "keyEncryptor"}) {
        info = replaced(info, std::string("<") + name + " ", std::string("<e:") + name + " ");
    }
    info = replaced(info, "<keyEncryptors>", "<e:keyEncryptors>");
    info = replaced(info, "</keyEncryptor>", "</e:keyEncryptor>");
    info = replaced(info, "</keyEncryptors>", "</e:keyEncryptors>");
    info = replaced(info, "</encryption>", "</e:encryption>");
    // &#65; stands for "A", so a reader that expanded it would see AES and open the file.
    info = replaced(info, "cipherAlgorithm=\"AES\"", "cipherAlgorithm='&#65;ES'");
    EXPECT_TRUE(startsWith(openError(withInfo(image, info), u"诗词password"), kDamaged))
        << "a character reference is refused";
    // Puts the literal back and keeps the single quotes, so the final success shows that the
    // character reference was the only obstacle.
    info = replaced(info, "cipherAlgorithm='&#65;ES'", "cipherAlgorithm='AES'");
    // Single quotes and blanks around the equals sign are legal XML and must be accepted.
    info = replaced(info, "saltSize=\"16\"", "saltSize = '16'");
    EXPECT_EQ(openError(withInfo(image, info), u"诗词password"), "(opened)");
}

}  // namespace
