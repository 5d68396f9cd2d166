// Every user command as a value: menus, keys, toolbar buttons and clicks on
// the canvas that stand for a command (a fold knob, a note icon) append an
// Act to App::actions, and App::run carries them out at the end of the
// frame, in order. Edits made inside a widget (the text fields, the side
// panel's controls, the outline's rows, typing on a selected topic, a drop or
// a relation's target on the canvas) are no Acts: they change the document
// where they happen, through App::change_document (app.h), the same helper
// the actions use, so undo and the dirty flag work alike for both.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "model/date.h"
#include "model/topic.h"

namespace app {

using model::TopicId;

// The side panel's tabs, in the order they are shown.
enum class PanelTab : std::uint8_t { Style, Markers, Details, Map };

// The order is fixed; it is also the order of the switch in App::run.
enum class ActKind : std::uint8_t {
    AddChild,
    AddSiblingAfter,
    AddSiblingBefore,
    AddParent,
    Delete,
    EditTopic,
    ToggleCollapse,
    ExpandAll,
    CollapseMainBranches,
    MoveBy,
    Copy,
    Cut,
    Paste,
    PasteText,
    CopyMarkdown,
    CopyImage,
    Undo,
    Redo,
    NewDocument,
    Open,
    OpenPath,
    Save,
    SaveAs,
    ExportMarkdown,
    ExportPng,
    ExportSvg,
    ExportPdf,
    Print,
    ExportXmind,
    ExportFreemind,
    ExportOpml,
    ToggleMarker,
    SetDate,
    StartRelation,
    ToggleBoundary,
    OtherSide,  // the selected main topic keeps the side opposite to where it is shown
    ToggleNote,
    RemoveNote,
    InsertImage,
    InsertImageFile,
    RemoveImage,
    ImageOriginalSize,
    ToggleImageLeft,
    FitMap,
    ZoomBy,
    ZoomTo,
    ToggleSearch,
    ToggleReplace,
    ToggleOutline,
    ShowPanel,
    AddSheet,
    DeleteSheet,
    DuplicateSheet,
    SwitchSheet,
    Select,
    Navigate,
    ExtendSelection,
    SelectAll,
    CopyStyle,
    PasteStyle,
    ToggleFocusMode,
    ToggleOverview,
    ToggleShortcuts,
    Quit,
};

// Directions of Navigate; screen y grows downwards.
enum class NavDir : std::uint8_t { Down, Left, Right, Up };

// The payloads: each kind that carries something has a record of its own, so
// a number can never be read as the wrong thing.
struct OnTopic {  // ToggleCollapse, Select; none: the selected topic (or no selection)
    std::optional<TopicId> id;
    friend bool operator==(const OnTopic&, const OnTopic&) = default;
};
struct MoveSteps {  // MoveBy: places among the siblings, negative = towards the first
    std::int32_t delta = 0;
    friend bool operator==(const MoveSteps&, const MoveSteps&) = default;
};
struct PastedText {  // PasteText
    std::string text;
    friend bool operator==(const PastedText&, const PastedText&) = default;
};
struct MarkerId {  // ToggleMarker
    std::string id;
    friend bool operator==(const MarkerId&, const MarkerId&) = default;
};
struct FilePath {  // OpenPath
    std::filesystem::path path;
    friend bool operator==(const FilePath&, const FilePath&) = default;
};
struct DueDate {  // SetDate; none removes the date
    std::optional<model::Date> date;
    friend bool operator==(const DueDate&, const DueDate&) = default;
};
struct ZoomFactor {  // ZoomBy: the zoom is multiplied by it
    float factor = 1.0f;
    friend bool operator==(const ZoomFactor&, const ZoomFactor&) = default;
};
struct ZoomLevel {  // ZoomTo: the zoom itself, 1 = 100 %
    float zoom = 1.0f;
    friend bool operator==(const ZoomLevel&, const ZoomLevel&) = default;
};
struct PanelChoice {  // ShowPanel; none shows or hides the panel on the tab it had
    std::optional<PanelTab> tab;
    friend bool operator==(const PanelChoice&, const PanelChoice&) = default;
};
struct SheetIndex {  // DeleteSheet, DuplicateSheet, SwitchSheet
    std::size_t index = 0;
    friend bool operator==(const SheetIndex&, const SheetIndex&) = default;
};
struct PictureFile {  // InsertImageFile: a picture file for a topic
    TopicId id = 0;
    std::filesystem::path path;
    friend bool operator==(const PictureFile&, const PictureFile&) = default;
};

using ActPayload = std::variant<std::monostate, OnTopic, MoveSteps, PastedText, MarkerId, FilePath, DueDate, ZoomFactor, ZoomLevel,
                                PanelChoice, SheetIndex, NavDir, PictureFile>;

// An action and its payload; == compares both. The factories below pair each
// kind with its payload record; `arg` reads it back (a kind read as another
// payload than its factory gives is a programming error).
struct Act {
    ActKind kind = ActKind::AddChild;
    ActPayload payload;
    friend bool operator==(const Act&, const Act&) = default;

