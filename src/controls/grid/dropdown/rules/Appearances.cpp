/*
 * Builds, changes and copies the looks of the drop-down popup: the bar-button colours, the header
 * and footer buttons, the header and footer bars, the list-item colours and the calculator keypad.
 * Most setters compare with the stored value and raise the owner's change notice only on a real
 * change. Each Assign checks the source's type with dynamic_cast. On a mismatch most fall back to
 * TPersistent::Assign, while the header and footer looks return unchanged. The header and footer
 * looks pass their button collection's change notice on to OnButtonsChanged.
 */
#include "controls/grid/dropdown/rules/Appearances.h"

#include "controls/grid/dropdown/rules/DropDownDraw.h"
#include "controls/grid/dropdown/rules/DropDownStyles.h"

namespace controls::grid::dropdown {

namespace {
// Only the family is set; size, weight and style stay at QFont's defaults.
QFont TahomaFont()
{
    QFont f;
    f.setFamily(QStringLiteral("Tahoma"));
    return f;
}
} // namespace

// --- bar buttons -------------------------------------------------------------------------------------

TExtButtonAppearance::TExtButtonAppearance()
    : m_ColorCheckedTo(AdjustColorPercent(0xF9D2B2, -10, -10, 0)),
      m_ColorChecked(AdjustColorPercent(0xF5F0E1, -10, -10, 0)), m_font(TahomaFont())
{
}

// Like the colour setters, OnChange fires only when the value really differs.
void TExtButtonAppearance::SetGradient(TGradientDirection g)
{
    if (g == m_gradient)
        return;
    m_gradient = g;
    changed();
}

// Each setter raises OnChange on its own, so one copy can raise it once for every colour that
// differs; the font is left as it is.
void TExtButtonAppearance::Assign(const platform::TPersistent* source)
{
    const auto* s = dynamic_cast<const TExtButtonAppearance*>(source);
    if (!s) {
        platform::TPersistent::Assign(source);
        return;
    }
    SetColor(s->m_Color);
    SetColorTo(s->m_ColorTo);
    SetColorHot(s->m_ColorHot);
    SetColorHotTo(s->m_ColorHotTo);
    SetColorDown(s->m_ColorDown);
    SetColorDownTo(s->m_ColorDownTo);
    SetColorChecked(s->m_ColorChecked);
    SetColorCheckedTo(s->m_ColorCheckedTo);
    SetColorDisabled(s->m_ColorDisabled);
    SetColorDisabledTo(s->m_ColorDisabledTo);
    SetBorderColor(s->m_BorderColor);
    SetBorderColorHot(s->m_BorderColorHot);
    SetBorderColorDown(s->m_BorderColorDown);
    SetBorderColorChecked(s->m_BorderColorChecked);
    SetBorderColorDisabled(s->m_BorderColorDisabled);
    SetGradient(s->m_gradient);
}

void THeaderButton::SetCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    Changed();
}

void THeaderButton::SetEnabled(bool on)
{
    // Unlike SetCaption and SetWidth there is no equality check, so every call raises Changed,
    // even when the state stays the same.
    m_enabled = on;
    Changed();
}

void THeaderButton::SetWidth(int width)
{
    if (width == m_width)
        return;
    m_width = width;
    Changed();
}

void THeaderButton::Assign(const platform::TPersistent* source)
{
    const auto* s = dynamic_cast<const THeaderButton*>(source);
    // The second test rejects a copy between the two kinds: when exactly one of source and target
    // is a TFooterButton, the base Assign handles it. A header button copied into a footer button
    // therefore never reaches the field copies below.
    if (!s || (dynamic_cast<const TFooterButton*>(source) != nullptr) != (dynamic_cast<TFooterButton*>(this) != nullptr)) {
        platform::TPersistent::Assign(source);
        return;
    }
    SetCaption(s->m_caption);
    // ImageIndex and Height are plain fields, so copying them raises no Changed; only caption,
    // enabled state and width notify.
    ImageIndex = s->ImageIndex;
    SetEnabled(s->m_enabled);
    SetWidth(s->m_width);
    Height = s->Height;
}

