// The grid's component styles, colour tones and colour schemes: what each preset writes and
// what it leaves.
#include "controls/grid/paint/GridPaint.h"

#include <QWidget>
#include <functional>
#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

using namespace controls::grid;
using platform::clNone;

namespace {

// Each test gets a fresh window and grid; the grid is created with the window as its parent, so it
// goes away with the window and the fixture never deletes it.
class GridStylesTest : public ::testing::Test {
protected:
    GridStylesTest()
    {
        // The window member is built before this body runs, so it can already serve as the parent
        // here.
        grid = new TExtStringGridPaint(&window);
        grid->setGeometry(0, 0, 300, 200);
    }
    QWidget window;
    // Not owned by the fixture: the window releases it.
    TExtStringGridPaint* grid = nullptr;
};

} // namespace

// Applies each preset in turn to the same grid, so every row also checks that these colours are
// rewritten rather than kept from the row before.
TEST_F(GridStylesTest, EachStyleWritesItsMainColours)
{
    // One row per style: the look it picks and the colours it writes, in the order the loop
    // compares them.
    struct Case {
        TVekkoStyle style;
        TGridLook look;
        // activeFrom is compared with ActiveCellColor; footerTo is clNone for the rows whose style
        // leaves the footer's second colour unset.
        Color gradFrom, gradTo, activeFrom, line, fixedLine, selection, selectionText, footer, footerTo;
        // True when ControlLook's fixed gradient is expected to start at gradFrom; false means it
        // is expected to be clNone.
        bool controlLookGradient;
    } cases[] = {
        {tsOffice2003Blue, glXP, 0xFCE1CB, 0xE0A57D, 0x94E6FB, 0xC0C0C0, 0x808080, 0x94E6FB, 0, 0xFCE1CB, clNone, true},
        {tsOffice2003Olive, glXP, 0xCFF0EA, 0x8CC0B1, 0x94E6FB, 0xC0C0C0, 0x808080, 0x94E6FB, 0, 0xCFF0EA, clNone, true},
        {tsOffice2003Classic, glXP, 0xFFFFFF, 0xCCD4D8, 0xD8D5D4, 0xC0C0C0, 0x808080, platform::clHighlight,
         platform::clHighlightText, 0xFFFFFF, clNone, false},
        {tsOffice2007Luna, glOffice2007, 0xFBF9F6, 0xE8DBD2, 0x9DD8F9, 0xF1EDEB, 0xD1BBA4, 0x5EC1F1, 0, 0xFBF9F6, clNone,
         true},
        {tsOffice2007Silver, glOffice2007, 0xF3F3F1, 0xCAC9C8, 0x99CCFF, 0xE5D7D0, 0x808080, 0x95C7F5, 0, 0xF3F3F1, clNone,
         true},
        {tsWindowsVista, glVista, 0xFFFFFF, 0xFFFFFF, 0xFDF8F1, 0xECECF0, 0xD4D2D1, 0xEACAB6, 0, 0xFFFFFF, 0xF4F2F1, false},
        {tsWindows7, glWin7, 0xFDFCFA, 0xFAF0E6, 0xFCEBDC, 0xECECF0, 0xD4D2D1, 0xEACAB6, 0, 0xFDFCFA, 0xF7E9DD, false},
        {tsOffice2010Black, glOffice2007, 0x6A6A6A, 0x6A6A6A, 0x5BD5FF, 0xC0C0C0, 0x444444, 0xFFDBB7, 0, 0x6A6A6A,
         0x6A6A6A, false},
    };
    // Rows run in table order, so tsOffice2003Classic, for example, follows tsOffice2003Olive and
    // must replace its 0x94E6FB selection with the platform highlight.
    for (const Case& c : cases) {
        grid->SetComponentStyle(c.style);
        EXPECT_EQ(grid->Style(), c.style);
        // Streaming the style names the failing row, since one loop covers every case.
        EXPECT_EQ(grid->Look(), c.look) << c.style;
        EXPECT_EQ(grid->VekkoGradientFrom(), c.gradFrom) << c.style;
        EXPECT_EQ(grid->VekkoGradientTo(), c.gradTo) << c.style;
        EXPECT_EQ(grid->ActiveCellColor(), c.activeFrom) << c.style;
        EXPECT_EQ(grid->GridLineColor(), c.line) << c.style;
        EXPECT_EQ(grid->GridFixedLineColor(), c.fixedLine) << c.style;
        EXPECT_EQ(grid->SelectionColor(), c.selection) << c.style;
        EXPECT_EQ(grid->SelectionTextColor(), c.selectionText) << c.style;
        EXPECT_EQ(grid->SearchFooter.Color(), c.footer) << c.style;
        EXPECT_EQ(grid->SearchFooter.ColorTo(), c.footerTo) << c.style;
        // Worked: tsOffice2003Blue has the flag set, so 0xFCE1CB is expected; tsWindowsVista has
        // it clear, so clNone.
        EXPECT_EQ(grid->ControlLook.FixedGradientFrom(), c.controlLookGradient ? c.gradFrom : clNone) << c.style;
    }
    // The selection styles and sort headers of the styles that set them.
    grid->SetComponentStyle(tsOffice2007Luna);
    // Luna's down border, 0xE4C19D, is the same colour the next test expects in all five of the
    // grid's down fields.
    EXPECT_EQ(grid->SelectionStyle(), ssOffice2007);
    EXPECT_EQ(grid->ControlLook.FixedGradientDownBorder(), 0xE4C19Du);
    grid->SetComponentStyle(tsWindowsVista);
    EXPECT_EQ(grid->SelectionStyle(), ssVista);
    EXPECT_EQ(grid->SortSettings.HeaderMirrorColorTo, 0xF6ECD8u);
    EXPECT_EQ(grid->ControlLook.FixedGradientMirrorFrom(), 0xFAF8F7u);
    // tsOffice2010Silver is not in the table; only its sort header and ControlLook mirror colours
    // are checked.
    grid->SetComponentStyle(tsOffice2010Silver);
    EXPECT_EQ(grid->SortSettings.HeaderColor, 0xAAAAAAu);
    EXPECT_EQ(grid->ControlLook.FixedGradientMirrorTo(), 0xE8E3DFu);
    // The grid's own hover fields are cleared, then take the ControlLook hover colours.
    EXPECT_EQ(grid->VekkoGradHoverFrom, 0x6BDFFFu);
}

