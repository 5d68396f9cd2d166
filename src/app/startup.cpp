#include "app/startup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "imgui.h"
#include "ui/window_defaults.h"

namespace app {

//----- [SECTION] Fonts -----

namespace {

struct FamilyRow {
    const char* name;
    // The family's own files, where the system has them (Windows, macOS).
    const char* regular;
    const char* bold;
    const char* italic;
    const char* bold_italic;
    // Free families that stand in for it elsewhere, first found wins: look-alikes
    // or metric-compatible ones, so a map keeps its proportions across systems.
    std::array<const char*, 2> stand_ins;
};
constexpr FamilyRow kFamilyTable[] = {
    {"Standard", "segoeui.ttf", "seguisb.ttf", "segoeuii.ttf", "seguisbi.ttf", {"Noto Sans", "DejaVu Sans"}},
    {"Calibri", "calibri.ttf", "calibrib.ttf", "calibrii.ttf", "calibriz.ttf", {"Carlito", nullptr}},
    {"Georgia", "georgia.ttf", "georgiab.ttf", "georgiai.ttf", "georgiaz.ttf", {"Noto Serif", "DejaVu Serif"}},
    {"Verdana", "verdana.ttf", "verdanab.ttf", "verdanai.ttf", "verdanaz.ttf", {"DejaVu Sans", nullptr}},
    {"Trebuchet", "trebuc.ttf", "trebucbd.ttf", "trebucit.ttf", "trebucbi.ttf", {"Open Sans", nullptr}},
    {"Consolas", "consola.ttf", "consolab.ttf", "consolai.ttf", "consolaz.ttf", {"DejaVu Sans Mono", nullptr}},
    {"Comic", "comic.ttf", "comicbd.ttf", "comici.ttf", "comicz.ttf", {"Comic Neue", nullptr}},
};

// Fallback fonts go in front of the toolkit's emoji font, so that the system's
// symbol glyphs win over the emoji font's, but after the text fonts.
void insert_before_emoji(std::vector<std::string>& family, const std::string& key) {
    auto it = std::find_if(family.begin(), family.end(), [](const std::string& k) {
        return k.find("Emoji") != std::string::npos || k.find("emoji") != std::string::npos;
    });
    family.insert(it, key);
}

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size()) s.replace(pos, from.size(), to);
    return s;
}

// The four faces of one row, as keys into the definitions (empty: none).
struct RowFaces {
    std::string regular, bold, italic, bold_italic;
};

// The row's own files, when the regular one exists.
RowFaces own_files(const FamilyRow& row, ui::FontDefinitions& defs, const FontReader& read) {
    RowFaces out;
    const std::string name = row.name;
    ui::FontBytes regular = read(row.regular);
    if (!regular) return out;
    defs.data[name + "-r"] = regular;
    out.regular = name + "-r";
    ui::FontBytes bold = read(row.bold);
    if (!bold) bold = read(replace_all(row.bold, "seguisb", "segoeuib"));
    if (bold) {
        defs.data[name + "-bd"] = bold;
        out.bold = name + "-bd";
    }
    if (ui::FontBytes italic = read(row.italic)) {
        defs.data[name + "-i"] = italic;
        out.italic = name + "-i";
    }
    if (ui::FontBytes bi = read(row.bold_italic)) {
        defs.data[name + "-bi"] = bi;
        out.bold_italic = name + "-bi";
    }
    return out;
}

// The first installed stand-in family with its real styles.
RowFaces stand_in(const FamilyRow& row, ui::FontDefinitions& defs, const FontFinder& find) {
    RowFaces out;
    const std::string name = row.name;
    for (const char* family : row.stand_ins) {
        if (!family) continue;
        std::optional<ui::FaceSource> regular = find(family, false, false);
        if (!regular) continue;
        auto add = [&](std::string& key, const std::string& suffix, std::optional<ui::FaceSource> face) {
            if (!face) return;
            key = name + suffix;
            defs.files[key] = std::move(*face);
        };
        add(out.regular, "-r", std::move(regular));
        add(out.bold, "-bd", find(family, true, false));
        add(out.italic, "-i", find(family, false, true));
        add(out.bold_italic, "-bi", find(family, true, true));
        break;
    }
    return out;
}

}  // namespace

std::vector<std::string> font_folders(const char* windir) {
    std::vector<std::string> folders;
    if (windir) folders.push_back(std::string(windir) + "/Fonts");
    folders.insert(folders.end(), {"C:\\Windows\\Fonts", "/Library/Fonts", "/System/Library/Fonts/Supplemental",
                                   "/usr/share/fonts/truetype/msttcorefonts"});
    return folders;
}

ui::FontBytes read_font(const std::string& file_name) {
    for (const std::string& folder : font_folders(std::getenv("WINDIR"))) {
        if (ui::FontBytes bytes = ui::read_file_bytes(folder + "/" + file_name)) return bytes;
    }
    return nullptr;
}

