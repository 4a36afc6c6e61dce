// The pictures a scenario run writes of its panel: snapshots, an animation
// of the frames, and the moments it keeps for a contact sheet. Each says what
// it wrote in a line of the run's log.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "canvas.h"
#include "contact_sheet.h"
#include "gif_recorder.h"
#include "panel_host.h"
#include "panel_scene.h"

namespace host {

struct PictureLimits {
    std::int64_t most_picture_pixels;  // one picture of the panel
    std::int64_t most_kept_pixels;     // the animation's frames and the moments, together
};

class RunPictures {
public:
    RunPictures(const PanelHost& host, std::filesystem::path output_folder, std::ostream& out, PictureLimits limits);

    // From a panel file on, pictures show its window: its size, its colour or
    // picture, its placeholders and gauges, and the gauges of place lines. The
    // scene's picture must outlive the run.
    void UsePanel(PanelScene scene);

    void Snapshot(const std::string& file);
    // `delay` in hundredths of a second a frame shows.
    void StartRecording(const std::string& file, int every, int delay);
    void EndRecording();
    // After every frame: the recording takes its every N-th.
    void FrameRan();
    void Moment(const std::string& caption);
    void Sheet(const std::string& file, int columns);
    // What is left to write when the run ends.
    void Finish();

private:
    // Where an output file goes; its folder is made when missing.
    std::filesystem::path OutputPath(const std::string& name) const;
    Canvas Panel() const;
    // Throws HostError once the animation and the moments hold more than the limit.
    void CheckKept() const;

    const PanelHost& host_;
    std::filesystem::path output_folder_;
    std::ostream& out_;
    PictureLimits limits_;
    std::optional<PanelScene> scene_;
    GifRecorder recorder_;
    std::filesystem::path record_file_;
    bool recording_ = false;
    int record_every_ = 1, record_delay_ = 6, frames_to_record_ = 0;
    std::vector<host::Moment> moments_;
    std::int64_t moment_pixels_ = 0;
};

}  // namespace host
