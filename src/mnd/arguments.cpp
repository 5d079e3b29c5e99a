#include "mnd/arguments.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <set>
#include <string_view>

#include "mnd/commands.h"
#include "mnd/diagnostics.h"
#include "mnd/image.h"
#include "mnd/palette_file.h"

namespace mnd {

namespace {

// ---- The command table -------------------------------------------------------
// Each command once: its name, its line in mnd --help, the files it takes,
// the options it adds and the routine that runs it.  The help texts, the
// usage lines and the choice of the routine all come from here.

struct Operand {
    const char* name;  // as the help and the manual page write it; nullptr: no files
    const char* help;
    bool several;      // one or more (else exactly one)
};

struct CommandEntry {
    const char* name;
    const char* summary;
    Operand operand;
    void (*options)(CLI::App& command, Arguments& a);
    CommandRun run;
};

constexpr const char* FileHelp = "levels and pictures (BMP or PNG), told apart by content; - is standard input";

// --output and --dir, one of them at most, for a command that writes one
// `what` per input.
void addOutputs(CLI::App& command, Arguments& a, const char* what, const char* metavar) {
    auto* output = command.add_option("-o,--output", a.output, std::string("the one output ") + what + "; - is standard output");
    output->type_name(metavar);
    auto* dir = command.add_option("-d,--dir", a.dir, std::string("write each ") + what + " into this folder");
    dir->type_name("DIR");
    output->excludes(dir);
}

// An option that takes a whole number from `least` to `most`, in our own
// words when it is not one.
CLI::Option* addWholeNumber(CLI::App& command, const std::string& names, int& value, int least, int most,
                            const std::string& help) {
    const std::string name = names.substr(names.find("--"));
    return command
        .add_option_function<std::string>(
            names,
            [&value, name, least, most](const std::string& text) {
                std::size_t used = 0;
                int number = 0;
                try {
                    number = std::stoi(text, &used);
                } catch (const std::exception&) {
                    used = 0;
                }
                if (used == 0 || used != text.size() || number < least || number > most)
                    throw CLI::ValidationError("option '" + name + "' takes a whole number from " +
                                               std::to_string(least) + " to " + std::to_string(most) + ", not '" +
                                               text + "'");
                value = number;
            },
            help)
        ->type_name("N");
}

const CommandEntry Commands[] = {
    {"check", "check levels and pictures: one line per file or finding", {"FILE", FileHelp, true},
     [](CLI::App& c, Arguments& a) {
         c.add_flag("--strict", a.strict, "warnings count as errors");
         c.add_flag("--json", a.json, "one JSON array with an object per file");
     },
     runCheck},
    {"show", "draw levels and pictures in the terminal (text form when not a terminal)", {"FILE", FileHelp, true},
     [](CLI::App&, Arguments&) {}, runShow},
    {"text", "print a level in the text form", {"LEVEL", "the level (or picture); - is standard input", false},
     [](CLI::App&, Arguments&) {}, runText},
    {"from-text", "make a level from its text form", {"TEXT", "the text form; - is standard input", false},
     [](CLI::App& c, Arguments& a) {
         c.add_option("-o,--output", a.output, "the level to write (default: TEXT with .mnd); - is standard output")
             ->type_name("LEVEL");
     },
     runFromText},
    {"to-bmp", "the picture of each level, as menu choice 4 writes it", {"LEVEL", "levels; - is standard input", true},
     [](CLI::App& c, Arguments& a) {
         c.add_option("--template", a.templateFile, "picture template (default: the built-in planszow.dat)")
             ->type_name("FILE");
         addOutputs(c, a, "picture", "PICTURE");
     },
     runToBmp},
    {"from-bmp", "the level of each picture, as menu choice 3 and a save write it",
     {"PICTURE", "pictures; - is standard input", true},
     [](CLI::App& c, Arguments& a) {
         c.add_option("--count", a.count, "obstacle count, by the save dialogue's rules (default 0)")->type_name("N");
         addOutputs(c, a, "level", "LEVEL");
     },
     runFromBmp},
    {"normalize", "each picture as the editor's own 8-bit BMP of what it shows, every picture read by colour",
     {"PICTURE", "pictures (BMP or PNG); - is standard input", true},
     [](CLI::App& c, Arguments& a) { addOutputs(c, a, "picture", "PICTURE"); }, runNormalize},
    {"palette", "the five maze colours as a palette file for a paint program", {nullptr, nullptr, false},
     [](CLI::App& c, Arguments& a) {
         c.add_option_function<std::string>(
              "-f,--format",
              [&a](const std::string& name) {
                  if (!paletteFile(name))
                      throw CLI::ValidationError("option '--format' takes gpl, act or pal, not '" + name + "'");
                  a.paletteFormat = name;
              },
              "gpl (GIMP, Krita, Inkscape), act (Photoshop) or pal (JASC, Paint Shop Pro, Aseprite); default gpl")
             ->type_name("gpl|act|pal");
         c.add_option("-o,--output", a.output, "the palette file (default: standard output)")->type_name("FILE");
     },
     runPalette},
    {"png", "PNG previews: every cell N x N pixels in the picture colours", {"FILE", FileHelp, true},
     [](CLI::App& c, Arguments& a) {
         addWholeNumber(c, "-s,--scale", a.scale, 1, MaxScale, "pixels per cell (default 8)");
         addOutputs(c, a, "PNG", "PNG");
         auto* sheet = c.add_option("--sheet", a.sheet, "all files on a contact sheet; alone, only the sheet is written")
                           ->type_name("PNG");
         addWholeNumber(c, "--per-sheet", a.perSheet, 1, std::numeric_limits<int>::max(),
                        "files to a page of the sheet (default: as many as a page holds)")
             ->needs(sheet);
     },
     runPng},
};

// ---- Help ----------------------------------------------------------------------
// The usage line of a command as the manual page writes it ("mnd png
// [--scale N] [--output PNG | --dir DIR] [--sheet PNG] FILE..."), options
// as "-o, --output PNG", the files as "FILE...".

bool isHelpOrVersion(const CLI::Option* opt) { return opt->check_lname("help") || opt->check_lname("version"); }

std::string longName(const CLI::Option* opt) { return "--" + opt->get_lnames().front(); }

std::string withValue(const CLI::Option* opt) {
    return opt->get_type_name().empty() ? longName(opt) : longName(opt) + " " + opt->get_type_name();
}

std::string operandUsage(const CLI::Option* opt) {
    return opt->get_name() + (opt->get_expected_max() > 1 ? "..." : "");
}

std::string commandSynopsis(const CLI::App* command) {
    std::string line = "mnd " + command->get_name();
    const auto options = command->get_options([](const CLI::Option* o) { return o->nonpositional() && !isHelpOrVersion(o); });
    std::vector<const CLI::Option*> shown;
    for (const CLI::Option* opt : options) {
        if (std::find(shown.begin(), shown.end(), opt) != shown.end()) continue;
        // Options that exclude each other share one pair of brackets.
        std::string group = withValue(opt);
        for (const CLI::Option* other : opt->get_excludes()) {
            group += " | " + withValue(other);
            shown.push_back(other);
        }
        line += " [" + group + "]";
    }
    for (const CLI::Option* opt : command->get_options([](const CLI::Option* o) { return o->get_positional(); }))
        line += " " + operandUsage(opt);
    return line;
}

class HelpFormat : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App* app, std::string) const override {
        if (app->get_parent()) return "Usage: " + commandSynopsis(app) + "\n";
        std::string usage = "Usage: mnd --help | --version\n       mnd COMMAND --help\n";
        for (const CLI::App* command : app->get_subcommands({})) usage += "       " + commandSynopsis(command) + "\n";
        return usage;
    }
    std::string make_option_name(const CLI::Option* opt, bool positional) const override {
        if (positional) return operandUsage(opt);
        const auto& shorts = opt->get_snames();
        return (shorts.empty() ? std::string("    ") : "-" + shorts.front() + ", ") + longName(opt);
    }
    std::string make_option_opts(const CLI::Option* opt) const override {
        return opt->get_type_name().empty() || opt->get_positional() ? "" : " " + opt->get_type_name();
    }
};

