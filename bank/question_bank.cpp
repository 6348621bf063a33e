#include "bank/question_bank.h"

#include <algorithm>
#include <limits>
#include <new>
#include <optional>
#include <string_view>

#include "bank/bank_connection_string.h"
#include "bank/bank_schema.h"
#include "db/db_connection.h"
#include "db/db_error.h"
#include "db/db_query.h"
#include "engine/text/utf8_text.h"

namespace bank {

namespace {

// Whether opening failed because there is no bank to read, which the program answers with its
// box rather than an error: no such file, or a folder in its place; for a file the user named,
// also one that cannot be read at all.
bool countsAsMissing(const db::Error& error, bool unreadableIsMissing) {
    switch (error.kind()) {
        case db::Error::Kind::FileNotFound:
        case db::Error::Kind::NotAFile:
            return true;
        case db::Error::Kind::FileUnreadable:
            return unreadableIsMissing;
        case db::Error::Kind::WrongPassword:
        case db::Error::Kind::Other:
            break;
    }
    return false;
}

// A column of the result, found by name on first use and by its index after that: the name
// search gives the same answer on every row. A failed search is tried again on the next row, so
// every row meets the error that fieldByName would raise.
class ResultColumn {
  public:
    ResultColumn(const db::Query& query, BankColumnIndex column)
        : query_(query), name_(schemaName(kBankColumns[column].name)) {}

    db::Field field() { return query_.field(index()); }
    // The stored text, when the value is a Text or Memo that is not null.
    std::optional<std::u16string_view> storedText() { return query_.storedText(index()); }
    // The stored number, when the value is a Byte, Integer or Long that is not null.
    std::optional<std::int32_t> storedInteger() { return query_.storedInteger(index()); }

  private:
    std::size_t index() {
        if (!found_) {
            index_ = query_.fieldIndex(name_);
            found_ = true;
        }
        return index_;
    }

    const db::Query& query_;
    std::u16string name_;
    std::size_t index_ = 0;
    bool found_ = false;
};

// The row's identifier, or why it has none: whatever the ID column holds or lacks, the loading
// goes on.
std::optional<std::int32_t> readIdentifier(ResultColumn& column, IdFallback& reason) {
    std::int32_t id = 0;
    try {
        if (const auto stored = column.storedInteger()) {
            id = *stored;  // the common case, no Field
        } else {
            const db::Field field = column.field();
            if (field.isNull()) {
                reason = IdFallback::Null;
                return std::nullopt;
            }
            id = field.asInteger();
        }
    } catch (const db::Error&) {
        // Only the database's refusal of the value: running out of memory is no property of
        // the row and must stop the loading.
        reason = IdFallback::NotInteger;
        return std::nullopt;
    }
    if (id == 0) {
        reason = IdFallback::Zero;
        return std::nullopt;
    }
    return id;
}

// The column's text as the database delivers it, for QuestionList::add to convert: a null is the
// empty text. A stored text is viewed in place, with no Field built for it; `kept` holds a value
// of another type converted to text.
std::u16string_view readText(ResultColumn& column, std::u16string& kept) {
    if (const auto stored = column.storedText()) return *stored;
    const db::Field field = column.field();  // a null, or a value of another type
    if (field.isNull()) return {};
    kept = field.asText();
    return kept;
}

}  // namespace

namespace {

void loadBank(const std::string& databasePath, bool unreadableIsMissing,
              const std::string& password, QuestionList& questions, std::int32_t& questionCount,
              const BankMessages& boxes) {
    questions.clear();
    questionCount = 0;

    db::Connection connection;
    connection.setConnectionString(
        jet::utf16FromUtf8(buildConnectionString(databasePath, password)));
    try {
        connection.open();
    } catch (const db::Error& error) {
        if (!countsAsMissing(error, unreadableIsMissing)) throw;
        if (boxes.missingFile) boxes.missingFile(databasePath);
        return;
    }

    {
        db::Query query;  // closed by its destructor on every path out of this block
        query.setConnection(&connection);
        query.setCommandText(questionsCommand());
        query.open();

        // The rows are in memory already, so their count is a true bound, not a stored claim.
        questions.reserve(
            std::min<std::size_t>(query.recordCount(), std::numeric_limits<std::int32_t>::max()));
        ResultColumn idColumn(query, kIdColumn);
        ResultColumn questionColumn(query, kQuestionColumn);
        ResultColumn answerColumn(query, kAnswerColumn);
        std::u16string questionKept, answerKept;
        std::int32_t rowsRead = 0;
        query.first();
        while (!query.eof()) {
            if (rowsRead == std::numeric_limits<std::int32_t>::max()) {
                throw db::Error("题库中的题目太多，无法全部读入。");
            }
            IdFallback fallback = IdFallback::Null;
            const std::optional<std::int32_t> id = readIdentifier(idColumn, fallback);
            const std::u16string_view question = readText(questionColumn, questionKept);
            const std::u16string_view answer = readText(answerColumn, answerKept);
            ++rowsRead;
            if (!id && boxes.idFallback) boxes.idFallback(rowsRead, fallback);
            questions.add(id.value_or(rowsRead), question, answer);
            questionCount = rowsRead;
            query.next();
        }
        query.close();
    }
    connection.close();

    if (questionCount == 0 && boxes.emptyBank) boxes.emptyBank();
}

}  // namespace

void loadQuestionBank(const std::string& folder, const std::string& password,
                      QuestionList& questions, std::int32_t& questionCount,
                      const BankMessages& boxes) {
    // A bank beside the program that exists but cannot be read is a fault of the installation,
    // reported with the database layer's message.
    loadBank(folder + kDatabaseFileName, false, password, questions, questionCount, boxes);
}

void loadQuestionBankFile(const std::string& path, const std::string& password,
                          QuestionList& questions, std::int32_t& questionCount,
                          const BankMessages& boxes) {
    loadBank(path, true, password, questions, questionCount, boxes);
}

bool isRefusedPassword(const std::exception& error) {
    const auto* refusal = dynamic_cast<const db::Error*>(&error);
    return refusal != nullptr && refusal->kind() == db::Error::Kind::WrongPassword;
}

}  // namespace bank
