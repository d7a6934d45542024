// sorvanta-speech-score: scores WAV files against sentences the way the speech endpoint does,
// for the calibration script. Each line of standard input is "FILE<TAB>SENTENCE"; each line of
// output is "FILE<TAB>SCORE<TAB>RATIO<TAB>WORD SCORES (space
// separated)<TAB>matched|unmatched<TAB>COVERAGE<TAB>WORST WORD RATIO<TAB>COMBINED EVIDENCE<TAB>WORD
// RATIOS (space separated)<TAB>RIVAL GAIN<TAB>RIVAL WORD<TAB>first|second" (the rival for a
// one-word item; "second" when the sentence was heard again through the open filter).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "server/pronunciation.h"

int main() {
    server::PronunciationScorer scorer(server::DefaultSpeechModelDir(), 1);
    if (!scorer.Available()) {
        std::cerr << "no speech model at " << server::DefaultSpeechModelDir() << "\n";
        return 1;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::string file = line.substr(0, tab), sentence = line.substr(tab + 1);
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        auto pcm = server::ReadWav(bytes.str());
        if (!pcm) {
            std::cout << file << "\tunreadable\n";
            continue;
        }
        auto scored = scorer.Score(*pcm, sentence);
        std::cout << file << '\t' << scored.score.score << '\t' << scored.evidence.ratio << '\t';
        for (double w : scored.score.word_scores) std::cout << w << ' ';
        std::cout << '\t' << (scored.evidence.matched_grammar ? "matched" : "unmatched") << '\t'
                  << scored.evidence.word_coverage << '\t' << scored.evidence.worst_word_ratio
                  << '\t' << scored.evidence.combined << '\t';
        for (double r : scored.evidence.word_ratio) std::cout << r << ' ';
        std::cout << '\t' << scored.evidence.rival_gain << '\t' << scored.evidence.rival_word;
        std::cout << '\t' << (scored.evidence.second_hearing ? "second" : "first");
        std::cout << '\n';
    }
}
