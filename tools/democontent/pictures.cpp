/*
 * Keeps the table of generated pictures and turns a row of it into file bytes. A row joins an
 * output path and pixel size to a drawing function; rendering makes a blank canvas of that size,
 * lets the function paint it and encodes the result. The path steers this too: its folder picks
 * the background and its ending the encoding.
 */
#include "tools/democontent/pictures.h"

#include "tools/democontent/artwork.h"

namespace democontent {
namespace {

// Binds the second argument, so a drawing function that takes a variant fits the canvas-only
// signature of a row.
template <typename Kind>
std::function<void(Canvas&)> with(void (*draw)(Canvas&, Kind), Kind kind) {
    return [draw, kind](Canvas& c) { draw(c, kind); };
}

}  // namespace

const std::vector<PictureRecipe>& pictureRecipes() {
    // Built on the first call and kept for the whole run, so references and pointers into it stay
    // valid. Rows without a fifth value use JPEG quality 85; PNG rows ignore it.
    static const std::vector<PictureRecipe> recipes = {
        {"maps/campus_main.png", 1600, 1000, drawCampusMap},
        {"maps/campus_garden.jpg", 1600, 1000, drawGardenMap},
        {"points/library.png", 512, 512, with(drawPointCover, PointKind::Library)},
        {"points/garden.png", 512, 512, with(drawPointCover, PointKind::Garden)},
        {"points/gym.png", 512, 512, with(drawPointCover, PointKind::Gym)},
        {"points/lab.png", 512, 512, with(drawPointCover, PointKind::Lab)},
        {"news/news1.jpg", 640, 360, drawSportsDayNews},
        {"news/news2.jpg", 640, 360, drawReadingWeekNews},
        {"ext/ext1.png", 640, 360, drawPictureBookExtension},
        {"ext/ext2.png", 640, 360, drawGrowAPlantExtension},
        {"dict/apple.png", 512, 512, with(drawWordPicture, Word::Apple)},
        {"dict/book.png", 512, 512, with(drawWordPicture, Word::Book)},
        {"dict/tree.png", 512, 512, with(drawWordPicture, Word::Tree)},
        {"dict/cat.png", 512, 512, with(drawWordPicture, Word::Cat)},
        {"targets/leaf.jpg", 640, 480, with(drawImageTarget, TargetMotif::Leaf), 92},
        {"targets/flower.jpg", 640, 480, with(drawImageTarget, TargetMotif::Flower), 92},
        {"targets/bench.jpg", 640, 480, with(drawImageTarget, TargetMotif::Bench), 92},
        {"targets/clock.jpg", 640, 480, with(drawImageTarget, TargetMotif::Clock), 92},
        {"pano/pano_gate.jpg", 2048, 1024, with(drawPanorama, PanoramaPlace::Gate), 80},
        {"pano/pano_hall.jpg", 2048, 1024, with(drawPanorama, PanoramaPlace::Hall), 80},
        {"pano/pano_field.jpg", 2048, 1024, with(drawPanorama, PanoramaPlace::Field), 80},
        {"npc/teacher.png", 256, 256, drawTeacher},
        {"npc/owl.png", 256, 256, drawOwl},
        {"cards/card1.png", 512, 512, with(drawInfoCard, CardTopic::Leaf)},
        {"cards/gate.png", 512, 512, with(drawInfoCard, CardTopic::Gate)},
        {"cards/flower.png", 512, 512, with(drawInfoCard, CardTopic::Flower)},
        {"cards/bench.png", 512, 512, with(drawInfoCard, CardTopic::Bench)},
    };
    return recipes;
}

// Needs the exact path; null when no row has it. The result points into the static table, so
// callers must not free it.
const PictureRecipe* findPicture(const std::string& path) {
    for (const PictureRecipe& recipe : pictureRecipes())
        if (recipe.path == path) return &recipe;
    return nullptr;
}

// The length test keeps size() - 4 from wrapping below zero on short paths. The match is
// case-sensitive: a row must end in ".jpg" to become a JPEG.
bool isJpegPath(const std::string& path) {
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
}

Bytes renderPicture(const PictureRecipe& recipe) {
    // Character pictures start transparent; the rest are painted edge to edge.
    const bool transparent = recipe.path.starts_with("npc/");
    Canvas canvas(recipe.width, recipe.height, transparent ? Rgba{0, 0, 0, 0} : rgb(0xFFFFFF));
    recipe.draw(canvas);
    return isJpegPath(recipe.path) ? encodeJpeg(canvas, recipe.jpegQuality) : encodePng(canvas);
}

}  // namespace democontent
