/*
 * Escapes untrusted bytes for messages in one pass over at most `most` input bytes. The limit
 * counts bytes read, not characters written, so escapes can make the result longer than it.
 */
#include "shown_text.h"

#include <cstdio>

namespace host {

std::string ShownText(std::string_view text, std::size_t most) {
    std::string shown;
    const std::string_view kept = text.substr(0, most);
    for (const char c : kept) {
        switch (c) {
            case '\n': shown += "\\n"; break;
            case '\r': shown += "\\r"; break;
            case '\t': shown += "\\t"; break;
            case '\\': shown += "\\\\"; break;
            case '"': shown += "\\\""; break;
            default:
                // Bytes from 0x80 up fail this test whether char is signed (negative) or unsigned
                // (above 0x7F).
                if (c >= 0x20 && c < 0x7F) {
                    shown += c;
                } else {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(c));
                    shown += escape;
                }
        }
    }
    if (kept.size() < text.size()) shown += "... (" + std::to_string(text.size()) + " bytes)";
    return shown;
}

}  // namespace host
