// The windows above the map: the Markdown export dialog, the questions (a
// changed file, a link to open, unsaved changes) and the shortcut overview.
// Each is a modal window (panels/modal.h): centred, above the dimmed map,
// with Enter and Escape for its default and cancelling buttons.
#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/commands.h"
#include "app/panels/modal.h"
#include "imgui.h"
#include "io/file_access.h"
#include "io/markdown/markdown.h"
#include "io/out_of_memory.h"
#include "layout/font_list.h"
#include "ui/imgui_ext.h"
#include "ui/widgets.h"

namespace app {

namespace {

constexpr float kPreviewMaxHeight = 330.0f;  // the preview scrolls beyond this
constexpr std::size_t kPreviewLines = 2000;  // lines the preview shows at most; the file gets all
constexpr unsigned kMinHeadingLevels = 1;
constexpr unsigned kMaxHeadingLevels = 6;

// The preview's monospace face draws a keycap ("1" + U+FE0F + U+20E3) as
// a digit over a box; the circled digit reads as the same mark.
constexpr std::string_view KEYCAP = "\xEF\xB8\x8F\xE2\x83\xA3";  // U+FE0F U+20E3
constexpr const char* CIRCLED[10] = {"0", "①", "②", "③", "④", "⑤", "⑥", "⑦", "⑧", "⑨"};

void circle_keycaps(std::string& s) {
    for (std::size_t at = s.find(KEYCAP); at != std::string::npos; at = s.find(KEYCAP, at)) {
        if (at == 0 || s[at - 1] < '0' || s[at - 1] > '9') {
            at += KEYCAP.size();
            continue;
        }
        const char* circled = CIRCLED[s[at - 1] - '0'];
        s.replace(at - 1, 1 + KEYCAP.size(), circled);
        at += std::char_traits<char>::length(circled) - 1;
    }
}

// Soft line breaks for a read-only monospace field, which never wraps by
// itself: a line longer than `columns` characters breaks at its last space
// before them (or at the limit, inside a word without one).
std::string wrap_columns(std::string_view text, std::size_t columns) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    columns = std::max<std::size_t>(columns, 8);
    std::size_t line_start = 0;  // in out
    std::size_t chars = 0;       // code points since line_start
    std::size_t last_space = std::string::npos;
    std::size_t chars_at_space = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        out += ch;
        if (ch == '\n') {
            line_start = out.size();
            chars = 0;
            last_space = std::string::npos;
            continue;
        }
        if ((static_cast<unsigned char>(ch) & 0xC0) == 0x80) continue;  // inside a character
        ++chars;
        if (ch == ' ') {
            last_space = out.size() - 1;
            chars_at_space = chars;
        }
        if (chars < columns) continue;
        // The next character would pass the limit: break now.
        if (i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (last_space != std::string::npos && last_space > line_start) {
            out[last_space] = '\n';
            line_start = last_space + 1;
            chars -= chars_at_space;
        } else {
            out += '\n';
            line_start = out.size();
            chars = 0;
        }
        last_space = std::string::npos;
    }
    return out;
}

// A check box placed on the wrapping row of the export options.
void option_box(const char* label, bool& value, bool first) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float width = ImGui::GetFrameHeight() + style.ItemInnerSpacing.x + ImGui::CalcTextSize(label).x;
    ui::wrap_next(width, first);
    ImGui::Checkbox(label, &value);
}

//----- Markdown export ("Als Markdown exportieren")

// Builds the export text again only when an option, the document or its
// active sheet changed since the last frame.
const MdPreview& markdown_preview(App& a, const io::MdOptions& options) {
    MdPreview& p = a.dialog.md_preview;
    if (p.options == options && p.revision == a.history.revision && p.sheet == a.doc.active) return p;
    p.options = options;
    p.revision = a.history.revision;
    p.sheet = a.doc.active;
    auto text = io::guard_memory([&] { return io::doc_to_markdown(a.doc, options); });
    p.error = text ? std::string() : "Export fehlgeschlagen: " + text.error();
    p.text = text ? std::move(*text) : std::string();
    std::size_t end = 0;
    for (std::size_t line = 0; line < kPreviewLines && end != std::string::npos; ++line) {
        end = p.text.find('\n', end);
        if (end != std::string::npos) ++end;
    }
    p.cut = end != std::string::npos && end < p.text.size();
    p.head = p.cut ? p.text.substr(0, end) : p.error.empty() ? p.text : p.error;
    p.columns = 0;
    return p;
}

