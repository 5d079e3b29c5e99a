#include "mnd/check_report.h"

#include <nlohmann/json.hpp>

namespace mnd {

std::string plainReport(const std::vector<CheckResult>& results) {
    std::string out;
    for (const CheckResult& r : results) {
        if (r.errors.empty() && r.warnings.empty()) out += r.file + ": ok\n";
        for (const std::string& e : r.errors) out += r.file + ": error: " + e + "\n";
        for (const std::string& w : r.warnings) out += r.file + ": warning: " + w + "\n";
    }
    return out;
}

std::string jsonReport(const std::vector<CheckResult>& results) {
    using json = nlohmann::ordered_json;
    auto numberOrNull = [](const std::optional<int>& v) { return v ? json(*v) : json(nullptr); };
    json all = json::array();
    for (const CheckResult& r : results) {
        all.push_back({
            {"file", r.file},
            {"type", fileTypeName(r.type)},
            {"ok", r.ok()},
            {"errors", r.errors},
            {"warnings", r.warnings},
            {"players", r.players},
            {"goals", r.goals},
            {"obstacles", r.obstacles},
            {"count", numberOrNull(r.count)},
            {"min_obstacles_to_goal", numberOrNull(r.minObstaclesToGoal)},
        });
    }
    return all.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace mnd