FontSetup setup_fonts(ui::FontDefinitions defs, const FontReader& read, const FontFinder& find) {
    FontSetup out;
    if (ui::FontBytes sym = read("seguisym.ttf")) {
        defs.data["sys-symbol"] = sym;
        insert_before_emoji(defs.proportional, "sys-symbol");
    }
    if (ui::FontBytes emoji = read("seguiemj.ttf")) {
        defs.data["sys-emoji"] = emoji;
        insert_before_emoji(defs.proportional, "sys-emoji");
    }
    const std::vector<std::string> fallback = defs.proportional;
    const std::vector<std::string> bold_fallback = ui::bold_fallbacks(defs, fallback);
    // Without toolkit fonts (a test's bare set-up) no system families are looked for.
    const bool look_up = !defs.proportional.empty() && find;
    auto file_of = [&defs](const std::string& key) -> std::string {
        auto it = defs.files.find(key);
        return it != defs.files.end() ? it->second.path : std::string();
    };

    for (const FamilyRow& row : kFamilyTable) {
        const std::string name = row.name;
        const bool is_standard = name == "Standard";
        RowFaces faces = own_files(row, defs, read);
        if (faces.regular.empty() && look_up) faces = stand_in(row, defs, find);
        if (faces.regular.empty()) {
            if (!is_standard) continue;
            defs.families["Standard-b"] = bold_fallback;
            out.fonts.push_back({name, ui::FontFamily{}, ui::FontFamily::named("Standard-b")});
            continue;
        }
        const std::string bold_key = faces.bold.empty() ? faces.regular : faces.bold;
        if (!faces.italic.empty()) defs.italics[faces.regular] = faces.italic;
        if (!faces.bold.empty() && !faces.bold_italic.empty()) defs.italics[faces.bold] = faces.bold_italic;
        std::vector<std::string> bold_family{bold_key};
        bold_family.insert(bold_family.end(), bold_fallback.begin(), bold_fallback.end());
        defs.families[name + "-b"] = std::move(bold_family);
        ui::FontFamily regular_family;
        if (is_standard) {
            // The toolkit's own first face may be this very file: then it is not loaded twice.
            const std::string first = defs.proportional.empty() ? std::string() : defs.proportional.front();
            const std::string path = file_of(faces.regular);
            if (!path.empty() && path == file_of(first)) {
                if (!faces.italic.empty()) defs.italics[first] = faces.italic;
            } else {
                defs.proportional.insert(defs.proportional.begin(), faces.regular);
            }
        } else {
            std::vector<std::string> family{faces.regular};
            family.insert(family.end(), fallback.begin(), fallback.end());
            defs.families[name] = std::move(family);
            regular_family = ui::FontFamily::named(name);
        }
        out.fonts.push_back({name, regular_family, ui::FontFamily::named(name + "-b")});
    }
    out.defs = std::move(defs);
    return out;
}

//----- [SECTION] Interface colours and spacing -----

namespace {
ImVec4 rgb(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f};
}
}  // namespace