// A THeaderButton source is not a TFooterButton, so it goes to the base Assign here; a footer
// source also brings its ModalResult.
void TFooterButton::Assign(const platform::TPersistent* source)
{
    const auto* s = dynamic_cast<const TFooterButton*>(source);
    if (!s) {
        platform::TPersistent::Assign(source);
        return;
    }
    SetCaption(s->Caption());
    ImageIndex = s->ImageIndex;
    ModalResult = s->ModalResult;
    SetEnabled(s->Enabled());
    SetWidth(s->Width());
    Height = s->Height;
}

// --- header and footer bars --------------------------------------------------------------------------

void TBarAppearance::SetVisible(bool on)
{
    // OnChange fires only on a real change of visibility, so setting the same value does not
    // repaint.
    if (on == m_visible)
        return;
    m_visible = on;
    if (OnChange)
        OnChange();
}

// Caption, ImageIndex, BorderWidth, Height, visibility and button alignment are not copied.
void TBarAppearance::AssignColors(const TBarAppearance* source)
{
    ColorTo = source->ColorTo;
    Color = source->Color;
    BorderColor = source->BorderColor;
    Font = source->Font;
    FontColor = source->FontColor;
    GradientDirection = source->GradientDirection;
}

void TBarAppearance::AssignBar(const TBarAppearance* s)
{
    ColorTo = s->ColorTo;
    Color = s->Color;
    BorderColor = s->BorderColor;
    Caption = s->Caption;
    Font = s->Font;
    FontColor = s->FontColor;
    ImageIndex = s->ImageIndex;
    BorderWidth = s->BorderWidth;
    GradientDirection = s->GradientDirection;
    Height = s->Height;
    // Visibility goes through the setter so that OnChange fires when it differs; every other field
    // is assigned silently.
    SetVisible(s->Visible());
    ButtonAlignment = s->ButtonAlignment;
}

THeaderAppearance::THeaderAppearance()
{
    Font = TahomaFont();
    // The lambda captures this and reads OnButtonsChanged when it runs, so a handler set after
    // construction is still reached.
    m_buttons.OnChange = [this] {
        if (OnButtonsChanged)
            OnButtonsChanged();
    };
}

void THeaderAppearance::Assign(const platform::TPersistent* source)
{
    const auto* s = dynamic_cast<const THeaderAppearance*>(source);
    // A source of another type is ignored: no fallback to the base Assign.
    if (!s)
        return;
    AssignBar(s);
    m_buttons.Assign(&s->m_buttons);
}

void THeaderAppearance::AssignColors(const TBarAppearance* source)
{
    // Colours from a footer look, or from any other bar kind, are ignored here.
    if (dynamic_cast<const THeaderAppearance*>(source))
        TBarAppearance::AssignColors(source);
}

TFooterAppearance::TFooterAppearance()
{
    m_buttons.OnChange = [this] {
        if (OnButtonsChanged)
            OnButtonsChanged();
    };
}

void TFooterAppearance::Assign(const platform::TPersistent* source)
{
    const auto* s = dynamic_cast<const TFooterAppearance*>(source);
    if (!s)
        return;
    // SizeGrip belongs only to the footer, so it is copied outside AssignBar.
    SizeGrip = s->SizeGrip;
    AssignBar(s);
    m_buttons.Assign(&s->m_buttons);
}

void TFooterAppearance::AssignColors(const TBarAppearance* source)
{
    if (dynamic_cast<const TFooterAppearance*>(source))
        TBarAppearance::AssignColors(source);
}

// --- list items --------------------------------------------------------------------------------------

TItemAppearance::TItemAppearance() : Font{TahomaFont(), platform::clWindowText, 0} { SetColorStyle(scOffice2007); }

