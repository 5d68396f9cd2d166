#include "io/settings.h"

#include "io/app_dir.h"
#include "io/file_access.h"
#include "io/json_form.h"

namespace io {

Settings load_settings()
{
    const auto text = read_file(app_dir() / "settings.json");
    if (text) {
        if (auto settings = read_settings_json(*text))
            return *settings;
    }
    // No usable file: a first start, with the side panel shown.
    Settings defaults;
    defaults.show_panel = true;
    return defaults;
}

void save_settings(const Settings& settings)
{
    const auto text = write_settings_json(settings);
    if (!text)
        return;
    (void)write_file(app_dir() / "settings.json", *text);
}

} // namespace io