// Each case applies a look or style and reads back the grid's five pressed-header fields and its
// hover start colour.
TEST_F(GridStylesTest, LooksAndStylesGiveTheHoveredAndPressedHeaderTheirColours)
{
    struct Case {
        const char* name;
        // Captures the fixture by reference, so each case works on the same grid in table order.
        std::function<void()> apply;
        // Order as read back: from, to, mirror from, mirror to, border.
        Color down[5];
        Color hoverFrom;
    };
    // The glXP case sets glStandard first, so glXP is applied from a known look; glXP and glVekko
    // expect identical values.
    const Case cases[] = {
        {"glXP", [&] { grid->SetLook(glStandard); grid->SetLook(glXP); },
         {0x868788, 0x737C7E, 0x737C7E, 0x627376, 0x808080}, 0xCFD0D1},
        {"glVekko", [&] { grid->SetLook(glVekko); }, {0x868788, 0x737C7E, 0x737C7E, 0x627376, 0x808080}, 0xCFD0D1},
        {"Office 2007", [&] { grid->SetComponentStyle(tsOffice2007Luna); },
         {0xE4C19D, 0xE4C19D, 0xE4C19D, 0xE4C19D, 0xE4C19D}, 0xE4E2DF},
        {"Vista", [&] { grid->SetComponentStyle(tsWindowsVista); },
         {0xF9E4BC, 0xF9E4BC, 0xF7D68D, 0xF5D18A, 0xAE904F}, 0xFFF7E3},
        {"Windows 7", [&] { grid->SetComponentStyle(tsWindows7); },
         {0xF1E8DD, 0xF1E4D8, 0xECDBCF, 0xEDDCCF, 0xD5BCAA}, 0xFEFBF8},
        {"Office 2010", [&] { grid->SetComponentStyle(tsOffice2010Blue); },
         {0x5BD5FF, 0x64E0FF, 0x64E0FF, 0x71EFFF, 0x308AC2}, 0x6BDFFF},
    };
    for (const Case& c : cases) {
        // Labels any failure with the case name.
        SCOPED_TRACE(c.name);
        c.apply();
        // Copied into an array so the index streamed below tells which of the five fields differs.
        const Color down[5] = {grid->VekkoGradDownFrom, grid->VekkoGradDownTo, grid->VekkoGradDownMirrorFrom,
                               grid->VekkoGradDownMirrorTo, grid->VekkoGradDownBorder};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(down[i], c.down[i]) << i;
        EXPECT_EQ(grid->VekkoGradHoverFrom, c.hoverFrom);
    }

    // Written one by one: from, to and border only when they are colours, the mirrors always;
    // Init puts ControlLook's defaults back without touching the grid's.
    TControlLook& look = grid->ControlLook;
    // A real colour first, then clNone: the grid keeps 0x0000FF while ControlLook itself stores
    // clNone.
    look.SetFixedGradientDownFrom(0x0000FF);
    look.SetFixedGradientDownFrom(clNone);
    EXPECT_EQ(grid->VekkoGradDownFrom, 0x0000FFu);
    EXPECT_EQ(look.FixedGradientDownFrom(), clNone);
    // A mirror field is passed on even as clNone.
    look.SetFixedGradientDownMirrorTo(clNone);
    EXPECT_EQ(grid->VekkoGradDownMirrorTo, clNone);
    look.SetFixedGradientHoverBorder(0x00FF00);
    EXPECT_EQ(grid->VekkoGradHoverBorder, 0x00FF00u);
    look.SetFixedGradientHoverMirrorFrom(0x123456);
    EXPECT_EQ(grid->VekkoGradHoverMirrorFrom, 0x123456u);
    // Resets ControlLook's hover border to 0xC0C0C0; the grid's own field keeps the 0x00FF00
    // written above.
    look.Init();
    EXPECT_EQ(look.FixedGradientHoverBorder(), 0xC0C0C0u);
    EXPECT_EQ(grid->VekkoGradHoverBorder, 0x00FF00u);
    // A copied look carries its colours to the grid as well.
    TControlLook other;
    // A standalone look, not attached to any grid.
    other.SetFixedGradientDownTo(0xABCDEF);
    // Copying into the grid's look pushes the copied down colour on to the grid.
    look.Assign(&other);
    EXPECT_EQ(grid->VekkoGradDownTo, 0xABCDEFu);
}

