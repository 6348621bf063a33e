// The anthology banks the build places in banks/, and the texts of all banks. Each bank reads
// through the program's own loader as exactly the rows of its source, in strictly increasing ID order, with no ID taken from a row's
// position and no empty text; its contents file gives every poem's first ID, and poem n's
// questions are numbered n × 1000 + 1, n × 1000 + 2, ... without a gap. (The bank tool's check
// on each bank is a test of its own, run on the tool as installed.)

#include <gtest/gtest.h>

#include <algorithm>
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
    bool notInCorpus = false;
};

std::vector<ContentsLine> readContents(const fs::path& txt) {
    std::ifstream in(txt, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << txt;
    // A poem the corpus lacks is marked so after its title.
    static const std::regex poemLine(R"(^ *(\d+) +(\d+|—) +\S.*《.*》(（语料中没有）)?$)");
    std::vector<ContentsLine> lines;
    std::string line;
    while (std::getline(in, line)) {
        std::smatch match;
        if (!std::regex_match(line, match, poemLine)) continue;
        ContentsLine entry;
        entry.poem = std::stoi(match[1]);
        if (match[2] != "—") entry.firstId = std::stoi(match[2]);
        entry.notInCorpus = match[3].matched;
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
                         testing::Values("tang300", "songci300", "qianjiashi",
                                         "xiaoxue-chuzhong"));

// ---------------------------------------------------------------------------------------------
// The banks' texts: the reviewed errata table holds in every bank, the lines learners are taught
// are asked as the textbooks print them, and no prompt has two answers.

const char* const kSources[] = {"questions", "tang300", "songci300", "qianjiashi",
                                 "xiaoxue-chuzhong"};

std::vector<Question> source(const std::string& name) {
    return readSource(fs::path(VARNELO_DATA_DIR) / (name + ".csv"));
}

// The tab-separated rows of a table in data/, without its comment lines.
std::vector<std::vector<std::string>> readTable(const std::string& file, std::size_t columns) {
    std::ifstream in(fs::path(VARNELO_DATA_DIR) / file, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << file;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
            fields.push_back(line.substr(start, tab - start));
        }
        fields.push_back(line.substr(start));
        EXPECT_EQ(fields.size(), columns) << file << ": " << line;
        if (fields.size() == columns) rows.push_back(fields);
    }
    return rows;
}

// The lines of a text: the stretches between the marks that end a line, without quotation
// marks. A pause mark (、) stays inside its line.
std::vector<std::string> linesOf(std::string text) {
    for (const char* quote : {"「", "」"}) {
        for (std::size_t at; (at = text.find(quote)) != std::string::npos;) text.erase(at, 3);
    }
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size();) {
        bool mark = false;
        for (const char* end : {"，", "。", "？", "！", "；", "："}) {
            if (text.compare(i, 3, end) == 0) mark = true;
        }
        if (mark) {
            if (!current.empty()) lines.push_back(current);
            current.clear();
            i += 3;
        } else {
            current += text[i++];
        }
    }
    if (!current.empty()) lines.push_back(current);
    return lines;
}

// The quoted part of a question ("「床前明月光」的下一句是？" quotes 床前明月光).
std::string quoted(const std::string& question) {
    const std::size_t open = question.find("「");
    const std::size_t close = question.find("」");
    if (open == std::string::npos || close == std::string::npos) return {};
    return question.substr(open + 3, close - open - 3);
}

TEST(BankTexts, EveryErrataRowHoldsInItsBank) {
    const auto rows = readTable("errata.tsv", 8);
    ASSERT_GT(rows.size(), 100u);
    std::map<std::string, std::vector<Question>> banks;
    for (const auto& row : rows) {
        const std::string& bank = row[0];
        const std::string& kind = row[4];
        const std::string& corpus = row[5];
        const std::string& received = row[6];
        if (!banks.count(bank)) banks[bank] = source(bank);
        const std::int32_t poem = std::stoi(row[1]);
        std::vector<const Question*> asked;
        for (const Question& q : banks[bank]) {
            if (q.id / kIdsPerPoem == poem) asked.push_back(&q);
        }
        const std::string where = bank + " poem " + row[1] + " " + kind + " " + corpus;
        if (kind == "重出" || kind == "异本") {
            EXPECT_TRUE(asked.empty()) << where << ": a poem left out is asked";
        } else if (kind == "作者") {
            for (const Question* q : asked) {
                EXPECT_NE(q->answer, corpus) << where << ": ID " << q->id;
                EXPECT_NE(q->answer.rfind(corpus + "《", 0), 0u) << where << ": ID " << q->id;
            }
        } else if (kind == "题目" || kind == "序号") {
            for (const Question* q : asked) {
                EXPECT_EQ((q->question + q->answer).find("《" + corpus + "》"), std::string::npos)
                    << where << ": ID " << q->id;
            }
        } else {
            // A misread line never comes back, neither asked nor given as an answer.
            const auto kept = linesOf(received);
            for (const std::string& line : linesOf(corpus)) {
                if (std::find(kept.begin(), kept.end(), line) != kept.end()) continue;
                for (const Question* q : asked) {
                    const auto shown = linesOf(quoted(q->question) + "，" + q->answer);
                    EXPECT_EQ(std::find(shown.begin(), shown.end(), line), shown.end())
                        << where << ": ID " << q->id << " shows " << line;
                }
            }
        }
    }
}

