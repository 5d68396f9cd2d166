/*
 * Picks a base folder by trying several sources in turn, where an empty path means "nothing here,
 * try the next", then appends the application's own folder and creates it. Nothing is cached, so
 * each call reads the environment and touches the disk again.
 */
#include "io/app_dir.h"

#include <cstdlib>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace io {

namespace {

std::filesystem::path env_path(const char* name)
{
    // A variable that is unset and one set to nothing both give an empty path, so an empty HOME
    // falls through to the password database.
    const char* value = std::getenv(name);
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

std::filesystem::path home_folder()
{
    if (auto home = env_path("HOME"); !home.empty())
        return home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && *user->pw_dir)
        return user->pw_dir;
    return {};
}

std::filesystem::path config_folder()
{
#if defined(__APPLE__)
    if (auto home = home_folder(); !home.empty())
        return home / "Library" / "Application Support";
#else
    // The XDG rules ignore a relative XDG_CONFIG_HOME.
    if (auto xdg = env_path("XDG_CONFIG_HOME"); xdg.is_absolute())
        return xdg;
    if (auto home = home_folder(); !home.empty())
        return home / ".config";
#endif
    return {};
}

} // namespace

std::filesystem::path app_dir()
{
    std::filesystem::path base = config_folder();
    if (base.empty())
        base = home_folder();
    if (base.empty()) {
        std::error_code ignored;
        base = std::filesystem::temp_directory_path(ignored);
    }
    std::filesystem::path dir = base / "Mindmap";
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    return dir;
}

} // namespace io
