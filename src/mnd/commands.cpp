#include "mnd/commands.h"

namespace mnd {

InputSet inputSetOf(const Arguments& a) {
    InputSet inputs;
    for (const std::string& name : a.files) inputs.add(name);
    if (!a.templateFile.empty()) inputs.add(a.templateFile);
    return inputs;
}

}  // namespace mnd
