/*
 * Reads and writes whole files through POSIX descriptors, reporting failure as false plus a
 * message. Each function opens its own descriptor and closes it on every path out. Reading
 * collects into a local buffer, so the caller's text changes only on success.
 */
#include "engine/scene/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

std::string megabytes(size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// Takes the error number as an argument because a close made before the message is built may
// overwrite errno.
std::string reason(const std::string& verb, const std::string& path, int err) {
    if (err == EISDIR) return path + " is a folder, not a file";
    return "cannot " + verb + " " + path + ": " + std::strerror(err);
}

}  // namespace

bool read_file(const std::string& path, std::string& text, std::string& error, size_t limit) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = reason("read", path, errno);
        return false;
    }
    struct stat st {};
    // Opening a folder read-only succeeds, so it has to be recognised here and not by a failed
    // open.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        error = reason("read", path, EISDIR);
        return false;
    }
    if (S_ISREG(st.st_mode) && static_cast<uintmax_t>(st.st_size) > limit) {
        ::close(fd);
        error = path + " is larger than " + megabytes(limit);
        return false;
    }
    // Devices and pipes have no size to go by, so the limit is kept while reading too.
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            error = reason("read", path, err);
            return false;
        }
        if (n == 0) break;
        // Tested before appending, so the buffer never outgrows the limit; a file of exactly the
        // limit passes.
        if (out.size() + static_cast<size_t>(n) > limit) {
            ::close(fd);
            error = path + " is larger than " + megabytes(limit);
            return false;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    text = std::move(out);
    return true;
}

bool write_file(const std::string& path, std::string_view bytes, std::string& error) {
    // O_TRUNC empties an existing file at once, so a failure further on leaves it short, not as it
    // was.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = reason("write", path, errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part: if 4 of 10 bytes go out, the next round offers the other 6.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so EIO stands in for it.
            int err = n < 0 ? errno : EIO;
            ::close(fd);
            error = reason("write", path, err);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // A full disk or a network folder may report the failure only here.
    if (::close(fd) != 0) {
        error = reason("write", path, errno);
        return false;
    }
    return true;
}

bool check_writable(const std::string& path, std::string& error) {
    struct stat st {};
    bool existed = ::stat(path.c_str(), &st) == 0;
    if (existed && S_ISDIR(st.st_mode)) {
        error = reason("write", path, EISDIR);
        return false;
    }
    // No O_TRUNC here, unlike write_file: the probe must not empty an existing file.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = reason("write", path, errno);
        return false;
    }
    ::close(fd);
    if (!existed) ::unlink(path.c_str());
    return true;
}

}  // namespace engine
