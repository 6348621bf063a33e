#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The column types of the format and what each one means for its values: the one table of type
// facts that the reader, the writer, the in-memory table and the layers above all consult.
namespace jet {

// Column type codes as stored in a table definition.
enum class ColumnType : std::uint8_t {
    Boolean = 0x01,
    Byte = 0x02,
    Integer = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Single = 0x06,
    Double = 0x07,
    DateTime = 0x08,
    Binary = 0x09,
    Text = 0x0A,
    OLE = 0x0B,
    Memo = 0x0C,
    GUID = 0x0F,
    Numeric = 0x10,
    // A type Access leaves unnamed (seen only in its own MSysAccessObjects): raw bytes in the
    // fixed area, as many as the column's length.
    FixedBinary = 0x11,
    // ACE only. An attachment, multi-value or memo-history column: the row holds an integer key
    // into a hidden table of the values.
    Complex = 0x12,
    BigInt = 0x13,  // signed 64 bits (Access 2016 and later)
    // Date/Time Extended (Access 2019 and later): 42 ASCII bytes, read by dateTimeExtendedText()
    // (engine/text/value_text.h).
    DateTimeExtended = 0x14,
};

// How a type's values are held once read, and so which alternative of jet::Value they take.
enum class ValueKind : std::uint8_t {
    Boolean,  // bool
    Integer,  // std::int64_t; a Currency in ten-thousandths, a Complex its key
    Real,     // double; a DateTime in days since 1899-12-30
    Text,     // std::u16string, UTF-16 exactly as stored
    Bytes,    // std::vector<std::uint8_t> as stored (a Date/Time Extended its ASCII)
    Numeric,  // jet::Numeric
};

struct TypeFacts {
    bool known = false;  // false for a code that names no type
    ValueKind kind = ValueKind::Bytes;
    // Bytes of a value; 0 for the types whose size the column gives (Text, Binary, long
    // values, FixedBinary) and for Boolean, held in the null mask alone.
    std::uint16_t fixedSize = 0;
    bool longValue = false;  // stored through a long-value field
};

namespace detail {

// Indexed by type code: the row decoder asks for every value, so no search.
inline constexpr std::array<TypeFacts, 0x15> kTypeFacts = [] {
    std::array<TypeFacts, 0x15> types{};
    const auto set = [&](ColumnType type, ValueKind kind, std::uint16_t fixedSize,
                         bool longValue = false) {
        types[static_cast<std::size_t>(type)] = {true, kind, fixedSize, longValue};
    };
    set(ColumnType::Boolean, ValueKind::Boolean, 0);
    set(ColumnType::Byte, ValueKind::Integer, 1);
    set(ColumnType::Integer, ValueKind::Integer, 2);
    set(ColumnType::Long, ValueKind::Integer, 4);
    set(ColumnType::Currency, ValueKind::Integer, 8);
    set(ColumnType::Single, ValueKind::Real, 4);
    set(ColumnType::Double, ValueKind::Real, 8);
    set(ColumnType::DateTime, ValueKind::Real, 8);
    set(ColumnType::Binary, ValueKind::Bytes, 0);
    set(ColumnType::Text, ValueKind::Text, 0);
    set(ColumnType::OLE, ValueKind::Bytes, 0, true);
    set(ColumnType::Memo, ValueKind::Text, 0, true);
    set(ColumnType::GUID, ValueKind::Bytes, 16);
    set(ColumnType::Numeric, ValueKind::Numeric, 17);
    set(ColumnType::FixedBinary, ValueKind::Bytes, 0);
    set(ColumnType::Complex, ValueKind::Integer, 4);
    set(ColumnType::BigInt, ValueKind::Integer, 8);
    set(ColumnType::DateTimeExtended, ValueKind::Bytes, 42);
    return types;
}();
inline constexpr TypeFacts kUnknownType{};

}  // namespace detail

constexpr const TypeFacts& typeFacts(std::uint8_t code) {
    return code < detail::kTypeFacts.size() ? detail::kTypeFacts[code] : detail::kUnknownType;
}
constexpr const TypeFacts& typeFacts(ColumnType type) {
    return typeFacts(static_cast<std::uint8_t>(type));
}

constexpr bool isKnownType(std::uint8_t code) { return typeFacts(code).known; }
constexpr std::uint16_t fixedSizeOf(ColumnType type) { return typeFacts(type).fixedSize; }
constexpr bool isLongValue(ColumnType type) { return typeFacts(type).longValue; }  // Memo, OLE
constexpr bool isTextual(ColumnType type) {                                        // Text, Memo
    return typeFacts(type).kind == ValueKind::Text;
}
// Byte, Integer, Long: the whole numbers that fit 32 bits (Currency and BigInt do not; a
// Complex key is no number).
constexpr bool isInt32Type(ColumnType type) {
    return type != ColumnType::Complex && typeFacts(type).kind == ValueKind::Integer &&
           typeFacts(type).fixedSize <= 4;
}
// The types only ACE has.
constexpr bool isAceOnlyType(ColumnType type) {
    return type == ColumnType::Complex || type == ColumnType::BigInt ||
           type == ColumnType::DateTimeExtended;
}

}  // namespace jet
