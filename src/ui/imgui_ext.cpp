/*
 * Reads and adjusts the internal state of the current Dear ImGui context. Nothing is cached here:
 * each query goes to the context as it stands at the call, so a context must exist first. The
 * functions that work on the current window or add items belong inside a running frame. The
 * inspection functions that describe a window all copy it through `info_of`, and its draw list
 * alone stays a pointer into the toolkit.
 */
#include "ui/imgui_ext.h"

#include <algorithm>

#include "imgui_internal.h"

namespace ui {

// `GetActiveID` gives 0 while nothing is held, so without the first test an `id` of 0 would count
// as held in an idle toolkit.
bool is_active(ImGuiID id) { return id != 0 && ImGui::GetActiveID() == id; }

bool any_popup_open() { return !ImGui::GetCurrentContext()->OpenPopupStack.empty(); }

bool toolkit_busy() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    // A focus request passes through these fields in turn: a move submitted and scored, then the
    // id to activate in the next frame, then the id being activated. Testing only one would miss
    // the frames between.
    return !g.InputEventsQueue.empty() || g.NavMoveSubmitted || g.NavMoveScoringItems || g.NavMoveForwardToNextFrame ||
           g.NavNextActivateId != 0 || g.NavActivateId != 0;
}

void release_focus() {
    // A null name takes the focus from every window. A focused window in which no item has it
    // (`NavId` is 0) is left alone.
    if (ImGui::GetCurrentContext()->NavId != 0) ImGui::SetWindowFocus(nullptr);
}

bool field_focused_by_request() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    return g.ActiveIdIsJustActivated && g.NavActivateId == g.ActiveId;
}

bool tooltip_covers(base::Vec2 p) {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    for (const ImGuiWindow* w : g.Windows) {
        if ((w->Flags & ImGuiWindowFlags_Tooltip) && w->WasActive && w->Rect().Contains({p.x, p.y})) return true;
    }
    return false;
}

float last_window_height(const char* name) {
    const ImGuiWindow* w = ImGui::FindWindowByName(name);
    return w ? w->Size.y : 0.0f;
}

void bring_current_window_to_front() { ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow()); }

// Every byte counts, padding included, so the data must be identical in each frame for the item to
// keep its identity.
ImGuiID hash_id(const void* data, std::size_t size) { return ImHashData(data, size, ImGui::GetCurrentWindow()->IDStack.back()); }

bool press_item(ImGuiID id, base::Rect r, ItemPress& out) {
    const ImRect bb({r.min.x, r.min.y}, {r.max.x, r.max.y});
    // `out` stays as the caller passed it when the item is clipped. `ItemAdd` does not move the
    // layout cursor, so the caller places `r` itself.
    if (!ImGui::ItemAdd(bb, id, nullptr, ImGuiItemFlags_NoNav)) return false;
    out.released = ImGui::ButtonBehavior(bb, id, &out.hovered, &out.held, ImGuiButtonFlags_MouseButtonLeft);
    return true;
}

bool invisible_button_on_press(const char* id, base::Vec2 size) {
    return ImGui::InvisibleButton(id, {size.x, size.y}, ImGuiButtonFlags_PressedOnClick);
}

void vertical_separator_line() { ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical); }

bool text_cut_to(std::string_view text, float width) {
    const char* end = text.data() + text.size();
    const ImVec2 size = ImGui::CalcTextSize(text.data(), end);
    if (size.x <= width) {
        ImGui::TextUnformatted(text.data(), end);
        return false;
    }
    width = std::max(0.0f, width);
    // Taken before `Dummy` moves the cursor. `Dummy` reserves the space and is the item a later
    // hover test refers to, as the text goes straight to the draw list. With text 120 wide and
    // `width` 80, an item 80 wide is left and the result is true.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy({width, size.y});
    ImGui::RenderTextEllipsis(ImGui::GetWindowDrawList(), at, {at.x + width, at.y + size.y}, at.x + width, text.data(), end, &size);
    return true;
}

