// The question bank the program ships: its source builds with varnelo-bank, passes the tool's
// own check, and reads back through the engine as at least 300 questions with unique positive
// IDs, no empty text, and nothing outside GBK (the code page the window draws its texts in).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <iconv.h>
#elif defined(_WIN32)
#include <windows.h>
#endif

#include "engine/jet_database.h"
#include "engine/text/utf8_text.h"
#include "tests/support/temp_folder.h"
#include "tools/varnelo-bank/bank_commands.h"
#include "tools/varnelo-bank/utf8.h"
#include "varnelo_config.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMinimumQuestions = 300;

struct Question {
    std::int64_t id = 0;
    std::u16string question;
    std::u16string answer;
    bool operator==(const Question&) const = default;
};

struct ToolRun {
    int exitCode = -1;
    std::string output;
};

ToolRun runTool(std::vector<std::string> args, std::istream& in) {
    std::ostringstream out, err;
    const int code = varnelo::bank_tool::runBankTool(args, {in, out, err});
    return {code, out.str() + err.str()};
}

std::u16string bankPassword() {
    return varnelo::bank_tool::utf8ToUtf16(varnelo::config::kDatabasePassword).value();
}

std::size_t columnIndex(const jet::Table& table, std::u16string_view name) {
    for (std::size_t i = 0; i < table.columns().size(); ++i) {
        if (table.columns()[i].name == name) return i;
    }
    ADD_FAILURE() << "table questions has no column " << jet::utf8FromUtf16(name);
    return 0;
}

// The rows of table `questions` as the program reads them; a null ID reads as 0 and a null
// text as empty, which the tests below refuse like the program does.
std::vector<Question> readQuestions(const fs::path& bank) {
    const jet::Table table = jet::Database::open(bank, bankPassword()).readTable(u"questions");
    const std::size_t id = columnIndex(table, u"ID");
    const std::size_t question = columnIndex(table, u"QUESTION");
    const std::size_t answer = columnIndex(table, u"ANSWER");
    std::vector<Question> questions;
    for (const std::vector<jet::Value>& row : table.copyRows()) {
        Question q;
        if (const auto* value = std::get_if<std::int64_t>(&row[id])) q.id = *value;
        if (const auto* value = std::get_if<std::u16string>(&row[question])) q.question = *value;
        if (const auto* value = std::get_if<std::u16string>(&row[answer])) q.answer = *value;
        questions.push_back(q);
    }
    return questions;
}

#if defined(__GLIBC__)
// Whether glibc's iconv has a GBK code for every character of the text.
bool encodesInGbk(std::u16string_view text) {
    const iconv_t converter = iconv_open("GBK", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv knows no GBK";
        return false;
    }
    std::string in = jet::utf8FromUtf16(text);
    std::string out(in.size() + 8, '\0');
    char* inNext = in.data();
    char* outNext = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(converter, &inNext, &inLeft, &outNext, &outLeft);
    iconv_close(converter);
    return result == 0 && inLeft == 0;
}
#elif defined(_WIN32)
// Whether Windows' code page 936 has a code for every character of the text, taken as it is
// (no nearest look-alike).
bool encodesInGbk(std::u16string_view text) {
    if (text.empty()) return true;
    const std::wstring wide(text.begin(), text.end());
    BOOL usedDefault = FALSE;
    const int size =
        WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                            nullptr, 0, nullptr, &usedDefault);
    return size > 0 && !usedDefault;
}
#endif

// Builds the bank once from data/questions.csv, as the build does, and reads it back.
class ShippedBank : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<testsupport::TempFolder>();
        bank_ = folder_->path() / "db21.mdb";
        std::ifstream source(VARNELO_QUESTION_SOURCE, std::ios::binary);
        ASSERT_TRUE(source) << "cannot read " << VARNELO_QUESTION_SOURCE;
        create_ = runTool({"create", bank_.string()}, source);
        if (create_.exitCode != varnelo::bank_tool::kExitSuccess) return;
        try {
            questions_ = readQuestions(bank_);
        } catch (const std::exception& e) {
            readError_ = e.what();
        }
    }
    static void TearDownTestSuite() { folder_.reset(); }

    void SetUp() override {
        ASSERT_EQ(create_.exitCode, varnelo::bank_tool::kExitSuccess) << create_.output;
        ASSERT_EQ(readError_, "");
    }

    static inline std::unique_ptr<testsupport::TempFolder> folder_;
    static inline fs::path bank_;
    static inline ToolRun create_;
    static inline std::string readError_;
    static inline std::vector<Question> questions_;
};

TEST_F(ShippedBank, PassesTheToolsCheck) {
    std::istringstream none;
    const ToolRun check = runTool({"check", bank_.string()}, none);
    EXPECT_EQ(check.exitCode, varnelo::bank_tool::kExitSuccess) << check.output;
}

TEST_F(ShippedBank, HoldsEnoughQuestionsWithUniquePositiveIds) {
    EXPECT_GE(questions_.size(), kMinimumQuestions);
    std::set<std::int64_t> seen;
    for (const Question& q : questions_) {
        EXPECT_GT(q.id, 0) << jet::utf8FromUtf16(q.question);
        EXPECT_TRUE(seen.insert(q.id).second) << "ID " << q.id << " twice";
    }
}

TEST_F(ShippedBank, NoQuestionOrAnswerIsEmpty) {
    for (const Question& q : questions_) {
        EXPECT_FALSE(q.question.empty()) << "ID " << q.id;
        EXPECT_FALSE(q.answer.empty()) << "ID " << q.id;
    }
}

#if defined(__GLIBC__) || defined(_WIN32)
// The check must be able to fail: U+30FB, the corpus's own middle dot, has no GBK code, while
// U+00B7, which the bank uses instead, has one.
TEST(GbkCheck, TellsTheTwoMiddleDotsApart) {
    EXPECT_TRUE(encodesInGbk(u"出塞·其一《》「」，。？"));
    EXPECT_FALSE(encodesInGbk(u"出塞・其一"));
    EXPECT_FALSE(encodesInGbk(u"\U00020000"));
}
#endif

TEST_F(ShippedBank, EveryTextHasAGbkCode) {
#if defined(__GLIBC__) || defined(_WIN32)
    for (const Question& q : questions_) {
        EXPECT_TRUE(encodesInGbk(q.question))
            << "ID " << q.id << ": " << jet::utf8FromUtf16(q.question);
        EXPECT_TRUE(encodesInGbk(q.answer))
            << "ID " << q.id << ": " << jet::utf8FromUtf16(q.answer);
    }
#else
    GTEST_SKIP() << "needs glibc's iconv or Windows' code pages";
#endif
}

// The db21.mdb the build places beside the program holds exactly the questions checked above.
TEST_F(ShippedBank, BuildOutputHoldsTheSameQuestions) {
#if defined(VARNELO_SHIPPED_BANK)
    EXPECT_EQ(readQuestions(VARNELO_SHIPPED_BANK), questions_);
#else
    GTEST_SKIP() << "this build makes no db21.mdb";
#endif
}

}  // namespace
