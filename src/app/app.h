// The application object: owns the document and every piece of view state
// for the whole run, and builds one frame at a time in App::update.
#pragma once
#include <cmath>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/act.h"
#include "app/autosave_writer.h"
#include "app/bars/search_bar.h"
#include "app/panels/modal.h"
#include "app/picture_job.h"
#include "app/selection.h"
#include "app/view/outline_view.h"
#include "app/view/overview.h"
#include "base/geometry.h"
#include "canvas/map_paint.h"
#include "io/file_access.h"
#include "io/import_report.h"
#include "io/markdown/markdown.h"
#include "io/settings.h"
#include "layout/font_list.h"
#include "layout/map_layout.h"
#include "model/document.h"
#include "theme/themes.h"
#include "ui/file_watch.h"
#include "ui/fonts.h"
#include "ui/image_store.h"
#include "ui/painter.h"
#include "ui/window.h"

namespace app {

// Seconds an unsaved change waits before it is autosaved, so a run of edits
// is written once instead of after every keystroke.
inline constexpr double kAutosaveDelay = 2.0;
// The canvas zoom's range, for every rule that sets it: at 2 % fit shows a map of 100 000 topics whole.
inline constexpr float kMinZoom = 0.02f;
inline constexpr float kMaxZoom = 4.0f;
// The document's name as the title bar and proposed file names show it: a
// root topic's first line, cut to this many bytes (a file name has at most 255).
inline constexpr std::size_t kMaxNameBytes = 120;
// The program's folder under the per-user state folder ($XDG_STATE_HOME):
// crash reports.
inline constexpr std::string_view kStateFolderName = "zindrel-mind";

// The picture export window: what it asks before the file dialog.
struct PictureDialog {
    ui::PictureFormat format = ui::PictureFormat::Png;
    int percent = 200;   // scale, 100, 200 or 300 (PNG); vector files use 100
    bool notes = false;  // notes shown under their topics, as the map tab's "Alle Notizen anzeigen"
};

// Keys taken out of a frame's input for the text field that edits on the map
// (the inline editor, the note field), before Dear ImGui sees them. The three
// that end editing wait until the field has seen all text typed before them.
struct FieldKeys {
    bool enter = false;   // Enter without Shift (inline editor): ends editing
    bool tab = false;     // Tab (inline editor): ends editing, then a new child
    bool escape = false;  // Escape: ends editing, or closes the note popup
    int rows = 0;         // Up −1 and Down +1 per press: moves by our wrapped rows
    bool extend = false;  // Shift was held with an arrow
};

// The Markdown export dialog's text, built when an option or the document
// changes rather than every frame: a map of a hundred thousand topics gives
// megabytes of text.
struct MdPreview {
    std::optional<io::MdOptions> options;  // what `text` was built with; none: not built yet
    std::uint64_t revision = 0;            // document revision it was built from
    std::size_t sheet = 0;                 // active sheet then
    std::string text;                      // the whole export: what is saved or copied
    std::string error;                     // why there is no export (memory ran out); empty when there is
    std::string head;                      // its first lines
    bool cut = false;                      // `head` is not the whole text
    std::size_t columns = 0;               // width `shown` was wrapped to; 0: not yet
    std::string shown;                     // `head` wrapped, what the preview field holds
};

// The answers of the two questions with three buttons, in the order of the
// buttons (the last is "Abbrechen"). The changed-file question puts Merge
// ("Zusammenführen") first when the version last read is known.
enum class UnsavedAnswer : std::uint8_t { Save, Discard, Cancel };              // "Speichern", "Nicht speichern", "Abbrechen"
enum class ConflictAnswer : std::uint8_t { Overwrite, SaveAs, Cancel, Merge };  // "Überschreiben", "Speichern unter…", "Abbrechen"

// What the bar above the map answers when the open file changed on disk
// while the document holds unsaved changes.
enum class ChangedFileAnswer : std::uint8_t {
    None,    // not answered this frame
    Reload,  // "Neu laden": the file's version replaces the document (undoable)
    Keep,    // "Behalten": the document stays; the next save overwrites the file without asking
    Merge,   // "Zusammenführen": the file's changes join the document's (undoable), nothing is saved
};

// Where a dragged topic would land on the one under the pointer.
enum class DropMode : std::uint8_t { None, Into, Before, After };

// What is selected on the map and what the pointer is doing with it
// (the set's rules: app/selection.h).
struct Selection {
    std::optional<TopicId> topic;                        // the selected topic; the primary one of several
    std::vector<TopicId> group;                          // all selected topics, sorted, while several are and `topic` is group_primary
    TopicId group_primary = 0;                           // the primary topic `group` was made with
    std::uint64_t version = 0;                           // grows with every change of the set
    std::uint64_t pruned_revision = 0;                   // document revision the set was last checked against
    std::optional<base::Vec2> band_start;                // Umschalt+drag on the empty canvas: the selection rectangle's first corner
    ui::Modifiers press_mods;                            // modifiers held at the last press of the primary button on the canvas
    std::optional<TopicId> relation;                     // selected relation (its id)
    std::optional<TopicId> reveal;                       // topic to scroll into view on the next canvas frame
    std::optional<TopicId> relation_from;                // relation drawing: the source; the next topic clicked is the target
    std::optional<TopicId> dragging;                     // topic being dragged on the canvas
    TopicId drop_target = 0;                             // topic under the pointer while dragging; meaningless while drop_mode is None
    DropMode drop_mode = DropMode::None;                 // how the drag would land on drop_target
    std::unordered_map<TopicId, TopicId> visited_child;  // topic → its child last left by the arrow toward it
};

// The inline editor on the map and the sheet tab being renamed.
struct Editing {
    std::optional<TopicId> topic;               // topic in the inline editor
    bool select_all = false;                    // the inline editor opens with all text selected
    bool caret_end = false;                     // the inline editor opens with the caret at the end
    layout::Geom geom;                          // the topic under the inline editor, on the screen
    std::optional<std::size_t> renaming_sheet;  // sheet whose tab title is being edited
};

// The undo history and the change bookkeeping every edit goes through (history.cpp).
struct History {
    std::vector<model::Document> undo;  // undo snapshots, oldest first
    std::vector<model::Document> redo;  // redo snapshots, oldest first
    std::string coalesce_key;           // key of the last coalesced edit
    double coalesce_time = 0.0;         // input time of the last coalesced edit, seconds
    bool dirty = false;                 // unsaved changes
    std::uint64_t revision = 0;         // change counter, grows with every document change
};

// The document's file on disk and its autosave.
struct FileState {
    std::optional<std::filesystem::path> path;          // the document's native file; none for new, sample or imported documents
    std::optional<io::FileStamp> disk_stamp;            // that file as we last read or wrote it; none: not known
    AutosaveWriter autosave_writer;                     // writes autosave snapshots off the frame
    std::uint64_t autosaved_revision = 0;               // revision covered by the last autosave
    double autosave_time = 0.0;                         // input time of the last autosave
    bool autosave_failed = false;                       // the last autosave failed and said so; the next failure stays quiet
    io::AutosaveRecord record;                          // what the autosave's record says on disk, as last read or written
    std::vector<std::filesystem::path> desktop_recent;  // maps to add to the desktop's recent list after this frame
    ui::FileWatch watch;                                // tells when another program changes `path` on disk
    bool changed_on_disk = false;                       // `path` changed on disk under unsaved changes: the bar above the map asks
    // The file's document as last read or saved: the version both this
    // editor's changes and someone else's on disk start from, for merging
    // them. None: not known (a new, imported or restored-over document).
    std::optional<model::Document> base;
};

// The application folder and the settings kept in it.
struct Config {
    io::Settings settings;         // persisted settings
    io::Settings settings_base;    // the settings as last read or written; another editor's changes since are merged in
    std::filesystem::path folder;  // the application folder (settings, autosave), from the services' folders
    io::InstanceLock instance;     // this editor's claim on the application folder; slot 2 and up: another editor was first
};

// What a merge with the file on disk brought from the other side: the map
// points it out, fading to a quieter mark, until the next click.
struct MergeMarks {
    std::vector<TopicId> topics;  // sorted; empty: nothing marked
    std::size_t sheet = 0;        // the sheet they are on
    double since = 0.0;           // input time of the merge
};

// Where the canvas shows the map, and the caches rebuilt from the document when it changes.
struct ViewState {
    float zoom = 1.0f;               // canvas zoom, 0.02 … 4.0
    base::Vec2 pan;                  // canvas offset of the map origin from the canvas centre
    bool fit = true;                 // fit the map into the canvas on the next frame
    float fit_limit = 1.0f;          // largest zoom the next fit may choose
    layout::MapLayout map_layout;    // the active sheet as laid out and painted last frame, map units; empty order = none yet
    layout::View map_view;           // where the canvas showed map_layout last frame: zoom and the root's screen position
    layout::MapLayout kept_layout;   // the layout shown before map_layout's last new run, for a step back to it
    canvas::RouteCache kept_routes;  // the relations' routes on kept_layout
    base::Rect canvas_rect{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};  // canvas of the last frame; also the PNG crop
    OutlineRows outline_rows;          // the outline view's rows, kept while nothing they depend on changed
    OverviewPicture overview_picture;  // the overview's cells, kept while the layout and its place are unchanged
    MergeMarks merge_marks;            // the other side's changes after "Zusammenführen"
};

// Which parts of the window are shown.
struct Panes {
    bool outline = false;            // the outline view replaces the map
    bool panel = true;               // the side panel is shown
    PanelTab tab = PanelTab::Style;  // the side panel's tab
    bool by_width = false;           // first start: the first frame shows the panel only in a wide window
    bool focus_mode = false;         // distraction-free: top bar and side panel hidden
    bool overview = false;           // the overview of the whole sheet shows in the canvas's corner
};

// The picture the export window would write, recorded on this thread when
// the window opens and again when the map or the notes option changed: the
// window shows its size, and the export writes this very picture.
struct PictureRecording {
    std::optional<std::uint64_t> revision;  // document revision it was recorded from; none: nothing recorded
    std::size_t sheet = 0;                  // active sheet then
    bool notes = false;                     // notes shown under their topics
    ui::Picture picture;
};

// The windows above the map and the questions that wait for an answer.
struct Dialogs {
    std::optional<Pending> pending;         // what waits behind the unsaved-changes question
    bool save_conflict = false;             // the question before overwriting a file changed on disk is shown
    std::optional<PictureDialog> picture;   // the picture export window is shown while present
    PictureRecording recording;             // what that window would write
    std::optional<io::MdOptions> markdown;  // the Markdown export dialog is shown while present
    MdPreview md_preview;                   // that dialog's text
    bool shortcuts = false;                 // the shortcuts window is shown
    std::optional<std::string> link;        // a link that waits for "Öffnen" before it goes to the system
    panels::ModalStack modal;               // which of these windows is in front
};

// Screenshot mode and the picture export running in the background.
struct Exports {
    std::optional<std::filesystem::path> screenshot_path;  // set by --screenshot: take one picture and quit
    std::uint32_t screenshot_frames = 0;                   // frames counted in screenshot mode
    bool screenshot_requested = false;                     // the picture was asked for
    std::unique_ptr<PictureJob> picture_job;               // a picture export running on its own thread; none when idle
    ui::PrintRequest print;                                // how the last print filled the paper, for the next one
};

// Map units kept free around the map in a print, inside the page's margins.
inline constexpr float kPrintMargin = 5.0f;

// The note popup under a topic.
struct NotePopup {
    std::optional<TopicId> topic;                         // topic whose note popup is open
    std::uint32_t frames = 0;                             // frames since the popup opened
    bool focus = false;                                   // the popup's editor takes the keyboard focus
    std::pair<std::size_t, std::size_t> selection{0, 0};  // the field's last cursor range
    std::optional<std::pair<std::size_t, std::size_t>>
        reselect;  // after a formatting button: the field takes the keyboard back with this selection (bytes)
};

// The search bar.
struct Finder {
    bool shown = false;            // the search bar is shown
    bool replacing = false;        // its second row, the replacement, is shown
    bool notes_and_labels = true;  // notes and labels are searched (and replaced in) besides the topic texts
    std::string query;             // search field contents
    std::string replacement;       // replacement field contents
    std::size_t index = 0;         // current search hit
    bool focus = false;            // the search field takes the keyboard focus
    bars::SearchScratch scratch;   // reused by search_hits from frame to frame
};

// The internal clipboard.
struct Clip {
    std::optional<model::SubtreeCopy> copy;  // internal copy of one or more subtrees
    std::vector<TopicId> tops;               // the copied subtrees' top topics in document order; empty: copy->top alone
    std::string text;                        // its outline text as last put on the system clipboard
    std::optional<model::Topic> style;       // "Stil kopieren": the topic whose style "Stil einfügen" sets
    std::vector<model::Resource> resources;  // the pictures its topics show, so that they paste into another document
};

// Which style fields the selected topics do not share, found once per change
// of the document or the selection, a share a frame (a selection of 100 000
// topics is too many to look at in one).
struct MixedStyle {
    std::uint64_t revision = 0;
    std::uint64_t version = 0;
    std::optional<TopicId> primary;
    std::size_t sheet = 0;
    model::TopicMap laid;      // the topics of the layout it compared (shares their storage)
    std::uint16_t fields = 0;  // StyleField bits (app/topic_style.h) found so far
    std::size_t done = 0;      // how many of the selected topics were compared
};

// Memory of widgets kept between frames.
struct Scratch {
    MixedStyle mixed;            // the style tab's mixed fields
    canvas::PaintScratch paint;  // reused by painting from frame to frame
    std::string new_label;       // text typed into "Neues Label"
    std::string link_filter;     // text typed into the topic list of "Mit Thema verknüpfen"
};

// Which text field holds Dear ImGui's keyboard focus, as the frames before saw it.
struct Focused {
    bool text = false;                       // a text field had the keyboard focus this frame
    std::optional<TopicId> outline;          // outline row whose field had the focus last frame
    std::optional<TopicId> outline_request;  // outline row whose field takes the focus next frame
    std::optional<TopicId> edit;             // topic whose inline editor field held the focus at the end of last frame
    bool note = false;                       // the note popup's field held the focus at the end of last frame
    FieldKeys keys;                          // taken from this frame's input for the focused map field (view/inline_editor.cpp)
};

// A change that continues a run of typing: the same key within a moment of
// the last change joins its undo step (App::change_document).
struct Coalesce {
    std::string key;  // what is being edited, e.g. "text" and the topic's id
    double time;      // the input time of the change, seconds
};

struct App {
    ui::ImageStore images;  // the document's pictures as textures; declared first so that it outlives whatever paints them
    model::Document doc;    // the open document; the sample map until restore_state says otherwise
    History history;
    FileState file;
    Config config;
    Selection sel;
    Editing edit;
    ViewState view;
    Panes panes;
    Dialogs dialog;
    Exports exports;
    NotePopup note;
    Finder finder;
    Clip clip;
    Scratch scratch;
    Focused focused;
    std::vector<theme::Theme> themes = theme::all_themes();  // every colour theme
    layout::Fonts fonts;                                     // font families offered for topics, "Standard" first
    std::vector<Act> actions;                                // the action queue of this frame
    std::optional<std::pair<std::string, double>> status;    // status message and the services' clock when it was set
    std::string unshown_warning;                             // warned of since the last frame, for the status line
    std::string last_title;                                  // window title last sent, empty at start
    std::uint64_t frame_count = 0;                           // frames since start
    bool quitting = false;                                   // closing was confirmed; no second question

