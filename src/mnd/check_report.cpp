#include "mnd/check_report.h"

#include <nlohmann/json.hpp>

namespace mnd {

namespace {
constexpr int Indent = 2;  // spaces per level of nesting
}  // namespace

std::string plainReport(const CheckResult& r) {
    std::string out;
    // A picture's lines say which kind of picture it was read as.
    const std::string head = r.file + ": " + (r.type == FileType::Picture ? r.format + ": " : "");
    if (r.errors.empty() && r.warnings.empty()) out += head + "ok\n";
    for (const std::string& e : r.errors) out += head + "error: " + e + "\n";
    for (const std::string& w : r.warnings) out += head + "warning: " + w + "\n";
    return out;
}

std::string JsonReport::element(const CheckResult& r) {
    using json = nlohmann::ordered_json;
    auto numberOrNull = [](const std::optional<int>& v) { return v ? json(*v) : json(nullptr); };
    const json object = {
        {"file", r.file},
        {"type", r.type == FileType::Picture ? "picture" : "level"},
        {"format", r.format},
        {"ok", r.ok()},
        {"errors", r.errors},
        {"warnings", r.warnings},
        {"players", r.players},
        {"goals", r.goals},
        {"obstacles", r.obstacles},
        {"count", numberOrNull(r.count)},
        {"min_obstacles_to_goal", numberOrNull(r.minObstaclesToGoal)},
    };
    const std::string text = object.dump(Indent, ' ', false, json::error_handler_t::replace);
    // The object one level in, as inside the array: a string holds no raw
    // line break, so every line break of the text starts a line of it.
    std::string out = empty_ ? "[\n" : ",\n";
    out.append(Indent, ' ');
    for (char c : text) {
        out += c;
        if (c == '\n') out.append(Indent, ' ');
    }
    empty_ = false;
    return out;
}

std::string JsonReport::end() const { return empty_ ? "[]\n" : "\n]\n"; }

}  // namespace mnd
