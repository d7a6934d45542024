// How well a picture serves as an image target: how many corner features it has, how evenly
// they cover it (a picture whose features huddle in one place is lost once that place is
// covered or out of frame), and how often the detector finds it in a few made-up views.
#pragma once
#include <opencv2/core.hpp>
#include <string>

namespace trackertools {

struct Fitness {
    int features = 0;       // ORB features the detector takes from it
    double spread = 0;      // share of the cells of a 4 x 4 grid holding their fair part
    double foundShare = 0;  // of the trial views
    int stars = 0;          // 0 (unusable) to 5
    std::string verdict;
};

Fitness RateTarget(const cv::Mat& bgr);

}  // namespace trackertools