    // Installs fonts (the toolkit's defaults plus the program's own families)
    // and the interface style into the current Dear ImGui context, then builds
    // the start-up state.
    // With `open`, the editor starts with that file (start_with_file).
    App(ui::TextSystem& text, ui::Services& services, std::optional<std::filesystem::path> screenshot,
        ui::FontDefinitions toolkit_fonts = ui::default_font_definitions(),
        const std::optional<std::filesystem::path>& open = std::nullopt);

    // One frame, in a fixed order: raw input first, then the panels inside the
    // Dear ImGui frame, then the queued work.
    void update(ui::Frame& frame);

    //----- actions (actions.cpp)
    void run(const Act& act, ui::Frame& frame);
    [[nodiscard]] model::Sheet& sheet() { return doc.sheets[doc.active]; }
    [[nodiscard]] const model::Sheet& sheet() const { return doc.sheets[doc.active]; }
    [[nodiscard]] TopicId sel_or_root() const;
    //----- the selection as a set (selection.cpp)
    // Every selected topic the sheet holds, sorted by id; the root when none is.
    [[nodiscard]] std::vector<TopicId> selected_or_root() const;
    // The selected topics that lie in no other selected topic's subtree, in document order.
    [[nodiscard]] std::vector<TopicId> selected_tops() const;
    // Umschalt+click: the primary topic and `to` with what lies between them
    // (siblings: the run between them; else the topics shown between them in reading order).
    void select_range(TopicId to);
    // Strg+A: every topic of the sheet.
    void select_all();
    // Drops selected topics the sheet no longer holds.
    void prune_selection();
    [[nodiscard]] std::string new_topic_text(TopicId parent) const;
    // The status after an export of the active map alone: `done`, or with
    // more than one map how many were left out.
    [[nodiscard]] std::string one_map_exported(std::string_view done) const;
    // Stamped with the services' clock now, not the frame's start: a dialog
    // may have blocked the frame for seconds.
    void set_status(std::string text, const ui::Frame& frame);
    // Hands a topic's link to the system: web and mail links at once, any
    // other after the question "Diesen Link öffnen?"; says so when it fails
    // or is refused.
    void open_link(std::string_view link, ui::Frame& frame);
    // Selects and reveals the target of a topic link, on its sheet; says so
    // in the status line when the target is gone.
    void follow_topic_link(std::string_view link, ui::Frame& frame);
    [[nodiscard]] base::Rgba bg() const;
    // A window that takes the keyboard and the pointer from the map is up:
    // a question, the export dialogs, the shortcut overview, a sheet being renamed.
    [[nodiscard]] bool modal_open() const;

