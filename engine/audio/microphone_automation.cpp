/*
 * Registers the `microphone` command, which turns its words into a MicrophoneSource for
 * Microphone::SetSource and throws an AutomationError when they fit none of its forms.
 */
#include "engine/audio/microphone_automation.h"

#include "engine/audio/microphone.h"
#include "engine/automation/automation.h"

namespace engine {

void AddMicrophoneCommands(Automation& automation) {
    const std::string usage =
        "microphone silence | microphone tone HZ [AMPLITUDE] | microphone file PATH.wav";
    // The handler holds its own copy of the usage text, because it is called after this function
    // has returned.
    automation.AddCommand("microphone", usage, [usage](const std::vector<std::string>& a) {
        const std::string kind = a.empty() ? "" : a[0];
        if (kind == "silence" && a.size() == 1) {
            Microphone::SetSource(MicrophoneSource::Silence());
        } else if (kind == "tone" && (a.size() == 2 || a.size() == 3)) {
            float hz = Automation::ParseFloat(a[1], "HZ");
            float amplitude = a.size() == 3 ? Automation::ParseFloat(a[2], "AMPLITUDE") : 0.5f;
            Microphone::SetSource(MicrophoneSource::Tone(hz, amplitude));
        } else if (kind == "file" && a.size() == 2) {
            // The file is decoded before anything is set, so a failure leaves the current signal
            // in place.
            auto source = MicrophoneSource::FromWavFile(a[1]);
            if (!source) throw AutomationError("cannot use " + a[1] + " as the microphone's sound");
            Microphone::SetSource(std::move(*source));
        } else {
            throw AutomationError("usage: " + usage);
        }
        return std::string();
    });
}

}  // namespace engine