// ---- Usage errors --------------------------------------------------------------
// "mnd: what is wrong", then where to read more.

struct UsageError {
    std::string message;
};

void reportUsageError(const std::string& message, const CLI::App* command) {
    const std::string help = command ? "mnd " + command->get_name() + " --help" : "mnd --help";
    std::fflush(stdout);
    std::fprintf(stderr, "mnd: %s\nTry '%s' for more information.\n", message.c_str(), help.c_str());
}

bool looksLikeOption(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

// What is wrong with the words left over after `app` took what it knows.
void checkLeftOver(const CLI::App& app, bool top) {
    const auto left = app.remaining();
    if (left.empty()) return;
    const std::string& word = left.front();
    if (looksLikeOption(word)) throw UsageError{"unknown option '" + word + "'"};
    throw UsageError{(top ? "unknown command '" : "unexpected argument '") + word + "'"};
}

// The rules CLI11 is not told: a command's files, --output for one input.
void checkCommand(const CLI::App& command, const CommandEntry& entry, const Arguments& a) {
    checkLeftOver(command, false);
    if (!entry.operand.name) {
        if (!a.files.empty()) throw UsageError{"unexpected argument '" + a.files.front() + "'"};
        return;
    }
    if (a.files.empty()) throw UsageError{std::string("missing ") + entry.operand.name};
    if (!entry.operand.several && a.files.size() > 1) throw UsageError{"unexpected argument '" + a.files[1] + "'"};
    if (!a.output.empty() && a.files.size() != 1)
        throw UsageError{"--output takes exactly one input file; use --dir for several"};
    // A file or folder named by nothing is no file beside the input.
    for (const char* name : {"--output", "--dir", "--template", "--sheet"}) {
        const CLI::Option* option = command.get_option_no_throw(name);
        if (option && option->count() > 0 && !option->results().empty() && option->results().front().empty())
            throw UsageError{"option '" + std::string(name) + "' needs a name, not an empty one"};
    }
}

// CLI11's own findings, in the same words.
std::string messageOf(const CLI::ParseError& e, const CLI::App* command) {
    const std::string what = e.what();
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e))
        return "option '" + what.substr(0, what.find(':')) + "' needs a value";
    if (dynamic_cast<const CLI::ExcludesError*>(&e) && command) {
        for (const CLI::Option* opt : command->get_options())
            for (const CLI::Option* other : opt->get_excludes())
                if (opt->count() && other->count())
                    return longName(opt) + " and " + longName(other) + " cannot be given together";
    }
    return what;
}