    //----- pictures in topics (image_actions.cpp)
    void run_images(const Act& act, ui::Frame& frame);
    // Puts the picture of `bytes` into the topic, replacing the one it had,
    // as one undo step; says in the status line why when no loader reads it.
    bool insert_image(TopicId topic, std::string bytes, std::string name, ui::Frame& frame);
    bool insert_image_file(TopicId topic, const std::filesystem::path& path, ui::Frame& frame);
    // A picture on the system clipboard into the selected topic; false when there is none.
    bool paste_image(ui::Frame& frame);
    // The topic whose box is under the screen point on the map, if any.
    [[nodiscard]] std::optional<TopicId> topic_at(base::Vec2 point) const;

    //----- keyboard (keyboard.cpp)
    void keyboard(ui::Frame& frame, std::vector<Act>& out, bool typing, bool modal, bool in_outline);
    // Pasted and typed text and Escape, right after the shortcuts.
    void typing_and_escape(ui::Frame& frame, std::vector<Act>& out, bool typing, bool modal, bool in_outline);

    //----- files (file_commands.cpp)
    void do_pending(const Pending& p, ui::Frame& frame);
    // Acts on the changed-file question; Merge merges, then saves.
    void answer_save_conflict(ConflictAnswer answer, ui::Frame& frame);
    // Merges the file on disk (someone else's version) into the document:
    // base is file.base, ours the document. One undo step returns to the
    // document as it was; the other side's changes are marked on the map and
    // counted in the status line; the file counts as read. False, with the
    // reason in the status line, when there is no base or the file does not
    // open. Any place that offers "Zusammenführen" calls this.
    bool merge_with_file(ui::Frame& frame);
    bool save(bool save_as, ui::Frame& frame);
    bool save_to(std::filesystem::path target, ui::Frame& frame);
    [[nodiscard]] std::string file_name() const;
    void add_recent(const std::filesystem::path& p);
    // The same in memory only: the settings are written with the next autosave.
    void remember_recent(const std::filesystem::path& p);
    void autosave(bool force, const ui::Frame& frame);
    // Records a finished autosave in the settings, or says once that it failed.
    void after_autosave(const AutosaveOutcome& outcome, const ui::Frame& frame);
    // Writes the settings, merged with what another editor wrote since.
    std::expected<void, std::string> store_settings();
    // Writes this editor's autosave record (in the settings for the first
    // editor, in its own file for the others) and the settings.
    std::expected<void, std::string> store_record(const io::AutosaveRecord& record);
    // store_record where nothing waits for its outcome: a failure is warned of.
    void keep_record(const io::AutosaveRecord& record);
    // A failure nobody asked about (settings or the autosave's record not
    // written): a log line now, the status line at the next frame.
    void warn(const std::string& text);
    // This editor's autosave file (autosave.mindmap, or autosave-N.mindmap for
    // the N-th editor on the folder; empty when it holds no slot and so keeps no autosave).
    [[nodiscard]] std::filesystem::path autosave_target() const;
    // Makes a document read from `path` the open one: a map of our own
    // becomes the open file, anything else an import with unsaved changes.
    // Gives the status line's "Geöffnet" text with what the import left behind.
    [[nodiscard]] std::string show_loaded(const std::filesystem::path& path, io::Loaded loaded);

