#include "bank/bank_prefetch.h"

#include <future>
#include <utility>

namespace bank {

namespace {

struct Prefetch {
    std::string folder;
    std::string password;
    // A future from std::async waits for its thread when it goes, so a reading nobody took
    // still ends before the program does.
    std::future<BankReading> reading;
};

Prefetch& pending() {
    static Prefetch prefetch;
    return prefetch;
}

}  // namespace

void startPrefetch(std::string folder, std::string password) {
    Prefetch& prefetch = pending();
    if (prefetch.reading.valid()) return;
    try {
        prefetch.reading = std::async(std::launch::async, readQuestionBank, folder, password);
    } catch (const std::system_error&) {
        return;  // no thread to be had: the window reads the bank itself
    }
    prefetch.folder = std::move(folder);
    prefetch.password = std::move(password);
}

std::optional<BankReading> takePrefetch(const std::string& folder, const std::string& password) {
    Prefetch& prefetch = pending();
    if (!prefetch.reading.valid() || prefetch.folder != folder || prefetch.password != password) {
        return std::nullopt;
    }
    BankReading reading = prefetch.reading.get();
    prefetch.folder.clear();
    prefetch.password.clear();
    return reading;
}

}  // namespace bank
