/*
 * Reads the data set's XML into a flat list of names and sizes, which ScalePlaneToTarget searches
 * from the front, so the first of several equal names decides.
 */
#include "app/tracking/target_sizes.h"

#include <tinyxml2.h>

#include "engine/ar/data_set_file.h"
#include "engine/core/log.h"

namespace app {

std::vector<ARData> ReadTargetSizes(const std::string& path) {
    std::vector<ARData> targets;
    tinyxml2::XMLDocument document;
    if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        engine::Debug::LogWarning("target sizes not read from " + path + ": " +
                                  document.ErrorStr());
        return targets;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    // Only direct children of the root are visited; a document without a root gives an empty list.
    for (auto* e = root ? root->FirstChildElement("ImageTarget") : nullptr; e;
         e = e->NextSiblingElement("ImageTarget")) {
        const char* name = e->Attribute("name");
        const auto size = engine::ar::ParseTargetSize(e->Attribute("size"));
        // The name is tested before it goes into ARData, because building a std::string from a
        // null pointer is undefined.
        if (!name || !size) {
            engine::Debug::LogWarning(path + " line " + std::to_string(e->GetLineNum()) +
                                      ": a target without a readable size is left out");
            continue;
        }
        targets.push_back({name, *size});
    }
    return targets;
}

void ScalePlaneToTarget(engine::GameObject& plane, const std::vector<ARData>& targets,
                        const std::string& name) {
    constexpr float kPlaneScale = 0.1f;
    for (const auto& data : targets)
        if (data.name == name) {
            // Width goes to x and height to z, with y as the thickness: a target of 20 by 10 gives
            // a scale of 2, 0.1, 1.
            plane.transform.localScale = {data.size.x * kPlaneScale, kPlaneScale,
                                          data.size.y * kPlaneScale};
            return;
        }
}

}  // namespace app
