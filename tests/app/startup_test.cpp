// Program start: command line, font families, window icon, screenshot mode.
#include <gtest/gtest.h>

#include <set>

#include <map>

#include "app/app.h"
#include "app/command_line.h"
#include "app/startup.h"
#include "imgui.h"
#include "support/headless.h"

namespace {

//----- command line

// What each command line asks for: the use, the screenshot, the files, or
// the complaint that makes the program end with 2.
TEST(CommandLine, ReadsEveryUse) {
    using app::Command;
    // For a refused line only `error` is compared, because the loop moves on right after it. The
    // other fields of such a row are filler and prove nothing.
    struct Case {
        std::vector<std::string_view> args;
        Command command = Command::Editor;
        std::optional<std::string> screenshot;
        std::vector<std::string> files;
        std::string error;  // non-empty: the command line is refused with this
    };
    // Some rules show only in the rows. Help and version beat the rest of the line: the file
    // before `-h` is dropped, and `--unbekannt --version` is not refused. A file URL with an empty
    // host or `localhost` becomes a path, its escapes read as UTF-8 bytes: `%C3%9C` gives "Ü".
    // With the bad escape `%zz` or the host `rechner`, the argument stays exactly as typed. The
    // two paths after `--convert` do not show up in `files`.
    const Case cases[] = {
        {{}, Command::Editor, {}, {}, {}},
        {{"Karte.mindmap"}, Command::Editor, {}, {"Karte.mindmap"}, {}},
        {{"a.mindmap", "b.xmind", "c.md"}, Command::Editor, {}, {"a.mindmap", "b.xmind", "c.md"}, {}},
        {{"--screenshot", "a.png"}, Command::Editor, "a.png", {}, {}},
        {{"--screenshot", "a.png", "--screenshot", "b.png"}, Command::Editor, "b.png", {}, {}},  // a later pair wins
        {{"--screenshot", "a.png", "Karte.mm"}, Command::Editor, "a.png", {"Karte.mm"}, {}},
        {{"Karte.mm", "--screenshot", "a.png"}, Command::Editor, "a.png", {"Karte.mm"}, {}},
        {{"--screenshot", "--screenshot"}, Command::Editor, "--screenshot", {}, {}},  // the switch takes any next argument
        {{"--screenshot"}, Command::Editor, {}, {}, "--screenshot braucht eine Datei"},
        {{"--screenshot", "a.png", "x.mindmap", "y.mindmap"}, Command::Editor, {}, {}, "--screenshot nimmt höchstens eine Datei"},
        // Options end at "--": a file may look like one.
        {{"--", "--help", "-x.md"}, Command::Editor, {}, {"--help", "-x.md"}, {}},
        {{"-"}, Command::Editor, {}, {"-"}, {}},
        {{"--other"}, Command::Editor, {}, {}, "unbekannte Option --other"},
        {{"Karte.mindmap", "-v"}, Command::Editor, {}, {}, "unbekannte Option -v"},
        // What a file manager hands over.
        {{"file:///home/a/Karte%20neu.mindmap"}, Command::Editor, {}, {"/home/a/Karte neu.mindmap"}, {}},
        {{"file://localhost/tmp/%C3%9Cbersicht.xmind"}, Command::Editor, {}, {"/tmp/Übersicht.xmind"}, {}},
        {{"file:///tmp/kaputt%zz.md"}, Command::Editor, {}, {"file:///tmp/kaputt%zz.md"}, {}},
        {{"file://rechner/tmp/a.md"}, Command::Editor, {}, {"file://rechner/tmp/a.md"}, {}},
        {{"--help"}, Command::Help, {}, {}, {}},
        {{"Karte.mindmap", "-h"}, Command::Help, {}, {}, {}},
        {{"--version"}, Command::Version, {}, {}, {}},
        {{"--unbekannt", "--version"}, Command::Version, {}, {}, {}},
        {{"--convert", "a.md", "b.mindmap", "--help"}, Command::Help, {}, {}, {}},
        {{"--convert", "a.md", "b.mindmap"}, Command::Convert, {}, {}, {}},
        {{"a.md", "--convert", "b.mindmap"}, Command::Editor, {}, {}, "--convert muss das erste Argument sein"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (std::string_view a : c.args) shown += std::string(a) + " ";
        const auto got = app::parse_command_line(c.args);
        if (!c.error.empty()) {
            // An accepted line has no error to read, so the comparison uses a fixed word instead.
            // It equals no expected message, and the failure then says that the line was accepted.
            EXPECT_EQ(got ? std::string("(angenommen)") : got.error(), c.error) << shown;
            continue;
        }
        // This must end the test, since the lines below dereference `got`. The message is built
        // only when the check fails, so `got.error()` is not read from a successful result.
        ASSERT_TRUE(got) << shown << got.error();
        EXPECT_EQ(got->command, c.command) << shown;
        // Turning the path into an optional string lets one comparison cover both a missing
        // screenshot and a wrong path.
        EXPECT_EQ(got->screenshot ? std::optional<std::string>(got->screenshot->string()) : std::nullopt, c.screenshot) << shown;
        std::vector<std::string> files;
        for (const std::filesystem::path& f : got->files) files.push_back(f.string());
        EXPECT_EQ(files, c.files) << shown;
    }
}

//----- font families

ui::FontBytes bytes(std::string tag) { return std::make_shared<std::vector<unsigned char>>(tag.begin(), tag.end()); }

// Replaces the disk and the system's font list with two containers, so the outcome does not depend
// on the machine. A test fills them and then calls `run()`. Each run starts from fresh defaults,
// so a test may change the containers and run again.
struct Fonts : ::testing::Test {
    std::map<std::string, std::string> files;  // file name -> content tag
    std::set<std::string> installed;           // "Family/bold/italic" of the system's faces
    // The order of `proportional` is the order of fallback. Several tests check what lands in
    // front of "NotoSans" and what goes between it and "Emoji-Symbola", so changing this list
    // changes their expected lists too.
    ui::FontDefinitions defaults() {
        ui::FontDefinitions d;
        d.data["NotoSans"] = bytes("noto");
        d.data["Emoji-Symbola"] = bytes("symbola");
        d.proportional = {"NotoSans", "Emoji-Symbola"};
        d.monospace = {"Mono"};
        return d;
    }
    app::FontSetup run() {
        return app::setup_fonts(
            defaults(),
            [this](const std::string& name) -> ui::FontBytes {
                auto it = files.find(name);
                // Null means that the file does not exist. Otherwise the tag itself is the
                // content, so a test can tell from the bytes which file ended up under which face
                // name.
                return it == files.end() ? nullptr : bytes(it->second);
            },
            [this](const std::string& family, bool bold, bool italic) -> std::optional<ui::FaceSource> {
                // Regular gives "Carlito/", bold "Carlito/b", italic "Carlito/i" and both
                // "Carlito/bi". The slash is there even for the regular face, so an entry in
                // `installed` without it would not be found.
                const std::string key = family + "/" + (bold ? "b" : "") + (italic ? "i" : "");
                if (!installed.contains(key)) return std::nullopt;
                // The key goes into the path, so a test can read from `defs.files` which style was
                // picked.
                return ui::FaceSource{"/fonts/" + key, 0, nullptr};
            });
    }
};

TEST_F(Fonts, WithoutFontFilesOnlyStandardRemains) {
    const app::FontSetup fs = run();
    ASSERT_EQ(fs.fonts.size(), 1u);
    EXPECT_EQ(fs.fonts[0].name, "Standard");
    // The regular Standard row is the default family, not a named one. It therefore draws with
    // `defs.proportional`, while its bold needs an entry of its own in `defs.families`.
    EXPECT_EQ(fs.fonts[0].regular, ui::FontFamily{});
    EXPECT_EQ(fs.fonts[0].bold, ui::FontFamily::named("Standard-b"));
    EXPECT_EQ(fs.defs.families.at("Standard-b"), defaults().proportional);
    EXPECT_EQ(fs.defs.proportional, defaults().proportional);
}

TEST_F(Fonts, SymbolAndEmojiFallbacksGoBeforeTheToolkitsEmojiFont) {
    files = {{"seguisym.ttf", "sym"}, {"seguiemj.ttf", "emj"}};
    const app::FontSetup fs = run();
    // The two system faces go in just before "Emoji-Symbola" instead of at the end, so they are
    // asked first for a character that it has as well.
    EXPECT_EQ(fs.defs.proportional, (std::vector<std::string>{"NotoSans", "sys-symbol", "sys-emoji", "Emoji-Symbola"}));
    EXPECT_EQ(*fs.defs.data.at("sys-symbol"), *bytes("sym"));
    EXPECT_EQ(fs.defs.families.at("Standard-b"), fs.defs.proportional);  // the fallback list includes them
}

// A fallback face with a bold face of its own (the CJK one) is replaced by it
// in every bold family; every row falls back to the same faces, the script
// faces included (the toolkit opens those only when first needed).
TEST_F(Fonts, BoldFamiliesTakeTheBoldFacesOfTheirFallbacks) {
    files = {{"georgia.ttf", "g"}, {"georgiab.ttf", "gb"}};
    // Called directly instead of through `run()`, because the definitions need an extra face with
    // a bold partner. The null third argument means that there is no lookup of installed faces, so
    // only `files` can supply rows.
    const app::FontSetup fs = app::setup_fonts(
        [this] {
            ui::FontDefinitions d = defaults();
            d.proportional.insert(d.proportional.begin() + 1, "CJK");
            // `bolds` maps a face to its bold partner. "NotoSans" has no entry here and so keeps
            // its place in the bold families, while "CJK" is swapped for "CJK-Bold" at the same
            // position.
            d.bolds["CJK"] = "CJK-Bold";
            return d;
        }(),
        [this](const std::string& name) -> ui::FontBytes {
            auto it = files.find(name);
            return it == files.end() ? nullptr : bytes(it->second);
        },
        nullptr);
    EXPECT_EQ(fs.defs.families.at("Standard-b"), (std::vector<std::string>{"NotoSans", "CJK-Bold", "Emoji-Symbola"}));
    EXPECT_EQ(fs.defs.families.at("Georgia"), (std::vector<std::string>{"Georgia-r", "NotoSans", "CJK", "Emoji-Symbola"}));
    EXPECT_EQ(fs.defs.families.at("Georgia-b"), (std::vector<std::string>{"Georgia-bd", "NotoSans", "CJK-Bold", "Emoji-Symbola"}));
    // The swap must not leak into the regular list, which still names "CJK".
    EXPECT_EQ(fs.defs.proportional, (std::vector<std::string>{"NotoSans", "CJK", "Emoji-Symbola"}));
}

TEST_F(Fonts, StandardBoldFallsBackToSegoeUiBoldThenToRegular) {
    files = {{"segoeui.ttf", "regular"}, {"segoeuib.ttf", "bold-b"}};
    app::FontSetup fs = run();
    // Three similar names are in play: "Standard-r" is the regular face, "Standard-bd" the bold
    // face, and "Standard-b" the family that lists the faces for bold text.
    EXPECT_EQ(*fs.defs.data.at("Standard-bd"), *bytes("bold-b"));
    EXPECT_EQ(fs.defs.families.at("Standard-b").front(), "Standard-bd");
    EXPECT_EQ(fs.defs.proportional.front(), "Standard-r");  // the whole interface uses it first
    // The row still uses the default family although it now has a face of its own, because that
    // face was put at the front of `defs.proportional`.
    EXPECT_EQ(fs.fonts[0].regular, ui::FontFamily{});

    // Assigning replaces the whole map, so the bold file is gone for the second run.
    files = {{"segoeui.ttf", "regular"}};
    fs = run();
    EXPECT_FALSE(fs.defs.data.contains("Standard-bd"));
    const auto& bold = fs.defs.families.at("Standard-b");
    EXPECT_EQ(bold.front(), "Standard-r");
    // Behind the regular face comes the default list unchanged, so bold text keeps its fallbacks.
    EXPECT_EQ(std::vector<std::string>(bold.begin() + 1, bold.end()), defaults().proportional);
}

TEST_F(Fonts, OtherRowsAppearOnlyWhenTheirRegularFileExists) {
    // "comicbd.ttf" has no regular file next to it, so it must not produce a row. Verdana has no
    // bold file and still gets one.
    files = {{"georgia.ttf", "g"}, {"georgiab.ttf", "gb"}, {"comicbd.ttf", "only-bold"}, {"verdana.ttf", "v"}};
    const app::FontSetup fs = run();
    std::vector<std::string> names;
    for (const auto& e : fs.fonts) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Standard", "Georgia", "Verdana"}));
    EXPECT_EQ(fs.fonts[1].regular, ui::FontFamily::named("Georgia"));
    EXPECT_EQ(fs.fonts[1].bold, ui::FontFamily::named("Georgia-b"));
    EXPECT_EQ(fs.defs.families.at("Georgia"), (std::vector<std::string>{"Georgia-r", "NotoSans", "Emoji-Symbola"}));
    EXPECT_EQ(fs.defs.families.at("Georgia-b"), (std::vector<std::string>{"Georgia-bd", "NotoSans", "Emoji-Symbola"}));
    EXPECT_EQ(fs.defs.families.at("Verdana-b").front(), "Verdana-r");  // no bold file
}

// Every row's toolkit fonts (the inline editor and the outline draw a
// topic's text through them) fall back to the script faces. Start-up neither
// reads nor opens those: a face is read when a widget first needs one of
// its characters, and only that face.
TEST(ToolkitFonts, EveryRowDrawsEveryScriptAndReadsScriptFacesOnlyWhenNeeded) {
    support::Headless h;
    app::App a{h.text, h.services, std::nullopt, support::default_fonts()};
    h.frame([&](ui::Frame& f) { a.update(f); });
    // Tells whether a face of the script has its bytes in memory. It also expects at least one
    // such face to be installed, because otherwise a plain false could just mean that there is
    // nothing to load.
    auto read = [&](ui::FaceScript script) {
        bool installed = false, loaded = false;
        for (const auto& face : h.text.toolkit_faces()) {
            if (face->script != script) continue;
            installed = true;
            loaded = loaded || face->bytes != nullptr;
        }
        EXPECT_TRUE(installed) << "the script's face is installed";
        return loaded;
    };
    EXPECT_FALSE(read(ui::FaceScript::Cjk));
    EXPECT_FALSE(read(ui::FaceScript::Arabic));
    EXPECT_FALSE(read(ui::FaceScript::Hebrew));
    // Ends the test early if the rows are missing, since `a.fonts[1]` is used below.
    ASSERT_GT(a.fonts.size(), 3u) << "the stand-in families are installed";
    h.frame([&](ui::Frame&) {
        ImFont* first = h.text.font_for(a.fonts[1].regular);
        // Asking for a single Chinese character has to load the CJK face and leave the Arabic one
        // alone. The variant without fallback returns null for a missing character, where the
        // plain lookup would return a replacement glyph.
        first->GetFontBaked(14.0f)->FindGlyphNoFallback(u'東');
        EXPECT_TRUE(read(ui::FaceScript::Cjk));
        EXPECT_FALSE(read(ui::FaceScript::Arabic));
        // From here on the scripts are requested on purpose, so checks that a face is still unread
        // have to come before this loop.
        for (const layout::FontEntry& row : a.fonts) {
            for (const ui::FontFamily& family : {row.regular, row.bold}) {
                ImFontBaked* baked = h.text.font_for(family)->GetFontBaked(14.0f);
                // Hanzi, kana, Hangul, Arabic, Hebrew, an emoji.
                for (const char32_t c : {U'東', U'京', U'か', U'서', U'ع', U'ש', U'🚣'}) {
                    // The emoji is U+1F6A3, which does not fit into 16 bits. The cast keeps it
                    // only if Dear ImGui is built with 32-bit characters.
                    const ImFontGlyph* g = baked->FindGlyphNoFallback(static_cast<ImWchar>(c));
                    ASSERT_NE(g, nullptr) << row.name << " U+" << std::hex << static_cast<unsigned>(c);
                    EXPECT_TRUE(g->Visible) << row.name;
                    EXPECT_GT(g->AdvanceX, 0.0f) << row.name;
                }
            }
        }
    });
}

// Where the table's own files are missing, installed stand-ins serve the
// rows, with their real bold and italic faces; the table's files win.
TEST_F(Fonts, StandInsServeRowsWithTheirRealStyles) {
    // Carlito has all four styles, Comic Neue only the regular one. DejaVu Sans could serve
    // Verdana, but "verdana.ttf" exists below and has to win.
    installed = {"Carlito/", "Carlito/b", "Carlito/i", "Carlito/bi", "Comic Neue/", "DejaVu Sans/", "DejaVu Sans/b"};
    files = {{"verdana.ttf", "v"}};
    const app::FontSetup fs = run();
    std::vector<std::string> names;
    for (const auto& e : fs.fonts) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Standard", "Calibri", "Verdana", "Comic"}));
    // An installed face is recorded by path in `defs.files`, while a file that was read lands as
    // bytes in `defs.data`. That is why Verdana is looked up in the other map further down.
    EXPECT_EQ(fs.defs.files.at("Calibri-r").path, "/fonts/Carlito/");
    EXPECT_EQ(fs.defs.families.at("Calibri-b").front(), "Calibri-bd");
    EXPECT_EQ(fs.defs.files.at("Calibri-bd").path, "/fonts/Carlito/b");
    // `italics` is keyed by face, not by family, so the regular and the bold face each need an
    // entry.
    EXPECT_EQ(fs.defs.italics.at("Calibri-r"), "Calibri-i");
    EXPECT_EQ(fs.defs.italics.at("Calibri-bd"), "Calibri-bi");
    EXPECT_EQ(*fs.defs.data.at("Verdana-r"), *bytes("v")) << "the table's own file, not DejaVu Sans";
    EXPECT_FALSE(fs.defs.italics.contains("Comic-r")) << "no italic face: drawn slanted";
    EXPECT_EQ(fs.defs.families.at("Comic-b").front(), "Comic-r") << "no bold face: the regular one";
    // Without any toolkit fonts nothing is looked up.
    const app::FontSetup bare = app::setup_fonts(
        {}, [](const std::string&) { return ui::FontBytes{}; },
        [](const std::string&, bool, bool) {
            // This lookup finds a face for whatever it is asked, so further rows would appear if
            // it were used.
            return std::optional<ui::FaceSource>{ui::FaceSource{"/x", 0, nullptr}};
        });
    EXPECT_EQ(bare.fonts.size(), 1u);
}

TEST(FontFolders, SearchOrder) {
    // The given folder comes first with "/Fonts" appended, and the fixed folders follow. With null
    // that first entry is left out, so the list starts with the fixed Windows folder.
    EXPECT_EQ(app::font_folders("D:\\Win"),
              (std::vector<std::string>{"D:\\Win/Fonts", "C:\\Windows\\Fonts", "/Library/Fonts", "/System/Library/Fonts/Supplemental",
                                        "/usr/share/fonts/truetype/msttcorefonts"}));
    EXPECT_EQ(app::font_folders(nullptr).front(), "C:\\Windows\\Fonts");
}

TEST(FontsInstall, BrokenFontDataStillStartsWithReadableText) {
    support::Headless h;
    ui::FontDefinitions defs = support::default_fonts();
    defs.data["Broken-r"] = bytes("this is not a font at all");
    // The broken face goes to the very front, so the whole interface would depend on it if it were
    // not passed over.
    defs.proportional.insert(defs.proportional.begin(), "Broken-r");
    // A family with no working face at all is the harder case: it has no fallback of its own in
    // the list.
    defs.families["Only-broken"] = {"Broken-r"};
    ui::install_fonts(defs, h.text);
    h.frame([&](ui::Frame& f) {
        ui::TextJob j;
        j.text = "Größe";
        j.family = ui::FontFamily::named("Only-broken");
        // A width above 20 shows that the five letters really got glyphs.
        EXPECT_GT(f.text.layout(j).size.x, 20.0f);
    });
}

//----- window icon

TEST(WindowIcon, BuiltInPictureIsScaledAndCentred) {
    const ui::Image icon = app::window_icon(app::builtin_icon_png());
    ASSERT_EQ(icon.width, 512);
    ASSERT_EQ(icon.height, 512);
    // 512 × 0.82 = 419 pixels, centred: a margin of 46 pixels stays transparent.
    EXPECT_EQ(icon.at(40, 256)[3], 0);
    EXPECT_EQ(icon.at(256, 40)[3], 0);
    EXPECT_EQ(icon.at(256, 256)[3], 255);
}

TEST(WindowIcon, UndecodablePictureGivesTheDrawnFallback) {
    // Three bytes are too short even for the PNG signature, so decoding has to fail.
    const std::vector<std::uint8_t> junk = {1, 2, 3};
    const ui::Image icon = app::window_icon(junk);
    ASSERT_EQ(icon.width, 64);
    ASSERT_EQ(icon.height, 64);
    EXPECT_EQ(icon.at(0, 0)[3], 0);  // outside the disc
    EXPECT_EQ(icon, app::fallback_icon());
    const std::uint8_t* centre = icon.at(32, 32);  // d² = 0: blue
    EXPECT_EQ((std::array{centre[0], centre[1], centre[2], centre[3]}), (std::array<std::uint8_t, 4>{96, 165, 250, 255}));
    // 19 of 64 pixels is about 0.297 of the width, and its square is 0.088. Red tells the two
    // areas apart: 255 on the ring against 96 in the blue.
    const std::uint8_t* ring = icon.at(32 + 19, 32);  // d² ≈ 0.088: on the white ring
    EXPECT_EQ(ring[0], 255);
}

//----- screenshot mode and the picture file

struct ScreenshotMode : ::testing::Test {
    // The order of the members matters: `target` is built from `h.dir`, and `a` takes both.
    // Destruction runs the other way round, so the app goes before the services it was given.
    support::Headless h;
    std::filesystem::path target = h.dir.path / "shots" / "out.png";
    app::App a{h.text, h.services, target, support::default_fonts()};
    ui::WindowCommands& frame() {
        return h.frame([&](ui::Frame& f) { a.update(f); });
    }
};

TEST_F(ScreenshotMode, AsksForThePictureAfterFrame119ThenSavesAndCloses) {
    // Runs frames 1 to 119. None may ask for the picture yet, and each has to request the next
    // frame at once, since no input arrives that would cause one.
    for (int i = 1; i < 120; ++i) {
        const auto& c = frame();
        ASSERT_FALSE(c.screenshot) << "frame " << i;
        ASSERT_TRUE(c.repaint_now);
    }
    EXPECT_TRUE(frame().screenshot);
    EXPECT_FALSE(frame().screenshot) << "asked for once";
    // The alpha of 7 is deliberate: reading back 255 below then proves that saving replaced it.
    ui::Image shot = ui::Image::filled(1440, 900, 10, 20, 30, 7);
    h.deliver_screenshot(shot);
    // The picture is handed over between two frames, so it is the next frame that saves it and
    // asks to close.
    EXPECT_TRUE(frame().close);
    auto saved = ui::read_png(target.string());
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(saved->width, 1440);
    EXPECT_EQ(saved->at(5, 5)[2], 30);
    EXPECT_EQ(saved->at(5, 5)[3], 255) << "saved opaque";
}

TEST_F(ScreenshotMode, GivesUpWithExitCode2WhenNoPictureArrives) {
    // No picture is delivered here. The first 900 frames, counted from the start and not from the
    // request, stay without an exit code; frame 901 sets it.
    for (int i = 1; i <= 900; ++i) ASSERT_FALSE(frame().exit_code) << "frame " << i;
    EXPECT_EQ(frame().exit_code, 2);
}

TEST(SavePng, RejectsShortBuffersAndCreatesFolders) {
    support::TempDir dir;
    ui::Image img = ui::Image::filled(3, 2, 1, 2, 3, 0);
    // A 3 × 2 picture needs 3 · 2 · 4 = 24 bytes. Only 5 are left while width and height still
    // claim the full size, so trusting them would read past the end.
    img.rgba.resize(5);
    auto bad = app::save_png(img, dir.path / "a.png");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), "Bildgröße ungültig");
    // Neither "x" nor "y" exists yet, so both levels have to be created.
    ASSERT_TRUE(app::save_png(ui::Image::filled(3, 2, 1, 2, 3, 0), dir.path / "x" / "y" / "b.png"));
    EXPECT_EQ(ui::read_png((dir.path / "x" / "y" / "b.png").string())->at(0, 0)[3], 255);
}

TEST(FirstFrame, ShowsTheInterfaceInItsColours) {
    support::Headless h;
    app::App a(h.text, h.services, std::nullopt, support::default_fonts());
    for (int i = 0; i < 3; ++i) h.frame([&](ui::Frame& f) { a.update(f); });
    EXPECT_EQ(a.last_title, a.window_title());
    const ui::Image img = h.render();
    const std::uint8_t* bar = img.at(700, 4);  // top bar, panel fill
    EXPECT_EQ((std::array{bar[0], bar[1], bar[2]}), (std::array<std::uint8_t, 3>{42, 44, 48}));
    // The second pair is the far corner, not a size: (1140, 862) lies 300 pixels from the right
    // edge and 38 from the bottom.
    EXPECT_EQ(a.view.canvas_rect, (base::Rect{{0, 54}, {1440 - 300, 900 - 38}})) << "top bar, bottom bar and side panel around it";
}

}  // namespace
