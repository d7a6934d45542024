#pragma once
// The drawings behind every generated picture, and the small pieces they share.
#include <string>
#include <vector>

#include "tools/democontent/canvas.h"
#include "tools/democontent/text.h"

namespace democontent {

// --- shared pieces -------------------------------------------------------------------------
Font& labelFont();
// A rounded plate with "中文 English" on it, centred on (cx, cy).
void drawLabel(Canvas& c, float cx, float cy, const std::string& chinese,
               const std::string& english, float size, Rgba text = rgb(0x263238),
               Rgba plate = rgb(0xFFFFFF, 225));
// A band across the bottom with the Chinese word above the English one.
void drawCaptionBand(Canvas& c, float top, const std::string& chinese, const std::string& english,
                     Rgba band);
// Points of a leaf outline from base to tip, rotated by angle (radians).
std::vector<Point> leafOutline(Point base, float length, float width, float angle);
// A leaf with its midrib and veins.
void drawLeaf(Canvas& c, Point base, float length, float width, float angle, Rgba fill);
// Points of an ellipse rotated by angle, closed.
std::vector<Point> ellipseOutline(Point centre, float rx, float ry, float angle, int steps = 72);
// A tree seen from above: a shadow and a few overlapping crowns.
void drawTreeFromAbove(Canvas& c, float cx, float cy, float radius, Rgba crown);
// A flower seen from the front or above: petals around a centre.
void drawFlower(Canvas& c, float cx, float cy, float radius, int petals, Rgba petal, Rgba centre);
// A laboratory flask with liquid and bubbles.
void drawFlask(Canvas& c, float cx, float bottom, float height, Rgba liquid);

// --- the pictures ----------------------------------------------------------------------------
void drawCampusMap(Canvas& c);
void drawGardenMap(Canvas& c);

enum class PointKind { Library, Garden, Gym, Lab };
void drawPointCover(Canvas& c, PointKind kind);
void drawSportsDayNews(Canvas& c);
void drawReadingWeekNews(Canvas& c);
void drawPictureBookExtension(Canvas& c);
void drawGrowAPlantExtension(Canvas& c);

enum class CardTopic { Leaf, Gate, Flower, Bench };
void drawInfoCard(Canvas& c, CardTopic topic);

enum class Word { Apple, Book, Tree, Cat };
void drawWordPicture(Canvas& c, Word word);
void drawTeacher(Canvas& c);
void drawOwl(Canvas& c);

enum class TargetMotif { Leaf, Flower, Bench, Clock };
void drawImageTarget(Canvas& c, TargetMotif motif);

enum class PanoramaPlace { Gate, Hall, Field };
void drawPanorama(Canvas& c, PanoramaPlace place);

}  // namespace democontent