// Checks which values survive when one style follows another that set more fields.
TEST_F(GridStylesTest, LaterStylesKeepWhatTheyDoNotSet)
{
    // Vista first so its hover colours are present before the Office 2003 style is applied.
    grid->SetComponentStyle(tsWindowsVista);
    grid->SetComponentStyle(tsOffice2003Blue);
    // ControlLook hover and down back at their defaults, the grid's hover fields still Vista's.
    EXPECT_EQ(grid->ControlLook.FixedGradientHoverFrom(), 0xFFFFFFu);
    EXPECT_EQ(grid->ControlLook.FixedGradientHoverTo(), 0x808080u);
    EXPECT_EQ(grid->ControlLook.FixedGradientDownFrom(), 0xC0C0C0u);
    EXPECT_EQ(grid->ControlLook.FixedGradientDownBorder(), 0x808080u);
    // 0xFFF7E3 is Vista's hover start from the previous test, still in place after
    // tsOffice2003Blue.
    EXPECT_EQ(grid->VekkoGradHoverFrom, 0xFFF7E3u);
    EXPECT_EQ(grid->VekkoGradHoverBorder, 0xE3C993u);
    // The Office 2003 style leaves the sort header without a colour.
    EXPECT_EQ(grid->SortSettings.HeaderColor, clNone);

    // Whidbey and Custom keep the look.
    grid->SetLook(glSoft);
    // Whidbey keeps glSoft but still writes its gradient start.
    grid->SetComponentStyle(tsWhidbey);
    EXPECT_EQ(grid->Look(), glSoft);
    EXPECT_EQ(grid->VekkoGradientFrom(), 0xFFFFFFu);
    // Custom writes nothing checked here: the white gradient start is Whidbey's.
    grid->SetComponentStyle(tsCustom);
    EXPECT_EQ(grid->Look(), glSoft);
    EXPECT_EQ(grid->VekkoGradientFrom(), 0xFFFFFFu);
    EXPECT_EQ(grid->SelectionColor(), platform::clHighlight);
}

