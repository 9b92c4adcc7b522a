/*
 * Computes SHA-256 digests through OpenSSL's EVP interface, for bytes in memory or for a file read
 * in blocks. Both functions feed a DigestContext with Add and finish it with a single call to Hex.
 */
#include "fileio/file_digest.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "fileio/file_identity.h"
#include "model/exceptions.h"

namespace fex {
namespace {

// Owns the OpenSSL context, and is not copyable because two owners would free it twice.
struct DigestContext {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    DigestContext() {
        if (!context || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1)
            throw Exception("SHA-256 is not available");
    }
    ~DigestContext() { EVP_MD_CTX_free(context); }
    DigestContext(const DigestContext&) = delete;
    DigestContext& operator=(const DigestContext&) = delete;

    void Add(const void* data, std::size_t size) {
        if (EVP_DigestUpdate(context, data, size) != 1) throw Exception("SHA-256 failed");
    }
    // Finishes the digest, so no Add or second Hex may follow. Each byte gives two digits, high
    // half first: 0x3f becomes "3f".
    std::string Hex() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (EVP_DigestFinal_ex(context, digest, &length) != 1) throw Exception("SHA-256 failed");
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string hex;
        hex.reserve(2 * length);
        for (unsigned int i = 0; i < length; ++i) {
            hex += kDigits[digest[i] >> 4];
            hex += kDigits[digest[i] & 0x0f];
        }
        return hex;
    }
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::string Sha256OfBytes(const void* data, std::size_t size) {
    DigestContext digest;
    digest.Add(data, size);
    return digest.Hex();
}

std::string Sha256OfFile(const std::string& fileName) {
    // Checked before the open, since opening a pipe can itself block. A folder passes here and
    // fails at the open or the read.
    if (auto problem = InputKindProblem(fileName)) throw EInOutError(fileName + ": " + *problem);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "rb"));
    if (!file) {
        // Saved first, because building the message may change errno.
        const int error = errno;
        throw EInOutError(fileName + ": " + std::strerror(error));
    }
    DigestContext digest;
    std::vector<unsigned char> block(1 << 16);
    for (;;) {
        const std::size_t read = std::fread(block.data(), 1, block.size(), file.get());
        if (read > 0) digest.Add(block.data(), read);
        // A short block means the end or an error, and ferror tells which; otherwise a partial
        // digest would pass for the whole. A file of 100000 bytes gives 65536, then 34464.
        if (read < block.size()) {
            if (std::ferror(file.get())) throw EInOutError(fileName + ": read error");
            break;
        }
    }
    return digest.Hex();
}

}  // namespace fex
