// The pieces of Office encryption on their own: the key derivations against known answers, the
// strict base64 and XML readers of the agile descriptor.
#include "engine/crypt/office_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/crypt/base64.h"
#include "engine/crypt/xml_reader.h"
#include "engine/jet_error.h"
#include "tests/support/hex_text.h"

namespace {

using crypto::HashAlgorithm;
using jet::crypt::Bytes;

const Bytes kSalt = [] {
    Bytes salt;
    for (std::uint8_t b = 0x10; b < 0x20; ++b) salt.push_back(b);
    return salt;
}();
const Bytes kPassword = jet::crypt::passwordBytes(u"Passwort-密码1");

// [MS-OFFCRYPTO]'s examples show structures, not derived keys: these answers come from
// office_key_vectors.py beside this file, written from [MS-OFFCRYPTO]'s text with Python's
// hashlib alone.
TEST(OfficeKeys, Rc4CryptoApiKeys) {
    const crypto::Digest base = jet::crypt::hashPassword(HashAlgorithm::Sha1, kSalt, kPassword, 0);
    EXPECT_EQ(toHex(base.view()), "70fed12b08a5693c96885ad08a68a58518d840e9");
    crypto::Hash sha1(HashAlgorithm::Sha1);
    EXPECT_EQ(toHex(jet::crypt::cryptoApiRc4Key(sha1, base, jet::crypt::blockBytes(0), 40)),
              "8f8b29a0430000000000000000000000");
    EXPECT_EQ(
        toHex(jet::crypt::cryptoApiRc4Key(sha1, base, jet::crypt::blockBytes(0x1234ABCD ^ 7), 128)),
        "09ebecfa99849dedc3a790df82049570");
}

TEST(OfficeKeys, StandardAesKeys) {
    const crypto::Digest base =
        jet::crypt::hashPassword(HashAlgorithm::Sha1, kSalt, kPassword, 50000);
    EXPECT_EQ(toHex(base.view()), "792e2ce986f378f9f2a5c5b6cf5c1728093089b9");
    crypto::Hash sha1(HashAlgorithm::Sha1);
    EXPECT_EQ(toHex(jet::crypt::standardAesKey(sha1, base, jet::crypt::blockBytes(0), 128)),
              "52440744f4981907876f2d83f6983c8f");
    EXPECT_EQ(toHex(jet::crypt::standardAesKey(sha1, base, jet::crypt::blockBytes(3), 256)),
              "37d60e21d1e2de46b07bfe09c46087af4f8ae1c00647c1aaf03322836a880e54");
}

TEST(OfficeKeys, AgileKeysAndIvs) {
    const crypto::Digest base =
        jet::crypt::hashPassword(HashAlgorithm::Sha512, kSalt, kPassword, 100000);
    EXPECT_EQ(toHex(base.view()),
              "c55cbdee69904c0e2d267fe5729d425f194b8b70be94d14afd1210f9503995cce7f46673e5f6165c9ff9"
              "105a7e52225ccbd83e1d607d5f7d903a8db1ebd04691");
    crypto::Hash sha512(HashAlgorithm::Sha512);
    EXPECT_EQ(toHex(jet::crypt::agileKey(sha512, base, jet::crypt::kVerifierInputBlockKey, 32)),
              "3b1e322a0114130124d1a8e683d6db275b41903b033a2bc33de9a1d2dd8e27f9");
    EXPECT_EQ(toHex(jet::crypt::agileIv(sha512, kSalt, jet::crypt::blockBytes(5 ^ 0x1234ABCD), 16)),
              "6526168c83f566dc7e171346db58c5ae");

    // SHA-1 is shorter than a 256-bit key: the key is padded with 0x36; a short salt as IV too.
    const crypto::Digest base1 =
        jet::crypt::hashPassword(HashAlgorithm::Sha1, kSalt, kPassword, 1000);
    EXPECT_EQ(toHex(base1.view()), "ef4efe9be8068e7ee622a7abc64eb7c16a6406fe");
    crypto::Hash sha1(HashAlgorithm::Sha1);
    EXPECT_EQ(toHex(jet::crypt::agileKey(sha1, base1, jet::crypt::kKeyValueBlockKey, 32)),
              "97166ad8e222e581ae99b0e3c027f27a7ba58a4e363636363636363636363636");
    EXPECT_EQ(toHex(jet::crypt::agileIv(sha1, std::span(kSalt).first(8), {}, 16)),
              "10111213141516173636363636363636");
}

TEST(Base64, DecodesOnlyStrictBase64) {
    struct Case {
        std::string_view text;
        const char* hex;  // null: refused
    };
    const Case cases[] = {
        {"", ""},
        {"Zg==", "66"},
        {"Zm8=", "666f"},
        {"Zm9v", "666f6f"},
        {"+/+/", "fbffbf"},
        {"AAECAwQFBgcICQoLDA0ODw==", "000102030405060708090a0b0c0d0e0f"},
        {"Zg", nullptr},           // unpadded
        {"Zg=", nullptr},          // short
        {"Z===", nullptr},         // three pads
        {"=Zg=", nullptr},         // a pad first
        {"Zg==Zg==", nullptr},     // a pad inside
        {"Zm9v\n", nullptr},       // a line break
        {"Zm 9", nullptr},         // a blank
        {"Zm9-", nullptr},         // the URL alphabet
        {"Zm9\xC3\xA4", nullptr},  // a byte beyond ASCII
    };
    for (const Case& c : cases) {
        const auto bytes = jet::crypt::decodeBase64(c.text);
        if (c.hex == nullptr) {
            EXPECT_FALSE(bytes.has_value()) << c.text;
        } else {
            ASSERT_TRUE(bytes.has_value()) << c.text;
            EXPECT_EQ(toHex(*bytes), c.hex) << c.text;
        }
    }
}

TEST(XmlReader, ReadsElementsAttributesAndNamespaces) {
    const auto root = jet::crypt::xml::parseDocument(
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<r xmlns=\"urn:a\" xmlns:b=\"urn:b\" k='1 &amp; "
        "&lt;2&gt; "
        "&quot;&apos;'>\r\n <b:c x=\"y\"/><d xmlns=\"urn:d\"><e/></d >\t<f></f></r>\0\0");
    EXPECT_EQ(root.namespaceUri, "urn:a");
    EXPECT_EQ(root.localName, "r");
    ASSERT_NE(root.attribute("k"), nullptr);
    EXPECT_EQ(*root.attribute("k"), "1 & <2> \"'");
    EXPECT_EQ(root.attribute("xmlns"), nullptr);  // declarations are not attributes
    ASSERT_EQ(root.children.size(), 3u);
    ASSERT_NE(root.child("urn:b", "c"), nullptr);
    EXPECT_EQ(*root.child("urn:b", "c")->attribute("x"), "y");
    const auto* d = root.child("urn:d", "d");
    ASSERT_NE(d, nullptr);
    EXPECT_NE(d->child("urn:d", "e"), nullptr);    // the default namespace of its parent
    EXPECT_NE(root.child("urn:a", "f"), nullptr);  // the outer default again after </d>
    EXPECT_EQ(root.child("urn:a", "c"), nullptr);
}

TEST(XmlReader, RefusesWhatTheDescriptorNeverHolds) {
    const char* documents[] = {
        "",
        "   ",
        "<?xml version=\"1.0\"",
        "<r>",
        "<r></s>",
        "<r/><r/>",
        "<r a=\"1\" a=\"2\"/>",
        "<r a=1/>",
        "<r a=\"1\"b=\"2\"/>",
        "<r a=\"<\"/>",
        "<r a=\"&#65;\"/>",
        "<r a=\"&amp\"/>",
        "<x:r/>",
        "<r>text</r>",
        "<r><!-- comment --></r>",
        "<r><![CDATA[x]]></r>",
        "<!DOCTYPE r><r/>",
        "<r><?pi x?></r>",
        "<r",
        "<r a=\"x",
        "<1r/>",
        "<r/>trailing",
    };
    for (const char* document : documents) {
        EXPECT_THROW(jet::crypt::xml::parseDocument(document), jet::Error) << document;
    }
    std::string deep;
    for (std::size_t i = 0; i < jet::crypt::xml::kMaxDepth; ++i) deep += "<a>";
    for (std::size_t i = 0; i < jet::crypt::xml::kMaxDepth; ++i) deep += "</a>";
    EXPECT_NO_THROW(jet::crypt::xml::parseDocument(deep));
    EXPECT_THROW(jet::crypt::xml::parseDocument("<a>" + deep + "</a>"), jet::Error);
}

}  // namespace
