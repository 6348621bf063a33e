#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

// Encrypted databases: which encryption a file's header declares, the password's check, and
// the decryption of each page as it is read. Standard C++ and the system layer's crypto only.
namespace jet::crypt {

// Decrypts the pages of one open file with the key derived when it was opened. Not for use
// from several threads at once.
class PageCipher {
  public:
    virtual ~PageCipher() = default;
    // Decrypts page `pageNumber` (1 or more: the header page is never encrypted) in place.
    // Throws jet::Error only when the system's cryptography fails.
    virtual void decryptPage(std::uint32_t pageNumber, std::span<std::uint8_t> page) const = 0;
};

// Reads the encryption the header declares: nullptr for a file whose pages are plain, else the
// cipher of its pages, its key derived once here from `password` (UTF-16, at most 255 units
// for Office encryption; Jet's RC4 of Access 97–2003 takes none). `headerPage` is page 0 with
// the header's obscuring undone. Throws jet::Error: "不是有效的密码。" (Kind::WrongPassword)
// for a password that does not open the file, a damaged encryption header, or an encryption
// this program does not read (extensible encryption, a hash or cipher it does not have).
std::unique_ptr<PageCipher> openPageCipher(std::span<const std::uint8_t> headerPage,
                                           std::u16string_view password);

}  // namespace jet::crypt
