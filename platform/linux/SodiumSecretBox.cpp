/*
 * Encrypts and authenticates byte strings with one secret key kept in a file. Seal loads that key,
 * or creates it when the file does not exist, and returns nonce, authentication tag and ciphertext
 * in one buffer; Open only loads the key and reverses this. Both wipe their copy of the key after
 * use, and LoadKey accepts a key file only after checking its folder, type, owner and size.
 */
#include "SodiumSecretBox.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>

#include "Descriptor.h"
#include "UserFolders.h"

namespace platform_linux {
namespace {

using Key = std::array<std::uint8_t, crypto_secretbox_KEYBYTES>;

bool ReadExactly(int fd, std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // The end of the file before size bytes counts as failure, so a short key is never used.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The key lives only in a folder of this user's own.
bool InPrivateFolder(const std::filesystem::path& file) {
    const Descriptor folder(OpenPrivateFolder(file.parent_path()));
    return folder.Get() >= 0;
}

std::optional<Key> LoadKey(const std::filesystem::path& file) {
    if (!InPrivateFolder(file)) return std::nullopt;
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.Get() < 0) return std::nullopt;
    struct stat st {};
    // Checked on the open descriptor, so the file examined is the very one read below, even if the
    // path is replaced meanwhile.
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        st.st_size != static_cast<off_t>(sizeof(Key)))
        return std::nullopt;
    // A key file others may access is tightened before use: 0644 masked with 077 leaves 044, so it
    // becomes 0600.
    if ((st.st_mode & 077) != 0 && ::fchmod(fd.Get(), 0600) != 0) return std::nullopt;
    Key key{};
    if (!ReadExactly(fd.Get(), key.data(), key.size())) return std::nullopt;
    return key;
}

// Publishes a complete new key with link(2), which never replaces an existing file: two
// processes racing here agree on whichever key landed first.
std::optional<Key> CreateKey(const std::filesystem::path& file) {
    if (!InPrivateFolder(file)) return std::nullopt;
    // In the same folder as the key, because link cannot cross file systems.
    std::string temp = (file.parent_path() / ".secret-box.XXXXXX").string();
    const int raw = ::mkostemp(temp.data(), O_CLOEXEC);
    if (raw < 0) return std::nullopt;
    Descriptor fd(raw);
    Key key{};
    randombytes_buf(key.data(), key.size());
    // Synced before it is linked, so the final name is not given to a key that is still only
    // partly on disk.
    const bool written = ::fchmod(fd.Get(), 0600) == 0 &&
                         ::write(fd.Get(), key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
                         ::fsync(fd.Get()) == 0;
    const bool published = written && ::link(temp.c_str(), file.c_str()) == 0;
    ::unlink(temp.c_str());
    sodium_memzero(key.data(), key.size());
    if (!published && errno != EEXIST) return std::nullopt;
    // Read back from the file and not returned from memory: when another process published first,
    // its key is the one to use.
    return LoadKey(file);
}

}  // namespace

SodiumSecretBox::SodiumSecretBox(std::filesystem::path keyFile) : m_keyFile(std::move(keyFile)) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
}

std::filesystem::path SodiumSecretBox::UserKeyFile() { return DataFolder() / "secret-box.key"; }

std::optional<std::vector<std::uint8_t>> SodiumSecretBox::Seal(std::span<const std::uint8_t> plain) {
    std::error_code error;
    // Whatever already stands at the path, even a damaged file or a dangling link, goes to
    // LoadKey. Seal then fails instead of making a new key, which could not open what the old one
    // sealed.
    auto key = std::filesystem::exists(std::filesystem::symlink_status(m_keyFile, error)) ? LoadKey(m_keyFile)
                                                                                          : CreateKey(m_keyFile);
    if (!key) return std::nullopt;
    // With a 24-byte nonce and a 16-byte tag, 5 plain bytes become 45.
    std::vector<std::uint8_t> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    // A fresh random nonce for each call, since repeating one under the same key would expose the
    // contents. It is not secret and travels in front.
    randombytes_buf(sealed.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES, plain.data(), plain.size(), sealed.data(),
                          key->data());
    sodium_memzero(key->data(), key->size());
    return sealed;
}

std::optional<std::vector<std::uint8_t>> SodiumSecretBox::Open(std::span<const std::uint8_t> sealed) {
    // Also keeps the subtractions below from wrapping around; exactly 40 bytes is valid and opens
    // to an empty result.
    if (sealed.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return std::nullopt;
    auto key = LoadKey(m_keyFile);
    if (!key) return std::nullopt;
    std::vector<std::uint8_t> plain(sealed.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES);
    const int rc = crypto_secretbox_open_easy(plain.data(), sealed.data() + crypto_secretbox_NONCEBYTES,
                                              sealed.size() - crypto_secretbox_NONCEBYTES, sealed.data(),
                                              key->data());
    sodium_memzero(key->data(), key->size());
    // A wrong key or a changed byte fails the tag check, and no plaintext is returned.
    if (rc != 0) return std::nullopt;
    return plain;
}

}  // namespace platform_linux