void setup_colors() {
    ImGui::StyleColorsDark();
    ImGuiStyle& s = ImGui::GetStyle();
    ImVec4* c = s.Colors;
    // Outlines and separators of non-interactive parts.
    c[ImGuiCol_Border] = rgb(61, 64, 70);
    c[ImGuiCol_Separator] = rgb(61, 64, 70);
    s.WindowBorderSize = 1.0f;
    s.PopupBorderSize = 1.0f;
    // Weak fills of non-interactive parts: group frames, child areas, scrollbar tracks.
    c[ImGuiCol_ChildBg] = rgb(52, 55, 60);
    c[ImGuiCol_ScrollbarBg] = rgb(52, 55, 60);
    // Resting widgets: text and fills.
    c[ImGuiCol_Text] = rgb(230, 230, 230);
    // Weak texts (hints, "Vorschau", empty states) still read at 4.5 : 1 on
    // the lightest panel ground they sit on (buttons, group frames).
    c[ImGuiCol_TextDisabled] = rgb(170, 170, 170);
    c[ImGuiCol_Button] = rgb(58, 61, 67);
    c[ImGuiCol_Tab] = rgb(58, 61, 67);
    c[ImGuiCol_ScrollbarGrab] = rgb(58, 61, 67);
    c[ImGuiCol_SliderGrab] = rgb(58, 61, 67);
    // Hovered and pressed widgets.
    for (ImGuiCol h :
         {ImGuiCol_ButtonHovered, ImGuiCol_FrameBgHovered, ImGuiCol_HeaderHovered, ImGuiCol_TabHovered, ImGuiCol_ScrollbarGrabHovered})
        c[h] = rgb(70, 74, 81);
    for (ImGuiCol a :
         {ImGuiCol_ButtonActive, ImGuiCol_FrameBgActive, ImGuiCol_HeaderActive, ImGuiCol_ScrollbarGrabActive, ImGuiCol_SliderGrabActive})
        c[a] = rgb(80, 85, 92);
    s.FrameRounding = s.GrabRounding = s.TabRounding = s.ChildRounding = s.ScrollbarRounding = 6.0f;
    // Selection: selected rows, text selection, check marks, the keyboard cursor.
    for (ImGuiCol sel : {ImGuiCol_TextSelectedBg, ImGuiCol_Header, ImGuiCol_TabSelected, ImGuiCol_CheckMark, ImGuiCol_NavCursor})
        c[sel] = rgb(29, 111, 196);
    c[ImGuiCol_TextLink] = rgb(77, 168, 255);
    c[ImGuiCol_TableRowBgAlt] = rgb(51, 54, 59);
    // Text fields sit on the darkest background.
    c[ImGuiCol_FrameBg] = rgb(31, 33, 36);
    s.WindowRounding = 10.0f;
    c[ImGuiCol_WindowBg] = rgb(47, 50, 54);
    c[ImGuiCol_PopupBg] = rgb(47, 50, 54);
    c[ImGuiCol_TitleBg] = rgb(ui::kPanelFill.r, ui::kPanelFill.g, ui::kPanelFill.b);
    c[ImGuiCol_TitleBgActive] = rgb(47, 50, 54);
    c[ImGuiCol_MenuBarBg] = rgb(ui::kPanelFill.r, ui::kPanelFill.g, ui::kPanelFill.b);
    s.PopupRounding = 8.0f;
    // The resize corner of the windows the user may resize shows only under the pointer.
    c[ImGuiCol_ResizeGrip] = ImVec4{0.0f, 0.0f, 0.0f, 0.0f};
    c[ImGuiCol_ResizeGripHovered] = ImVec4{0.45f, 0.47f, 0.51f, 0.45f};
    c[ImGuiCol_ResizeGripActive] = ImVec4{0.55f, 0.58f, 0.62f, 0.7f};
}

void setup_style(const ui::TextSystem& text) {
    ImGuiStyle& s = ImGui::GetStyle();
    s.ItemSpacing = {8.0f, 6.0f};
    // Dear ImGui has one inner margin for every framed widget; the vertical
    // part is chosen so buttons and fields are 26 points high with body text.
    s.FontSizeBase = text.toolkit_size(kBodyTextSize);
    s.FramePadding = {8.0f, std::max(2.0f, (26.0f - s.FontSizeBase) * 0.5f)};
    s.FontScaleMain = 1.0f;
}

// The body text's em size maps to the style's base size: every other size keeps that ratio.
float toolkit_size(float em) { return em * ImGui::GetStyle().FontSizeBase / kBodyTextSize; }

//----- [SECTION] Window icon -----

ui::Image window_icon(std::span<const std::uint8_t> png) {
    auto decoded = ui::decode_png(png);
    if (!decoded) return fallback_icon();
    const ui::Image& full = *decoded;
    const int w = static_cast<int>(full.width * 0.82), h = static_cast<int>(full.height * 0.82);
    ui::Image scaled = (w == full.width && h == full.height) ? full : ui::resize_lanczos3(full, w, h);
    ui::Image icon = ui::Image::filled(full.width, full.height, 0, 0, 0, 0);
    ui::draw_over(icon, scaled, (full.width - w) / 2, (full.height - h) / 2);
    return icon;
}

ui::Image fallback_icon() {
    ui::Image img = ui::Image::filled(64, 64, 0, 0, 0, 0);
    auto ring = [](float a, float b) { return std::abs(a - b); };
    for (int r = 0; r < 64; ++r) {
        for (int c = 0; c < 64; ++c) {
            const float y = static_cast<float>(r) / 64.0f - 0.5f, x = static_cast<float>(c) / 64.0f - 0.5f;
            const float d2 = x * x + y * y;
            if (!(std::sqrt(d2) < 0.42f)) continue;
            const bool white = ring(d2, 0.09f) < 0.02f || ring((y + 0.18f) * (y + 0.18f) + (x - 0.18f) * (x - 0.18f), 0.02f) < 0.015f ||
                               ring((y + 0.18f) * (y + 0.18f) + (x + 0.18f) * (x + 0.18f), 0.02f) < 0.015f;
            std::uint8_t* p = img.at(c, r);
            if (white) {
                p[0] = p[1] = p[2] = p[3] = 255;
            } else {
                p[0] = 96;
                p[1] = 165;
                p[2] = 250;
                p[3] = 255;
            }
        }
    }
    return img;
}

}  // namespace app

// The picture itself is compiled in from assets/app_icon.png.
std::span<const std::uint8_t> zm_app_icon_png();

std::span<const std::uint8_t> app::builtin_icon_png() { return zm_app_icon_png(); }
