/*
 * Reads, replaces and deletes files, and checks names from outside before they become paths. Both
 * read methods share one chunked reader, and both write methods share one routine that fills a
 * temporary file, syncs it and renames it over the target. Confine only computes a path and
 * touches no file content, so a caller handling an outside name must call it first and use the
 * path it returns. Expected failures come back as a FileResult or an empty optional with a reason.
 */
#include "engine/platform/Files.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Reads errno, so it must run straight after the failed call. Cleanup such as close or unlink can
// overwrite the value, which is why the callers build the text first.
std::string ErrnoText(const char* what, const fs::path& path) {
    return std::string(what) + " '" + path.string() + "': " + std::strerror(errno);
}

// True when `inner` is `outer` or lies below it (both already normalised).
bool IsWithin(const fs::path& outer, const fs::path& inner) {
    // Compares whole path components rather than characters, so "/data/velk2" is not taken to lie
    // within "/data/velk".
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        // A path such as "/data/velk/" iterates as "/", "data", "velk" and an empty last part.
        // That empty part has no counterpart in the inner path and must not count as a mismatch.
        if (o->empty() && std::next(o) == outer.end()) {
            return true; // a trailing separator
        }
        if (i == inner.end() || *o != *i) {
            return false;
        }
    }
    return true;
}

bool FsyncPath(const fs::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

FileResult WriteAtomically(const fs::path& path, const void* data, std::size_t size) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        return FileResult::Failure("cannot write '" + path.string() + "': folder does not exist");
    }
    if (fs::is_directory(path, ec)) {
        return FileResult::Failure("cannot write '" + path.string() + "': a folder is in the way");
    }
    static std::atomic<unsigned> counter{0};
    // The temporary file sits beside the target because rename is atomic only within one file
    // system. Process id and counter keep concurrent writers apart: "save.json" in process 4321
    // with counter 7 gives ".save.json.tmp4321_7".
    const fs::path temp = folder / ("." + path.filename().string() + ".tmp" + std::to_string(::getpid()) + "_" +
                                    std::to_string(counter.fetch_add(1)));
    // O_EXCL makes the call fail if the name already exists, so a leftover file or link is not
    // written through.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return FileResult::Failure(ErrnoText("cannot create", temp));
    }
    const auto* bytes = static_cast<const char*>(data);
    std::size_t written = 0;
    while (written < size) {
        // write may accept fewer bytes than asked. If it takes 4 of 10, the next round offers the
        // remaining 6 from offset 4. With size 0 the loop is skipped and the result is an empty
        // file.
        const ssize_t n = ::write(fd, bytes + written, size - written);
        if (n < 0) {
            // A signal arrived before anything was written, so the same range is tried again.
            if (errno == EINTR) {
                continue;
            }
            const std::string error = ErrnoText("cannot write", temp);
            ::close(fd);
            ::unlink(temp.c_str());
            return FileResult::Failure(error);
        }
        written += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the target
    // name pointing at incomplete content.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const std::string error = ErrnoText("cannot complete", temp);
        ::unlink(temp.c_str());
        return FileResult::Failure(error);
    }
    // Readers see either the old file or the new one. If the target is a symbolic link, the link
    // itself is replaced, not the file it points to.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string error = ErrnoText("cannot replace", path);
        ::unlink(temp.c_str());
        return FileResult::Failure(error);
    }
    FsyncPath(folder, O_RDONLY | O_DIRECTORY); // makes the rename itself durable
    return FileResult::Success();
}

template <typename Buffer>
std::optional<Buffer> ReadWhole(const fs::path& path, std::string* error) {
    std::error_code ec;
    // Rules out folders and special files as well as missing ones; opening a pipe, for instance,
    // could block.
    if (!fs::is_regular_file(path, ec)) {
        if (error) {
            *error = "no file '" + path.string() + "'";
        }
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) {
            *error = ErrnoText("cannot open", path);
        }
        return std::nullopt;
    }
    Buffer buffer;
    // The size only serves to reserve memory. The loop reads to the actual end, so a file that
    // changes size meanwhile is still read correctly.
    const auto size = fs::file_size(path, ec);
    if (!ec) {
        buffer.reserve(static_cast<std::size_t>(size));
    }
    char chunk[16384];
    // The last, short read sets the fail state but still delivers bytes, hence the gcount test. A
    // file of 20000 bytes arrives as 16384 and then 3616.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        buffer.insert(buffer.end(), chunk, chunk + in.gcount());
    }
    // Tests bad rather than fail, because reaching the end of the file normally sets the fail
    // state too.
    if (in.bad()) {
        if (error) {
            *error = ErrnoText("cannot read", path);
        }
        return std::nullopt;
    }
    return buffer;
}

} // namespace

fs::path PlatformFiles::PersistentDataPath() {
    return Application::DataFolder();
}