TEST(BankTexts, TaughtLinesAreAskedAsPrinted) {
    const auto rows = readTable("taught_lines.tsv", 5);
    ASSERT_GE(rows.size(), 60u);
    std::map<std::string, std::vector<Question>> banks;
    for (const auto& row : rows) {
        const std::string &bank = row[0], &first = row[3], &second = row[4];
        if (!banks.count(bank)) banks[bank] = source(bank);
        bool asked = false;
        for (const Question& q : banks[bank]) {
            const auto prompt = linesOf(quoted(q.question));
            if (prompt.empty()) continue;
            // A short line is quoted with its neighbour: the next line follows the prompt's last
            // line, the line before comes before the prompt's first.
            const bool next = q.question.ends_with("的下一句是？") && prompt.back() == first &&
                              q.answer == second;
            const bool previous = q.question.ends_with("的上一句是？") &&
                                  prompt.front() == second && q.answer == first;
            asked = asked || next || previous;
        }
        EXPECT_TRUE(asked) << bank << " never asks " << row[1] << "《" << row[2] << "》 "
                           << first << "，" << second;
    }
}

// A prompt has one answer in a bank, and the same in every other bank; only a 出自哪首 answer's
// title may differ between banks, as each anthology prints it (《渭城曲》, 《送元二使安西》).
TEST(BankTexts, NoPromptHasTwoAnswers) {
    struct Seen {
        std::string answer, bank;
    };
    std::map<std::string, Seen> answerOf;
    for (const char* name : kSources) {
        for (const Question& q : source(name)) {
            const auto [it, fresh] = answerOf.try_emplace(q.question, Seen{q.answer, name});
            if (fresh) continue;
            const Seen& seen = it->second;
            const bool titleMayDiffer = seen.bank != name &&
                                        q.question.find("出自哪首") != std::string::npos;
            const auto poet = [](const std::string& answer) {
                return answer.substr(0, answer.find("《"));
            };
            EXPECT_TRUE(titleMayDiffer ? poet(seen.answer) == poet(q.answer)
                                       : seen.answer == q.answer)
                << q.question << " is answered " << seen.answer << " in " << seen.bank << " and "
                << q.answer << " in " << name << " (ID " << q.id << ")";
        }
    }
}

// Every poem of the school list is asked, or its contents line says the corpus lacks it.
TEST(BankTexts, EverySchoolListPoemIsAskedOrMarkedMissing) {
    const auto listed = readTable("school_list.tsv", 9);
    const auto contents = readContents(fs::path(VARNELO_DATA_DIR) / "xiaoxue-chuzhong.txt");
    ASSERT_EQ(contents.size(), listed.size());
    std::map<std::int32_t, int> asked;
    for (const Question& q : source("xiaoxue-chuzhong")) ++asked[q.id / kIdsPerPoem];
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const bool missing = listed[i][6] == "无";
        const std::int32_t n = contents[i].poem;
        EXPECT_EQ(contents[i].notInCorpus, missing) << "poem " << n << " " << listed[i][3];
        EXPECT_EQ(asked[n] > 0, !missing) << "poem " << n << " " << listed[i][3] << ": "
                                          << asked[n] << " questions";
    }
}

TEST(BankTexts, NoAuthorIsOneCharacter) {
    for (const char* name : kSources) {
        for (const Question& q : source(name)) {
            std::string author;
            if (q.question.ends_with("的作者是谁？")) author = q.answer;
            const std::size_t title = q.answer.find("《");
            if (q.question.find("出自哪首") != std::string::npos && title != std::string::npos) {
                author = q.answer.substr(0, title);
            }
            if (author.empty()) continue;
            EXPECT_GT(jet::utf16FromUtf8(author).size(), 1u) << name << " ID " << q.id << ": "
                                                             << q.answer;
        }
    }
}

}  // namespace
