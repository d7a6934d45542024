/*
 * Checks a folder of generated media against the media list and collects a problem for each entry
 * that fails. The constructor renders every picture recipe once, and check reuses those renders
 * for any number of folders. Missing and empty files are reported at once; the rest go through
 * checkFile to a test for their kind. A test returns an empty string for a pass, otherwise a
 * phrase that reads on from the file's path. Pictures and model bundles must match a fresh build
 * byte for byte, while sounds, clips and packages are judged by their contents.
 */
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "engine/ar/tracker.h"
#include "engine/assets/asset_bundle.h"
#include "tools/democontent/media.h"
#include "tools/democontent/models.h"
#include "tools/democontent/package.h"
#include "tools/democontent/pictures.h"
#include "tools/democontent/sounds.h"
#include "tools/democontent/video.h"

namespace democontent {
namespace fs = std::filesystem;
namespace {

// Tells the caller what is wrong with a file, or nothing.
using Verdict = std::string;

// A file that can't be opened yields no bytes, so the caller reports it as empty.
Bytes readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string sizeText(int w, int h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

// The decoding and size tests come before the byte comparison so that the report names the most
// specific reason.
Verdict checkPicture(const std::string& path, const Bytes& bytes, const Bytes& freshRender) {
    const PictureRecipe* recipe = findPicture(path);
    std::string error;
    const auto info = isJpegPath(path) ? decodeJpeg(bytes, &error) : decodePng(bytes, &error);
    if (!info) return "does not decode: " + error;
    if (info->width != recipe->width || info->height != recipe->height)
        return "is " + sizeText(info->width, info->height) + ", expected " +
               sizeText(recipe->width, recipe->height);
    if (freshRender != bytes) return "differs from a fresh render of the same picture";
    return {};
}

Verdict checkSound(const Bytes& bytes) {
    const bool tagged = bytes.size() >= 3 && bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3';
    // An MPEG audio frame starts with eleven set bits: a full 0xFF and the top three bits of the
    // next byte. For example 0xFB & 0xE0 is 0xE0 and passes, while 0xD8 & 0xE0 is 0xC0 and fails.
    // The size is tested first so that short input is never indexed.
    const bool framed = bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0;
    if (!tagged && !framed) return "does not start with an ID3 tag or an MPEG audio frame";
    std::string error;
    const auto seconds = decodeMp3Seconds(bytes, &error);
    if (!seconds) return "does not decode as MP3: " + error;
    if (*seconds < 0.2 || *seconds > 15) return "lasts " + std::to_string(*seconds) + " s";
    return {};
}

Verdict checkClip(const Bytes& bytes) {
    std::string error;
    const auto info = readMp4(bytes, &error);
    // The reader's own message becomes the verdict, so it must not be empty on failure: an empty
    // verdict means the clip passed.
    if (!info) return error;
    if (!info->hasH264) return "has no H.264 video track";
    if (info->width != kClipWidth || info->height != kClipHeight)
        return "video is " + sizeText(info->width, info->height);
    if (info->seconds < 2 || info->seconds > 4)
        return "lasts " + std::to_string(info->seconds) + " s";
    return {};
}

// The tracker loads the package's data set as an activity would, from an unpacked copy.
Verdict checkPackage(const std::string& path, const Bytes& bytes) {
    std::string error;
    const auto entries = readZip(bytes, &error);
    if (!entries) return "is not a readable zip: " + error;
    const std::string base = packageBase(path);
    // A count of two together with both names rules out any extra entry. It also means that the
    // loop below writes only these two names and that looking up the .dat entry later can't throw.
    if (entries->size() != 2 || !entries->count(base + ".xml") || !entries->count(base + ".dat"))
        return "does not hold exactly " + base + ".xml and " + base + ".dat";
    // The process id keeps parallel runs apart. Within one process every package uses the same
    // folder, so packages have to be checked one after another.
    const fs::path folder =
        fs::temp_directory_path() / ("sorvanta-package-check-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The stream is a temporary that closes at the end of each pass, so both files are complete on
    // disk before the tracker loads them.
    for (const auto& [name, data] : *entries)
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    engine::ar::DataSet set;
    // The result is kept rather than tested at once, so the folder is removed after a failed load
    // too.
    const bool loaded =
        set.Load((folder / (base + ".xml")).string(), engine::ar::PathStorage::Absolute);
    std::error_code ec;
    // The error_code form doesn't throw on a file system error, so a failed clean-up doesn't
    // change the verdict.
    fs::remove_all(folder, ec);
    if (!loaded) return "data set does not load: " + set.error();
    std::set<std::string> names;
    for (const auto& t : set.targets()) names.insert(t.name);
    // Comparing sets makes the order of the targets in the XML irrelevant.
    if (names != std::set<std::string>{"leaf", "flower", "bench", "clock"})
        return base + ".xml does not list exactly leaf, flower, bench and clock";
    const auto packed = engine::ar::ReadTargetDatabase(entries->at(base + ".dat"), error);
    for (const auto& t : set.targets()) {
        // Records are matched by name, so the two lists needn't be in the same order.
        auto record = std::find_if(packed->begin(), packed->end(),
                                   [&](const auto& r) { return r.name == t.name; });
        if (uint32_t(t.picture->width()) != record->widthPixels ||
            uint32_t(t.picture->height()) != record->heightPixels)
            return "target " + t.name + " picture size differs from its record";
    }
    return {};
}

// The bundle opens, its template is a model with a "play" clip, and it is byte-identical to a
// fresh build.
Verdict checkModelBundle(const std::string& path, const Bytes& bytes) {
    // Once a recipe's path matches, every branch returns, so the end of the loop is reached only
    // for a path that no recipe has.
    for (const ModelRecipe& recipe : modelRecipes()) {
        if (recipe.path() != path) continue;
        auto bundle = engine::AssetBundle::LoadFromMemory(bytes, path);
        if (!bundle) return "is not an asset bundle";
        auto model = bundle->LoadAsset<engine::ModelAsset>(recipe.name);
        if (!model) return "has no model " + recipe.name;
        const auto names = model->AnimationNames();
        if (std::find(names.begin(), names.end(), "play") == names.end())
            return "model " + recipe.name + " has no \"play\" clip";
        // The comparison needs makeModelBundle to give the same bytes for the same recipe each
        // time. It comes last so that a bundle that can't be used gets a more exact reason.
        if (bytes != makeModelBundle(recipe)) return "differs from a fresh build";
        return {};
    }
    return "is not a model of the demo";
}

Verdict checkFile(const MediaEntry& entry, const Bytes& bytes,
                  const std::map<std::string, Bytes>& renders) {
    switch (entry.kind) {
        case MediaKind::Png:
        case MediaKind::Jpeg:
            // The at call throws for a path without a render, so each picture in the media list
            // needs a recipe with the same path.
            return checkPicture(entry.path, bytes, renders.at(entry.path));
        case MediaKind::Mp3:
            return checkSound(bytes);
        case MediaKind::Mp4:
            return checkClip(bytes);
        case MediaKind::Package:
            return checkPackage(entry.path, bytes);
        case MediaKind::ModelBundle:
            return checkModelBundle(entry.path, bytes);
    }
    return "unknown kind";
}

}  // namespace

MediaChecker::MediaChecker() {
    for (const PictureRecipe& recipe : pictureRecipes())
        renders_[recipe.path] = renderPicture(recipe);
}

std::vector<Problem> checkMedia(const fs::path& out) {
    // Builds a checker for this one call and so renders every picture again. To check several
    // folders, keep one MediaChecker.
    return MediaChecker().check(out);
}

std::vector<Problem> MediaChecker::check(const fs::path& out) const {
    std::vector<Problem> problems;
    for (const MediaEntry& entry : mediaList()) {
        const fs::path file = out / entry.path;
        std::error_code ec;
        // With the error_code form a path that can't be examined counts as missing instead of
        // throwing, and so does a directory of that name.
        if (!fs::is_regular_file(file, ec)) {
            problems.push_back({entry.path, "is missing"});
            continue;
        }
        const Bytes bytes = readFile(file);
        if (bytes.empty()) {
            problems.push_back({entry.path, "is empty"});
            continue;
        }
        // An entry adds at most one problem, and the loop goes on after it, so one run reports all
        // failing files in list order.
        if (Verdict verdict = checkFile(entry, bytes, renders_); !verdict.empty())
            problems.push_back({entry.path, verdict});
    }
    return problems;
}

}  // namespace democontent
