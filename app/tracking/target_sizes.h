// The printed sizes of a data set's targets, read from its description for laying content over
// them. Read leniently: a target whose size cannot be read is left out with a log line, so
// content on it keeps the scale it had, while the others still get theirs.
#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace app {

struct ARData {
    std::string name;
    engine::Vec2 size;  // width and height as the data set gives them
};

// The "ImageTarget" elements of the XML at `path`, in document order; empty, with a log line,
// when the file cannot be read.
std::vector<ARData> ReadTargetSizes(const std::string& path);

// A picture plane over the target `name`: its printed size, tenfold smaller, across; 0.1 high.
// A target without a size leaves the plane's scale as it was.
void ScalePlaneToTarget(engine::GameObject& plane, const std::vector<ARData>& targets,
                        const std::string& name);

}  // namespace app
