// Writes the fuzzer's seed corpus: small files from the writer (plain, encoded, with a
// password, with chained memos, an .accdb with the column types only ACE has and calculated
// columns, and ACE files encrypted in each scheme with the empty password the fuzzer opens them
// with) and two assembled by hand that hold what the writer never produces: the reader tests'
// file of every column type and row shape (all_types_file.h) and a Jet 3 bank. Run once and
// commit the output:  make_fuzz_seeds fuzz/corpus
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "all_types_file.h"
#include "encrypting_sink.h"
#include "engine/jet_writer.h"
#include "hand_built_file.h"
#include "writer_samples.h"

namespace {

using jet::ColumnType;
using jettest::Bytes;
using jettest::concat;
using jettest::le32;
using jettest::pointer;

void save(const std::filesystem::path& dir, const std::string& name, const Bytes& bytes) {
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    std::printf("%s: %zu bytes\n", name.c_str(), bytes.size());
}

jet::NewTable questions(int rows, std::size_t memoLength) {
    jet::NewTable table{u"questions",
                        {{u"ID", ColumnType::Long},
                         {u"QUESTION", ColumnType::Memo},
                         {u"ANSWER", ColumnType::Memo},
                         {u"TITLE", ColumnType::Text, 20}},
                        {}};
    const std::u16string texts[] = {u"床前明月光",   u"",           u"一去二三里", u"\uFEFFabc",
                                    u"\U00020000诗", u"plain ascii"};
    for (int r = 0; r < rows; ++r) {
        std::vector<jet::Value> row;
        row.push_back(r == 2 ? jet::Value{} : jet::Value{std::int64_t{r + 1}});
        row.push_back(texts[r % 6]);
        row.push_back(r == 0 ? std::u16string(memoLength, u'静') : texts[(r + 1) % 6]);
        row.push_back(r == 3 ? jet::Value{} : jet::Value{texts[(r + 2) % 6]});
        table.rows.push_back(std::move(row));
    }
    return table;
}

jet::WriteOptions options(std::u16string password = u"", bool encode = false) {
    jet::WriteOptions o;
    o.password = std::move(password);
    o.encodePages = encode;
    o.databaseKey = encode ? 0x1234ABCD : 0;
    o.creationDate = 45000.5;
    return o;
}

// Jet 3: Chinese texts in code page 936, a row long enough for the jump table, a chained memo
// over 2 KiB pages.
Bytes handBuiltJet3() {
    const std::vector<jettest::Column> columns = {
        {u"ID", ColumnType::Long, 0, true, 0, 0, 4},
        {u"QUESTION", ColumnType::Text, 1, false, 0, 0, 255},
        {u"ANSWER", ColumnType::Memo, 2, false, 1, 0, 0},
    };
    jettest::HandBuiltFile file(jet::kJet3);
    const std::uint32_t tdef = file.newPage();
    const std::uint32_t data = file.newPage();
    const std::uint32_t lval = file.newPage();
    const Bytes poem = {0xB4, 0xB2, 0xC7, 0xB0, 0xC3, 0xF7, 0xD4, 0xC2, 0xB9, 0xE2};
    file.setDataPage(
        lval, jettest::kLongValueOwner,
        {{concat({le32(pointer(lval, 1)), Bytes(900, 'a')})}, {concat({le32(0), poem})}});
    const Bytes chained = concat({le32(910), le32(pointer(lval, 0)), le32(0)});
    const Bytes inlineMemo = concat({le32(2 | 0x80000000u), le32(0), le32(0), {0xD2, 0xBB}});
    file.setDataPage(data, tdef,
                     {{jettest::makeJet3Row(3, le32(1), {poem, inlineMemo}, {0, 1, 2})},
                      {jettest::makeJet3Row(3, le32(2), {Bytes(250, 'q'), chained}, {0, 1, 2})}});
    file.setTableDef(tdef, columns, 2, file.addInlineMap({data}), 2);
    file.addCatalogRow(tdef, u"questions", 1, 0);
    jettest::HandBuiltFile::Options options;
    options.codePage = 936;
    return file.bytes(options);
}

// The small bank as an ACE file encrypted in `scheme`, with the empty password. Agile hashes
// the password ten times rather than 100 000, so that the fuzzer runs many inputs a second.
Bytes encrypted(jettest::Scheme scheme, unsigned keyBits) {
    jet::WriteOptions ace = options();
    ace.version = 3;
    const Bytes image = jet::buildDatabase(questions(6, 10), ace);
    jettest::Encryption encryption;
    encryption.scheme = scheme;
    encryption.keyBits = keyBits;
    encryption.password = u"";
    encryption.spinCount = 10;
    return jettest::encryptImage(image, encryption);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    save(dir, "writer_small.mdb", jet::buildDatabase(questions(6, 10), options()));
    save(dir, "writer_encoded.mdb", jet::buildDatabase(questions(6, 10), options(u"", true)));
    save(dir, "writer_password.mdb", jet::buildDatabase(questions(2, 10), options(u"pw")));
    save(dir, "writer_chained_memo.mdb", jet::buildDatabase(questions(3, 5000), options()));
    save(dir, "writer_one_row_memo.mdb", jet::buildDatabase(questions(2, 1500), options()));
    save(dir, "hand_all_types.mdb", jettest::allTypesFile());
    save(dir, "hand_jet3.mdb", handBuiltJet3());
    save(dir, "writer_ace_column_types.accdb",
         jet::buildDatabase(writer_samples::aceColumnTypes(), writer_samples::aceOptions(6)));
    save(dir, "writer_ace_rc4_cryptoapi.accdb", encrypted(jettest::Scheme::Rc4CryptoApi, 40));
    save(dir, "writer_ace_standard_aes.accdb", encrypted(jettest::Scheme::StandardAes, 128));
    save(dir, "writer_ace_nonstandard_aes.accdb", encrypted(jettest::Scheme::NonStandardAes, 256));
    save(dir, "writer_ace_agile.accdb", encrypted(jettest::Scheme::Agile, 256));
    return 0;
}
