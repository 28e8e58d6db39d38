#pragma once

#include <QString>

// The longest identifier accepted; leaves room for prefixes and suffixes within a file-name limit of 255.
inline constexpr qsizetype maximumIdentifierLength = 128;

// Accepts identifiers that may become file names (vistrel ids, record names, cache keys, user ids):
// only [A-Za-z0-9_.-], not empty, no leading dot, at most maximumIdentifierLength characters.
// Throws IdentifierError otherwise.
void validateIdentifier(const QString& identifier);
