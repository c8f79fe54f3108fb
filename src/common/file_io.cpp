#include "common/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kh {

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string data;
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    if (size > 0) {
        data.resize(static_cast<size_t>(size));
        in.seekg(0, std::ios::beg);
        in.read(data.data(), size);
        data.resize(static_cast<size_t>(in.gcount()));
    }
    if (in.bad())
        return std::nullopt;
    return data;
}

namespace {

std::string Reason(const std::filesystem::path& path, const char* what, int err)
{
    return path.string() + ": " + what + ": " + std::strerror(err);
}

} // namespace

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view content, std::string* error)
{
    namespace fs = std::filesystem;
    fs::path dir = path.parent_path();
    if (dir.empty())
        dir = ".";
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    fs::path tmp = dir / ("." + path.filename().string() + ".tmp" + std::to_string(rng() % 1000000000));

#if defined(_WIN32)
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            if (error)
                *error = Reason(path, "cannot create temporary file", errno);
            return false;
        }
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ec;
            fs::remove(tmp, ec);
            if (error)
                *error = Reason(path, "cannot write", errno);
            return false;
        }
    }
#else
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error)
            *error = Reason(path, "cannot create temporary file", errno);
        return false;
    }
    // Keep the permissions of the file being replaced.
    struct stat st
    {};
    if (::stat(path.c_str(), &st) == 0)
        (void)::fchmod(fd, st.st_mode & 07777);
    const char* p = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int err = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            if (error)
                *error = Reason(path, "cannot write", err);
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        if (error)
            *error = Reason(path, "cannot write", err);
        return false;
    }
#endif
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        if (error)
            *error = path.string() + ": cannot replace file: " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

} // namespace kh
