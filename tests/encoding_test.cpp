// The terminal's character encoding as the locale names it.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/encoding.h"

using namespace runtime;

namespace {

// Sets the locale variables for one scope and puts the old values back.
class LocaleEnvironment {
public:
    LocaleEnvironment(const char* all, const char* ctype, const char* lang) {
        set("LC_ALL", all);
        set("LC_CTYPE", ctype);
        set("LANG", lang);
    }
    // Each name is saved once per object, so the order of restoring does not matter. A variable
    // that was unset is removed again, not left as an empty string.
    ~LocaleEnvironment() {
        for (auto& [name, value] : saved_) {
            if (value) ::setenv(name, value->c_str(), 1);
            else ::unsetenv(name);
        }
    }

private:
    // A null value unsets the variable, so a case never inherits what the calling shell had there.
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied before the change below, since setenv and unsetenv may
        // invalidate the pointer getenv returned.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

}  // namespace

TEST(Encoding, CodesetNames) {
    // Letter case and the separator do not count, but the number does: Utf_8 passes and UTF-16
    // fails.
    const std::pair<const char*, bool> cases[] = {
        {"UTF-8", true}, {"utf8", true}, {"Utf_8", true}, {"ANSI_X3.4-1968", false},
        {"ISO-8859-2", false}, {"UTF-16", false}, {"", false}, {nullptr, false},
    };
    for (auto [name, utf8] : cases) EXPECT_EQ(isUtf8Codeset(name), utf8) << (name ? name : "null");
}

TEST(Encoding, LocaleNames) {
    // The codeset is the part after the dot and before any @ modifier. A bare utf8 has no dot, so
    // it fails here though it passes as a codeset name.
    const std::pair<const char*, bool> cases[] = {
        {"pl_PL.UTF-8", true}, {"en_US.utf8", true}, {"C.UTF-8", true}, {"de_DE.UTF-8@euro", true},
        {"pl_PL.ISO-8859-2", false}, {"C", false}, {"POSIX", false}, {"pl_PL", false},
        {"utf8", false}, {"", false}, {nullptr, false},
    };
    for (auto [name, utf8] : cases) EXPECT_EQ(localeNameIsUtf8(name), utf8) << (name ? name : "null");
}

// LC_ALL before LC_CTYPE before LANG; a named locale that is not installed
// still counts by its name; the program's own locale stays as it was.
TEST(Encoding, FromTheEnvironment) {
    struct Case {
        const char *all, *ctype, *lang;
        bool utf8;
    };
    // In the first row LC_ALL=C beats a UTF-8 LANG. In the last, an uninstalled LC_ALL still
    // decides, with no fall back to LANG.
    const Case cases[] = {
        {"C", nullptr, "C.UTF-8", false},
        {"C.UTF-8", nullptr, nullptr, true},
        {nullptr, "C.UTF-8", "C", true},
        {nullptr, nullptr, "C.UTF-8", true},
        {nullptr, nullptr, nullptr, false},
        {"POSIX", nullptr, nullptr, false},
        {"xx_NOWHERE.UTF-8", nullptr, nullptr, true},
        {"xx_NOWHERE.ISO-8859-2", nullptr, "C.UTF-8", false},
    };
    // A null locale only queries. The string is copied because later setlocale calls may overwrite
    // the returned buffer.
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    for (const Case& k : cases) {
        // Destroyed at the end of each pass, so every row starts from the original environment.
        LocaleEnvironment env(k.all, k.ctype, k.lang);
        EXPECT_EQ(terminalUsesUtf8(), k.utf8) << (k.all ? k.all : "-") << " " << (k.ctype ? k.ctype : "-") << " "
                                              << (k.lang ? k.lang : "-");
        EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);
    }
}
