/*
 * Turns the bytes of an answer into well-formed UTF-8. charsetOf pulls the charset parameter out
 * of a Content-Type value, and decodeText uses it to choose between checking the bytes as UTF-8
 * and passing them to the system converter. decodeUtf8 walks the bytes once: it copies each
 * complete, well-formed sequence and writes one replacement character for each ill-formed stretch.
 * A charset name taken from the answer reaches the converter only after the local checks pass, and
 * a converter that yields no text falls back to the UTF-8 path.
 */
#include "TextDecoding.h"

#include "OsServices.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace wik::rest {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

// ASCII-only folding, so charset and parameter names compare the same under any locale; bytes
// outside A-Z pass unchanged.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

std::string_view trim(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

bool isUtf8Name(std::string_view charset) {
    return equalsIgnoreCase(charset, "utf-8") || equalsIgnoreCase(charset, "utf8");
}

// A charset name as an answer may carry it goes to the system's converter only when it looks like
// one: glibc's iconv reads "//" suffixes in the name as conversion flags, which are not the
// answer's to set.
bool plausibleCharsetName(std::string_view charset) {
    // An empty name, or one over 64 bytes, is refused before the character scan. The allowed set
    // has no '/', so no "//" suffix can get through.
    if (charset.empty() || charset.size() > 64)
        return false;
    for (char c : charset) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_' || c == '.' || c == ':' || c == '+';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

std::string charsetOf(std::string_view contentType) {
    // Each round drops everything up to and including the next ';', so the media type before the
    // first ';' is never read as a parameter. "text/plain", which has no ';', gives an empty
    // result at once.
    size_t pos = contentType.find(';');
    while (pos != std::string_view::npos) {
        contentType.remove_prefix(pos + 1);
        const size_t next = contentType.find(';');
        std::string_view param = contentType.substr(0, next);
        const size_t eq = param.find('=');
        if (eq != std::string_view::npos && equalsIgnoreCase(trim(param.substr(0, eq)), "charset")) {
            std::string_view value = trim(param.substr(eq + 1));
            // Example: ` charset="ISO-8859-2" ` trims to the quoted text, loses its quotes, and is
            // trimmed again, giving ISO-8859-2. A lone `"` of size 1 is kept as it is.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return std::string(trim(value));
        }
        pos = next;
    }
    return {};
}

std::string decodeUtf8(std::string_view bytes) {
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    const size_t n = bytes.size();
    std::string out;
    out.reserve(n);
    size_t i = 0;
    // The byte-order mark is skipped only at the very start; the same three bytes later in the
    // text are copied as an ordinary character.
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        i = 3;
    while (i < n) {
        const unsigned char c = b[i];
        if (c < 0x80) {
            out.push_back(char(c));
            ++i;
            continue;
        }
        // Expected continuation count and the allowed range of the first continuation byte
        // (which excludes overlong forms, surrogates and code points beyond U+10FFFF).
        int need = 0;
        // lo and hi narrow only the first continuation byte, and the loop below resets them to
        // 80..BF after that byte. Example: E0 80 fails because 80 is below A0.
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            need = 1;
        } else if (c == 0xE0) {
            need = 2;
            lo = 0xA0;
        } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
            need = 2;
        } else if (c == 0xED) {
            need = 2;
            hi = 0x9F;
        } else if (c == 0xF0) {
            need = 3;
            lo = 0x90;
        } else if (c >= 0xF1 && c <= 0xF3) {
            need = 3;
        } else if (c == 0xF4) {
            need = 3;
            hi = 0x8F;
        } else {
            out += kReplacement;
            ++i;
            continue;
        }
        size_t j = i + 1;
        int got = 0;
        // The loop stops at the first out-of-range byte without consuming it, so that byte is read
        // again as a lead byte on the next round. Example: E2 82 41 gives one U+FFFD for E2 82,
        // then 'A'.
        while (got < need && j < n && b[j] >= lo && b[j] <= hi) {
            lo = 0x80;
            hi = 0xBF;
            ++j;
            ++got;
        }
        if (got == need)
            out.append(bytes.substr(i, j - i));
        else
            out += kReplacement;
        i = j;
    }
    return out;
}

std::string decodeText(std::string_view bytes, std::string_view charset) {
    charset = trim(charset);
    // A name that fails the shape check never reaches the converter; the bytes are read as UTF-8
    // instead.
    if (charset.empty() || isUtf8Name(charset) || !plausibleCharsetName(charset))
        return decodeUtf8(bytes);
    // When the converter yields no value, control drops to the UTF-8 reading below, so the
    // answer's text is still shown.
    if (std::optional<std::string> text = os::decodeCharset(bytes, charset))
        return std::move(*text);
    return decodeUtf8(bytes);
}

} // namespace wik::rest
