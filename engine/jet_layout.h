#pragma once

#include <cstddef>
#include <cstdint>

// Fixed numbers of the Jet 4.0 file layout shared by the reader and the writer.
namespace jet::layout {

inline constexpr std::size_t kPageSize = 4096;

// Page types (byte 0 of a page).
inline constexpr std::uint8_t kPageHeader = 0x00;
inline constexpr std::uint8_t kPageData = 0x01;
inline constexpr std::uint8_t kPageTableDef = 0x02;
inline constexpr std::uint8_t kPageUsageBitmap = 0x05;

// Database header (page 0).
inline constexpr std::size_t kHeaderEngineName = 0x04;  // "Standard Jet DB\0"
inline constexpr std::size_t kHeaderVersion = 0x14;     // 1 = Jet 4.0
inline constexpr std::size_t kHeaderObscuredStart = 0x18;
inline constexpr std::size_t kHeaderObscuredLength = 128;
inline constexpr std::size_t kHeaderDatabaseKey = 0x3E;
inline constexpr std::size_t kHeaderPassword = 0x42;
inline constexpr std::size_t kHeaderPasswordLength = 40;
inline constexpr std::size_t kHeaderCreationDate = 0x72;
inline constexpr std::uint32_t kHeaderObscuringKey = 0x6B39DAC7;  // bytes C7 DA 39 6B
inline constexpr std::uint32_t kVersionJet4 = 1;

// Catalog.
inline constexpr std::uint32_t kCatalogTableDefPage = 2;

// Data page header.
inline constexpr std::size_t kDataFreeSpace = 2;
inline constexpr std::size_t kDataOwner = 4;
inline constexpr std::size_t kDataRowCount = 12;
inline constexpr std::size_t kDataSlots = 14;
inline constexpr std::uint16_t kSlotDeleted = 0x8000;
inline constexpr std::uint16_t kSlotOverflow = 0x4000;
inline constexpr std::uint16_t kSlotOffsetMask = 0x1FFF;

}  // namespace jet::layout
