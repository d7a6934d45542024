// The automation's `microphone` command, which sets what headless recordings hear:
//   microphone silence
//   microphone tone HZ [AMPLITUDE]     (amplitude 0..1, default 0.5)
//   microphone file PATH.wav           (16-bit PCM or float WAV, any rate; mixed to mono)
// The signal applies at once and each recording hears it from its beginning.
#pragma once

namespace engine {

class Automation;
void AddMicrophoneCommands(Automation& automation);

}  // namespace engine
