// libFuzzer entry: open an arbitrary byte string as a database and read every table, as the
// bank tool's dump does. Only the engine's own error may come out; anything else (another
// exception, a crash, a sanitizer report, a hang) is a finding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/jet_database.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto db = jet::Database::fromBytes(std::vector<std::uint8_t>(data, data + size), u"");
        for (const auto& name : db.tableNames()) db.readTable(name);
        db.readTable(u"MSysObjects");
    } catch (const jet::Error&) {
        // A clear refusal is the expected outcome for most inputs.
    }
    return 0;
}