// The preview's first lines as the field shows them, wrapped again only when
// they or the field's width changed.
std::string& wrapped_preview(MdPreview& p, std::size_t columns) {
    if (p.columns != columns) {
        p.columns = columns;
        p.shown = wrap_columns(p.head, columns);
        circle_keycaps(p.shown);
    }
    return p.shown;
}

void markdown_dialog(App& a, ui::Frame& frame) {
    io::MdOptions options = *a.dialog.markdown;
    static constexpr const char* kButtons[] = {"Speichern…", "In Zwischenablage kopieren", "Abbrechen"};
    const panels::ModalSpec spec{.title = "Als Markdown exportieren",
                                 .buttons = kButtons,
                                 .default_button = 0,
                                 .cancel_button = 2,
                                 .close_button = true,
                                 .width = 620.0f,
                                 .height = 520.0f};
    const std::optional<std::size_t> chosen = panels::modal_window(a.dialog.modal, spec, [&] {
        // A depth from an old or edited settings file lands on the slider's
        // range, so the preview never uses a depth the slider does not show.
        int levels = static_cast<int>(std::clamp(options.heading_levels, kMinHeadingLevels, kMaxHeadingLevels));
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("Überschriften bis Ebene");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(160.0f);
        // The value stands beside the slider: on it the handle would cover it at every step.
        ImGui::SliderInt("##heading_levels", &levels, static_cast<int>(kMinHeadingLevels), static_cast<int>(kMaxHeadingLevels), "",
                         ImGuiSliderFlags_AlwaysClamp);
        ImGui::SameLine();
        ImGui::Text("%d", levels);
        options.heading_levels = static_cast<unsigned>(levels);

        option_box("Notizen", options.with_notes, true);
        option_box("Datum", options.with_dates, false);
        option_box("Symbole", options.with_markers, false);
        option_box("Labels", options.with_labels, false);
        option_box("Links", options.with_links, false);
        if (a.doc.sheets.size() >= 2) option_box("Alle Maps", options.all_maps, false);

        // Every option and every change of the map shows at once.
        const MdPreview& preview_text = markdown_preview(a, options);

        ImGui::Separator();
        if (preview_text.cut)
            ImGui::TextDisabled("Vorschau (die ersten %zu Zeilen)", kPreviewLines);
        else
            ImGui::TextDisabled("Vorschau");
        // Read-only: the text can be selected and copied, but typing never
        // changes it — the next frame would show the generated text anyway.
        ImGui::PushFont(frame.text.font_for(ui::FontFamily::monospace()), 0.0f);
        // Shown wrapped to the field's width (the field does not wrap); what is
        // saved or copied is the export itself.
        const ImGuiStyle& style = ImGui::GetStyle();
        const float column_w = std::max(ImGui::CalcTextSize("M").x, 1.0f);
        const float inner_w = ImGui::GetContentRegionAvail().x - style.FramePadding.x * 2.0f - style.ScrollbarSize;
        std::string& shown = wrapped_preview(a.dialog.md_preview, static_cast<std::size_t>(std::max(inner_w / column_w, 8.0f)));
        const float line_h = ImGui::GetTextLineHeight();
        const float text_h = preview_text.cut ? kPreviewMaxHeight : ImGui::CalcTextSize(shown.c_str(), shown.c_str() + shown.size()).y;
        const float field_h = std::min(text_h + style.FramePadding.y * 2.0f + line_h, kPreviewMaxHeight);
        ImGui::InputTextMultiline("##preview", shown.data(), shown.size() + 1, {-FLT_MIN, field_h}, ImGuiInputTextFlags_ReadOnly);
        if (ImGui::IsItemActive()) a.focused.text = true;
        ImGui::PopFont();
        ImGui::Separator();
    });

    bool close = chosen == 2;
    // Without an export (memory ran out) both buttons say so and keep the dialog.
    const std::string failed = chosen && *chosen < 2 ? markdown_preview(a, options).error : std::string();
    if (!failed.empty()) {
        a.set_status(failed, frame);
    } else if (chosen == 0) {
        ui::DialogRequest req{"Markdown speichern", {{"Markdown", {"md"}}}, a.file_name() + ".md"};
        if (std::optional<std::filesystem::path> path = frame.services.save_dialog(req)) {
            // The file names the pictures it keeps beside it, which the preview does not.
            if (auto written = io::export_markdown(a.doc, options, *path)) {
                a.set_status(options.all_maps ? std::string("Markdown exportiert") : a.one_map_exported("Markdown exportiert"), frame);
                close = true;
            } else {
                // The dialog stays for another try.
                a.set_status("Export fehlgeschlagen: " + written.error(), frame);
            }
        }
    } else if (chosen == 1) {
        if (auto copied = frame.services.set_clipboard_text(markdown_preview(a, options).text); !copied) {
            a.set_status(copied.error(), frame);  // the dialog stays: "Speichern…" still works
        } else {
            a.set_status(options.all_maps ? std::string("Markdown in die Zwischenablage kopiert")
                                          : a.one_map_exported("Markdown in die Zwischenablage kopiert"),
                         frame);
            close = true;
        }
    }

    // Also in the frame the dialog closes: the close button keeps the depth too.
    a.config.settings.md = io::MdSettings{options.heading_levels};
    if (close)
        a.dialog.markdown.reset();
    else
        a.dialog.markdown = options;
}

