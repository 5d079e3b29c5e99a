// mnd: the level pack from the command line.
#include "mnd/arguments.h"
#include "mnd/commands.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    const auto arguments = mnd::parseArguments(argc, argv, exitCode);
    if (!arguments) return exitCode;
    using mnd::Command;
    // The command table: each command and the routine that runs it.
    struct Entry {
        Command command;
        int (*run)(const mnd::Arguments&);
    };
    constexpr Entry Commands[] = {
        {Command::Check, mnd::runCheck},     {Command::Show, mnd::runShow},   {Command::Text, mnd::runText},
        {Command::FromText, mnd::runFromText}, {Command::ToBmp, mnd::runToBmp}, {Command::FromBmp, mnd::runFromBmp},
        {Command::Png, mnd::runPng},
    };
    for (const Entry& e : Commands)
        if (e.command == arguments->command) return e.run(*arguments);
    return 2;
}
