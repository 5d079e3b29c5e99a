#include "runtime/encoding.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace runtime {

namespace {
// Lower case, without '-' and '_': "UTF-8", "utf8" and "Utf_8" are one name.
std::string squeezed(const char* text, std::size_t length) {
    std::string out;
    for (std::size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c == '-' || c == '_') continue;
        out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return out;
}
}  // namespace

bool isUtf8Codeset(const char* codeset) {
    return codeset && squeezed(codeset, std::strlen(codeset)) == "utf8";
}

// language_TERRITORY.CODESET@modifier: the part between '.' and '@'.
bool localeNameIsUtf8(const char* name) {
    if (!name) return false;
    const char* dot = std::strchr(name, '.');
    if (!dot) return false;
    const char* at = std::strchr(dot, '@');
    std::size_t length = at ? static_cast<std::size_t>(at - dot - 1) : std::strlen(dot + 1);
    return squeezed(dot + 1, length) == "utf8";
}

bool terminalUsesUtf8() {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = current ? current : "C";
    bool utf8;
    if (std::setlocale(LC_CTYPE, "")) {
        utf8 = isUtf8Codeset(nl_langinfo(CODESET));
    } else {
        // A locale that is named but not installed (common in containers):
        // its name still tells the encoding the terminal was set up for.
        const char* name = nullptr;
        for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* value = std::getenv(variable);
            if (value && *value) {
                name = value;
                break;
            }
        }
        utf8 = localeNameIsUtf8(name);
    }
    std::setlocale(LC_CTYPE, saved.c_str());
    return utf8;
}

}  // namespace runtime