void TItemAppearance::SetColorStyle(TSelectionColorStyle style)
{
    if (style == m_colorStyle)
        return;
    // The style is stored before the preset is chosen, so scCustom is recorded while the current
    // colours stay.
    m_colorStyle = style;
    struct Preset {
        platform::Color hot, hotTo, mirrorHot, mirrorHotTo, top, bottom, border, edge, sel, selTo, mirrorSel, mirrorSelTo;
    };
    // Zero-filled first; each case other than scCustom then overwrites all twelve colours.
    Preset p{};
    switch (style) {
    case scOffice2007:
        p = {0xD7FFFD, 0x58D4FC, 0x58D4FC, 0xB3F1FC, 0xF4FEFF, 0xCAF8FF,
             0x8DD7D3, 0xC3D9DF, 0xA6FFFB, 0x04B9F4, 0x15C1FB, 0x68E3F9};
        break;
    case scWindowsVista:
        p = {0xFDF8F1, 0xFCEFD5, clNone, clNone, 0xFDFBF6, 0xFDF5E7, 0xFDDE99, 0xFCEDCB, 0xFAEEDE, 0xFAE3B4, clNone, clNone};
        break;
    case scWindows7:
        p = {0xFCEBDC, 0xFCDBC1, clNone, clNone, 0xFDF4EB, 0xFDEADB, 0xCEA27D, 0xE0C5AE, 0xF9D8B9, 0xFBCAA2, clNone, clNone};
        break;
    case scCustom:
        return;
    }
    ColorHot = p.hot;
    ColorHotTo = p.hotTo;
    ColorMirrorHot = p.mirrorHot;
    ColorMirrorHotTo = p.mirrorHotTo;
    BorderColorTop = p.top;
    BorderColorBottom = p.bottom;
    BorderColor = p.border;
    EdgeColor = p.edge;
    ColorSelected = p.sel;
    ColorSelectedTo = p.selTo;
    ColorMirrorSelected = p.mirrorSel;
    ColorMirrorSelectedTo = p.mirrorSelTo;
}

// Colours are copied before SetColorStyle. When the styles differ and the source style is a
// preset, that preset then replaces the twelve copied colours. For example, a scWindows7 source
// with edited colours copied into a scOffice2007 target leaves the plain Windows 7 preset. When
// the styles match, the copied colours stay.
void TItemAppearance::Assign(const platform::TPersistent* source)
{
    const auto* s = dynamic_cast<const TItemAppearance*>(source);
    if (!s) {
        platform::TPersistent::Assign(source);
        return;
    }
    ColorMirrorHotTo = s->ColorMirrorHotTo;
    BorderColor = s->BorderColor;
    ColorMirrorHot = s->ColorMirrorHot;
    ColorSelectedTo = s->ColorSelectedTo;
    ColorSelected = s->ColorSelected;
    EdgeColor = s->EdgeColor;
    ColorHotTo = s->ColorHotTo;
    BorderColorBottom = s->BorderColorBottom;
    ColorHot = s->ColorHot;
    BorderColorTop = s->BorderColorTop;
    ColorMirrorSelectedTo = s->ColorMirrorSelectedTo;
    ColorMirrorSelected = s->ColorMirrorSelected;
    Font = s->Font;
    SetColorStyle(s->m_colorStyle);
    ColorSelectedText = s->ColorSelectedText;
    ColorHotText = s->ColorHotText;
    BorderColorHot = s->BorderColorHot;
    BorderColorSelected = s->BorderColorSelected;
}

// --- the calculator keypad ---------------------------------------------------------------------------

TButtonAppearance::TButtonAppearance()
{
    // The keypad font starts as the default QFont, made 10 pt and bold.
    Font.setPointSize(10);
    Font.setBold(true);
}

void TButtonAppearance::Assign(const platform::TPersistent* source)
{
    const auto* s = dynamic_cast<const TButtonAppearance*>(source);
    if (!s) {
        platform::TPersistent::Assign(source);
        return;
    }
    // Each colour setter raises OnChange when its value differs; ShineColor, the glow colours and
    // Font below are plain fields and raise nothing.
    SetBorderColor(s->m_BorderColor);
    SetBorderColorHot(s->m_BorderColorHot);
    SetBorderColorDown(s->m_BorderColorDown);
    SetBorderColorChecked(s->m_BorderColorChecked);
    SetColor(s->m_Color);
    SetColorTo(s->m_ColorTo);
    SetColorDown(s->m_ColorDown);
    SetColorDownTo(s->m_ColorDownTo);
    SetColorHot(s->m_ColorHot);
    SetColorHotTo(s->m_ColorHotTo);
    SetColorCheckedTo(s->m_ColorCheckedTo);
    SetColorDisabled(s->m_ColorDisabled);
    SetColorDisabledTo(s->m_ColorDisabledTo);
    SetColorChecked(s->m_ColorChecked);
    SetTextColor(s->m_TextColor);
    SetSpecialTextColor(s->m_SpecialTextColor);
    ShineColor = s->ShineColor;
    GlowColorHot = s->GlowColorHot;
    GlowColorDown = s->GlowColorDown;
    Font = s->Font;
}

} // namespace controls::grid::dropdown