// Each tone has three colours; as traced below, the first and third of Background, Foreground and
// Selected land on separate grid properties.
TEST_F(GridStylesTest, ColourTonesMakeAFlatMetroLook)
{
    // Default-constructed; only four of its tones are filled in.
    TColorTones t;
    t.Background = TColorTone{0xFAFAFA, 0xDDDDDD, 0x111111};
    t.Foreground = TColorTone{0x646464, 0x505050, 0xFFFFFF};
    t.Selected = TColorTone{0xCC8844, 0xAA6622, 0xFFFFFF};
    t.Hover = TColorTone{0xEEDDCC, 0xDDCCBB, 0x000000};
    grid->SetColorTones(t);
    // The tones are stored as given.
    EXPECT_EQ(grid->Tones, t);
    EXPECT_EQ(grid->Look(), glClassic);
    EXPECT_TRUE(grid->Flat());
    EXPECT_EQ(grid->ScrollType(), ssMetro);
    // Foreground's first colour, which also becomes the search footer's second colour.
    EXPECT_EQ(grid->fixedColor(), 0x646464u);
    EXPECT_EQ(grid->FixedFontColor, 0xFFFFFFu);
    // Background gives the cell colour (first) and the font colour (third).
    EXPECT_EQ(grid->color(), 0xFAFAFAu);
    EXPECT_EQ(grid->FontColor(), 0x111111u);
    // Selected gives selection background (first) and selection text (third).
    EXPECT_EQ(grid->SelectionColor(), 0xCC8844u);
    EXPECT_EQ(grid->SelectionTextColor(), 0xFFFFFFu);
    EXPECT_EQ(grid->GridLineColor(), 0xE6E6E6u);
    EXPECT_EQ(grid->GridFixedLineColor(), 0x505050u); // 20 % darker
    EXPECT_EQ(grid->borderStyle(), platform::TBorderStyle::bsNone);
    EXPECT_EQ(grid->ControlLook.ControlStyle(), csGlyph);
    EXPECT_FALSE(grid->ControlLook.CheckedGlyph().isEmpty());
    EXPECT_TRUE(grid->ControlLook.FlatButton());
    EXPECT_EQ(grid->SearchFooter.ColorTo(), 0x646464u);
    EXPECT_EQ(grid->CellNode.NodeType(), cnFlat);

    // Custom keeps the Metro bars; any other style ends them.
    grid->SetComponentStyle(tsCustom);
    // Custom keeps the Metro scroll bars; the Office 2003 style below sets them back to normal.
    EXPECT_EQ(grid->ScrollType(), ssMetro);
    grid->SetComponentStyle(tsOffice2003Silver);
    EXPECT_EQ(grid->ScrollType(), ssNormal);
}

TEST_F(GridStylesTest, ColourSchemesAndTheOfficeTheme)
{
    // Saved to show that applying a scheme leaves the look unchanged.
    const TGridLook look = grid->Look();
    grid->SetTheme(vistaAero);
    EXPECT_EQ(grid->Look(), look);
    EXPECT_EQ(grid->VekkoGradientMirrorFrom(), 0xFAF8F7u);
    // vistaAero writes the footer and mirror colours but not the grid's look.
    EXPECT_EQ(grid->SearchFooter.Color(), 0xECE2E1u); // the gray scheme's, not white
    EXPECT_EQ(grid->SearchFooter.ColorTo(), 0xB39698u);
    EXPECT_EQ(grid->ControlLook.FixedGradientFrom(), 0xFFFFFFu);
    // xpNone clears ControlLook's fixed gradient start that vistaAero set.
    grid->SetTheme(xpNone);
    EXPECT_EQ(grid->ActiveCellColorTo(), 0xFFD9B3u);
    EXPECT_EQ(grid->ControlLook.FixedGradientFrom(), clNone);
    grid->SetTheme(xpGreen);
    // 0x8CC0B1 matches the gradient end tsOffice2003Olive writes in the first test.
    EXPECT_EQ(grid->VekkoGradientTo(), 0x8CC0B1u);

    // The scheme found applies its style once.
    EXPECT_EQ(grid->OldOfficeTheme(), otUnknown);
    // Records the installed Office scheme; in this environment the expected result is
    // tsOffice2003Classic.
    grid->AdaptToOfficeTheme();
    EXPECT_EQ(grid->OldOfficeTheme(), GetOfficeTheme());
    EXPECT_EQ(grid->Style(), tsOffice2003Classic);
    // With the same scheme still recorded, a second call is expected to leave this style alone.
    grid->SetComponentStyle(tsWindows7);
    grid->AdaptToOfficeTheme();
    EXPECT_EQ(grid->Style(), tsWindows7);
}