void widen_content(float width) {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    // Can only grow the box: with a start at 100 and `width` 300, a right edge of 250 becomes 400,
    // while one of 450 stays.
    w->DC.CursorMaxPos.x = std::max(w->DC.CursorMaxPos.x, w->DC.CursorStartPos.x + width);
}

//----- Inspection -----

namespace {

base::Rect rect_of(const ImRect& r) { return {{r.Min.x, r.Min.y}, {r.Max.x, r.Max.y}}; }

WindowInfo info_of(ImGuiWindow& w) {
    WindowInfo i;
    i.id = w.ID;
    i.name = w.Name;
    i.rect = base::Rect::from_min_size({w.Pos.x, w.Pos.y}, {w.Size.x, w.Size.y});
    if (!(w.Flags & ImGuiWindowFlags_NoTitleBar)) i.title_bar = rect_of(w.TitleBarRect());
    i.content_start = {w.DC.CursorStartPos.x, w.DC.CursorStartPos.y};
    i.content_max = {w.DC.CursorMaxPos.x, w.DC.CursorMaxPos.y};
    i.active = w.Active;
    i.tooltip = (w.Flags & ImGuiWindowFlags_Tooltip) != 0;
    i.draw_list = w.DrawList;
    return i;
}

}  // namespace

std::optional<WindowInfo> find_window(const char* name) {
    ImGuiWindow* w = ImGui::FindWindowByName(name);
    if (!w) return std::nullopt;
    return info_of(*w);
}

std::vector<WindowInfo> all_windows() {
    std::vector<WindowInfo> out;
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) out.push_back(info_of(*w));
    return out;
}

int open_popup_count() { return ImGui::GetCurrentContext()->OpenPopupStack.Size; }

std::optional<WindowInfo> open_popup(int level) {
    const ImVector<ImGuiPopupData>& stack = ImGui::GetCurrentContext()->OpenPopupStack;
    // With three pop-ups open, -1 becomes 2; with none it stays -1 and the next test rejects it.
    if (level < 0) level = stack.Size - 1;
    if (level < 0 || level >= stack.Size || !stack[level].Window) return std::nullopt;
    return info_of(*stack[level].Window);
}

ImGuiID hovered_id() { return ImGui::GetCurrentContext()->HoveredId; }

ImGuiID hovered_window() {
    const ImGuiWindow* w = ImGui::GetCurrentContext()->HoveredWindow;
    return w ? w->RootWindow->ID : 0;
}

ImGuiID window_at(base::Vec2 p) {
    // ImGui::FindHoveredWindowEx by the state after the last frame: it reads
    // the frame before that (WasActive), as it runs when a frame begins.
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    // `Windows` is ordered back to front, so walking it from the end finds the frontmost match
    // first.
    for (int i = g.Windows.Size - 1; i >= 0; --i) {
        const ImGuiWindow* w = g.Windows[i];
        if (!w->Active || w->Hidden || (w->Flags & ImGuiWindowFlags_NoMouseInputs)) continue;
        if (!w->OuterRectClipped.ContainsWithPad({p.x, p.y}, g.Style.TouchExtraPadding)) continue;
        return w->RootWindow->ID;
    }
    return 0;
}

// As in any label, "###" restarts the hash from `seed`, so the text before it does not count.
ImGuiID label_id(std::string_view label, ImGuiID seed) { return ImHashStr(label.data(), label.size(), seed); }

ImGuiID data_id(const void* data, std::size_t size, ImGuiID seed) { return ImHashData(data, size, seed); }

void activate_item(ImGuiID id, bool text_input) {
    ImGui::ActivateItemByID(id);
    // Must follow `ActivateItemByID`, which resets these flags. The activation itself happens in
    // the next frame.
    if (text_input) ImGui::GetCurrentContext()->NavNextActivateFlags = ImGuiActivateFlags_PreferInput;
}

}  // namespace ui
