// Course resource packages: the zip of a course's image-target data set, fetched on demand,
// read back from the content folder and unpacked into it each time an activity opens.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/task/task.h"

namespace app {

// Bytes of each entry's data copied at a time.
inline constexpr size_t kUnpackBufferSize = 4096;

// What unpacking one package may write. A course's package is its image-target data set: a
// description and a database of target pictures, a few megabytes. These numbers lie far beyond
// any real one and stop a package bomb (a small archive of enormous, well-compressed entries)
// before it fills the disk. See docs/content-fetch.md.
struct UnpackLimits {
    uint64_t maxEntryBytes = uint64_t{256} << 20;  // one entry's data
    uint64_t maxTotalBytes = uint64_t{512} << 20;  // all entries together
    // All entries together against the package's own size: pictures hardly compress, so a real
    // package unpacks to little more than its size. Below ratioFloor the ratio is not asked,
    // so a small package of text is never refused for compressing well.
    uint64_t maxRatio = 20;
    uint64_t ratioFloor = uint64_t{16} << 20;
    size_t maxFiles = 10'000;

    // The most bytes a package of packageBytes may unpack to.
    uint64_t Allowance(size_t packageBytes) const;
};

struct UnpackResult {
    int written = 0;            // files written, in archive order; 0 when the package was refused
    int skipped = 0;            // entries named like one of the app's own files (logged)
    uint64_t bytesWritten = 0;  // data bytes written, the files removed again included
    std::string error;          // why unpacking stopped; empty when every entry was written
    bool ok() const { return error.empty(); }
};

// Writes the files of the zip held in `buffer` into `outFolder` (ending in a separator;
// created when missing), in archive order, each through a temporary file renamed into place.
// Folder entries are skipped, and so are entries named like one of the app's own files (the
// saved token, its temporary file, the outbox and what lies in it), each with a log line.
// The package is refused whole, before anything is written, when the sizes its entries claim
// pass the limits; the data itself is held to those sizes and to the limits as it is written.
// The first entry that cannot be written stops the unpacking: the archive is damaged, or the
// entry is a link, or its name is not a plain file name of the content folder (a folder part,
// "..", absolute, a drive, a backslash), or it passes a limit. Then the files this unpacking
// wrote are removed again: a refused package leaves nothing of itself.
UnpackResult UnpackPackage(std::span<const uint8_t> buffer, const std::string& outFolder,
                           const UnpackLimits& limits = {});

// The data set name of a course's package file: "argame.zip" gives "argame". Nothing for a name
// that does not end in ".zip" or has nothing before it.
std::optional<std::string> DataSetNameOf(const std::string& databaseFile);

// The package preparation that opens every package-using activity (the AR matching game, AR
// multimedia, missions). An activity derives from this, calls OpenPackage() from its SetUI and
// does its own loading in LoadOwnResources(), which runs once the package is unpacked.
class PackageActivity : public engine::Component {
  public:
    std::string ARDBname;   // the data set name: the package file without ".zip"
    bool isExtZip = false;  // the package has been unpacked since the activity opened

    // The activity opens: the package will be unpacked again.
    void OpenPackage();
    // The package in memory, unpacked into outFolder; then LoadResource again. A package that
    // does not unpack is refused: an "Error: " line, the download hint's failure message and
    // PackageUnavailable().
    void ExtractZipFile(const std::vector<uint8_t>& buffer, const std::string& outFolder);
    // The latest opening could not get its package and gave up: the activity will not show,
    // and whoever started it takes the pupil back.
    bool OpeningGivenUp() const { return openingGivenUp_; }

  protected:
    // The course this activity shows: SysValue::Mypoint->data[SysValue::menuNum].
    engine::Task LoadResource();
    // After the package has been unpacked (whatever the unpacking gave).
    virtual engine::Task LoadOwnResources() = 0;
    // The course names no usable package, or fetching it was given up (the pupil has seen the
    // download hint's failure message). The download hint is down already.
    virtual void PackageUnavailable() {}
    // Called from PackageUnavailable by an activity that cannot open without its package.
    void GiveUpOpening() { openingGivenUp_ = true; }

  private:
    void WithoutPackage(bool tellThePupil);
    bool openingGivenUp_ = false;
};

}  // namespace app
