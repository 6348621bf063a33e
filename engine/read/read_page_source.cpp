#include "engine/read/read_page_source.h"

#include <array>
#include <string>
#include <system_error>

#include "engine/jet_error.h"
#include "engine/read/read_errors.h"
#include "engine/text/utf8_text.h"

namespace jet::read {

namespace {

// Pages are read sixteen at a time (64 KB: few system calls, and a table's pages mostly lie
// together), and eight such blocks are cached: a scan needs at most a data page, the page its
// overflow rows move to and a long-value page at once, and a page in use stays alive anyway.
constexpr std::uint32_t kBlockPages = 16;
constexpr std::size_t kBlockBytes = std::size_t{kBlockPages} * kJet4.pageSize;  // the larger
constexpr std::size_t kCachedBlocks = 8;
constexpr std::uint32_t kNoBlock = UINT32_MAX;

[[noreturn]] void throwTooLarge(std::uint64_t size) {
    throw Error("数据库文件太大（" + std::to_string(size) + " 字节），超过 Access 数据库的 " +
                std::to_string(kMaxFileSize >> 30) + " GB 上限");
}

}  // namespace

PageRef::PageRef(std::shared_ptr<const std::uint8_t[]> keep, const std::uint8_t* bytes,
                 std::size_t size)
    : keep_(std::move(keep)), bytes_(bytes), size_(size) {}

std::span<const std::uint8_t> PageRef::bytes() const {
    return bytes_ ? std::span<const std::uint8_t>(bytes_, size_) : std::span<const std::uint8_t>();
}

struct PageSource::Disk {
    struct Slot {
        std::uint32_t block = kNoBlock;
        std::uint64_t lastUse = 0;
        std::shared_ptr<std::uint8_t[]> bytes;
    };

    std::filesystem::path path;
    std::ifstream file;
    std::array<Slot, kCachedBlocks> slots;
    std::uint64_t clock = 0;
    // Where the stream stands: a scan reads block after block, and needs no seek for them.
    std::uint64_t position = UINT64_MAX;

    void forget() {
        for (Slot& slot : slots) slot.block = kNoBlock;
    }
};

PageSource::PageSource(std::vector<std::uint8_t> bytes)
    : bytes_(std::move(bytes)),
      size_(bytes_.size()),
      pageCount_(static_cast<std::uint32_t>(size_ / pageSize())) {
    if (size_ > kMaxFileSize) throwTooLarge(size_);
}

PageSource::PageSource(std::unique_ptr<Disk> disk, std::size_t size)
    : disk_(std::move(disk)),
      size_(size),
      pageCount_(static_cast<std::uint32_t>(size_ / pageSize())) {}

PageSource::PageSource(PageSource&&) noexcept = default;
PageSource& PageSource::operator=(PageSource&&) noexcept = default;
PageSource::~PageSource() = default;

PageSource PageSource::open(const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        throw Error("找不到数据库文件：" + pathForMessage(path), Error::Kind::FileNotFound);
    }
    if (!std::filesystem::is_regular_file(status)) {
        throw Error("数据库路径不是普通文件：" + pathForMessage(path), Error::Kind::NotAFile);
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) throw Error("无法读取数据库文件：" + pathForMessage(path), Error::Kind::FileUnreadable);
    if (size > kMaxFileSize) throwTooLarge(size);

    auto disk = std::make_unique<Disk>();
    disk->path = path;
    // Unbuffered, so that a block goes straight from the file into the cache; a plain
    // read-only stream takes no write access and no share lock.
    disk->file.rdbuf()->pubsetbuf(nullptr, 0);
    disk->file.open(path, std::ios::in | std::ios::binary);
    if (!disk->file) {
        throw Error("无法打开数据库文件：" + pathForMessage(path), Error::Kind::FileUnreadable);
    }
    return PageSource(std::move(disk), static_cast<std::size_t>(size));
}

PageRef PageSource::headerPage() const { return load(0); }

