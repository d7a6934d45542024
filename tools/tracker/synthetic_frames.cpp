/*
 * Draws target pictures into a made-up scene through a pinhole camera and reports where their
 * corners truly are. Project does the geometry for both CornersInFrame and RenderTargets, so the
 * truth computed without drawing agrees with the drawn frame. RenderTargets pastes each picture,
 * on its paper and perhaps partly covered, over a copy of the background, then blurs and adds
 * noise to the whole frame. Random choices come from generators started from the caller's seed, so
 * the order of draws is part of the result.
 */
#include "tools/tracker/synthetic_frames.h"

#include <cmath>
#include <numbers>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

namespace trackertools {

namespace {

constexpr double kPi = std::numbers::pi;
// White border on each side of the picture, as a share of its width or height.
constexpr float kPaperMargin = 0.06f;

double Focal(cv::Size frame) {
    // Half the frame's height over the tangent of half the field of view, in pixels; dividing by
    // 360 halves the angle and turns it into radians at once. For 480 rows and 60 degrees this is
    // 240 / tan 30 = about 416.
    return frame.height / 2.0 / std::tan(kVerticalFov * kPi / 360.0);
}

// Where the picture's corners (and its paper's) land for a viewing.
std::array<cv::Point2f, 4> Project(cv::Size picture, cv::Size frame, const Viewing& v, float grow) {
    const double f = Focal(frame);
    const double w = picture.width, h = picture.height;
    // The picture's pixels serve as the unit of space, and the distance is chosen so that its
    // face-on width fills the wanted share. A picture 800 wide at share 0.5 of 640 stands at 800 *
    // 416 / 320 = 1040, and projects back to 320 pixels.
    const double distance = w * f / (v.widthShare * frame.width);
    const double axis = v.tiltAxisDegrees * kPi / 180, tilt = v.tiltDegrees * kPi / 180;
    cv::Matx33d turn, roll;
    // The vector's direction is the axis and its length the angle, so a tilt of 0 gives no turn
    // whatever the axis.
    cv::Rodrigues(cv::Vec3d(std::cos(axis), std::sin(axis), 0) * tilt, turn);
    cv::Rodrigues(cv::Vec3d(0, 0, v.rollDegrees * kPi / 180), roll);
    // Scaled by distance / f, which the projection undoes: an offset of 0.1 puts the centre 64
    // pixels aside in a frame 640 wide, at any distance.
    const cv::Vec3d centre(v.offset.x * frame.width * distance / f,
                           v.offset.y * frame.height * distance / f, distance);
    const double gx = w * (0.5 + grow), gy = h * (0.5 + grow);
    const std::array<cv::Vec3d, 4> local{{{-gx, -gy, 0}, {gx, -gy, 0}, {gx, gy, 0}, {-gx, gy, 0}}};
    std::array<cv::Point2f, 4> out;
    for (size_t i = 0; i < 4; ++i) {
        // Tilt first, then roll, then the move away from the camera; another order would swing the
        // picture round the camera or tilt it about a rolled axis. All corners must end up in
        // front of the camera, with p[2] above 0, for the division to mean anything.
        const cv::Vec3d p = roll * turn * local[i] + centre;
        out[i] = {static_cast<float>(frame.width / 2.0 + f * p[0] / p[2]),
                  static_cast<float>(frame.height / 2.0 + f * p[1] / p[2])};
    }
    return out;
}

// A skin-toned shape over `share` of the picture from one side, as a hand holding it.
void Cover(cv::Mat& paper, cv::Rect picture, float share, cv::RNG& rng) {
    // Returns before any draw, so an uncovered picture leaves the generator untouched for the
    // noise.
    if (share <= 0) return;
    // 0 is left, 1 right, 2 top, 3 bottom. The strip starts at the left or top edge and is moved
    // only for 1 and 3.
    const int side = rng.uniform(0, 4);
    cv::Rect hand = picture;
    if (side < 2) {
        hand.width = static_cast<int>(std::lround(picture.width * share));
        if (side == 1) hand.x = picture.x + picture.width - hand.width;
    } else {
        hand.height = static_cast<int>(std::lround(picture.height * share));
        if (side == 3) hand.y = picture.y + picture.height - hand.height;
    }
    const cv::Scalar skin(120 + rng.uniform(-10, 10), 150 + rng.uniform(-10, 10), 205);
    cv::rectangle(paper, hand, skin, cv::FILLED);
    // Soft shading, as a hand is not flat colour.
    cv::Mat patch = paper(hand);
    // Darkens from nothing at the top row to almost 25 levels at the bottom; row 50 of 100 loses
    // 12.5. The patch is a view into the paper, so the subtraction changes the paper itself.
    cv::Mat shade(patch.size(), patch.type());
    for (int y = 0; y < shade.rows; ++y)
        shade.row(y).setTo(cv::Scalar::all(25.0 * y / std::max(1, shade.rows)));
    patch -= shade;
}

}  // namespace

std::array<cv::Point2f, 4> CornersInFrame(cv::Size picture, cv::Size frame,
                                          const Viewing& viewing) {
    return Project(picture, frame, viewing, 0);
}

cv::Mat Background(cv::Size size, uint32_t seed) {
    // The factor and addend differ from those in RenderTargets, so passing one seed to both starts
    // two different streams. Unsigned arithmetic wraps, so large seeds are fine.
    cv::RNG rng(seed * 7919u + 17);
    cv::Mat bg(size, CV_8UC3);
    // For 480 rows the edge of the desk falls between 100 and 139, as the upper bound is left out.
    // The height must be at least 80, or the row range could start below 0.
    const int horizon = size.height / 4 + rng.uniform(-20, 20);
    bg.rowRange(0, horizon).setTo(cv::Scalar(205, 200, 192));
    bg.rowRange(horizon, size.height).setTo(cv::Scalar(80, 115, 150));
    // Wood grain, books, cables, papers: clutter with corners of its own.
    for (int y = horizon; y < size.height; y += 3)
        cv::line(
            bg, {0, y}, {size.width, y + rng.uniform(-6, 6)},
            cv::Scalar(70 + rng.uniform(0, 25), 100 + rng.uniform(0, 25), 140 + rng.uniform(0, 20)),
            1);
    // Shapes may run over the frame's edge and are clipped there. Adding or removing a draw
    // changes everything drawn after it, and with it the figures measured for a given seed.
    for (int i = 0; i < 14; ++i) {
        const cv::Point a(rng.uniform(0, size.width), rng.uniform(0, size.height));
        const cv::Size s(rng.uniform(20, 140), rng.uniform(15, 90));
        const cv::Scalar c(rng.uniform(0, 255), rng.uniform(0, 255), rng.uniform(0, 255));
        switch (rng.uniform(0, 4)) {
            case 0:
                cv::rectangle(bg, cv::Rect(a, s), c, cv::FILLED);
                break;
            case 1:
                cv::circle(bg, a, s.height / 2, c, cv::FILLED, cv::LINE_AA);
                break;
            case 2:
                cv::line(bg, a, a + cv::Point(s.width, s.height), c, rng.uniform(2, 6),
                         cv::LINE_AA);
                break;
            default:
                cv::putText(bg, "notes", a, cv::FONT_HERSHEY_SIMPLEX, 0.6 + rng.uniform(0.0, 0.8),
                            c, 2, cv::LINE_AA);
        }
    }
    cv::GaussianBlur(bg, bg, {0, 0}, 0.8);
    return bg;
}

cv::Mat RenderTargets(const std::vector<cv::Mat>& pictures, const cv::Mat& background,
                      const std::vector<Viewing>& viewings, uint32_t seed,
                      std::vector<std::array<cv::Point2f, 4>>* corners) {
    // Serves the covering hand first and the noise afterwards, so covering a picture also changes
    // the noise pattern of the same seed.
    cv::RNG rng(seed * 104729u + 3);
    cv::Mat out = background.clone();
    // Blur and noise belong to the camera, not to one picture: the strongest value among the
    // viewings is applied once to the whole frame. There must be a viewing for each picture.
    float blur = 0, noise = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const cv::Mat& picture = pictures[i];
        const Viewing& v = viewings[i];
        const int mx = static_cast<int>(std::lround(picture.cols * kPaperMargin)),
                  my = static_cast<int>(std::lround(picture.rows * kPaperMargin));
        cv::Mat paper(picture.rows + 2 * my, picture.cols + 2 * mx, CV_8UC3,
                      cv::Scalar(246, 249, 250));
        const cv::Rect inside(mx, my, picture.cols, picture.rows);
        picture.copyTo(paper(inside));
        Cover(paper, inside, v.covered, rng);
        const auto at = Project(picture.size(), out.size(), v, 0);
        const std::vector<cv::Point2f> from{
            {static_cast<float>(mx), static_cast<float>(my)},
            {static_cast<float>(mx + picture.cols), static_cast<float>(my)},
            {static_cast<float>(mx + picture.cols), static_cast<float>(my + picture.rows)},
            {static_cast<float>(mx), static_cast<float>(my + picture.rows)}};
        // Maps the picture's corners, not the paper's, to their places in the frame. The margin
        // lies in the same plane and so lands correctly through the same mapping.
        const cv::Mat h =
            cv::getPerspectiveTransform(from, std::vector<cv::Point2f>(at.begin(), at.end()));
        // Sharp pictures shrunk a lot alias; a lens would soften them first.
        const double shrink = cv::norm(at[1] - at[0]) / picture.cols;
        if (shrink < 0.6) cv::GaussianBlur(paper, paper, {0, 0}, 0.45 / shrink);
        // The transparent border leaves pixels outside the paper as they were, which keeps the
        // background and the earlier pictures visible.
        cv::warpPerspective(paper, out, h, out.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
        if (corners) corners->push_back(at);
        blur = std::max(blur, v.blurSigma), noise = std::max(noise, v.noiseSigma);
    }
    // Blur comes before noise, as light passes the lens before it reaches the sensor; the other
    // way round the blur would smooth the noise away.
    if (blur > 0) cv::GaussianBlur(out, out, {0, 0}, blur);
    if (noise > 0) {
        // Noise has both signs, so it is added in signed 16 bits. The conversion back saturates:
        // 250 + 12 becomes 255 and 3 - 10 becomes 0, without wrapping.
        cv::Mat n(out.size(), CV_16SC3);
        rng.fill(n, cv::RNG::NORMAL, 0, noise);
        cv::Mat wide;
        out.convertTo(wide, CV_16SC3);
        wide += n;
        wide.convertTo(out, CV_8UC3);
    }
    return out;
}

SyntheticFrame RenderTarget(const cv::Mat& picture, const cv::Mat& background,
                            const Viewing& viewing, uint32_t seed) {
    std::vector<std::array<cv::Point2f, 4>> corners;
    SyntheticFrame f;
    f.bgr = RenderTargets({picture}, background, {viewing}, seed, &corners);
    f.corners = corners[0];
    return f;
}

std::vector<ViewingCase> ViewingCases(bool quick) {
    std::vector<ViewingCase> cases;
    // The braces below fill Viewing by position: tilt, axis, roll, width, blur, covered, noise.
    // Reordering its fields would silently change the cases. The full table has 22 cases, the
    // quick one 10.
    auto add = [&](std::string label, Viewing v, bool moderate) {
        cases.push_back({std::move(label), v, moderate});
    };
    for (float tilt : quick ? std::vector<float>{0, 45, 55} : std::vector<float>{0, 15, 30, 45, 55})
        add("tilt " + std::to_string(int(tilt)) + " deg", {tilt, 30, 0, 0.7f}, tilt <= 45);
    for (float width : quick ? std::vector<float>{0.95f, 0.5f, 0.25f}
                             : std::vector<float>{0.95f, 0.7f, 0.5f, 0.35f, 0.25f})
        add("width " + std::to_string(int(width * 100)) + " %", {10, 90, 0, width}, width >= 0.35f);
    for (float sigma : quick ? std::vector<float>{2} : std::vector<float>{1, 2, 3})
        add("blur sigma " + std::to_string(int(sigma)), {20, 0, 0, 0.6f, sigma}, sigma <= 2);
    for (float share : quick ? std::vector<float>{0.4f} : std::vector<float>{0.2f, 0.4f})
        add("covered " + std::to_string(int(share * 100)) + " %", {15, 60, 0, 0.7f, 0, share},
            true);
    for (float sigma : quick ? std::vector<float>{12} : std::vector<float>{6, 12, 20})
        add("noise sigma " + std::to_string(int(sigma)), {20, 120, 0, 0.6f, 0, 0, sigma},
            sigma <= 12);
    if (!quick)
        for (float roll : {30.0f, 90.0f, 180.0f})
            add("roll " + std::to_string(int(roll)) + " deg", {20, 45, roll, 0.6f}, true);
    add("tilt 40, width 50 %, blur, noise, 20 % covered", {40, 150, 10, 0.5f, 1.2f, 0.2f, 6}, true);
    return cases;
}

double CornerError(const std::array<cv::Point2f, 4>& found,
                   const std::array<cv::Point2f, 4>& truth) {
    double sum = 0;
    // Corners are paired by index, starting from the picture's own top left. A target found in the
    // right place but turned by a quarter therefore scores a large error. Distances of 2, 4, 4 and
    // 6 give 4.
    for (size_t i = 0; i < 4; ++i) sum += cv::norm(found[i] - truth[i]);
    return sum / 4;
}

}  // namespace trackertools
