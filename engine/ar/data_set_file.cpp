/*
 * Turns image-target data sets into structures and back: the XML description that gives target
 * names and printed sizes, and the binary database that holds their pictures. Both XML readers
 * load a document and pass it to DescriptionOf, which applies one set of rules to files and to
 * text. The database reader checks the header first, then walks the records with a bounds-checked
 * cursor in the order the writer put them. A failed read returns nothing and puts the reason in
 * `why`, so a caller never gets a partial result.
 */
#include "engine/ar/data_set_file.h"

#include <tinyxml2.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <set>

namespace engine::ar {

namespace {

constexpr char kMagic[4] = {'S', 'V', 'T', 'D'};
constexpr uint32_t kVersion = 1;

// Low byte first whatever the machine's byte order: 0x1234 is stored as 34 12.
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// A two-byte length, then the bytes with no terminator; Reader::String expects this layout.
void PutString(std::vector<uint8_t>& out, const std::string& s) {
    PutU16(out, static_cast<uint16_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// Little-endian fields; remembers when a read ran past the end.
class Reader {
  public:
    // Keeps a view, not a copy, so the bytes must outlive the reader.
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ == bytes_.size(); }
    // Takes sizes up to 4. A failed read gives 0 and leaves the position where it was, so check
    // ok() before relying on a value.
    uint32_t U(int size) {
        if (!Need(size)) return 0;
        uint32_t v = 0;
        // The byte is widened to uint32_t before the shift; as a plain int, a top byte of 0x80 or
        // more would be shifted into the sign bit.
        for (int i = 0; i < size; ++i) v |= uint32_t(bytes_[pos_ + i]) << (8 * i);
        pos_ += size;
        return v;
    }
    std::vector<uint8_t> Take(size_t size) {
        // Checked before the copy, so a huge length in a damaged file fails here instead of
        // allocating that much memory.
        if (!Need(size)) return {};
        std::vector<uint8_t> out(bytes_.begin() + pos_, bytes_.begin() + pos_ + size);
        pos_ += size;
        return out;
    }
    std::string String() {
        const auto b = Take(U(2));
        return {b.begin(), b.end()};
    }

  private:
    bool Need(size_t size) {
        // Failure sticks: after one short read, later ones fail too, even for zero bytes. The size
        // is compared with what remains because pos_ + size could wrap round; pos_ never passes
        // the end, so the subtraction cannot.
        ok_ = ok_ && size <= bytes_.size() - pos_;
        return ok_;
    }
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// "W H": two decimal numbers separated by one space.
std::optional<Vec2> ParseSize(const char* text) {
    if (!text) return std::nullopt;
    const std::string s = text;
    const size_t space = s.find(' ');
    // A second space anywhere is refused, so "210 297" passes but "210  297" and "210 297 " do
    // not.
    if (space == std::string::npos || s.find(' ', space + 1) != std::string::npos)
        return std::nullopt;
    auto number = [](std::string_view part) -> std::optional<float> {
        float v = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        // The number must fill its part, so "210mm" is refused. Writing !(v > 0) rather than v <=
        // 0 also turns away NaN.
        if (part.empty() || ec != std::errc() || end != part.data() + part.size() || !(v > 0))
            return std::nullopt;
        return v;
    };
    auto w = number(std::string_view(s).substr(0, space));
    auto h = number(std::string_view(s).substr(space + 1));
    if (!w || !h) return std::nullopt;
    return Vec2{*w, *h};
}

// Keeps six significant digits: 210 becomes "210" and 123.4567 becomes "123.457".
std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// The database sits beside the description: a plain file name, never a path.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\:") == std::string::npos;
}

std::string DefaultDatabaseName(const std::string& path) {
    // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // path. "sets/stones.xml" gives "stones.dat".
    std::string file = path.substr(path.find_last_of('/') + 1);
    if (file.size() > 4 && file.ends_with(".xml")) file.resize(file.size() - 4);
    return file + ".dat";
}

std::optional<DataSetDescription> DescriptionOf(const tinyxml2::XMLDocument& document,
                                                const std::string& path, std::string& why) {
    const tinyxml2::XMLElement* root = document.FirstChildElement("DataSet");
    if (!root) {
        why = path + " has no DataSet element";
        return std::nullopt;
    }
    DataSetDescription description;
    const char* database = root->Attribute("database");
    // The default applies when the attribute is missing; one that is present but empty fails the
    // check below.
    description.database = database ? database : DefaultDatabaseName(path);
    if (!IsPlainFileName(description.database)) {
        why = path + " names a database outside its folder: " + description.database;
        return std::nullopt;
    }
    std::set<std::string> names;
    // Looks at direct children of the root and skips other elements. With no ImageTarget at all,
    // the result is a valid description without targets.
    for (auto* e = root->FirstChildElement("ImageTarget"); e;
         e = e->NextSiblingElement("ImageTarget")) {
        const char* name = e->Attribute("name");
        const auto size = ParseSize(e->Attribute("size"));
        if (!name || !*name || !size) {
            why = path + " line " + std::to_string(e->GetLineNum()) +
                  ": an ImageTarget needs a name and a size of two positive numbers";
            return std::nullopt;
        }
        // insert reports false in `second` when the name is already in the set.
        if (!names.insert(name).second) {
            why = path + " names the target " + std::string(name) + " twice";
            return std::nullopt;
        }
        description.targets.push_back({name, *size});
    }
    return description;
}

}  // namespace

std::optional<DataSetDescription> ReadDataSetXml(const std::string& path, std::string& why) {
    tinyxml2::XMLDocument document;
    if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        why = "cannot read " + path + ": " + document.ErrorStr();
        return std::nullopt;
    }
    return DescriptionOf(document, path, why);
}

std::optional<DataSetDescription> ParseDataSetXml(std::string_view text, const std::string& path,
                                                  std::string& why) {
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        why = "cannot read " + path + ": " + document.ErrorStr();
        return std::nullopt;
    }
    return DescriptionOf(document, path, why);
}