void PageSource::checkExists(std::uint32_t page, const char* role) const {
    if (page == 0) throwDamaged(std::string("指向") + role + "的指针指向了第 0 页（文件头）");
    if (page >= pageCount_) {
        throwDamagedPage(page, std::string("不存在（应为") + role + "；文件只有 " +
                                   std::to_string(pageCount_) + " 页，可能被截断）");
    }
}

PageRef PageSource::page(std::uint32_t page, std::uint8_t type, const char* role) const {
    checkExists(page, role);
    PageRef ref = load(page);
    if (ref.bytes()[0] != type) {
        throwDamagedPage(page, std::string("不是") + role + "（页类型为 " +
                                   std::to_string(ref.bytes()[0]) + "）");
    }
    return ref;
}

PageRef PageSource::pageIfType(std::uint32_t page, std::uint8_t type, const char* role) const {
    checkExists(page, role);
    PageRef ref = load(page);
    if (ref.bytes()[0] != type) return {};
    return ref;
}

void PageSource::setFormat(const Format& format, unsigned codePage) {
    format_ = &format;
    codePage_ = codePage;
    pageCount_ = static_cast<std::uint32_t>(size_ / pageSize());
    if (disk_) disk_->forget();  // blocks read so far were cut into pages of another size
}

void PageSource::setCipher(std::unique_ptr<const crypt::PageCipher> cipher) {
    cipher_ = std::move(cipher);
    if (disk_) {
        disk_->forget();  // blocks read so far hold pages still encrypted
        return;
    }
    for (std::uint32_t page = 1; page < pageCount_; ++page) {
        decrypt(page, bytes_.data() + std::size_t{page} * pageSize());
    }
}

void PageSource::decrypt(std::uint32_t page, std::uint8_t* bytes) const {
    if (cipher_ && page != 0) cipher_->decryptPage(page, std::span(bytes, pageSize()));
}

PageRef PageSource::load(std::uint32_t page) const {
    if (!disk_) return PageRef(nullptr, bytes_.data() + std::size_t{page} * pageSize(), pageSize());

    Disk& disk = *disk_;
    const std::uint32_t block = page / kBlockPages;
    const std::size_t offset = std::size_t{page % kBlockPages} * pageSize();
    Disk::Slot* slot = &disk.slots[0];
    for (Disk::Slot& candidate : disk.slots) {
        if (candidate.block == block) {
            candidate.lastUse = ++disk.clock;
            return PageRef(candidate.bytes, candidate.bytes.get() + offset, pageSize());
        }
        if (candidate.lastUse < slot->lastUse) slot = &candidate;
    }

    // Reuse the least recently used block's memory unless a page of it is still in use.
    slot->block = kNoBlock;
    if (!slot->bytes || slot->bytes.use_count() > 1) {
        slot->bytes = std::shared_ptr<std::uint8_t[]>(new std::uint8_t[kBlockBytes]);
    }
    const std::uint32_t first = block * kBlockPages;
    const std::uint32_t pages = std::min(kBlockPages, pageCount_ - first);
    const std::size_t want = std::size_t{pages} * pageSize();
    const std::uint64_t at = std::uint64_t{first} * pageSize();
    if (disk.position != at) {
        disk.file.clear();
        disk.file.seekg(static_cast<std::streamoff>(at));
    }
    disk.file.read(reinterpret_cast<char*>(slot->bytes.get()), static_cast<std::streamsize>(want));
    const bool complete = static_cast<std::size_t>(disk.file.gcount()) == want;
    disk.position = complete ? at + want : UINT64_MAX;
    if (!complete) {
        throw Error("无法读取数据库文件：" + pathForMessage(disk.path) + "（第 " +
                    std::to_string(page) + " 页读不出来，文件可能在打开后被截断）");
    }
    for (std::uint32_t k = 0; k < pages; ++k) {
        decrypt(first + k, slot->bytes.get() + std::size_t{k} * pageSize());
    }
    slot->block = block;
    slot->lastUse = ++disk.clock;
    return PageRef(slot->bytes, slot->bytes.get() + offset, pageSize());
}

}  // namespace jet::read