//----- Questions: unsaved changes ("Ungespeicherte Änderungen") and a file
// changed on disk since it was read or saved ("Datei geändert")

// A message and its answers, the last of them "Abbrechen": what the button
// chosen means (`enter` is the button for Enter, "Abbrechen" Escape's),
// none before one is.
template <typename Answers>
std::optional<Answers> question(panels::ModalStack& stack, const char* title, const std::string& message,
                                std::span<const char* const> answers, std::span<const Answers> meanings, std::size_t enter) {
    const panels::ModalSpec spec{.title = title, .buttons = answers, .default_button = enter, .cancel_button = answers.size() - 1};
    const std::optional<std::size_t> chosen = panels::modal_window(stack, spec, [&] {
        ImGui::TextUnformatted(message.c_str(), message.c_str() + message.size());
        ImGui::Dummy({0.0f, 8.0f});
    });
    if (!chosen) return std::nullopt;
    return meanings[*chosen];
}

// A message and three answers, the last of them "Abbrechen"; the button
// chosen (`enter` for Enter, "Abbrechen" for Escape), none before one is.
// `Answers` names the buttons in their order.
template <typename Answers>
std::optional<Answers> question(panels::ModalStack& stack, const char* title, const std::string& message,
                                const std::array<const char*, 3>& answers, Answers enter) {
    static constexpr std::array kInOrder{Answers(0), Answers(1), Answers(2)};
    return question<Answers>(stack, title, message, answers, kInOrder, static_cast<std::size_t>(enter));
}

// "Datei geändert": with the version last read or saved at hand, the first
// answer merges the two versions; without it only overwriting or another file remain.
std::optional<ConflictAnswer> changed_file_question(App& a) {
    const char* title = "Datei geändert";
    const std::string message = "Die Datei wurde außerhalb von Zindrel:Mind geändert.";
    if (!a.file.base)
        return question(a.dialog.modal, title, message, {"Überschreiben", "Speichern unter…", "Abbrechen"}, ConflictAnswer::SaveAs);
    static constexpr std::array kAnswers{"Zusammenführen", "Überschreiben", "Speichern unter…", "Abbrechen"};
    static constexpr std::array kMeanings{ConflictAnswer::Merge, ConflictAnswer::Overwrite, ConflictAnswer::SaveAs, ConflictAnswer::Cancel};
    return question<ConflictAnswer>(a.dialog.modal, title,
                                    message + "\n„Zusammenführen“ übernimmt die Änderungen beider Seiten und speichert.", kAnswers,
                                    kMeanings, 0);
}

//----- A link for a program other than the browser or mail ("Diesen Link öffnen?")

