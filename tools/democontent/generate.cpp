/*
 * Writes the demo media set from the recipe tables, and lists that set for the checker.
 * generateMedia() tests for the sound tools, picks the folder to fill and runs writeEverything(),
 * which makes and logs one file after another and leaves the videos to the end. An existing folder
 * is updated in place, while a new one is filled under a staging name and renamed once complete.
 * The paths in the result are relative to the root, so they still hold after that rename.
 */
#include <unistd.h>

#include <fstream>

#include "tools/democontent/media.h"
#include "tools/democontent/models.h"
#include "tools/democontent/package.h"
#include "tools/democontent/pictures.h"
#include "tools/democontent/process.h"
#include "tools/democontent/sounds.h"
#include "tools/democontent/text.h"
#include "tools/democontent/video.h"

namespace democontent {
namespace fs = std::filesystem;
namespace {

// Anything isJpegPath() does not accept counts as PNG; checkPicture() chooses its decoder by the
// same test.
MediaKind kindOfPicture(const std::string& path) {
    return isJpegPath(path) ? MediaKind::Jpeg : MediaKind::Png;
}

// Writes beside the final name first, so a reader never sees half a file.
void writeFile(const fs::path& file, const Bytes& bytes) {
    fs::create_directories(file.parent_path());
    const fs::path temporary = file.string() + ".part";
    {
        // The inner block ends the stream's life before the rename, so the buffered bytes are in
        // the temporary file when it takes the final name.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) throw ToolError("cannot write " + temporary.string());
    }
    fs::rename(temporary, file);
}

// Call this once the file has its final name: file_size() throws if nothing is there.
void logWritten(std::ostream& log, GenerationResult& result, const fs::path& root,
                const std::string& path) {
    log << "  " << path << " (" << fs::file_size(root / path) << " bytes)\n";
    result.written.push_back(path);
}

void writeVideos(const fs::path& root, std::ostream& log, GenerationResult& result) {
    if (auto reason = videoUnavailableReason()) {
        log << "democontent: videos not produced: " << *reason << "\n";
        // Each clip gets the same reason, and the run goes on as a success without videos.
        for (const ClipRecipe& clip : clipSpecs()) result.skipped.push_back({clip.path, *reason});
        return;
    }
    const std::string font = Font::shared().available() ? Font::shared().file() : "";
    for (const ClipRecipe& clip : clipSpecs()) {
        const fs::path file = root / clip.path;
        const fs::path temporary = file.string() + ".part";
        fs::create_directories(file.parent_path());
        makeClip(clip, temporary, font);
        fs::rename(temporary, file);
        logWritten(log, result, root, clip.path);
    }
}

void writeEverything(const fs::path& root, std::ostream& log, GenerationResult& result) {
    for (const PictureRecipe& picture : pictureRecipes()) {
        writeFile(root / picture.path, renderPicture(picture));
        logWritten(log, result, root, picture.path);
    }
    for (const SoundRecipe& sound : soundSpecs()) {
        writeFile(root / sound.path, encodeMp3(sound.make()));
        logWritten(log, result, root, sound.path);
    }
    // Built once, so both the XML and DAT of every package come from the same targets.
    const auto targets = demoTargets();
    for (const std::string& path : packagePaths()) {
        writePackage(root / path, packageBase(path), targets);
        logWritten(log, result, root, path);
    }
    for (const ModelRecipe& model : modelRecipes()) {
        const Bytes bundle = makeModelBundle(model);
        // An empty result is how makeModelBundle() reports failure; stopping here keeps an empty
        // file from being written.
        if (bundle.empty()) throw ToolError("cannot build the model bundle " + model.path());
        writeFile(root / model.path(), bundle);
        logWritten(log, result, root, model.path());
    }
    writeVideos(root, log, result);
}

}  // namespace

// A new kind of media needs an entry here, a step in writeEverything() and a case in checkFile().
std::vector<MediaEntry> mediaList() {
    std::vector<MediaEntry> list;
    for (const PictureRecipe& p : pictureRecipes()) list.push_back({p.path, kindOfPicture(p.path)});
    for (const SoundRecipe& s : soundSpecs()) list.push_back({s.path, MediaKind::Mp3});
    for (const ClipRecipe& c : clipSpecs()) list.push_back({c.path, MediaKind::Mp4});
    for (const std::string& p : packagePaths()) list.push_back({p, MediaKind::Package});
    for (const ModelRecipe& m : modelRecipes()) list.push_back({m.path(), MediaKind::ModelBundle});
    return list;
}

GenerationResult generateMedia(const fs::path& requestedOut, std::ostream& log) {
    requireSoundTools();
    fs::path out = fs::absolute(requestedOut).lexically_normal();
    if (out.filename().empty()) out = out.parent_path();  // "media/" names the folder "media"
    GenerationResult result;
    if (fs::exists(out)) {
        writeEverything(out, log, result);
        return result;
    }
    // The staging folder sits beside the target so that the rename stays within one parent folder.
    // For /srv/media and process 42 it is /srv/.media.partial-42.
    const fs::path staging = out.parent_path() / ("." + out.filename().string() + ".partial-" +
                                                  std::to_string(getpid()));
    fs::create_directories(staging);
    try {
        writeEverything(staging, log, result);
        fs::rename(staging, out);
    } catch (...) {
        std::error_code ignored;
        // The error code keeps a failed cleanup from replacing the exception that is rethrown
        // below.
        fs::remove_all(staging, ignored);
        throw;
    }
    return result;
}

}  // namespace democontent
