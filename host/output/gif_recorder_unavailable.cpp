// Builds without giflib (the Windows one) keep the frames but write no file.
#include <iostream>

#include "gif_recorder.h"

namespace host {

void GifRecorder::Write(const std::filesystem::path& file) const {
    std::cerr << "gauge-host: warning: " << file.string() << ": not written, this build has no GIF encoder\n";
}

}  // namespace host
