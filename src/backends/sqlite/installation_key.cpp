/*
 * Loads the key that seals the protected store, or makes one on first use.
 * LoadOrCreateInstallationKey tries Load, calls Create only when the file is absent, then loads
 * again, so that a new key passes the same checks as an old one and processes starting together
 * end up with the same key. Create publishes the key by linking a finished temporary file to the
 * final name. Local buffers that held key bytes are overwritten before their function returns.
 */
#include "backends/sqlite/installation_key.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tessel::Platform::Sqlite {

// Load compares the file's length with SIZE, so a SIZE that differs from the cipher's key length
// must stop the build.
static_assert(InstallationKey::SIZE == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);

InstallationKey::~InstallationKey() {
    // Unlike a plain memset on an object about to die, sodium_memzero is not optimised away.
    sodium_memzero(bytes_.data(), bytes_.size());
}

namespace {

// Closes a file descriptor when it goes out of scope.
struct FileDescriptor {
    int value = -1;
    ~FileDescriptor() {
        if (value >= 0) {
            ::close(value);
        }
    }
};

std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// write may take only part of the data or be interrupted by a signal, so each round goes on from
// where the last one stopped.
bool WriteAll(int descriptor, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Syncing a file does not cover its name in the folder, which needs this sync of its own to last
// through a power cut. A failure here is not reported.
void SyncFolder(const std::filesystem::path& folder) {
    FileDescriptor descriptor{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (descriptor.value >= 0) {
        ::fsync(descriptor.value);
    }
}

// Reads and checks an existing key file. Sets `missing` when there is none.
InstallationKeyResult Load(const std::filesystem::path& file, bool& missing) {
    InstallationKeyResult result;
    FileDescriptor descriptor{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    if (descriptor.value < 0) {
        // Only absence leads to a new key: a file that exists but cannot be opened must not send
        // the caller on to Create.
        missing = errno == ENOENT;
        result.error = SystemError("cannot open the key file " + file.string());
        return result;
    }
    struct stat status {};
    // Asks about the open descriptor rather than the path, so the checks concern the very file
    // that is read below.
    if (::fstat(descriptor.value, &status) != 0) {
        result.error = SystemError("cannot inspect the key file " + file.string());
        return result;
    }
    if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
        result.error = "the key file " + file.string() + " is not a file of this user";
        return result;
    }
    // Mode 0640 leaves 040 under this mask and is refused; 0600 and 0400 pass.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        std::array<char, 8> mode{};
        std::snprintf(mode.data(), mode.size(), "%04o", status.st_mode & 07777);
        result.error = "the key file " + file.string() + " is open to other users (mode " +
                       mode.data() + "); make it readable by its owner only (chmod 600)";
        return result;
    }
    // The spare byte reveals a file that is too long: one of 40 bytes fills all 33 and fails the
    // size check, as does one of 31.
    std::array<unsigned char, InstallationKey::SIZE + 1> bytes{};
    std::size_t size = 0;
    while (size < bytes.size()) {
        const ssize_t read = ::read(descriptor.value, bytes.data() + size, bytes.size() - size);
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read < 0) {
            sodium_memzero(bytes.data(), bytes.size());
            result.error = SystemError("cannot read the key file " + file.string());
            return result;
        }
        if (read == 0) {
            break;
        }
        size += static_cast<std::size_t>(read);
    }
    if (size != InstallationKey::SIZE) {
        sodium_memzero(bytes.data(), bytes.size());
        result.error = "the key file " + file.string() + " does not hold a key";
        return result;
    }
    std::array<unsigned char, InstallationKey::SIZE> key{};
    std::memcpy(key.data(), bytes.data(), key.size());
    result.key = std::make_unique<InstallationKey>(key);
    sodium_memzero(bytes.data(), bytes.size());
    sodium_memzero(key.data(), key.size());
    return result;
}

// Writes a new key to a private temporary file and links it into place, so the key file is
// never seen half-written and a key another process published first is kept. Returns an error
// or an empty string.
std::string Create(const std::filesystem::path& file) {
    // Placed beside the final file because link cannot cross file systems; the process id keeps
    // two running processes from sharing a name.
    const std::filesystem::path temporary =
        file.string() + ".new-" + std::to_string(static_cast<long>(::getpid()));
    ::unlink(temporary.c_str()); // a leftover of an earlier run of this process id, never linked
    FileDescriptor descriptor{
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
    // The mode asked for at creation is narrowed by the umask; the key must be exactly 0600.
    if (descriptor.value < 0 || ::fchmod(descriptor.value, 0600) != 0) {
        const std::string error = SystemError("cannot create the key file " + temporary.string());
        ::unlink(temporary.c_str());
        return error;
    }
    std::array<unsigned char, InstallationKey::SIZE> key{};
    randombytes_buf(key.data(), key.size());
    // Synced before it is linked, so that a crash cannot leave the final name on an incomplete
    // key.
    const bool written =
        WriteAll(descriptor.value, key.data(), key.size()) && ::fsync(descriptor.value) == 0;
    sodium_memzero(key.data(), key.size());
    std::string error;
    // link, unlike rename, fails when the name is taken. EEXIST therefore means that another
    // process's key is in place, which the caller then loads, and is no error.
    if (!written) {
        error = SystemError("cannot write the key file " + temporary.string());
    } else if (::link(temporary.c_str(), file.c_str()) != 0 && errno != EEXIST) {
        error = SystemError("cannot create the key file " + file.string());
    }
    ::unlink(temporary.c_str());
    // A bare file name has an empty parent path and lies in the current folder.
    SyncFolder(file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path());
    return error;
}

} // namespace

InstallationKeyResult LoadOrCreateInstallationKey(const std::filesystem::path& file) {
    // Must come before the random bytes are drawn. It returns 1 when the library is already
    // initialised, so only a negative value is a failure.
    if (sodium_init() < 0) {
        return {nullptr, "the encryption library could not be initialised", false};
    }
    bool missing = false;
    InstallationKeyResult result = Load(file, missing);
    if (!missing) {
        return result;
    }
    if (std::string error = Create(file); !error.empty()) {
        return {nullptr, std::move(error), false};
    }
    result = Load(file, missing);
    result.created = result.key != nullptr;
    return result;
}

} // namespace Tessel::Platform::Sqlite
