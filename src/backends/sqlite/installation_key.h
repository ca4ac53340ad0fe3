// The random key of this installation that seals the protected store, kept in a file that only
// the player can read. The key's bytes never leave this process and are never logged.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Tessel::Platform::Sqlite {

class InstallationKey {
public:
    static constexpr std::size_t SIZE = 32; // bytes

    explicit InstallationKey(const std::array<unsigned char, SIZE>& bytes) : bytes_(bytes) {}
    InstallationKey(const InstallationKey&) = delete;
    InstallationKey& operator=(const InstallationKey&) = delete;
    ~InstallationKey();

    const unsigned char* Bytes() const { return bytes_.data(); }

private:
    std::array<unsigned char, SIZE> bytes_;
};

struct [[nodiscard]] InstallationKeyResult {
    std::unique_ptr<InstallationKey> key; // null when the key could not be had
    std::string error;
    bool created = false; // the key file did not exist and was made now
};

// Reads the key from `file`, or makes a new random key there when the file does not exist. A
// key file that is not a regular file of the player's, that other users may read or write, or
// that does not hold exactly one key is refused rather than used or replaced.
InstallationKeyResult LoadOrCreateInstallationKey(const std::filesystem::path& file);

} // namespace Tessel::Platform::Sqlite
