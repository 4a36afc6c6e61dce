/*
 * Renders the panel through Panel() and sends the picture to a PNG file, the running animation or
 * the list of moments. StartRecording, FrameRan and EndRecording work on one recorder, Moment and
 * Sheet on one list; additions to either end in CheckKept, which weighs the two together. Finish
 * must run last, or a recording still open is not written.
 */
#include "run_pictures.h"

#include <ostream>

#include "host_error.h"
#include "numbers.h"
#include "png_writer.h"
#include "renderer.h"

namespace host {

RunPictures::RunPictures(const PanelHost& host, std::filesystem::path output_folder, std::ostream& out, PictureLimits limits)
    : host_(host), output_folder_(std::move(output_folder)), out_(out), limits_(limits) {}

void RunPictures::UsePanel(PanelScene scene) { scene_ = std::move(scene); }

std::filesystem::path RunPictures::OutputPath(const std::string& name) const {
    const std::filesystem::path path = std::filesystem::path(name).is_absolute() ? std::filesystem::path(name) : output_folder_ / name;
    std::error_code error;
    // Takes an error code so that a folder that cannot be made does not throw here.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    return path;
}

Canvas RunPictures::Panel() const {
    // Without a panel file: a black canvas just large enough for the gauges.
    const PanelScene alone{.size = scene_ ? gauge::PixelSize{} : PanelExtent(host_.Placements())};
    const PanelScene& scene = scene_ ? *scene_ : alone;
    // Checked before composing, so the limit applies before the panel's canvas is built.
    CheckPictureSize(scene.size.width, scene.size.height, limits_.most_picture_pixels);
    return ComposePanel(host_.Placements(), scene, host_.Conditions());
}

void RunPictures::Snapshot(const std::string& file) {
    const Canvas picture = Panel();
    WritePng(picture, OutputPath(file));
    out_ << "snapshot " << file << " (" << picture.width << " x " << picture.height << ")\n";
}

void RunPictures::StartRecording(const std::string& file, int every, int delay) {
    // There is one recorder, so a running animation is written out before the next one starts.
    if (recording_) EndRecording();
    record_file_ = OutputPath(file);
    record_every_ = every;
    record_delay_ = delay;
    frames_to_record_ = 0;
    recording_ = true;
    // The start itself is the first frame: with every = 3 the animation holds the panel as it is
    // now, then after frames 3, 6 and so on.
    recorder_.Add(Panel(), record_delay_);
    CheckKept();
}

void RunPictures::EndRecording() {
    if (!recording_) throw HostError("record end: nothing is being recorded");
    // Cleared before Write, so that a write that throws is not tried again by Finish.
    recording_ = false;
    recorder_.Write(record_file_);
    out_ << "animation " << record_file_.filename().string() << " (" << recorder_.FrameCount() << " frames, " << recorder_.Width() << " x "
         << recorder_.Height() << ")\n";
    // A fresh recorder starts the next animation and takes the old frames out of CheckKept's sum.
    recorder_ = GifRecorder();
}

void RunPictures::FrameRan() {
    if (!recording_ || ++frames_to_record_ < record_every_) return;
    frames_to_record_ = 0;
    recorder_.Add(Panel(), record_delay_);
    CheckKept();
}

void RunPictures::Moment(const std::string& caption) {
    moments_.push_back({Panel(), caption});
    moment_pixels_ += static_cast<std::int64_t>(moments_.back().picture.pixels.size());
    CheckKept();
    out_ << "moment " << moments_.size() << ": " << caption << "\n";
}

void RunPictures::Sheet(const std::string& file, int columns) {
    if (moments_.empty()) throw HostError("sheet: no moment was taken (moment CAPTION)");
    const Canvas sheet = MakeContactSheet(moments_, columns);
    WritePng(sheet, OutputPath(file));
    out_ << "sheet " << file << " (" << CountText(static_cast<std::int64_t>(moments_.size()), "moment", "moments") << ", " << sheet.width << " x " << sheet.height << ")\n";
    // Done after the log line, which still counts the moments; their numbering then starts again
    // at 1.
    moments_.clear();
    moment_pixels_ = 0;
}

void RunPictures::CheckKept() const {
    const std::int64_t kept = recorder_.PixelCount() + moment_pixels_;
    // Reaching the limit exactly is allowed; the picture that passes it is already stored when
    // this throws.
    if (kept <= limits_.most_kept_pixels) return;
    throw HostError("the animation (" + std::to_string(recorder_.FrameCount()) + " frames) and the moments (" + std::to_string(moments_.size()) +
                    ") hold " + std::to_string(kept) + " pixels, more than the " + std::to_string(limits_.most_kept_pixels) +
                    " a run may keep; record fewer frames (record FILE every N) or write a sheet sooner");
}

void RunPictures::Finish() {
    if (recording_) EndRecording();
}

}  // namespace host
