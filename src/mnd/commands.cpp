/*
 * Works out which files a run reads and writes; outputsApart plans its outputs through outputOf,
 * one for each input.
 */
#include "mnd/commands.h"

namespace mnd {

InputSet inputSetOf(const Arguments& a) {
    InputSet inputs;
    for (const std::string& name : a.files) inputs.add(name);
    if (!a.templateFile.empty()) inputs.add(a.templateFile);
    return inputs;
}

std::string outputOf(const Arguments& a, const std::string& input, const char* extension) {
    // A given output name ignores the input, so two inputs then plan the same file.
    return a.output.empty() ? outputNameFor(input, extension, a.dir) : a.output;
}

bool outputsApart(const Arguments& a, const char* extension, const InputSet& inputs) {
    std::vector<PlannedOutput> outputs;
    for (const std::string& name : a.files) outputs.push_back({outputOf(a, name, extension), name});
    return outputsDistinct(outputs, inputs);
}

}  // namespace mnd
