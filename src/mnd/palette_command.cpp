// mnd palette: the five colours as a palette file for a paint program.
#include "mnd/commands.h"
#include "mnd/diagnostics.h"
#include "mnd/output_file.h"
#include "mnd/palette_file.h"

namespace mnd {

int runPalette(const Arguments& a) {
    const auto bytes = paletteFile(a.paletteFormat);
    if (!bytes) return ExitTrouble;  // the command line allows only the known formats
    const std::string output = a.output.empty() ? StandardStream : a.output;
    const Content content = paletteIsText(a.paletteFormat) ? Content::Text : Content::Binary;
    return writeOutput(output, *bytes, InputSet{}, content) ? ExitOk : ExitTrouble;
}

}  // namespace mnd
