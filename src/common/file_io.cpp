#include "common/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <istream>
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

std::string SizeText(uint64_t bytes)
{
    if (bytes >= (uint64_t{1} << 30) && bytes % (uint64_t{1} << 30) == 0)
        return std::to_string(bytes >> 30) + " GiB";
    if (bytes >= (uint64_t{1} << 20) && bytes % (uint64_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0)
        return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::optional<std::string> ReadStreamBytes(std::istream& in, std::string& why, uint64_t most)
{
    std::string data;
    char buffer[1 << 16];
    while (in) {
        in.read(buffer, sizeof buffer);
        const auto got = static_cast<size_t>(in.gcount());
        if (got > most - std::min<uint64_t>(most, data.size())) {
            why = "larger than " + SizeText(most);
            return std::nullopt;
        }
        data.append(buffer, got);
    }
    if (in.bad()) {
        why = "cannot be read";
        return std::nullopt;
    }
    return data;
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::string& why, uint64_t most)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        why = std::generic_category().message(EISDIR);
        return std::nullopt;
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = std::generic_category().message(errno ? errno : ENOENT);
        return std::nullopt;
    }
    // A regular file says its size: one too large is refused before a byte of it is read.
    if (std::filesystem::is_regular_file(path, ec)) {
        const uintmax_t size = std::filesystem::file_size(path, ec);
        if (!ec && size > most) {
            why = "larger than " + SizeText(most);
            return std::nullopt;
        }
        if (!ec && size > 0) {
            std::string data(static_cast<size_t>(size), '\0');
            in.read(data.data(), static_cast<std::streamsize>(size));
            data.resize(static_cast<size_t>(in.gcount()));
            if (in.bad()) {
                why = "cannot be read";
                return std::nullopt;
            }
            // It may have grown since: what follows is read as from a pipe.
            if (auto more = ReadStreamBytes(in, why, most - data.size()))
                return data + *more;
            return std::nullopt;
        }
    }
    return ReadStreamBytes(in, why, most);
}

namespace {

std::string Reason(const std::filesystem::path& path, const char* what, int err)
{
    return path.string() + ": " + what + ": " + std::strerror(err);
}

// A temporary file's name beside the target.
std::filesystem::path TemporaryBeside(const std::filesystem::path& path)
{
    std::filesystem::path dir = path.parent_path();
    if (dir.empty())
        dir = ".";
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    return dir / ("." + path.filename().string() + ".tmp" + std::to_string(rng() % 1000000000));
}

} // namespace

TAtomicFile::TAtomicFile(const std::filesystem::path& path) : path_(path), tmp_(TemporaryBeside(path))
{
    file_ = std::fopen(tmp_.string().c_str(), "wbx");
    if (!file_)
        error_ = Reason(path_, "cannot create temporary file", errno);
}

TAtomicFile::~TAtomicFile()
{
    if (file_) {
        std::fclose(file_);
        std::error_code ec;
        std::filesystem::remove(tmp_, ec);
    }
}

bool TAtomicFile::Write(std::string_view bytes)
{
    if (!error_.empty())
        return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        error_ = Reason(path_, "cannot write", errno);
    return error_.empty();
}

bool TAtomicFile::Commit(std::string* error)
{
    if (error_.empty() && std::fflush(file_) != 0)
        error_ = Reason(path_, "cannot write", errno);
#if !defined(_WIN32)
    if (error_.empty() && ::fsync(fileno(file_)) != 0)
        error_ = Reason(path_, "cannot write", errno);
#endif
    if (file_ && std::fclose(file_) != 0 && error_.empty())
        error_ = Reason(path_, "cannot write", errno);
    file_ = nullptr;
    std::error_code ec;
    if (error_.empty()) {
        std::filesystem::rename(tmp_, path_, ec);
        if (ec)
            error_ = path_.string() + ": cannot replace file: " + ec.message();
    }
    if (!error_.empty()) {
        std::filesystem::remove(tmp_, ec);
        if (error)
            *error = error_;
        return false;
    }
    return true;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view content, std::string* error)
{
    namespace fs = std::filesystem;
    fs::path tmp = TemporaryBeside(path);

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
