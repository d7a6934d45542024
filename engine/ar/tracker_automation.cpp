/*
 * Adds an automation command that lists targets with their status codes, or sets by hand what the
 * simulated camera sees of one target. A wrong argument count, status or target name ends in an
 * AutomationError before the source is touched. The command changes only the source: components
 * and their handlers hear of it no earlier than the tracker's next Poll.
 */
#include "engine/ar/tracker_automation.h"

#include <map>

#include "engine/ar/simulated_source.h"
#include "engine/automation/automation.h"

namespace engine {

namespace {

const char* kUsage = "tracker [TARGET STATUS [X Y Z [PITCH YAW ROLL]]]";

ar::TargetStatus ParseStatus(const std::string& word) {
    // Matching is exact, so "Tracked" with a capital is refused.
    static const std::map<std::string, ar::TargetStatus> names = {
        {"0", ar::TargetStatus::NoPose},          {"nopose", ar::TargetStatus::NoPose},
        {"1", ar::TargetStatus::Limited},         {"limited", ar::TargetStatus::Limited},
        {"2", ar::TargetStatus::Detected},        {"detected", ar::TargetStatus::Detected},
        {"3", ar::TargetStatus::Tracked},         {"tracked", ar::TargetStatus::Tracked},
        {"4", ar::TargetStatus::ExtendedTracked}, {"extended", ar::TargetStatus::ExtendedTracked}};
    auto it = names.find(word);
    if (it == names.end())
        throw AutomationError(
            "STATUS must be 0-4 or nopose, limited, detected, tracked, extended, not \"" + word +
            "\"");
    return it->second;
}

// One line per target component, such as "poster 3" for a tracked one; targets of a set that was
// never activated have no component and do not show.
std::string ListTargets(const ar::Tracker& tracker) {
    std::string out;
    for (ar::TargetComponent* t : tracker.Targets())
        out += (out.empty() ? "" : "\n") + t->TargetName() + " " +
               std::to_string(static_cast<int>(t->status()));
    return out;
}

// Looks through the sets rather than the components, so a target can be given a state before its
// set is activated.
bool IsLoaded(const ar::Tracker& tracker, const std::string& name) {
    for (ar::DataSet* set : tracker.DataSets())
        for (const auto& target : set->targets())
            if (target.name == name) return true;
    return false;
}

std::optional<ar::Pose> ParsePose(const std::vector<std::string>& a) {
    if (a.size() < 5) return std::nullopt;
    auto number = [&](size_t i, const char* what) { return Automation::ParseFloat(a[i], what); };
    ar::Pose pose{{number(2, "X"), number(3, "Y"), number(4, "Z")},
                  ar::SimulatedSource::DefaultPose({1, 1}, 0, 1).rotation};
    // The angles turn the default rotation, so 0 0 0 gives the same pose as leaving them out.
    if (a.size() == 8)
        pose.rotation = Quaternion::Euler(number(5, "PITCH"), number(6, "YAW"), number(7, "ROLL")) *
                        pose.rotation;
    return pose;
}

}  // namespace

void AddTrackerCommands(Automation& automation) {
    automation.AddCommand("tracker", kUsage, [](const std::vector<std::string>& a) {
        ar::Tracker& tracker = ar::Tracker::Get();
        if (a.empty()) return ListTargets(tracker);
        // Position and angles come in threes after the name and status, hence 2, 5 or 8 words.
        if (a.size() != 2 && a.size() != 5 && a.size() != 8)
            throw AutomationError(std::string("usage: ") + kUsage);
        const ar::TargetStatus status = ParseStatus(a[1]);
        auto* simulated = tracker.simulated();
        if (!simulated) throw AutomationError("the tracker does not use the simulated camera");
        if (!IsLoaded(tracker, a[0]))
            throw AutomationError("no loaded data set has a target named " + a[0]);
        simulated->SetTarget(a[0], status, ParsePose(a));
        return std::string();
    });
}

}  // namespace engine
