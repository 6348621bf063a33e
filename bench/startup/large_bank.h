/*
 * Builds the whole table in memory, turns it into one database image and writes that in a single
 * call, so memory use grows with the count.
 */
#pragma once

// The bench's large bank: `count` questions of a realistic length, written with the build's
// password into `folder`/db21.mdb.
#include <cstdint>
#include <filesystem>
#include <string>

#include "bench/bench_file.h"
#include "engine/jet_writer.h"
#include "varnelo_config.h"

inline void MakeLargeBank(const std::filesystem::path& folder, std::int64_t count = 100000) {
    jet::NewTable table;
    table.name = u"questions";
    table.columns = {{u"ID", jet::ColumnType::Long},
                     {u"QUESTION", jet::ColumnType::Memo},
                     {u"ANSWER", jet::ColumnType::Memo}};
    const std::u16string question = u"「床前明月光」的下一句是？请写出全句并说出作者与诗题名称";
    const std::u16string answer = u"疑是地上霜（李白《静夜思》）";
    table.rows.reserve(static_cast<std::size_t>(count));
    for (std::int64_t id = 1; id <= count; ++id) {
        // Only the last digit varies: id 12 ends in 第2, as does id 22, so question texts repeat
        // every ten rows while IDs stay unique.
        table.rows.push_back(
            {id, question + u"第" + std::u16string(1, char16_t(u'0' + id % 10)), answer});
    }
    jet::WriteOptions options;
    std::string password = varnelo::config::kDatabasePassword;
    // Widens byte by byte, so a multi-byte character would become several wrong UTF-16 units.
    options.password.assign(password.begin(), password.end());  // the setting is ASCII
    // The folder must already exist; a failed write ends the process with status 1.
    writeBenchFile(folder / "db21.mdb", jet::buildDatabase(table, options));
}