    template <typename T>
    [[nodiscard]] const T& arg() const {
        return std::get<T>(payload);
    }

    [[nodiscard]] static Act make(ActKind k, ActPayload p = {}) { return Act{k, std::move(p)}; }
    [[nodiscard]] static Act toggle_collapse(std::optional<TopicId> id) { return make(ActKind::ToggleCollapse, OnTopic{id}); }
    [[nodiscard]] static Act move_by(std::int32_t delta) { return make(ActKind::MoveBy, MoveSteps{delta}); }
    [[nodiscard]] static Act paste_text(std::string t) { return make(ActKind::PasteText, PastedText{std::move(t)}); }
    [[nodiscard]] static Act open_path(std::filesystem::path p) { return make(ActKind::OpenPath, FilePath{std::move(p)}); }
    [[nodiscard]] static Act toggle_marker(std::string id) { return make(ActKind::ToggleMarker, MarkerId{std::move(id)}); }
    [[nodiscard]] static Act set_date(std::optional<model::Date> d) { return make(ActKind::SetDate, DueDate{d}); }
    [[nodiscard]] static Act zoom_by(float f) { return make(ActKind::ZoomBy, ZoomFactor{f}); }
    [[nodiscard]] static Act zoom_to(float z) { return make(ActKind::ZoomTo, ZoomLevel{z}); }
    // Shows the side panel at `tab`, or hides it when it shows that tab already.
    [[nodiscard]] static Act show_panel(PanelTab tab) { return make(ActKind::ShowPanel, PanelChoice{tab}); }
    // Shows or hides the side panel, on the tab it had.
    [[nodiscard]] static Act toggle_panel() { return make(ActKind::ShowPanel, PanelChoice{}); }
    [[nodiscard]] static Act delete_sheet(std::size_t i) { return make(ActKind::DeleteSheet, SheetIndex{i}); }
    [[nodiscard]] static Act duplicate_sheet(std::size_t i) { return make(ActKind::DuplicateSheet, SheetIndex{i}); }
    [[nodiscard]] static Act switch_sheet(std::size_t i) { return make(ActKind::SwitchSheet, SheetIndex{i}); }
    [[nodiscard]] static Act select(std::optional<TopicId> id) { return make(ActKind::Select, OnTopic{id}); }
    [[nodiscard]] static Act navigate(NavDir direction) { return make(ActKind::Navigate, direction); }
    // Umschalt+arrow: the topic the arrow leads to joins the selection as its primary topic.
    [[nodiscard]] static Act extend_selection(NavDir direction) { return make(ActKind::ExtendSelection, direction); }
    // The picture commands on a topic (InsertImage, RemoveImage, ImageOriginalSize,
    // ToggleImageLeft); none: the selected one or the root.
    [[nodiscard]] static Act on_image(ActKind k, std::optional<TopicId> id) { return make(k, OnTopic{id}); }
    [[nodiscard]] static Act insert_image_file(TopicId id, std::filesystem::path p) {
        return make(ActKind::InsertImageFile, PictureFile{id, std::move(p)});
    }
};

// What waits behind the unsaved-changes question.
enum class PendingKind : std::uint8_t { New, Open, Quit };
struct Pending {
    PendingKind kind = PendingKind::New;
    std::optional<std::filesystem::path> path;  // Open: the file, none = ask with the open dialog
    friend bool operator==(const Pending&, const Pending&) = default;
};

}  // namespace app
