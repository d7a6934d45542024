// PNG files of frames: screenshots out, reference pictures in.
#pragma once
#include <string>

#include "engine/render/frame.h"

namespace engine {

// Writes the frame as an 8-bit RGBA PNG; false when the file cannot be written.
bool WritePng(const std::string& path, const Frame& frame);
// Reads any PNG into an RGBA frame; false (frame unchanged) when it cannot be read.
bool ReadPng(const std::string& path, Frame& frame);

}  // namespace engine
