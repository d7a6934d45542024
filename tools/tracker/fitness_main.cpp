// sorvanta-target-fitness PICTURE...: rates pictures as image targets, so content authors can
// choose ones the tracker finds well.
#include <cstdio>
#include <opencv2/imgcodecs.hpp>

#include "tools/tracker/target_fitness.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: sorvanta-target-fitness PICTURE.jpg|png...\n", stderr);
        return 2;
    }
    // Once set to 1 it stays so: an undecodable picture or one rated below 3 stars makes the whole
    // run fail, yet the remaining pictures are still rated. Scripts can thus check a batch by its
    // exit code, with 2 kept for missing arguments.
    int rc = 0;
    for (int i = 1; i < argc; ++i) {
        const cv::Mat picture = cv::imread(argv[i], cv::IMREAD_COLOR);
        if (picture.empty()) {
            std::fprintf(stderr, "%s: not a picture that decodes\n", argv[i]);
            rc = 1;
            continue;
        }
        const trackertools::Fitness f = trackertools::RateTarget(picture);
        std::printf("%s\t%d features\tspread %.0f %%\tfound in %.0f %% of trial views\t%d/5 %s\n",
                    argv[i], f.features, f.spread * 100, f.foundShare * 100, f.stars,
                    f.verdict.c_str());
        if (f.stars < 3) rc = 1;
    }
    return rc;
}