    //----- files from the command line and the desktop (open_files.cpp)
    // The start with a file from the command line: the file instead of the
    // session the editor would restore, whose unsaved work stays in its
    // autosave for a later start (this editor autosaves elsewhere). A file
    // that does not open leaves the usual start, with the reason in the status line.
    void start_with_file(const std::filesystem::path& path, ui::Services& services);
    // Files dropped on the window: the first opens here as "Öffnen…" would
    // (the unsaved-changes question first), each further one in an editor of its own.
    void take_dropped_files(ui::Frame& frame);

    //----- the open file changed on disk (changed_file.cpp)
    // After the actions: follows the open file with the watch and takes a
    // change another program made: a document without unsaved changes is
    // reloaded, one with them gets the bar above the map.
    void notice_disk_change(ui::Frame& frame);
    // The file's version replaces the document as one undo step; false, with
    // the reason in the status line, when it cannot be read.
    bool reload_from_disk(ui::Frame& frame);
    // The bar above the map while `file.changed_on_disk`; gives its height.
    float changed_file_bar(ui::Frame& frame, float top);
    void answer_changed_file(ChangedFileAnswer answer, ui::Frame& frame);
    // Hands the maps opened or saved in this frame to the desktop's recent list.
    void share_recent(ui::Frame& frame);

