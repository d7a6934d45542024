// Holds the include lines of the source tree to the order of layers written in docs/layers.md.
//
//   sorvanta-layer-check ROOT [LAYERS_DOC]
//
// The doc's block fenced as ```layers lists the layers from the bottom up, one a line:
//
//   name: folder-or-file folder-or-file ...
//   name (each alone): ...
//
// A file may include files of its own layer and of those below it. In a layer marked "each
// alone" a folder includes nothing of the layer's other folders. A quoted include that names a
// file of an unlisted folder under a listed top folder (app/new/x.h), and a source file in such
// a folder, are faults too: a new folder gets its place in the doc first. Each fault is printed
// as FILE:LINE: ...; the exit status is 1 when there is one, 2 when the doc cannot be read.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Layer {
    std::string name;
    bool eachAlone = false;
    std::vector<std::string> places;  // folders or files, relative to the root
};

struct Place {
    size_t layer;
    std::string prefix;
};

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

std::optional<std::vector<Layer>> ReadLayers(const fs::path& doc) {
    std::ifstream in(doc);
    if (!in) return std::nullopt;
    std::vector<Layer> layers;
    bool inBlock = false;
    for (std::string line; std::getline(in, line);) {
        if (!inBlock) {
            inBlock = line.rfind("```layers", 0) == 0;
            continue;
        }
        if (line.rfind("```", 0) == 0) return layers;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        Layer layer;
        layer.name = line.substr(0, colon);
        const std::string mark = " (each alone)";
        if (layer.name.size() > mark.size() &&
            layer.name.compare(layer.name.size() - mark.size(), mark.size(), mark) == 0) {
            layer.eachAlone = true;
            layer.name.resize(layer.name.size() - mark.size());
        }
        layer.places = Words(line.substr(colon + 1));
        layers.push_back(layer);
    }
    return std::nullopt;  // no block, or one left open
}

class Layers {
  public:
    explicit Layers(std::vector<Layer> layers) : layers_(std::move(layers)) {
        for (size_t i = 0; i < layers_.size(); ++i)
            for (const std::string& p : layers_[i].places) {
                places_.push_back({i, p});
                tops_.push_back(p.substr(0, p.find('/')));
            }
    }

    const Layer& operator[](size_t i) const { return layers_[i]; }
    const std::vector<std::string>& Tops() const { return tops_; }

    // The listed place holding the path (the longest that does), if any.
    const Place* Of(const std::string& path) const {
        const Place* best = nullptr;
        for (const Place& p : places_) {
            const bool inside = path == p.prefix || path.rfind(p.prefix + "/", 0) == 0;
            if (inside && (!best || p.prefix.size() > best->prefix.size())) best = &p;
        }
        return best;
    }
    bool UnderTop(const std::string& path) const {
        const std::string top = path.substr(0, path.find('/'));
        return path.find('/') != std::string::npos &&
               std::find(tops_.begin(), tops_.end(), top) != tops_.end();
    }

  private:
    std::vector<Layer> layers_;
    std::vector<Place> places_;
    std::vector<std::string> tops_;
};

bool IsSource(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".inl";
}

// The include as a path from the root: as written when that file exists, else beside the file.
std::optional<std::string> Resolve(const fs::path& root, const std::string& file,
                                   const std::string& included) {
    if (fs::exists(root / included)) return fs::path(included).lexically_normal().generic_string();
    const fs::path beside = (fs::path(file).parent_path() / included).lexically_normal();
    if (fs::exists(root / beside)) return beside.generic_string();
    return std::nullopt;  // a system or third-party header
}

int CheckFile(const fs::path& root, const std::string& file, const Layers& layers) {
    const Place* from = layers.Of(file);
    if (!from) {
        std::cout << file << ":1: this folder has no layer in the layers doc\n";
        return 1;
    }
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::ifstream in(root / file);
    int faults = 0, number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::optional<std::string> target = Resolve(root, file, m[1]);
        if (!target) continue;
        const Place* to = layers.Of(*target);
        std::string fault;
        if (!to) {
            if (layers.UnderTop(*target)) fault = "its folder has no layer in the layers doc";
        } else if (to->layer > from->layer) {
            fault = layers[from->layer].name + " may not include " + layers[to->layer].name;
        } else if (to->layer == from->layer && layers[to->layer].eachAlone &&
                   to->prefix != from->prefix) {
            fault = "one of the " + layers[to->layer].name + " may not include another";
        }
        if (fault.empty()) continue;
        std::cout << file << ":" << number << ": includes " << *target << ": " << fault << "\n";
        ++faults;
    }
    return faults;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: sorvanta-layer-check ROOT [LAYERS_DOC]\n";
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path doc = argc == 3 ? fs::path(argv[2]) : root / "docs" / "layers.md";
    std::optional<std::vector<Layer>> read = ReadLayers(doc);
    if (!read || read->empty()) {
        std::cerr << doc.string() << ": no ```layers block\n";
        return 2;
    }
    const Layers layers(std::move(*read));
    std::vector<std::string> files;
    std::vector<std::string> tops = layers.Tops();
    std::sort(tops.begin(), tops.end());
    tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
    for (const std::string& top : tops) {
        if (!fs::is_directory(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top))
            if (entry.is_regular_file() && IsSource(entry.path()))
                files.push_back(fs::relative(entry.path(), root).generic_string());
    }
    std::sort(files.begin(), files.end());
    int faults = 0;
    for (const std::string& file : files) faults += CheckFile(root, file, layers);
    if (faults) std::cout << faults << " fault(s) against the order in " << doc.string() << "\n";
    return faults ? 1 : 0;
}
