// The looks the grid can be dressed in at once: the sixteen component styles of the suite, a
// flat look from five colour tones, the five colour schemes and the following of the Office
// colour scheme. Each writes a family of colour properties; the painter only reads them.
#include "controls/grid/paint/GridPaint.h"

#include "controls/grid/util/ExtUtil.h"

#include <algorithm>

namespace controls::grid {

namespace {

constexpr Color kNone = platform::clNone;
constexpr Color kBtnFace = platform::clBtnFace;

// One component style. A field set to kKeep, or a group switched off, leaves the grid's value.
constexpr Color kKeep = 0xFEFEFEFEu;
// A preset whose look is this value leaves the grid's look as it is. In the table these are
// tsWhidbey and tsCustom; SetStyle calls SetLookField only for other values.
constexpr int kKeepLook = -1;

// SetStyle picks a row with kStyles[int(style)], so row i must describe the style whose enum value
// is i. The static_assert below checks only the count of rows, not their order.
struct StylePreset {
    TVekkoStyle style;
    // Held as an int so that it can also carry kKeepLook; SetStyle casts it to TGridLook.
    int look;
    // SetStyle tests only gradFrom against kKeep and then writes all four together. The mirror
    // pair reaches ControlLook only for tsWindowsVista and tsWindows7.
    Color gradFrom, gradTo, mirrorFrom, mirrorTo; // the fixed cells' gradient
    Color activeFrom, activeTo;                   // the active cell's headers
    // Both lines are kept or written together, decided by line alone.
    Color line, fixedLine;
    // When false, SetStyle ignores the three selection fields, which is why those rows hold zeros.
    bool ownSelection; // else the common start's selection colours
    Color selection, selectionTo, selectionText;
    // Written together as well, decided by footer alone; footerTo is kNone for most of the older
    // looks.
    Color footer, footerTo;
    // When false, ControlLook's fixed gradient is set to kNone rather than left alone. tsCustom
    // and tsTerminal keep their other groups, yet still get kNone here.
    bool controlLookGradient; // the ControlLook fixed gradient takes the style's gradient
};

// The sixteen styles, in the order of TVekkoStyle.
constexpr StylePreset kStyles[] = {
    {tsOffice2003Blue, glXP, 0xFCE1CB, 0xE0A57D, kNone, kNone, 0x94E6FB, 0x1595EE, 0xC0C0C0, 0x808080, true, 0x94E6FB,
     0x1595EE, 0x000000, 0xFCE1CB, kNone, true},
    {tsOffice2003Silver, glXP, 0xECE2E1, 0xB39698, kNone, kNone, 0x94E6FB, 0x1595EE, 0xC0C0C0, 0x808080, true, 0x94E6FB,
     0x1595EE, 0x000000, 0xECE2E1, kNone, true},
    {tsOffice2003Olive, glXP, 0xCFF0EA, 0x8CC0B1, kNone, kNone, 0x94E6FB, 0x1595EE, 0xC0C0C0, 0x808080, true, 0x94E6FB,
     0x1595EE, 0x000000, 0xCFF0EA, kNone, true},
    {tsOffice2003Classic, glXP, 0xFFFFFF, 0xCCD4D8, kNone, kNone, 0xD8D5D4, 0xD8D5D4, 0xC0C0C0, 0x808080, false, 0, 0, 0,
     0xFFFFFF, kNone, false},
    {tsOffice2007Luna, glOffice2007, 0xFBF9F6, 0xE8DBD2, kNone, kNone, 0x9DD8F9, 0x5EC1F1, 0xF1EDEB, 0xD1BBA4, true,
     0x5EC1F1, kNone, 0x000000, 0xFBF9F6, kNone, true},
    {tsOffice2007Obsidian, glOffice2007, 0xF7F7F7, 0xDEDEDE, kNone, kNone, 0x9DD8F9, 0x5EC1F1, 0xE5D7D0, 0x808080, true,
     0x5EC1F1, kNone, 0x000000, 0xF7F7F7, kNone, true},
    {tsWindowsXP, glXP, kBtnFace, kBtnFace, kNone, kNone, kBtnFace, kBtnFace, 0xC0C0C0, 0x808080, false, 0, 0, 0, kBtnFace,
     kNone, false},
    {tsWhidbey, kKeepLook, 0xFFFFFF, kBtnFace, kNone, kNone, 0x94E6FB, 0x1595EE, 0xC0C0C0, 0x808080, false, 0, 0, 0,
     0xFFFFFF, kNone, false},
    {tsCustom, kKeepLook, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, false, 0, 0, 0, kKeep, kKeep, false},
    {tsOffice2007Silver, glOffice2007, 0xF3F3F1, 0xCAC9C8, kNone, kNone, 0x99CCFF, 0x699CFF, 0xE5D7D0, 0x808080, true,
     0x95C7F5, kNone, 0x000000, 0xF3F3F1, kNone, true},
    {tsWindowsVista, glVista, 0xFFFFFF, 0xFFFFFF, 0xFAF8F7, 0xF4F2F1, 0xFDF8F1, 0xFCEFD5, 0xECECF0, 0xD4D2D1, true,
     0xEACAB6, kNone, 0x000000, 0xFFFFFF, 0xF4F2F1, false},
    {tsWindows7, glWin7, 0xFDFCFA, 0xFAF0E6, 0xF4E6DC, 0xF7E9DD, 0xFCEBDC, 0xFCDBC1, 0xECECF0, 0xD4D2D1, true, 0xEACAB6,
     kNone, 0x000000, 0xFDFCFA, 0xF7E9DD, false},
    {tsTerminal, glStandard, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, false, 0, 0, 0, kKeep, kKeep, false},
    {tsOffice2010Blue, glOffice2007, 0xF5E7DA, 0xF5E7DA, 0xF5E7DA, 0xF5E7DA, 0x5BD5FF, 0x71EFFF, 0xC0C0C0, 0xC7B0A0, true,
     0xFFDBB7, kNone, 0x000000, 0xF5E7DA, 0xF5E7DA, false},
    {tsOffice2010Silver, glOffice2007, 0xE8E3DF, 0xE8E3DF, 0xE8E3DF, 0xE8E3DF, 0x5BD5FF, 0x71EFFF, 0xC0C0C0, 0xBAB5B1,
     true, 0xFFDBB7, kNone, 0x000000, 0xE8E3DF, 0xE8E3DF, false},
    {tsOffice2010Black, glOffice2007, 0x6A6A6A, 0x6A6A6A, 0x6A6A6A, 0x6A6A6A, 0x5BD5FF, 0x71EFFF, 0xC0C0C0, 0x444444,
     true, 0xFFDBB7, kNone, 0x000000, 0x6A6A6A, 0x6A6A6A, false},
};
// Adding a TVekkoStyle value needs a row in the same position, and this count raised with it.
static_assert(std::size(kStyles) == 16);

// Hover and pressed header gradients: from, to, mirror from, mirror to, border.
struct Gradient5 {
    // The lambdas in SetStyle write all five fields, except that setLookHover can skip the border.
    Color from, to, mirrorFrom, mirrorTo, border;
};

// The colour schemes: gradient, mirror, active cell, search footer, and whether the ControlLook
// fixed gradient follows the gradient (else none).
struct SchemePreset {
    // SetTheme writes all eight colours unconditionally; there is no kKeep handling for schemes.
    Color gradFrom, gradTo, mirrorFrom, mirrorTo, activeFrom, activeTo, footer, footerTo;
    bool controlLookGradient;
};
// Indexed by int(scheme) in SetTheme, in the order the row comments give.
constexpr SchemePreset kSchemes[] = {
    {0xFFFFFF, kBtnFace, kNone, kNone, 0xFFFFFF, 0xFFD9B3, 0xFFFFFF, 0xFFD9B3, false}, // xpNone
    {0xFCE1CB, 0xE0A57D, kNone, kNone, 0x94E6FB, 0x1595EE, 0xFCE1CB, 0xE0A57D, true},  // xpBlue
    {0xCFF0EA, 0x8CC0B1, kNone, kNone, 0x94E6FB, 0x1595EE, 0xCFF0EA, 0x8CC0B1, true},  // xpGreen
    {0xECE2E1, 0xB39698, kNone, kNone, 0x94E6FB, 0x1595EE, 0xECE2E1, 0xB39698, true},  // xpGray
    {0xFFFFFF, 0xFFFFFF, 0xFAF8F7, 0xF4F2F1, 0x94E6FB, 0x1595EE, 0xECE2E1, 0xB39698, true}, // vistaAero
};

// Exact comparison with the sentinel, so only a field written as kKeep counts as kept.
bool keep(Color c) { return c == kKeep; }

// A check or radio glyph of the flat look: a box or circle, filled when on.
platform::Bitmap metroGlyph(bool radio, bool on)
{
    // A 16 by 16 bitmap filled with clFuchsia before drawing; at the end the bitmap is marked
    // transparent.
    platform::Bitmap b(16, 16, platform::clFuchsia);
    platform::Canvas c(b);
    c.pen() = platform::Pen{0x5A5A5A, 1, platform::PenStyle::Solid};
    c.brush() = platform::Brush{platform::clWhite, platform::BrushStyle::Solid};
    // The outer shape is drawn with a white fill in both states; the on state only adds a mark on
    // top.
    const Rect box{2, 2, 15, 15};
    if (radio)
        c.ellipse(box);
    else
        c.rectangle(box);
    if (on) {
        // The pen and brush both turn the darker grey, so the radio dot is filled solid and the
        // check strokes share that colour.
        c.pen().color = 0x333333;
        c.brush().color = 0x333333;
        if (radio) {
            // The dot is inset three pixels on every side of the outer box: 5..12 inside 2..15.
            c.ellipse(Rect{5, 5, 12, 12});
        } else {
            // The check is drawn twice, the second pass one pixel lower, from (4,8)-(7,11)-(13,5)
            // to (4,9)-(7,12)-(13,6), which gives a two-pixel stroke with a one-pixel pen.
            for (int d = 0; d < 2; ++d) {
                c.moveTo(4, 8 + d);
                c.lineTo(7, 11 + d);
                c.lineTo(13, 5 + d);
            }
        }
    }
    b.setTransparent(true);
    return b;
}

} // namespace

// The colours are written first, then the base class records the style. Editors are restyled only
// outside design mode.
void TExtStringGridPaint::SetComponentStyle(TVekkoStyle style)
{
    SetStyle(style);
    TExtStringGrid::SetStyle(style); // the style the grid remembers
    if (!m_designing)
        SetEditorsStyle(style);
    // SetColorTones switches the grid to ssMetro. Any later style except tsCustom turns that back
    // to ssNormal; tsCustom leaves the metro scroll bars of the flat look in place.
    if (style != tsCustom && ScrollType() == ssMetro)
        SetScrollType(ssNormal);
}

void TExtStringGridPaint::SetEditorsStyle(TVekkoStyle style)
{
    // Remembered so that an editor registered later gets this style, not the grid's Style(), which
    // may differ.
    m_editorsStyled = true;
    m_editorsStyle = style;
    // Null entries stay in the list and are skipped.
    for (IVekkoStyle* editor : StyledEditors)
        if (editor)
            editor->SetComponentStyle(style);
}

void TExtStringGridPaint::RegisterEditor(IVekkoStyle* styled, IVekkoTones* toned)
{
    // An editor already in the list is neither added twice nor restyled. A new one is styled at
    // once.
    if (styled && std::find(StyledEditors.begin(), StyledEditors.end(), styled) == StyledEditors.end()) {
        StyledEditors.push_back(styled);
        styled->SetComponentStyle(m_editorsStyled ? m_editorsStyle : Style());
    }
    if (toned && std::find(TonedEditors.begin(), TonedEditors.end(), toned) == TonedEditors.end()) {
        TonedEditors.push_back(toned);
        // Tones are given once the background brush is set (the painter reads them the same way).
        if (!m_designing && Tones.Background.BrushColor != kNone)
            toned->SetColorTones(Tones);
    }
}

// Every call first resets selection, selection style, sort header colours and ControlLook, even
// for tsCustom. It then applies the preset's groups that aren't kept, adds the per-style extras in
// the switch, and finally repaints.
void TExtStringGridPaint::SetStyle(TVekkoStyle style)
{
    // The common start of every style.
    SetSelectionColor(platform::clHighlight);
    SetSelectionColorTo(kNone);
    SetSelectionTextColor(platform::clHighlightText);
    SetSelectionStyle(ssDefault);
    SortSettings.HeaderColor = SortSettings.HeaderColorTo = kNone;
    SortSettings.HeaderMirrorColor = SortSettings.HeaderMirrorColorTo = kNone;
    ControlLook.Init();

    // For example, tsWindowsVista is the eleventh enum value, so it reads row 10, which gives
    // glVista and its own selection 0xEACAB6.
    const StylePreset& p = kStyles[int(style)];
    if (p.look != kKeepLook)
        SetLookField(TGridLook(p.look));
    if (!keep(p.gradFrom)) {
        SetVekkoGradientFrom(p.gradFrom);
        SetVekkoGradientTo(p.gradTo);
        SetVekkoGradientMirrorFrom(p.mirrorFrom);
        SetVekkoGradientMirrorTo(p.mirrorTo);
    }
    if (!keep(p.activeFrom)) {
        SetActiveCellColor(p.activeFrom);
        SetActiveCellColorTo(p.activeTo);
    }
    if (!keep(p.line)) {
        SetGridLineColor(p.line);
        SetGridFixedLineColor(p.fixedLine);
    }
    // Rows without their own selection keep the clHighlight, kNone and clHighlightText written at
    // the start.
    if (p.ownSelection) {
        SetSelectionColor(p.selection);
        SetSelectionColorTo(p.selectionTo);
        SetSelectionTextColor(p.selectionText);
    }
    if (!keep(p.footer)) {
        SearchFooter.SetColor(p.footer);
        SearchFooter.SetColorTo(p.footerTo);
    }
    // With tsWindowsVista the table gradient is white-to-white, but controlLookGradient is false,
    // so ControlLook gets kNone for both ends.
    ControlLook.SetFixedGradientFrom(p.controlLookGradient ? p.gradFrom : kNone);
    ControlLook.SetFixedGradientTo(p.controlLookGradient ? p.gradTo : kNone);

    auto setHover = [this](const Gradient5& g) {
        VekkoGradHoverFrom = g.from;
        VekkoGradHoverTo = g.to;
        VekkoGradHoverMirrorFrom = g.mirrorFrom;
        VekkoGradHoverMirrorTo = g.mirrorTo;
        VekkoGradHoverBorder = g.border;
    };
    // The border flag lets Vista and Windows 7 leave the hover border at what ControlLook.Init
    // set.
    auto setLookHover = [this](const Gradient5& g, bool border) {
        ControlLook.SetFixedGradientHoverFrom(g.from);
        ControlLook.SetFixedGradientHoverTo(g.to);
        ControlLook.SetFixedGradientHoverMirrorFrom(g.mirrorFrom);
        ControlLook.SetFixedGradientHoverMirrorTo(g.mirrorTo);
        if (border)
            ControlLook.SetFixedGradientHoverBorder(g.border);
    };
    auto setLookDown = [this](const Gradient5& g) {
        ControlLook.SetFixedGradientDownFrom(g.from);
        ControlLook.SetFixedGradientDownTo(g.to);
        ControlLook.SetFixedGradientDownMirrorFrom(g.mirrorFrom);
        ControlLook.SetFixedGradientDownMirrorTo(g.mirrorTo);
        ControlLook.SetFixedGradientDownBorder(g.border);
    };
    auto setSortHeader = [this](Color c, Color to, Color mirror, Color mirrorTo) {
        SortSettings.HeaderColor = c;
        SortSettings.HeaderColorTo = to;
        SortSettings.HeaderMirrorColor = mirror;
        SortSettings.HeaderMirrorColorTo = mirrorTo;
    };
    switch (style) {
    // All five pressed colours are equal, so pressed headers show one flat colour with a matching
    // border.
    case tsOffice2007Luna:
        SetSelectionStyle(ssOffice2007);
        setLookHover({0xE4E2DF, 0xDBD3CD, 0xDBD3CD, 0xD2C5BC, 0xB79F87}, true);
        setLookDown({0xE4C19D, 0xE4C19D, 0xE4C19D, 0xE4C19D, 0xE4C19D});
        break;
    case tsWindowsVista: {
        SetSelectionStyle(ssVista);
        const Gradient5 hover{0xFFF7E3, 0xFFF7E3, 0xFFEDBD, 0xFBE7B7, 0xE3C993};
        setHover(hover);
        // Only Vista and Windows 7 copy the table's mirror pair into ControlLook; the Office 2010
        // case uses gradFrom for both instead.
        ControlLook.SetFixedGradientMirrorFrom(p.mirrorFrom);
        ControlLook.SetFixedGradientMirrorTo(p.mirrorTo);
        setSortHeader(0xFCF9F2, 0xFCF9F2, 0xF9F1E1, 0xF6ECD8);
        setLookHover(hover, false);
        setLookDown({0xF9E4BC, 0xF9E4BC, 0xF7D68D, 0xF5D18A, 0xAE904F});
        break;
    }
    case tsWindows7:
        SetSelectionStyle(ssWin7);
        setHover({0xFDF8F3, 0xF9F3EF, kNone, kNone, 0xEEE8E3});
        ControlLook.SetFixedGradientMirrorFrom(p.mirrorFrom);
        ControlLook.SetFixedGradientMirrorTo(p.mirrorTo);
        setSortHeader(0xFCF9F2, 0xFCF9F2, 0xF9F1E1, 0xF6ECD8);
        // The border value 0 here is never applied, because the flag is false.
        setLookHover({0xFEFBF8, 0xFAF2ED, 0xF4E4D7, 0xE8D2C1, 0}, false);
        setLookDown({0xF1E8DD, 0xF1E4D8, 0xECDBCF, 0xEDDCCF, 0xD5BCAA});
        break;
    case tsOffice2010Blue:
    case tsOffice2010Silver:
    case tsOffice2010Black: {
        // Clearing the grid's own hover gradient to kNone for all five fields.
        setHover({kNone, kNone, kNone, kNone, kNone});
        ControlLook.SetFixedGradientMirrorFrom(p.gradFrom);
        ControlLook.SetFixedGradientMirrorTo(p.gradFrom);
        // One sort colour per variant, used for all four sort header fields: 0xD6CEC7 for Blue,
        // 0xAAAAAA for Silver, 0xBABABA for Black.
        const Color sort = style == tsOffice2010Blue ? 0xD6CEC7 : (style == tsOffice2010Silver ? 0xAAAAAA : 0xBABABA);
        setSortHeader(sort, sort, sort, sort);
        setLookHover({0x6BDFFF, 0xAFEFFF, 0xAFEFFF, 0xE6FCFF, 0x3ABFE8}, true);
        setLookDown({0x5BD5FF, 0x64E0FF, 0x64E0FF, 0x71EFFF, 0x308AC2});
        break;
    }
    // Any other style keeps the common start: ssDefault selection and sort headers at kNone.
    default:
        break;
    }
    invalidate();
    update(); // the look's coloured border on the frame
}

void TExtStringGridPaint::SetColorTones(const TColorTones& tones)
{
    // Stored first, because RegisterEditor hands these tones to editors registered later once
    // Background.BrushColor is not kNone.
    Tones = tones;
    SetLook(glClassic);
    SetFlat(true);
    SetScrollType(ssMetro);
    const QString fontName = GetDefaultFontName();
    setFixedColor(tones.Foreground.BrushColor);
    FixedFontColor = tones.Foreground.TextColor;
    // Only the family is replaced; the size and style of the fixed and cell fonts stay as they
    // were.
    QFont fixed = FixedFont();
    fixed.setFamily(fontName);
    SetFixedFont(fixed);
    setColor(tones.Background.BrushColor);
    QFont cellFont = font();
    cellFont.setFamily(fontName);
    setFont(cellFont);
    SetFontColor(tones.Background.TextColor);
    // The selection gets a single colour; clearing SelectionColorTo removes any gradient left by
    // an earlier style.
    SetSelectionColor(tones.Selected.BrushColor);
    SetSelectionTextColor(tones.Selected.TextColor);
    SetSelectionColorTo(kNone);
    SetGridLineColor(0xE6E6E6);
    // Fixed lines follow the fixed cells' brush, shifted by -20 through AdjustColorBrightness,
    // while data lines take a fixed 0xE6E6E6.
    SetGridFixedLineColor(AdjustColorBrightness(tones.Foreground.BrushColor, -20));
    setBorderStyle(platform::TBorderStyle::bsNone);
    ControlLook.SetControlStyle(csGlyph);
    // All four check and radio states get glyphs drawn by metroGlyph, used by the csGlyph control
    // style set just above.
    ControlLook.SetCheckedGlyph(metroGlyph(false, true));
    ControlLook.SetUnCheckedGlyph(metroGlyph(false, false));
    ControlLook.SetRadioOffGlyph(metroGlyph(true, false));
    ControlLook.SetRadioOnGlyph(metroGlyph(true, true));
    // Unlike SetEditorsStyle this sets no flag; later editors get the tones through the stored
    // Tones instead.
    if (!m_designing)
        for (IVekkoTones* editor : TonedEditors)
            if (editor)
                editor->SetColorTones(tones);
    ControlLook.SetFlatButton(true);
    FloatingFooter.Color = tones.Foreground.BrushColor;
    SearchFooter.SetColor(tones.Foreground.BrushColor);
    SearchFooter.SetColorTo(tones.Foreground.BrushColor);
    CellNode.SetNodeType(cnFlat);
    invalidate();
}

// Writes only the gradient, active cell, search footer and ControlLook gradient. Look, lines and
// selection stay as they are, and no repaint is requested here.
void TExtStringGridPaint::SetTheme(TXPColorScheme scheme)
{
    const SchemePreset& p = kSchemes[int(scheme)];
    SetVekkoGradientFrom(p.gradFrom);
    SetVekkoGradientTo(p.gradTo);
    SetVekkoGradientMirrorFrom(p.mirrorFrom);
    SetVekkoGradientMirrorTo(p.mirrorTo);
    SetActiveCellColor(p.activeFrom);
    SetActiveCellColorTo(p.activeTo);
    SearchFooter.SetColor(p.footer);
    SearchFooter.SetColorTo(p.footerTo);
    // For example xpNone clears ControlLook's gradient to kNone, while vistaAero gives it 0xFFFFFF
    // to 0xFFFFFF.
    ControlLook.SetFixedGradientFrom(p.controlLookGradient ? p.gradFrom : kNone);
    ControlLook.SetFixedGradientTo(p.controlLookGradient ? p.gradTo : kNone);
}

void TExtStringGridPaint::Loaded()
{
    // The base class finishes loading before the bar and the theme read the loaded settings.
    TExtStringGrid::Loaded();
    // The search bar takes the settings read while loading (a grid shown before has its bar).
    UpdateSearchFooter();
    // Registration with the theme notifier happens only outside design mode; AdaptToOfficeTheme
    // also returns at once in design mode.
    if (AutoThemeAdapt()) {
        AdaptToOfficeTheme();
        if (!m_designing)
            GetThemeNotifier(this)->RegisterWindow(this);
    }
}

void TExtStringGridPaint::AdaptToOfficeTheme()
{
    if (m_designing)
        return;
    const TOfficeTheme theme = GetOfficeTheme();
    // An unchanged theme restyles nothing, so repeated calls leave any style set since then in
    // place.
    if (theme == m_oldOfficeTheme)
        return;
    // Entry i is the style for the theme whose value is i; otUnknown is never used as an index.
    static const TVekkoStyle kFor[] = {tsOffice2003Blue,   tsOffice2003Silver, tsOffice2003Olive,  tsOffice2003Classic,
                                       tsOffice2007Luna,   tsOffice2007Silver, tsOffice2007Obsidian, tsOffice2010Blue,
                                       tsOffice2010Silver, tsOffice2010Black};
    if (theme != otUnknown)
        SetComponentStyle(kFor[int(theme)]);
    // Recorded even when the theme is otUnknown, so a later switch to a known theme differs from
    // it and gets applied.
    m_oldOfficeTheme = theme;
}

} // namespace controls::grid
