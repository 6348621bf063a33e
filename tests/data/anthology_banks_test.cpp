// The anthology banks the build places in banks/: each reads through the program's own loader as
// exactly the rows of its source, in strictly increasing ID order, with no ID taken from a row's
// position and no empty text; its contents file gives every poem's first ID, and poem n's
// questions are numbered n × 1000 + 1, n × 1000 + 2, ... without a gap. (The bank tool's check
// on each bank is a test of its own, run on the tool as installed.)

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "bank/question_bank.h"
#include "engine/text/utf8_text.h"
#include "tools/varnelo-bank/bank_input.h"
#include "tools/varnelo-bank/input_text.h"
#include "varnelo_config.h"

namespace {

namespace fs = std::filesystem;
namespace tool = varnelo::bank_tool;

constexpr std::int32_t kIdsPerPoem = 1000;

struct Question {
    std::int32_t id = 0;
    std::string question;
    std::string answer;
    bool operator==(const Question&) const = default;
};

std::string utf8(const std::optional<std::u16string>& text) {
    return text ? jet::utf8FromUtf16(*text) : std::string();
}

// The bank's source as the bank tool reads it, in file order.
std::vector<Question> readSource(const fs::path& csv) {
    std::ifstream in(csv, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << csv;
    tool::InputText input(in, true, tool::EncodingChoice::Utf8);
    std::vector<Question> rows;
    const auto problems = tool::readBankInput(input, [&](tool::BankRow&& row) {
        rows.push_back({row.id.value_or(0), utf8(row.question), utf8(row.answer)});
    });
    for (const auto& problem : problems) ADD_FAILURE() << csv << ": " << tool::describe(problem);
    return rows;
}

// One line of a contents file: the poem's number and its first ID, if it has questions.
struct ContentsLine {
    std::int32_t poem = 0;
    std::optional<std::int32_t> firstId;
};

std::vector<ContentsLine> readContents(const fs::path& txt) {
    std::ifstream in(txt, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << txt;
    static const std::regex poemLine(R"(^ *(\d+) +(\d+|—) +\S.*《.*》$)");
    std::vector<ContentsLine> lines;
    std::string line;
    while (std::getline(in, line)) {
        std::smatch match;
        if (!std::regex_match(line, match, poemLine)) continue;
        ContentsLine entry{std::stoi(match[1])};
        if (match[2] != "—") entry.firstId = std::stoi(match[2]);
        lines.push_back(entry);
    }
    return lines;
}

class AnthologyBank : public testing::TestWithParam<const char*> {
  protected:
    fs::path bank() const { return fs::path(VARNELO_BANKS_DIR) / (name() + ".mdb"); }
    fs::path contents() const { return fs::path(VARNELO_BANKS_DIR) / (name() + ".txt"); }
    fs::path source() const { return fs::path(VARNELO_DATA_DIR) / (name() + ".csv"); }
    std::string name() const { return GetParam(); }
};

TEST_P(AnthologyBank, LoadsAsItsSourceWithOwnIdsAndNoEmptyText) {
    const std::vector<Question> rows = readSource(source());
    ASSERT_FALSE(rows.empty());

    bank::QuestionList questions;
    std::int32_t count = 0;
    std::vector<std::int32_t> fallbacks;
    bool boxShown = false;
    bank::BankMessages messages;
    messages.missingFile = [&](const std::string&) { boxShown = true; };
    messages.emptyBank = [&] { boxShown = true; };
    messages.idFallback = [&](std::int32_t position, bank::IdFallback) {
        fallbacks.push_back(position);
    };
    bank::loadQuestionBankFile(bank().string(), varnelo::config::kDatabasePassword, questions,
                               count, messages);
    EXPECT_FALSE(boxShown);
    EXPECT_TRUE(fallbacks.empty()) << fallbacks.size() << " rows took their position as ID";

    std::vector<Question> loaded;
    for (const TQuestionRecord& record : questions) {
        loaded.push_back({record.ID, std::string(record.Question), std::string(record.Answer)});
    }
    // The loader sorts by ID, so equal lists also mean the source's IDs increase.
    EXPECT_EQ(loaded, rows);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        ASSERT_LT(rows[i - 1].id, rows[i].id) << "line " << i + 2 << " of " << source();
    }
    for (const Question& q : rows) {
        EXPECT_FALSE(q.question.empty()) << "ID " << q.id;
        EXPECT_FALSE(q.answer.empty()) << "ID " << q.id;
    }
}

TEST_P(AnthologyBank, ContentsGiveEveryPoemsFirstId) {
    const std::vector<ContentsLine> poems = readContents(contents());
    ASSERT_FALSE(poems.empty()) << contents() << " lists no poem";
    std::map<std::int32_t, std::vector<std::int32_t>> idsOfPoem;
    for (const Question& q : readSource(source())) idsOfPoem[q.id / kIdsPerPoem].push_back(q.id);

    for (std::size_t i = 0; i < poems.size(); ++i) {
        const std::int32_t n = poems[i].poem;
        ASSERT_EQ(n, static_cast<std::int32_t>(i + 1)) << "poems out of order in " << contents();
        const std::vector<std::int32_t>& ids = idsOfPoem[n];
        if (!poems[i].firstId) {
            EXPECT_TRUE(ids.empty()) << "poem " << n << " is listed without questions";
            continue;
        }
        EXPECT_EQ(*poems[i].firstId, n * kIdsPerPoem + 1) << "poem " << n;
        for (std::size_t k = 0; k < ids.size(); ++k) {
            EXPECT_EQ(ids[k], n * kIdsPerPoem + static_cast<std::int32_t>(k) + 1)
                << "question " << k + 1 << " of poem " << n;
        }
    }
    // No question belongs to a poem the contents file does not list.
    for (const auto& [n, ids] : idsOfPoem) {
        if (ids.empty()) continue;
        EXPECT_TRUE(n >= 1 && n <= static_cast<std::int32_t>(poems.size()))
            << "ID " << ids.front() << " belongs to no listed poem";
    }
}

INSTANTIATE_TEST_SUITE_P(Banks, AnthologyBank,
                         testing::Values("tang300", "songci300", "qianjiashi"));

}  // namespace