TEST_F(GridStylesTest, SwitchingAutoThemeAdaptOnFollowsTheOfficeSchemeAtOnce)
{
    // A grid that is already up (not loading) adapts when the setting goes on, not only at loading.
    ASSERT_FALSE(grid->AutoThemeAdapt());
    // A non-Classic style first, so the adaptation is visible.
    grid->SetComponentStyle(tsWindows7);
    // Switching on outside loading adapts at once: scheme recorded, Classic style, XP look.
    grid->SetAutoThemeAdapt(true);
    EXPECT_EQ(grid->OldOfficeTheme(), GetOfficeTheme());
    EXPECT_EQ(grid->Style(), tsOffice2003Classic);
    EXPECT_EQ(grid->Look(), glXP);
    // Off and on again with the same scheme installed: the style chosen since stays.
    grid->SetAutoThemeAdapt(false);
    // Chosen while the setting is off; switching it back on with the same scheme recorded keeps
    // it.
    grid->SetComponentStyle(tsWindowsVista);
    grid->SetAutoThemeAdapt(true);
    EXPECT_EQ(grid->Style(), tsWindowsVista);
}

namespace {
// Inherits the grid's constructors and makes the protected loading setter callable from the test.
struct LoadingGrid : TExtStringGridPaint {
    using TExtStringGridPaint::TExtStringGridPaint;
    using TExtStringGridPaint::SetLoading;
};
} // namespace

TEST_F(GridStylesTest, AThemeChangeAdaptsAGridThatFollowsTheOfficeScheme)
{
    // The system's look changing, or the theme notifier's message about the Office scheme.
    for (const QEvent::Type type : {QEvent::ThemeChange, OfficeThemeChangeEvent()}) {
        // Both a grid that follows the scheme and one that does not, for each event type.
        for (const bool follows : {true, false}) {
            SCOPED_TRACE(std::to_string(int(type)) + (follows ? " following" : " not following"));
            // A fresh owner each iteration, so each grid starts unadapted and goes away with its
            // owner.
            QWidget owner;
            auto* g = new LoadingGrid(&owner);
            // Switched on while loading: nothing adapted yet.
            g->BeginLoading();
            // Set while loading, so nothing is adapted yet, as the assertion below confirms.
            g->SetAutoThemeAdapt(follows);
            // Leaves the loading state through the setter exposed above, before the event arrives.
            g->SetLoading(false);
            // Windows 7 differs from the Classic style the event should bring.
            g->SetComponentStyle(tsWindows7);
            ASSERT_EQ(g->OldOfficeTheme(), otUnknown);
            QEvent change(type);
            // Delivered synchronously, so the checks below see its effect.
            QCoreApplication::sendEvent(g, &change);
            EXPECT_EQ(g->OldOfficeTheme(), follows ? GetOfficeTheme() : otUnknown);
            EXPECT_EQ(g->Style(), follows ? tsOffice2003Classic : tsWindows7);
        }
    }
}

namespace {

// Records every style and tones call in order, to check what the grid sends and when.
struct FakeEditor : IVekkoStyle, IVekkoTones {
    std::vector<TVekkoStyle> styles;
    std::vector<TColorTones> tones;
    void SetComponentStyle(TVekkoStyle s) override { styles.push_back(s); }
    void SetColorTones(const TColorTones& t) override { tones.push_back(t); }
};

} // namespace

