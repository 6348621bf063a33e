#include "bank/bank_schema.h"

namespace bank {

std::u16string schemaName(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

jet::NewTable questionsTableDefinition() {
    jet::NewTable table{schemaName(kQuestionsTable), {}, {}};
    for (const BankColumn& column : kBankColumns) {
        table.columns.push_back({schemaName(column.name), column.type});
    }
    return table;
}

std::u16string questionsCommand() {
    return u"SELECT * FROM " + schemaName(kQuestionsTable) + u" ORDER BY " +
           schemaName(kBankColumns[kIdColumn].name);
}

}  // namespace bank
