#include "app/picture_job.h"

#include "app/picture_export.h"

namespace app {

PictureJob::PictureJob(ui::Picture picture, ui::PictureFormat fmt, ui::PictureOptions options, std::filesystem::path target, double start)
    : format(fmt),
      path(std::move(target)),
      started(start),
      thread_([this, picture = std::move(picture), options = std::move(options)](std::stop_token stop) {
          // The token is handed over on the thread that reads it, before the first look.
          progress_.stop = std::move(stop);
          result_ = write_picture(picture, format, options, path, &progress_);
          finished_.store(true, std::memory_order_release);
      }) {}

}  // namespace app