std::optional<Vec2> ParseTargetSize(const char* text) {
    return ParseSize(text);
}

std::string WriteDataSetXml(const DataSetDescription& description) {
    tinyxml2::XMLDocument document;
    document.InsertEndChild(document.NewDeclaration());
    tinyxml2::XMLElement* root = document.NewElement("DataSet");
    root->SetAttribute("database", description.database.c_str());
    document.InsertEndChild(root);
    for (const auto& t : description.targets) {
        tinyxml2::XMLElement* e = document.NewElement("ImageTarget");
        e->SetAttribute("name", t.name.c_str());
        e->SetAttribute("size", (Number(t.size.x) + " " + Number(t.size.y)).c_str());
        root->InsertEndChild(e);
    }
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    // The text belongs to the printer, so it is copied into the returned string before the printer
    // is destroyed.
    return printer.CStr();
}

// The field order here must match ReadTargetDatabase, and a change of layout needs a new kVersion.
// With no targets the result is just the 12-byte header. A target named "a" with file "a.jpg" and
// a 3-byte image adds 3 + 7 + 16 + 4 + 3 = 33 bytes.
std::vector<uint8_t> WriteTargetDatabase(const std::vector<TargetPicture>& targets) {
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    PutU32(out, kVersion);
    PutU32(out, static_cast<uint32_t>(targets.size()));
    for (const TargetPicture& t : targets) {
        PutString(out, t.name);
        PutString(out, t.file);
        PutU32(out, t.widthPixels);
        PutU32(out, t.heightPixels);
        PutU32(out, t.widthMillimetres);
        PutU32(out, t.heightMillimetres);
        PutU32(out, static_cast<uint32_t>(t.image.size()));
        out.insert(out.end(), t.image.begin(), t.image.end());
    }
    return out;
}

bool IsTargetDatabaseHeader(std::span<const uint8_t> start, std::string& why) {
    // The length test comes first so that memcmp never reads past a short buffer. It also covers
    // the target count, which ReadTargetDatabase then reads without a check of its own.
    if (start.size() < kTargetDatabaseHeaderBytes || std::memcmp(start.data(), kMagic, 4) != 0) {
        why = "not a target database (no SVTD header)";
        return false;
    }
    Reader reader(start);
    reader.Take(4);
    if (const uint32_t version = reader.U(4); version != kVersion) {
        why = "unknown target database version " + std::to_string(version);
        return false;
    }
    return true;
}

std::optional<std::vector<TargetPicture>> ReadTargetDatabase(std::span<const uint8_t> bytes,
                                                             std::string& why) {
    if (!IsTargetDatabaseHeader(bytes, why)) return std::nullopt;
    Reader reader(bytes);
    reader.Take(8);
    const uint32_t count = reader.U(4);
    std::vector<TargetPicture> targets;
    // The count comes from the file, so the loop also stops at the first failed read, and no space
    // is reserved from it.
    for (uint32_t i = 0; i < count && reader.ok(); ++i) {
        TargetPicture t;
        t.name = reader.String();
        t.file = reader.String();
        t.widthPixels = reader.U(4);
        t.heightPixels = reader.U(4);
        t.widthMillimetres = reader.U(4);
        t.heightMillimetres = reader.U(4);
        t.image = reader.Take(reader.U(4));
        // A record cut off partway is not added.
        if (reader.ok()) targets.push_back(std::move(t));
    }
    // The records must end exactly where the bytes do; leftover bytes are refused as well as
    // missing ones.
    if (!reader.ok() || !reader.atEnd()) {
        why = reader.ok() ? "bytes after the last target" : "target database is truncated";
        return std::nullopt;
    }
    return targets;
}

}  // namespace engine::ar
