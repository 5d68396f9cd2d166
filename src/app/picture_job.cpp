/*
 * Runs write_picture on a worker thread that owns the recorded picture; destruction cancels and
 * joins it.
 */
#include "app/picture_job.h"

#include "app/picture_export.h"

namespace app {

PictureJob::PictureJob(ui::Picture picture, ui::PictureFormat fmt, ui::PictureOptions options, std::filesystem::path target, double start)
    : format(fmt), path(std::move(target)), started(start), thread_([this, picture = std::move(picture), options = std::move(options)] {
          result_ = write_picture(picture, format, options, path, &progress_);
          // Stored last: whoever reads true through finished() also sees result_ complete.
          finished_.store(true, std::memory_order_release);
      }) {}

PictureJob::~PictureJob() {
    cancel();
    thread_.join();
}

}  // namespace app