    //----- the map's text fields (view/inline_editor.cpp)
    // Before the Dear ImGui frame: takes Enter, Tab, Escape and the arrows out
    // of the input for the inline editor or the note field, and keeps what is
    // typed before the editor's field holds the focus.
    void take_field_keys(ui::FrameInput& in);
    // The inline topic editor over a topic's text, run by the canvas.
    void inline_editor(ui::Frame& frame, ui::Painter& painter, const layout::Geom& geom);
    // The note popup under a topic's rectangle; returns the popup's area.
    base::Rect note_popup_ui(ui::Frame& frame, ui::Painter& painter, base::Rect topic);
    // Acts on the unsaved-changes answer: First "Speichern", Second "Nicht speichern", Cancel "Abbrechen".
    void answer_question(UnsavedAnswer answer, ui::Frame& frame);

    //----- start-up (startup_state.cpp)
    // Without `load_session` the document stays the sample map: a file
    // from the command line takes its place (start_with_file).
    void restore_state(ui::Services& services, bool load_session = true);
    void apply_demo(std::string_view items, model::Date today);

    //----- undo and redo (history.cpp)
    // Every change of the document outside Undo, Redo, New and Open passes
    // through change_document (or change_document_if): the undo step first,
    // then `change` writes the document, then the document counts as changed
    // (dirty, a new revision). `change` takes a `model::Sheet&` (the active
    // sheet) or a `model::Document&` (changes to the list of sheets); pointers
    // into the sheet are taken inside it, after the snapshot, because the
    // snapshot shares the topics' storage until they are written.
    template <class Change>
    void change_document(Change&& change) {
        begin_step();
        apply(change);
        mark_changed();
    }
    // The same as one step of a run of typing: a change under the same key
    // within a moment of the last one joins its undo step.
    template <class Change>
    void change_document(const Coalesce& run, Change&& change) {
        begin_coalesced_step(run.key, run.time);
        apply(change);
        mark_changed();
    }
    // A change that may refuse (`change` returns false, the document as it
    // was): an undo step only when it changed something, outside the undo
    // limit, and a run of typing before it may still continue.
    template <class Change>
    bool change_document_if(Change&& change) {
        model::Document before = doc;
        if (!apply(change)) return false;
        history.undo.push_back(std::move(before));
        history.redo.clear();
        mark_changed();
        return true;
    }
    // An undo step that holds no change yet: editing a topic starts, and
    // whatever the editor writes joins it (it counts as a change already).
    void checkpoint();
    // A change the file holds but the undo history does not (the active
    // sheet, a sheet's title renamed in its tab).
    void mark_changed();

