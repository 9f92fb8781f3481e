/*
 * Hashes and checks the access password with libsodium's Argon2id string format. A process-wide
 * one-time initialisation runs first in both calls. Each call wipes its temporary UTF-8 copy of
 * the password once the library has used it.
 */
#include "kestrel/core/password_hash.h"
#include <sodium.h>
#include <algorithm>
#include <stdexcept>

namespace {
void InitSodium()
{
    // The static runs sodium_init once. A failed result is kept, so every later call throws again.
    static const int rc = sodium_init();
    if (rc < 0)
        throw std::runtime_error("libsodium could not be initialised");
}
} // namespace

QString HashAccessPassword(const QString& password)
{
    InitSodium();
    QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Interactive limits keep hashing fast enough for an unlock typed at the window.
    const int rc = crypto_pwhash_str_alg(out, utf8.constData(), quint64(utf8.size()),
                                         crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                         crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    if (rc != 0)
        throw std::runtime_error("password hashing failed (out of memory)");
    // The encoded hash is ASCII and ends with a zero byte, so Latin-1 conversion keeps it
    // unchanged.
    return QString::fromLatin1(out);
}

bool VerifyAccessPassword(const QString& password, const QString& hash)
{
    if (hash.isEmpty())
        return false;
    InitSodium();
    const QByteArray h = hash.toLatin1();
    // A hash that fills the buffer would leave no terminating zero, so it is rejected before
    // copying.
    if (h.size() >= crypto_pwhash_STRBYTES)
        return false;
    char encoded[crypto_pwhash_STRBYTES] = {};
    std::copy(h.begin(), h.end(), encoded);
    QByteArray utf8 = password.toUtf8();
    const bool ok = crypto_pwhash_str_verify(encoded, utf8.constData(), quint64(utf8.size())) == 0;
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    return ok;
}
