#include "tools/varnelo-bank/atomic_file_writer.h"

#include <algorithm>
#include <random>
#include <string>
#include <system_error>

#include "engine/jet_error.h"
#include "engine/text/utf8_text.h"
#include "tools/varnelo-bank/message_text.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace varnelo::bank_tool {

namespace fs = std::filesystem;

namespace {

std::string shown(const fs::path& path) { return escapeUntrusted(jet::pathForMessage(path)); }

[[noreturn]] void failExisting(const fs::path& target) {
    throw jet::Error("文件已存在：" + shown(target) + "（要覆盖请加 --force）。");
}

fs::path temporaryBeside(const fs::path& target) {
    std::random_device random;
    fs::path name = target.filename();
    name += ".tmp-" + std::to_string(random()) + std::to_string(random());
    return target.parent_path() / name;
}

// The file the bank goes to: over a symbolic link, the file the link leads to.
fs::path placeOf(const fs::path& target, bool overwrite) {
    std::error_code ec;
    if (overwrite && fs::is_symlink(target, ec)) {
        const fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec) return resolved;
    }
    return target;
}

#ifdef _WIN32

// Ctrl+C waits while the temporary file exists.
class DeferredInterrupts {
  public:
    DeferredInterrupts() { SetConsoleCtrlHandler(nullptr, TRUE); }
    ~DeferredInterrupts() { SetConsoleCtrlHandler(nullptr, FALSE); }
};

int openNew(const fs::path& path, const fs::path&) {
    return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const unsigned chunk =
            static_cast<unsigned>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        const int n = _write(fd, bytes.data() + done, chunk);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}
bool syncAndClose(int fd) {
    const bool synced = _commit(fd) == 0;
    return (_close(fd) == 0) && synced;
}
bool moveInto(const fs::path& from, const fs::path& to, bool overwrite, bool& existed) {
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (overwrite ? MOVEFILE_REPLACE_EXISTING : 0);
    if (MoveFileExW(from.c_str(), to.c_str(), flags)) return true;
    existed = GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_FILE_EXISTS;
    return false;
}
void syncFolder(const fs::path&) {}

#else

// SIGINT, SIGTERM and SIGHUP wait while the temporary file exists, and arrive (with their usual
// effect) once it is in place or removed. SIGXFSZ is ignored meanwhile, so that reaching the
// file-size limit is a failed write.
class DeferredInterrupts {
  public:
    DeferredInterrupts() {
        sigset_t blocked;
        sigemptyset(&blocked);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&blocked, signal);
        sigprocmask(SIG_BLOCK, &blocked, &previousMask_);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &previousFileSize_);
    }
    ~DeferredInterrupts() {
        sigaction(SIGXFSZ, &previousFileSize_, nullptr);
        sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
    }
    DeferredInterrupts(const DeferredInterrupts&) = delete;
    DeferredInterrupts& operator=(const DeferredInterrupts&) = delete;

  private:
    sigset_t previousMask_{};
    struct sigaction previousFileSize_ {};
};

// Created afresh; a replaced file's permission bits carry over, a new file gets the usual
// 0666 less the umask.
int openNew(const fs::path& path, const fs::path& replaced) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    struct stat old {};
    if (fd >= 0 && ::stat(replaced.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(fd, old.st_mode & 07777);
    }
    return fd;
}
bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}
bool syncAndClose(int fd) {
    const bool synced = ::fsync(fd) == 0;
    return (::close(fd) == 0) && synced;
}
// A hard link never replaces an existing file, so a file that appeared meanwhile survives;
// file systems without links fall back to a plain rename.
bool moveInto(const fs::path& from, const fs::path& to, bool overwrite, bool& existed) {
    if (overwrite) return ::rename(from.c_str(), to.c_str()) == 0;
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) {
        existed = true;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}
// The rename itself reaches the disk with the folder.
void syncFolder(const fs::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

#endif

}  // namespace

void writeFileAtomically(const fs::path& target,
                         const std::function<void(const ByteSink&)>& produce, bool overwrite) {
    std::error_code ec;
    if (!overwrite && fs::exists(target, ec)) failExisting(target);
    const fs::path place = placeOf(target, overwrite);
    const DeferredInterrupts deferred;
    const fs::path temporary = temporaryBeside(place);
    const int fd = openNew(temporary, place);
    if (fd < 0) throw jet::Error("无法创建文件：" + shown(temporary));
    bool written = true;
    try {
        produce(
            [&](std::span<const std::uint8_t> bytes) { written = written && writeAll(fd, bytes); });
    } catch (...) {
        syncAndClose(fd);
        fs::remove(temporary, ec);
        throw;
    }
    if (!syncAndClose(fd) || !written) {
        fs::remove(temporary, ec);
        throw jet::Error("写入文件失败（磁盘已满，或超过了文件大小的限制）：" + shown(place));
    }
    bool existed = false;
    if (!moveInto(temporary, place, overwrite, existed)) {
        fs::remove(temporary, ec);
        if (existed) failExisting(target);
        throw jet::Error("无法把文件放到目标位置：" + shown(place));
    }
    syncFolder(place.parent_path());
}

}  // namespace varnelo::bank_tool
