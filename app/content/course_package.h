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

struct UnpackResult {
    int written = 0;    // files written, in archive order
    std::string error;  // why unpacking stopped; empty when every entry was written
    bool ok() const { return error.empty(); }
};

// Writes the files of the zip held in `buffer` into `outFolder` (ending in a separator;
// created when missing), in archive order, each through a temporary file renamed into place.
// Folder entries are skipped. The first entry that cannot be written stops the unpacking: the
// archive is damaged, or the entry is a link, or its name is not a plain file name of the
// content folder (a folder part, "..", absolute, a drive, a backslash, the saved-token file).
// What was written before it stays.
UnpackResult UnpackPackage(std::span<const uint8_t> buffer, const std::string& outFolder);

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
    // The package in memory, unpacked into outFolder; then LoadResource again. Failures only
    // go to the log as "Error: " lines.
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
