// libFuzzer entry: open an arbitrary byte string as a database and read every table, whole as
// the bank tool's dump does and row by row as the program's bank load does. Only the engine's
// own error may come out, and both ways must meet the same rows and the same fault; anything
// else (another exception, rows or faults that differ, a crash, a sanitizer report, a hang) is
// a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/jet_database.h"

namespace {

using TableRows = std::vector<std::vector<jet::Value>>;

// The table's rows read whole, and its fault's message if any.
TableRows readWhole(const jet::Database& db, const std::u16string& name, std::string& fault) {
    try {
        return db.readTable(name).copyRows();
    } catch (const jet::Error& error) {
        fault = error.what();
        return {};
    }
}

TableRows readRowByRow(const jet::Database& db, const std::u16string& name, std::string& fault) {
    TableRows rows;
    try {
        jet::RowReader reader = db.readRows(name);
        while (reader.next()) rows.push_back(reader.row().row(0));
    } catch (const jet::Error& error) {
        fault = error.what();
        return {};
    }
    return rows;
}

void readBothWays(const jet::Database& db, const std::u16string& name) {
    std::string wholeFault, rowFault;
    const TableRows whole = readWhole(db, name, wholeFault);
    const TableRows byRow = readRowByRow(db, name, rowFault);
    if (!jet::identical(whole, byRow) || wholeFault != rowFault) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto db = jet::Database::fromBytes(std::vector<std::uint8_t>(data, data + size), u"");
        for (const auto& name : db.tableNames()) readBothWays(db, name);
        readBothWays(db, u"MSysObjects");
    } catch (const jet::Error&) {
        // A clear refusal is the expected outcome for most inputs.
    }
    return 0;
}