    [[nodiscard]] std::string window_title() const;

    //----- bars (bars/…)
    void main_menu(ui::Frame& frame);    // the drop-down of the "☰" button (main_menu.cpp)
    void insert_menu(ui::Frame& frame);  // the pop-up of the toolbar's "Einfügen" (main_menu.cpp)
    void search_bar(ui::Frame& frame, base::Rect area);
    // The search bar's second row: the replacement and its buttons.
    void replace_row(ui::Frame& frame, std::size_t hit_count);
    // Topics of the active sheet whose text, note or a label holds the query, in
    // full pre-order (folded branches too); empty while the bar is hidden or the
    // query is blank. Valid until the next call.
    [[nodiscard]] const std::vector<TopicId>& search_hits();
    // The same sorted by id.
    [[nodiscard]] const std::vector<TopicId>& sorted_search_hits();
    // Replaces the query by the replacement in the topics' texts (and notes
    // and labels, when the search looks there) as one undo step; returns how
    // many occurrences it replaced.
    std::size_t replace_in(const std::vector<TopicId>& topics);

    //----- dialogs (panels/dialogs.cpp)
    // The unsaved-changes question, naming the document as the title bar does.
    [[nodiscard]] std::string unsaved_message() const;

    //----- picture export (picture_dialog.cpp)
    void open_picture_dialog(ui::PictureFormat format, ui::Frame& frame);
    // Records the active sheet on this thread and renders it on the export's own; false when it could not start.
    bool start_picture_export(const PictureDialog& d, const std::filesystem::path& path, ui::Frame& frame);
    // The picture the window `d` would write, recorded again only when the map or the notes option changed.
    const ui::Picture& recorded_picture(const PictureDialog& d, ui::Frame& frame);
    // The size of the file the window `d` would write: pixels (PNG) or points (SVG, PDF).
    [[nodiscard]] ui::PictureSize picture_file_size(const PictureDialog& d, ui::Frame& frame);
    // After the actions: reports a finished export and keeps frames coming while one runs.
    void poll_picture_export(ui::Frame& frame);
    // An export runs and has taken long enough to show its progress.
    [[nodiscard]] bool picture_progress_due(const ui::Frame& frame) const;
    // The progress of a running export in the status area, with its cancel button.
    void picture_progress(ui::Frame& frame);
    void picture_dialog_ui(ui::Frame& frame);

private:
    //----- the groups of actions App::run hands an Act to
    void run_edit(const Act& act, ui::Frame& frame);      // topics (actions.cpp)
    void run_exchange(const Act& act, ui::Frame& frame);  // clipboard and exports (actions_exchange.cpp)
    void run_history(const Act& act);                     // undo and redo (history.cpp)
    void run_file(const Act& act, ui::Frame& frame);      // new, open, save (file_commands.cpp)
    void run_view(const Act& act, ui::Frame& frame);      // zoom, panels, windows (actions.cpp)
    void run_sheets(const Act& act);                      // add, delete, duplicate, switch (actions.cpp)
    void run_navigate(const Act& act);                    // selection (actions_navigate.cpp)
    void begin_step();
    void begin_coalesced_step(const std::string& key, double time);
    // After undo or redo: the restored document repaired, what it no longer holds unselected.
    void after_history();
    template <class Change>
    decltype(auto) apply(Change& change) {
        if constexpr (std::is_invocable_v<Change&, model::Sheet&>)
            return change(sheet());
        else
            return change(doc);
    }
    void select_reveal_edit(TopicId id);
    void delete_selection();
    void paste_clipboard();
    // Puts the subtrees of `tops` (document order) on both clipboards.
    bool copy_topics(const std::vector<TopicId>& tops, ui::Frame& frame);
    void paste_text(const std::string& text, ui::Frame& frame);
    void copy_markdown(ui::Frame& frame);
    void open_markdown_dialog();
    // "Als Bild kopieren": the selected branch, or the whole map, as a PNG on the clipboard.
    void copy_image(ui::Frame& frame);
    // "Drucken…": the active sheet through the system's print dialog.
    void print_map(ui::Frame& frame);
    void export_xmind(ui::Frame& frame);
    void export_freemind(ui::Frame& frame);
    void export_opml(ui::Frame& frame);
    // The arrow's move from the primary topic; with `extend` the topic reached joins the selection.
    void navigate(NavDir direction, bool extend);
    void take_screenshots(ui::Frame& frame);
    void count_frames_for_pictures(ui::Frame& frame);
    void handle_close_request(ui::Frame& frame);
    // Closing the window, "Beenden" and Strg+Q: a saved map with changes asks first.
    void quit(ui::Frame& frame);
    void panels(ui::Frame& frame);
    void release_stray_focus();
    // The windows above the map; returns the unsaved-changes answer of this frame.
    std::optional<UnsavedAnswer> dialogs(ui::Frame& frame);
    //----- the panels' slots, one file each (bars/, panels/, view/)
    void top_bar(ui::Frame& frame);
    void bottom_bar(ui::Frame& frame);
    void side_panel(ui::Frame& frame, base::Rect area);
    void canvas(ui::Frame& frame);
    void outline_view(ui::Frame& frame);
    //----- side panel (panels/side_panel.cpp and one file per tab)
    void no_selection(ui::Frame& frame);
    void details_tab(ui::Frame& frame);
    void style_tab(ui::Frame& frame);
    [[nodiscard]] std::uint16_t mixed_style_fields(ui::Frame& frame);
    void map_tab(ui::Frame& frame);
    void markers_tab(ui::Frame& frame);
};

// Heights and widths of the frame around the map, points.
inline constexpr float kTopBarHeight = 54.0f;
inline constexpr float kBottomBarHeight = 38.0f;
inline constexpr float kSidePanelWidth = 300.0f;
// Below this window width a first start keeps the side panel closed, so the map has room.
inline constexpr float kPanelMinWindowWidth = 1100.0f;

// A panel window without decorations at a fixed place, filled with `fill`.
bool begin_panel(const char* id, base::Rect r, base::Vec2 margin, base::Rgba fill);

// Writes a picture as an opaque PNG, creating the parent folder when missing.
[[nodiscard]] std::expected<void, std::string> save_png(const ui::Image& image, const std::filesystem::path& path);

}  // namespace app