// The link stands whole in the window, wrapped at this width: what is
// handed to the system is what the user sees.
constexpr float kLinkWrapWidth = 520.0f;

void link_question(App& a, ui::Frame& frame) {
    static constexpr const char* kButtons[] = {"Öffnen", "Abbrechen"};
    const panels::ModalSpec spec{.title = "Diesen Link öffnen?", .buttons = kButtons, .default_button = 0, .cancel_button = 1};
    const std::string& link = *a.dialog.link;
    const std::optional<std::size_t> chosen = panels::modal_window(a.dialog.modal, spec, [&] {
        ImGui::TextUnformatted("Das System öffnet ihn mit dem Programm, das es dafür vorsieht:");
        ImGui::Dummy({0.0f, 4.0f});
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kLinkWrapWidth);
        ImGui::PushFont(frame.text.font_for(ui::FontFamily::monospace()), 0.0f);
        ImGui::TextUnformatted(link.data(), link.data() + link.size());
        ImGui::PopFont();
        ImGui::PopTextWrapPos();
        ImGui::Dummy({0.0f, 8.0f});
    });
    if (!chosen) return;
    const std::string url = link;
    a.dialog.link.reset();
    if (*chosen == 0 && !frame.services.open_url(url)) a.set_status("Link konnte nicht geöffnet werden", frame);
}

//----- Shortcut overview ("Tastenkürzel")

void shortcuts_window(App& a, ui::Frame& frame) {
    static constexpr const char* kButtons[] = {"Schließen"};
    // No size given: as wide and high as its rows.
    const panels::ModalSpec spec{.title = "Tastenkürzel", .buttons = kButtons, .close_button = true};
    const std::optional<std::size_t> chosen = panels::modal_window(a.dialog.modal, spec, [&] {
        // The keys stand out: the bold face of the standard family, in the
        // brightest text colour.
        ImFont* strong = frame.text.font_for(layout::family(a.fonts, "Standard", true));
        const ImVec4 bright{1.0f, 1.0f, 1.0f, 1.0f};
        // Every command of the table with its keys, in two halves side by
        // side so the list fits the window's height.
        const std::vector<ShortcutRow> rows = shortcut_rows();
        const std::size_t half = (rows.size() + 1) / 2;
        auto cell = [&](std::size_t i) {
            ImGui::TableNextColumn();
            if (i >= rows.size()) {
                ImGui::TableNextColumn();
                return;
            }
            ImGui::PushFont(strong, 0.0f);
            ImGui::PushStyleColor(ImGuiCol_Text, bright);
            ImGui::TextUnformatted(rows[i].keys.c_str());
            ImGui::PopStyleColor();
            ImGui::PopFont();
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(rows[i].meaning.data(), rows[i].meaning.data() + rows[i].meaning.size());
        };
        if (ImGui::BeginTable("##shortcuts", 4, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
            for (std::size_t i = 0; i < half; ++i) {
                ImGui::TableNextRow();
                cell(i);
                cell(half + i);
            }
            ImGui::EndTable();
        }
        ImGui::Dummy({0.0f, 4.0f});
    });
    // Any answer hides the window; F1 and the menu toggle it.
    if (chosen) a.dialog.shortcuts = false;
}

}  // namespace

std::string App::unsaved_message() const { return "Möchtest du die Änderungen an „" + file_name() + "“ speichern?"; }

std::optional<UnsavedAnswer> App::dialogs(ui::Frame& frame) {
    // Drawn in this order: a window drawn later lies in front of those before it.
    if (dialog.markdown) markdown_dialog(*this, frame);
    if (dialog.save_conflict) {
        if (const auto answer = changed_file_question(*this)) answer_save_conflict(*answer, frame);
    }
    if (dialog.picture) picture_dialog_ui(frame);
    if (dialog.link) link_question(*this, frame);
    std::optional<UnsavedAnswer> answer;
    if (dialog.pending && !dialog.save_conflict) {
        answer = question(dialog.modal, "Ungespeicherte Änderungen", unsaved_message(), {"Speichern", "Nicht speichern", "Abbrechen"},
                          UnsavedAnswer::Save);
    }
    if (dialog.shortcuts) shortcuts_window(*this, frame);
    return answer;
}

}  // namespace app
