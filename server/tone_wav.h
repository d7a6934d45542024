// A made-up recording for the tests and the load tool: a 220 Hz tone as a 16-bit PCM mono WAV
// file, laid out as the app's recorder writes it (the canonical 44-byte header, then samples).
#pragma once

#include <string>

namespace server {

// `seconds` of tone at `amplitude` (0 to 1 of full scale), then silence up to `total_seconds`.
std::string ToneWav(double seconds, double amplitude, double total_seconds = 0, int rate = 8000);

}  // namespace server
