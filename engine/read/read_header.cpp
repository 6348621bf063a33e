#include "engine/read/read_header.h"

#include <array>
#include <cstring>
#include <vector>

#include "engine/jet_error.h"
#include "engine/password_mask.h"
#include "engine/rc4.h"
#include "engine/read/read_errors.h"
#include "engine/text/text_codec.h"
#include "system/byteorder/byte_order.h"

namespace jet::read {

namespace {

bool engineNameIs(std::span<const std::uint8_t> page0, const char (&name)[16]) {
    return std::memcmp(page0.data() + kHeaderEngineName, name, sizeof name) == 0;
}

// Jet 3 texts are in the code page the header records. Only the Windows ANSI code pages are
// taken: another value (a Unicode one, say) would make the converter read the bytes as
// something they are not, and Access 97 writes only these.
unsigned textCodePage(unsigned recorded) {
    const bool ansi = recorded == 874 || recorded == 932 || recorded == 936 || recorded == 949 ||
                      recorded == 950 || (recorded >= 1250 && recorded <= 1258);
    return ansi ? recorded : 1252;
}

// Jet 4.0: UTF-16, masked with the creation date.
std::u16string jet4Password(const std::uint8_t* stored, double creationDate) {
    std::array<std::uint8_t, kJet4.headerPasswordLength> field;
    std::memcpy(field.data(), stored, field.size());
    applyPasswordMask(field, creationDate);
    std::u16string password;
    for (std::size_t i = 0; i + 1 < field.size(); i += 2) {
        const auto unit = static_cast<char16_t>(byteorder::loadU16(&field[i]));
        if (unit == 0) break;
        password += unit;
    }
    return password;
}

// Jet 3: bytes in the database's code page, unmasked.
std::u16string jet3Password(const std::uint8_t* stored, unsigned codePage) {
    std::size_t length = 0;
    while (length < kJet3.headerPasswordLength && stored[length] != 0) ++length;
    return decodeCodePageText({stored, length}, codePage);
}

}  // namespace

std::vector<std::uint8_t> plainHeaderPage(std::span<const std::uint8_t> page0,
                                          const Format& format) {
    std::vector<std::uint8_t> plain(page0.begin(), page0.end());
    rc4Apply32(kHeaderObscuringKey,
               std::span(plain).subspan(kHeaderObscuredStart, format.headerObscuredLength));
    return plain;
}

DatabaseHeader readHeader(std::span<const std::uint8_t> page0) {
    if (page0[0] != kPageHeader ||
        (!engineNameIs(page0, kJetEngineName) && !engineNameIs(page0, kAceEngineName))) {
        throwNotReadable("文件头不是 Access 数据库的文件头");
    }
    const std::uint32_t version = page0[kHeaderVersion];
    const Format* format = formatForVersion(version);
    if (format == nullptr) {
        throw Error("数据库的格式版本 " + std::to_string(version) +
                    " 比本程序认识的更新：本程序能读 Access 97 到 Access 2019（及 Microsoft 365）"
                    "写的格式版本 0 到 " +
                    std::to_string(kNewestVersion) + "。");
    }

    const std::vector<std::uint8_t> plain = plainHeaderPage(page0, *format);
    const auto at = [&](std::size_t offset) { return plain.data() + offset; };

    DatabaseHeader header;
    header.format = format;
    if (format->textInCodePage) {
        header.codePage = textCodePage(byteorder::loadU16(at(kHeaderCodePage)));
    }
    if (format->headerPasswordLength == 0) {
        // ACE: no Jet password; an ACE file's password is its encryption.
    } else if (format->passwordMaskedByDate) {
        header.password =
            jet4Password(at(kHeaderPassword), byteorder::loadF64(at(kHeaderCreationDate)));
    } else {
        header.password = jet3Password(at(kHeaderPassword), header.codePage);
    }
    return header;
}

void checkPassword(const DatabaseHeader& header, const std::u16string& supplied) {
    if (!header.password.empty() && header.password != supplied) {
        throw Error("不是有效的密码。", Error::Kind::WrongPassword);
    }
}

}  // namespace jet::read