// The long names of the options that take a value, in every command.
std::set<std::string> valueOptions(const std::vector<std::pair<CLI::App*, const CommandEntry*>>& commands) {
    std::set<std::string> names;
    for (const auto& [command, entry] : commands)
        for (const CLI::Option* opt : command->get_options())
            if (opt->nonpositional() && opt->get_items_expected_min() > 0)
                for (const std::string& name : opt->get_lnames()) names.insert(name);
    return names;
}

// The words as CLI11 is to see them.  "--output=" with nothing after the
// "=" is the empty value, as "--output ''" gives it (CLI11 alone would take
// the next word for the value, a file meant as an input).
std::vector<std::string> optionWords(char** first, char** last, const std::set<std::string>& valueOptions) {
    std::vector<std::string> words;
    for (char** word = first; word != last; ++word) {
        const std::string_view w(*word);
        const std::size_t equals = w.find('=');
        const bool emptyValue = w.starts_with("--") && equals + 1 == w.size() &&
                                valueOptions.count(std::string(w.substr(2, equals - 2)));
        words.emplace_back(emptyValue ? w.substr(0, w.size() - 1) : w);
        if (emptyValue) words.emplace_back();
    }
    return words;
}

}  // namespace

std::optional<CommandLine> parseCommandLine(int argc, char** argv, int& exitCode) {
    CommandLine line{nullptr, {}};
    Arguments& a = line.arguments;
    CLI::App app{"mnd: check, convert and preview the levels and pictures of the maze game", "mnd"};
    const auto format = std::make_shared<HelpFormat>();
    format->label("Positionals", "Arguments");
    app.formatter(format);
    app.set_help_flag("-h,--help", "what mnd takes");
    app.set_version_flag("-V,--version", "mnd " MND_VERSION, "the version of mnd");
    app.require_subcommand(0, 1);
    app.allow_extras();

    std::vector<std::pair<CLI::App*, const CommandEntry*>> commands;
    for (const CommandEntry& entry : Commands) {
        CLI::App* command = app.add_subcommand(entry.name, entry.summary);
        command->group("Commands");
        command->formatter(format);
        command->set_help_flag("-h,--help", "what this command takes");
        command->set_version_flag("-V,--version", "mnd " MND_VERSION, "the version of mnd");
        command->allow_extras();
        entry.options(*command, a);
        if (entry.operand.name)
            command->add_option(entry.operand.name, a.files, entry.operand.help)
                ->expected(1, entry.operand.several ? -1 : 1)
                ->allow_extra_args(entry.operand.several);
        command->callback([&line, &entry] { line.run = entry.run; });
        commands.emplace_back(command, &entry);
    }

    // "--" ends the options: every word after it is a file, even one that
    // starts with "-".  CLI11 is given only the words before it.
    int words = 1;
    while (words < argc && std::string_view(argv[words]) != "--") ++words;
    const CLI::App* chosen = nullptr;
    try {
        try {
            std::vector<std::string> given = optionWords(argv + 1, argv + words, valueOptions(commands));
            std::reverse(given.begin(), given.end());  // CLI11 takes them from the back
            app.parse(std::move(given));
        } catch (const CLI::ParseError&) {
            for (const auto& [command, entry] : commands)
                if (command->parsed()) chosen = command;
            throw;
        }
        checkLeftOver(app, true);
        for (const auto& [command, entry] : commands)
            if (command->parsed()) {
                chosen = command;
                for (int i = words + 1; i < argc; ++i) a.files.emplace_back(argv[i]);
                checkCommand(*command, *entry, a);
            }
        if (!line.run) throw UsageError{"missing command"};
    } catch (const CLI::Success& e) {
        exitCode = app.exit(e);  // --help or --version, on standard output
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        reportUsageError(messageOf(e, chosen), chosen);
        exitCode = ExitTrouble;
        return std::nullopt;
    } catch (const UsageError& e) {
        reportUsageError(e.message, chosen);
        exitCode = ExitTrouble;
        return std::nullopt;
    }
    return line;
}

}  // namespace mnd
