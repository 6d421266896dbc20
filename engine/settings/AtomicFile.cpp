/*
 * Writes files by replacing them whole, and renames unreadable ones out of the way. Write goes
 * through a fixed order: temporary file, all bytes, flush, close, rename, then a flush of the
 * folder. A failure before or at the rename removes the temporary file and leaves the real one
 * alone. MoveAside looks for an unused name before it renames.
 */
#include "engine/settings/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace {
// Call it right after the failed system call, before another one changes errno.
std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// write may take fewer bytes than asked, so this loops over the rest; a call interrupted by a
// signal is simply repeated.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Makes the rename itself durable; a failure here loses nothing that is already written.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

bool AtomicFile::Write(const std::filesystem::path& file, std::string_view bytes, std::string& error) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot create the folder " + folder.string() + ": " + ec.message();
        return false;
    }

    // mkstemp gives a name no other writer uses, and the file is readable by its owner only.
    std::string temporary = (folder / (file.filename().string() + ".tmp-XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = SystemError("cannot create a temporary file in " + folder.string());
        return false;
    }
    bool ok = WriteAll(fd, bytes);
    if (!ok) error = SystemError("cannot write " + temporary);
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = SystemError("cannot flush " + temporary);
    }
    // Runs after a failure too, so the descriptor is not leaked; `ok` keeps the first error
    // message from being replaced.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = SystemError("cannot close " + temporary);
    }
    if (ok && std::rename(temporary.c_str(), file.c_str()) != 0) {
        ok = false;
        error = SystemError("cannot rename " + temporary + " to " + file.string());
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

bool AtomicFile::MoveAside(const std::filesystem::path& file, std::filesystem::path& aside, std::string& error) {
    namespace fs = std::filesystem;
    aside.clear();
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling link still counts as present.
    if (!fs::exists(fs::symlink_status(file, ec))) return true; // gone meanwhile: nothing to keep
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = file.string() + ".corrupt-" + stamp;
    fs::path candidate = base;
    // rename would replace an existing file, so taken names are passed over: the plain stamp
    // first, then "-2", "-3" and so on.
    for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)); ++n) candidate = base + "-" + std::to_string(n);
    fs::rename(file, candidate, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    aside = candidate;
    return true;
}

} // namespace engine
