#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

namespace varnelo::bank_tool {

// Puts a finished bank in place: written to a temporary file beside the target, flushed to the
// disk, then renamed over it, so that the target is either untouched or complete and no
// temporary file is left behind, also when the user interrupts (SIGINT, SIGTERM, SIGHUP wait
// until the file is in place or removed) or the file-size limit is reached (a failed write, not
// SIGXFSZ). Without `overwrite` an existing target is left alone. With it, the replaced file's
// permission bits are kept, and a symbolic link has the file it points to replaced. Throws
// jet::Error with a message for the user.
// `produce` hands the file's bytes, in order, to the function it is given.
using ByteSink = std::function<void(std::span<const std::uint8_t>)>;
void writeFileAtomically(const std::filesystem::path& target,
                         const std::function<void(const ByteSink&)>& produce, bool overwrite);

}  // namespace varnelo::bank_tool
