#pragma once
// The access password is kept only as a salted Argon2id hash (libsodium's encoded form,
// "$argon2id$v=19$m=...,t=...,p=...$salt$hash"). Comparing is exact: the UTF-8 bytes of
// the typed text, letter case, blanks and accents included; nothing is trimmed or folded.
#include <QString>

// A new hash with a fresh random salt; throws std::runtime_error when hashing fails
// (out of memory).
QString HashAccessPassword(const QString& password);

// True when password is the one hashed; false for an empty or malformed hash.
bool VerifyAccessPassword(const QString& password, const QString& hash);