void PlatformFiles::SetPersistentDataPath(const fs::path& folder) {
    // The empty path is passed on unchanged, as it stands for the default folder. Anything else is
    // made absolute, so a later change of the working directory does not move the data folder.
    Application::SetDataFolder(folder.empty() ? fs::path() : fs::absolute(folder).lexically_normal());
}

std::optional<fs::path> PlatformFiles::Confine(const fs::path& folder, std::string_view name, std::string* error) {
    // Each refusal goes through here, so the log and the caller get the same message.
    auto refuse = [&](const std::string& why) -> std::optional<fs::path> {
        const std::string message = "Refused path '" + std::string(name) + "' under '" + folder.string() + "': " + why;
        Log::Error(message);
        if (error) {
            *error = message;
        }
        return std::nullopt;
    };
    if (name.empty()) {
        return refuse("empty name");
    }
    // System calls stop at the first NUL, so the file opened would have a shorter name than the
    // one checked.
    if (name.find('\0') != std::string_view::npos) {
        return refuse("contains a NUL character");
    }
    if (name.find('\\') != std::string_view::npos) {
        return refuse("contains a backslash");
    }
    const fs::path relative(name);
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) {
        return refuse("absolute path");
    }
    // Tested on the raw parts, before normalising could remove them: "a/../b" is refused even
    // though it would end up as "b".
    for (const auto& part : relative) {
        if (part == "..") {
            return refuse("leaves its folder");
        }
    }
    const fs::path normal = relative.lexically_normal();
    // Catches "." and names with a trailing slash such as "sub/", whose last component is empty.
    if (normal == "." || normal.filename().empty()) {
        return refuse("does not name an entry of its folder");
    }
    const fs::path base = fs::absolute(folder).lexically_normal();
    const fs::path joined = (base / relative).lexically_normal();
    if (joined == base || !IsWithin(base, joined)) {
        return refuse("does not name an entry of its folder");
    }
    // A symbolic link inside the folder must not lead out of it either.
    std::error_code ec;
    // weakly_canonical resolves the part that exists and keeps the rest, so a file yet to be
    // created can be checked. The base is resolved too, since it may itself be reached through a
    // link. If "cache" links to "/tmp", then "cache/x" resolves to "/tmp/x" and is refused.
    const fs::path realBase = fs::weakly_canonical(base, ec);
    const fs::path realJoined = fs::weakly_canonical(joined, ec);
    if (!ec && !IsWithin(realBase, realJoined)) {
        return refuse("leads out of its folder through a link");
    }
    return joined;
}

bool PlatformFiles::Exists(const fs::path& path) {
    // With an error code the query does not throw on a file system error; a path that cannot be
    // examined simply counts as absent.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool PlatformFiles::FolderExists(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::optional<std::string> PlatformFiles::ReadText(const fs::path& path, std::string* error) {
    return ReadWhole<std::string>(path, error);
}

std::optional<std::vector<std::uint8_t>> PlatformFiles::ReadBytes(const fs::path& path, std::string* error) {
    return ReadWhole<std::vector<std::uint8_t>>(path, error);
}

FileResult PlatformFiles::WriteText(const fs::path& path, std::string_view text) {
    return WriteAtomically(path, text.data(), text.size());
}

FileResult PlatformFiles::WriteBytes(const fs::path& path, std::span<const std::uint8_t> bytes) {
    return WriteAtomically(path, bytes.data(), bytes.size());
}

FileResult PlatformFiles::Delete(const fs::path& path) {
    std::error_code ec;
    // Needed because fs::remove would also delete an empty folder. A missing file is no error for
    // fs::remove, so it ends in success.
    if (fs::is_directory(path, ec)) {
        return FileResult::Failure("cannot delete '" + path.string() + "': it is a folder");
    }
    fs::remove(path, ec);
    if (ec) {
        return FileResult::Failure("cannot delete '" + path.string() + "': " + ec.message());
    }
    return FileResult::Success();
}

FileResult PlatformFiles::CreateFolder(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // The second test covers a path that exists but is no folder. The error code may be clear in
    // that case, so the message supplies its own reason.
    if (ec || !fs::is_directory(path, ec)) {
        return FileResult::Failure("cannot create folder '" + path.string() + "': " +
                                   (ec ? ec.message() : std::string("a file is in the way")));
    }
    return FileResult::Success();
}

FileResult PlatformFiles::DeleteFolder(const fs::path& path) {
    std::error_code ec;
    // fs::remove_all deletes plain files as well, so without this check a wrong path could cost a
    // file.
    if (fs::exists(path, ec) && !fs::is_directory(path, ec)) {
        return FileResult::Failure("cannot delete folder '" + path.string() + "': it is a file");
    }
    fs::remove_all(path, ec);
    if (ec) {
        return FileResult::Failure("cannot delete folder '" + path.string() + "': " + ec.message());
    }
    return FileResult::Success();
}

} // namespace engine