TEST_F(GridStylesTest, RegisteredEditorsTakeTheGridsStyleAndTonesAlsoWhenMadeAfterThem)
{
    // Registered at different times: before the tones, after them, and with only the tones
    // interface.
    FakeEditor early, late, tonesOnly;
    grid->SetComponentStyle(tsOffice2007Silver);
    // Registering hands over the current style immediately.
    grid->RegisterEditor(&early, &early);
    // A second registration of the same editor adds nothing: one entry in the list, one style
    // call.
    grid->RegisterEditor(&early, &early); // once only
    ASSERT_EQ(early.styles, std::vector<TVekkoStyle>{tsOffice2007Silver}) << "the style at once";
    EXPECT_TRUE(early.tones.empty()) << "no tones given yet";
    EXPECT_EQ(grid->StyledEditors.size(), 1u);

    TColorTones t;
    t.Background = TColorTone{0xFAFAFA, 0x999999, 0x111111};
    // Pushed to every editor already registered.
    grid->SetColorTones(t);
    ASSERT_EQ(early.tones.size(), 1u);
    EXPECT_EQ(early.tones[0], t);

    // Registered after the tones, so it gets them at once.
    grid->RegisterEditor(&late, &late);
    ASSERT_EQ(late.tones.size(), 1u) << "made after the tones: dressed in them at once";
    EXPECT_EQ(late.tones[0], t);
    // A null style interface: only the tones are sent, and later styles never reach it.
    grid->RegisterEditor(nullptr, &tonesOnly);
    EXPECT_EQ(tonesOnly.tones.size(), 1u);

    grid->SetComponentStyle(tsWindows7);
    EXPECT_EQ(early.styles.back(), tsWindows7);
    EXPECT_EQ(late.styles.back(), tsWindows7);
    EXPECT_TRUE(tonesOnly.styles.empty());
    // The tones' classic look gave the editors the XP style between the two.
    EXPECT_EQ(early.styles, (std::vector<TVekkoStyle>{tsOffice2007Silver, tsWindowsXP, tsWindows7}));
}

// Covers every look in both designer states, each time checking the editor's last style and what a
// newly registered editor receives.
TEST_F(GridStylesTest, ThePlainLooksGiveTheEditorsTheXPStyleOutsideTheDesigner)
{
    // Editors dressed in an Office style by the grid: a plain look (the six before glVista)
    // gives them the XP style; the styled looks and glCustom leave them as they are, and so
    // does every look while the form is designed.
    FakeEditor editor;
    // Style interface only, so only style calls are recorded.
    grid->RegisterEditor(&editor, nullptr);
    for (const bool designing : {false, true}) {
        // Walks the looks as integers from glStandard to glCustom.
        for (int l = glStandard; l <= glCustom; ++l) {
            const auto look = TGridLook(l);
            SCOPED_TRACE(testing::Message() << "look " << l << (designing ? ", designing" : ""));
            // tsOffice2007Luna selects glOffice2007 (first test's table), so that look starts from
            // tsWindows7 instead; otherwise the assertion that the look changes would fail.
            const TVekkoStyle before = look == glOffice2007 ? tsWindows7 : tsOffice2007Luna;
            grid->SetComponentStyle(before);
            ASSERT_EQ(editor.styles.back(), before);
            ASSERT_NE(grid->Look(), look);
            // Designing is on only around SetLook, then cleared for the next steps.
            grid->SetDesigning(designing);
            grid->SetLook(look);
            grid->SetDesigning(false);
            ASSERT_EQ(grid->Look(), look);
            // The plain looks are those numbered below glVista.
            const bool plain = look < glVista;
            EXPECT_EQ(editor.styles.back(), plain && !designing ? tsWindowsXP : before);
            // An editor the grid makes afterwards is dressed as those it has.
            FakeEditor later;
            // A new editor must take the same style the existing one holds.
            grid->RegisterEditor(&later, nullptr);
            ASSERT_FALSE(later.styles.empty());
            EXPECT_EQ(later.styles.back(), editor.styles.back());
            // later is destroyed at the end of this iteration, so its pointer is taken out of the
            // grid's list before then.
            grid->StyledEditors.erase(std::remove(grid->StyledEditors.begin(), grid->StyledEditors.end(), &later),
                                      grid->StyledEditors.end());
        }
    }
}
