// sorvanta-democontent --out OUT [--check] [--simplified]
// sorvanta-democontent --simplify-school IN.json OUT.json
// Generates the demo school's media set into OUT, or with --check verifies an existing one;
// --simplified draws its texts in simplified characters. --simplify-school writes a school
// description with its texts in simplified characters.
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/democontent/media.h"
#include "tools/democontent/process.h"
#include "tools/democontent/script.h"

namespace {

int usage() {
    std::cerr
        << "usage: sorvanta-democontent --out OUT [--check] [--simplified]\n"
           "       sorvanta-democontent --simplify-school IN.json OUT.json\n"
           "  --out OUT     folder to write the demo media into (created if missing)\n"
           "  --check       verify OUT instead of writing it: every file present, decodable,\n"
           "                of the agreed size, pictures identical to a fresh render\n"
           "  --simplified  the pictures' and clips' texts in simplified characters\n"
           "  --simplify-school IN OUT  a school description with its texts simplified\n";
    return 2;
}

// Problems go to the error stream and the all-clear to standard output, so a script can rely on
// either the text or the exit code.
int report(const std::vector<democontent::Problem>& problems) {
    for (const auto& p : problems) std::cerr << "democontent: " << p.path << " " << p.what << "\n";
    if (problems.empty()) std::cout << "democontent: all files present and valid\n";
    return problems.empty() ? 0 : 1;
}

// Reads a school description, writes it with every text in simplified characters.
int simplifySchool(const std::string& in, const std::string& out) {
    std::ifstream input(in);
    if (!input) {
        std::cerr << "democontent: cannot read " << in << "\n";
        return 1;
    }
    try {
        const auto school = nlohmann::json::parse(input);
        std::ofstream output(out, std::ios::trunc);
        output << democontent::simplifiedSchool(school).dump(2, ' ', false) << "\n";
        if (!output) throw democontent::ToolError("cannot write " + out);
    } catch (const std::exception& e) {
        std::cerr << "democontent: " << in << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--check") {
            check = true;
        } else if (arg == "--simplified") {
            democontent::useScript(democontent::Script::Simplified);
        } else if (arg == "--simplify-school" && i + 2 < argc) {
            return simplifySchool(argv[i + 1], argv[i + 2]);
        } else {
            return usage();
        }
    }
    if (out.empty()) return usage();
    // Zip entry times are stored as local time; one fixed zone keeps packages identical.
    setenv("TZ", "UTC", 1);
    tzset();
    if (check) return report(democontent::checkMedia(out));
    const auto start = std::chrono::steady_clock::now();
    try {
        std::cout << "democontent: writing " << out << "\n";
        const auto result = democontent::generateMedia(out, std::cout);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
        std::cout << "democontent: " << result.written.size() << " files in " << ms << " ms";
        if (!result.skipped.empty()) std::cout << ", " << result.skipped.size() << " not produced";
        std::cout << "\n";
    } catch (const std::exception& e) {
        std::cerr << "democontent: error: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
