#include "engine/column_def.h"

#include <array>

namespace jet {

namespace {

struct TypeFacts {
    bool known = false;
    std::uint16_t fixedSize = 0;
    bool longValue = false;
    bool textual = false;
};

// Indexed by type code; the row decoder asks for every value, so no search.
constexpr std::array<TypeFacts, 0x12> kTypes = [] {
    std::array<TypeFacts, 0x12> types{};
    const auto set = [&](ColumnType type, std::uint16_t fixedSize, bool longValue, bool textual) {
        types[static_cast<std::size_t>(type)] = {true, fixedSize, longValue, textual};
    };
    set(ColumnType::Boolean, 0, false, false);
    set(ColumnType::Byte, 1, false, false);
    set(ColumnType::Integer, 2, false, false);
    set(ColumnType::Long, 4, false, false);
    set(ColumnType::Currency, 8, false, false);
    set(ColumnType::Single, 4, false, false);
    set(ColumnType::Double, 8, false, false);
    set(ColumnType::DateTime, 8, false, false);
    set(ColumnType::Binary, 0, false, false);
    set(ColumnType::Text, 0, false, true);
    set(ColumnType::OLE, 0, true, false);
    set(ColumnType::Memo, 0, true, true);
    set(ColumnType::GUID, 16, false, false);
    set(ColumnType::Numeric, 17, false, false);
    set(ColumnType::Complex, 0, false, false);
    return types;
}();

const TypeFacts& factsOf(std::uint8_t code) {
    static constexpr TypeFacts kUnknown{};
    return code < kTypes.size() ? kTypes[code] : kUnknown;
}

const TypeFacts& factsOf(ColumnType type) { return factsOf(static_cast<std::uint8_t>(type)); }

}  // namespace

bool isKnownType(std::uint8_t code) { return factsOf(code).known; }
std::uint16_t fixedSizeOf(ColumnType type) { return factsOf(type).fixedSize; }
bool isLongValue(ColumnType type) { return factsOf(type).longValue; }
bool isTextual(ColumnType type) { return factsOf(type).textual; }

}  // namespace jet
