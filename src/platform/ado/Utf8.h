#pragma once
// Engine text (UTF-8) looked at in place.

#include <QtGlobal>

#include <cstring>

namespace platform {

// Whether n bytes are all below 0x80: UTF-8 that is its own characters, one
// byte each. Read eight at a time.
inline bool utf8EsAscii(const char* p, qsizetype n)
{
    quint64 bits = 0;
    qsizetype k = 0;
    for (; k + 8 <= n; k += 8) {
        quint64 w;
        std::memcpy(&w, p + k, 8);
        bits |= w;
    }
    for (; k < n; ++k)
        bits |= static_cast<unsigned char>(p[k]);
    return (bits & 0x8080808080808080ULL) == 0;
}

} // namespace platform
