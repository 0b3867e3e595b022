/*
 * Implements the setters and the Assign copies of the grid's groups of settings. A setter stores
 * its value and, in most classes, calls that object's change handler so the grid can repaint or
 * react; some setters first skip values that equal the stored one. Each Assign copies only from an
 * object of the same dynamic class and otherwise returns with nothing changed. Values whose
 * setters have side effects are often copied through those setters, mostly last, so the grid
 * reacts to the copied state. TControlLook also writes its gradient colours into its grid's own
 * fields, when it has a grid.
 */
#include "controls/grid/core/GridSettings.h"

#include "controls/grid/core/ExtStringGrid.h"
#include "platform/core/Errors.h"

namespace controls::grid {

namespace {
template <typename T>
const T* sameClass(const platform::TPersistent* source)
{
    // dynamic_cast yields nullptr both for a null source and for a source of another class, and
    // each Assign treats nullptr as a request to copy nothing.
    return dynamic_cast<const T*>(source);
}
} // namespace

// --- TCellNode ---------------------------------------------------------------------------------------

void TCellNode::changed()
{
    if (OnChange)
        OnChange(this);
}

void TCellNode::SetNodeType(TNodeType t)
{
    // The equality check means OnChange fires only for a real change; setting cnXP on a node that
    // is already cnXP does nothing.
    if (t == m_nodeType)
        return;
    m_nodeType = t;
    changed();
}

void TCellNode::SetNodeIndent(int n)
{
    if (n == m_nodeIndent)
        return;
    m_nodeIndent = n;
    changed();
}

void TCellNode::SetExpandGlyph(const platform::Bitmap& b)
{
    // The glyph setters have no equality check, so every call fires OnChange, even with the same
    // picture.
    m_expandGlyph = b;
    changed();
}

void TCellNode::SetContractGlyph(const platform::Bitmap& b)
{
    m_contractGlyph = b;
    changed();
}

void TCellNode::SetShowTree(bool on)
{
    if (on == m_showTree)
        return;
    m_showTree = on;
    changed();
}

void TCellNode::SetShowTreeFull(bool on)
{
    if (on == m_showTreeFull)
        return;
    m_showTreeFull = on;
    changed();
}

void TCellNode::SetTreeColor(platform::Color c)
{
    if (c == m_treeColor)
        return;
    m_treeColor = c;
    changed();
}

void TCellNode::Assign(const platform::TPersistent* source)
{
    const auto* s = sameClass<TCellNode>(source);
    if (!s)
        return;
    // The fields are written directly rather than through the setters, so the copy raises OnChange
    // once instead of once per changed value; OnChange itself is not copied.
    Color = s->Color;
    ExpandOne = s->ExpandOne;
    NodeColor = s->NodeColor;
    m_nodeType = s->m_nodeType;
    m_nodeIndent = s->m_nodeIndent;
    m_expandGlyph = s->m_expandGlyph;
    m_contractGlyph = s->m_contractGlyph;
    m_showTree = s->m_showTree;
    m_showTreeFull = s->m_showTreeFull;
    m_treeColor = s->m_treeColor;
    // The grid shows the copied settings at once, as it does each one set alone.
    changed();
}

// --- TColumnSize, THTMLSettings, TPrintSettings --------------------------------------------------------

void TColumnSize::SetStretch(bool on)
{
    // This setter fires OnStretchChange on every call, even when the value is unchanged.
    m_stretch = on;
    if (OnStretchChange)
        OnStretchChange(this);
}

void TColumnSize::Assign(const platform::TPersistent* source)
{
    const auto* s = sameClass<TColumnSize>(source);
    if (!s)
        return;
    // The handler OnStretchChange is not copied, so this object keeps reporting to its own grid.
    Rows = s->Rows;
    Save = s->Save;
    Key = s->Key;
    Section = s->Section;
    StretchColumn = s->StretchColumn;
    SynchWithGrid = s->SynchWithGrid;
    SynchNormalCellsOnly = s->SynchNormalCellsOnly;
    Location = s->Location;
    // Last, through the setter: the grid stretches the column named above, as when set alone.
    SetStretch(s->m_stretch);
}

void THTMLSettings::Assign(const platform::TPersistent* source)
{
    const auto* s = sameClass<THTMLSettings>(source);
    if (!s)
        return;
    // This is a plain field copy with no handler to call; ColWidths keeps this object's values.
    AutoPreview = s->AutoPreview;
    BorderSize = s->BorderSize;
    CellSpacing = s->CellSpacing;
    CellPadding = s->CellPadding;
    ConvertSpecialChars = s->ConvertSpecialChars;
    ExportImages = s->ExportImages;
    FooterFile = s->FooterFile;
    HeaderFile = s->HeaderFile;
    NonBreakingText = s->NonBreakingText;
    PrefixTag = s->PrefixTag;
    SaveColor = s->SaveColor;
    SaveFonts = s->SaveFonts;
    SuffixTag = s->SuffixTag;
    Summary = s->Summary;
    TableStyle = s->TableStyle;
    Width = s->Width;
    XHTML = s->XHTML;
}

void TPrintSettings::Assign(const platform::TPersistent* source)
{
    // Here the class test goes through platform::As rather than sameClass; a null result leaves
    // every field as it was.
    const TPrintSettings* s = platform::As<TPrintSettings>(static_cast<const platform::TObject*>(source));
    if (!s)
        return;
    // FixedCellsAlways is saved first and written back last, so this object keeps its own value
    // through the copy.
    const bool keepFixedCells = FixedCellsAlways;
    FooterSize = s->FooterSize;
    HeaderSize = s->HeaderSize;
    Time = s->Time;
    Date = s->Date;
    PageNr = s->PageNr;
    Title = s->Title;
    DateFormat = s->DateFormat;
    TitleText = s->TitleText;
    // TitleLines is a string list, so it is filled through its own Assign rather than by plain
    // assignment.
    TitleLines.Assign(&s->TitleLines);
    Font = s->Font;
    FixedFont = s->FixedFont;
    HeaderFont = s->HeaderFont;
    FooterFont = s->FooterFont;
    FontColor = s->FontColor;
    HeaderFontColor = s->HeaderFontColor;
    FooterFontColor = s->FooterFontColor;
    FixedFontColor = s->FixedFontColor;
    Borders = s->Borders;
    BorderStyle = s->BorderStyle;
    BorderColor = s->BorderColor;
    Centered = s->Centered;
    RepeatFixedRows = s->RepeatFixedRows;
    RepeatFixedCols = s->RepeatFixedCols;
    LeftSize = s->LeftSize;
    RightSize = s->RightSize;
    ColumnSpacing = s->ColumnSpacing;
    RowSpacing = s->RowSpacing;
    TitleSpacing = s->TitleSpacing;
    Orientation = s->Orientation;
    PagePrefix = s->PagePrefix;
    PageSuffix = s->PageSuffix;
    PageNumberOffset = s->PageNumberOffset;
    MaxPagesOffset = s->MaxPagesOffset;
    FixedWidth = s->FixedWidth;
    FixedHeight = s->FixedHeight;
    UseFixedHeight = s->UseFixedHeight;
    UseFixedWidth = s->UseFixedWidth;
    FitToPage = s->FitToPage;
    JobName = s->JobName;
    PageNumSep = s->PageNumSep;
    NoAutoSize = s->NoAutoSize;
    NoAutoSizeRow = s->NoAutoSizeRow;
    PrintGraphics = s->PrintGraphics;
    UseDisplayFont = s->UseDisplayFont;
    UseDefaultOrientation = s->UseDefaultOrientation;
    FixedCellsAlways = keepFixedCells;
}

// --- TControlLook ----------------------------------------------------------------------------------------

TControlLook::TControlLook(TExtStringGrid* grid) : m_grid(grid) { Init(); }

// Only the colours go back to their defaults, which are the same values as the member
// initializers; sizes, style and glyphs stay as they are. The arrays are written directly, so the
// grid's fields are not touched and OnChange does not fire.
void TControlLook::Init()
{
    m_Color = 0;
    m_CommentColor = 0x0000FF;
    for (platform::Color& c : m_fixed)
        c = clNone;
    const platform::Color hover[5] = {0xFFFFFF, 0x808080, clNone, clNone, 0xC0C0C0};
    const platform::Color down[5] = {0xC0C0C0, 0x808080, clNone, clNone, 0x808080};
    std::copy(std::begin(hover), std::end(hover), m_hover);
    std::copy(std::begin(down), std::end(down), m_down);
    ProgressBorderColor = 0x808080;
}

void TControlLook::changed()
{
    if (OnChange)
        OnChange(this);
}

void TControlLook::setHeaderColour(bool pressed, int index, platform::Color c)
{
    (pressed ? m_down : m_hover)[index] = c;
    // Index 2 or 3 (mirror from, mirror to) is always passed to the grid, even as clNone. The
    // other indices pass only colours other than clNone. For example, clNone at index 0 changes
    // m_hover[0] but leaves the grid's VekkoGradHoverFrom as it was.
    const bool mirror = index == 2 || index == 3;
    if (!m_grid || (c == clNone && !mirror))
        return;
    // These are pointer-to-member tables. Their order must match the index meaning (0 from, 1 to,
    // 2 mirror from, 3 mirror to, 4 border); index is not range-checked.
    static constexpr platform::Color TExtStringGrid::*hover[5] = {
        &TExtStringGrid::VekkoGradHoverFrom, &TExtStringGrid::VekkoGradHoverTo, &TExtStringGrid::VekkoGradHoverMirrorFrom,
        &TExtStringGrid::VekkoGradHoverMirrorTo, &TExtStringGrid::VekkoGradHoverBorder};
    static constexpr platform::Color TExtStringGrid::*down[5] = {
        &TExtStringGrid::VekkoGradDownFrom, &TExtStringGrid::VekkoGradDownTo, &TExtStringGrid::VekkoGradDownMirrorFrom,
        &TExtStringGrid::VekkoGradDownMirrorTo, &TExtStringGrid::VekkoGradDownBorder};
    // The subscript binds before ->*, so the table entry is chosen first and then applied to the
    // grid; OnChange is not fired here.
    m_grid->*(pressed ? down : hover)[index] = c;
}

void TControlLook::SetFixedGradientFrom(platform::Color c)
{
    m_fixed[0] = c;
    // A plain gradient passes only a colour other than clNone to the grid. The mirror setters
    // below pass any colour, clNone included. None of the four fires OnChange.
    if (c != clNone && m_grid)
        m_grid->SetVekkoGradientFrom(c);
}

void TControlLook::SetFixedGradientTo(platform::Color c)
{
    m_fixed[1] = c;
    if (c != clNone && m_grid)
        m_grid->SetVekkoGradientTo(c);
}

void TControlLook::SetFixedGradientMirrorFrom(platform::Color c)
{
    m_fixed[2] = c;
    if (m_grid)
        m_grid->SetVekkoGradientMirrorFrom(c);
}

void TControlLook::SetFixedGradientMirrorTo(platform::Color c)
{
    m_fixed[3] = c;
    if (m_grid)
        m_grid->SetVekkoGradientMirrorTo(c);
}

void TControlLook::Assign(const platform::TPersistent* source)
{
    const auto* s = sameClass<TControlLook>(source);
    if (!s)
        return;
    // m_grid is not copied, so the header colours go to this object's own grid. FlatButton,
    // NoDisabledCheckRadioLook, NoDisabledButtonLook, ProgressXP and FixedDropDownButton keep this
    // object's values.
    m_CheckSize = s->m_CheckSize;
    m_RadioSize = s->m_RadioSize;
    m_ControlStyle = s->m_ControlStyle;
    m_CheckedGlyph = s->m_CheckedGlyph;
    m_UnCheckedGlyph = s->m_UnCheckedGlyph;
    m_RadioOnGlyph = s->m_RadioOnGlyph;
    m_RadioOffGlyph = s->m_RadioOffGlyph;
    m_ProgressMarginX = s->m_ProgressMarginX;
    m_ProgressMarginY = s->m_ProgressMarginY;
    m_CommentColor = s->m_CommentColor;
    m_Color = s->m_Color;
    ProgressBorderColor = s->ProgressBorderColor;
    CheckAlwaysActive = s->CheckAlwaysActive;
    RadioAlwaysActive = s->RadioAlwaysActive;
    // The gradients go through the setters so that this object's grid takes the copied colours,
    // under the same clNone rules as a single set.
    SetFixedGradientFrom(s->FixedGradientFrom());
    SetFixedGradientTo(s->FixedGradientTo());
    SetFixedGradientMirrorFrom(s->FixedGradientMirrorFrom());
    SetFixedGradientMirrorTo(s->FixedGradientMirrorTo());
    // Each of the five hover and five pressed colours goes through setHeaderColour. A copied
    // clNone at a non-mirror index is stored here but leaves the grid's colour unchanged.
    for (int i = 0; i < 5; ++i) {
        setHeaderColour(false, i, s->m_hover[i]);
        setHeaderColour(true, i, s->m_down[i]);
    }
    m_DropDownAlwaysVisible = s->m_DropDownAlwaysVisible;
    m_SpinButtonsAlwaysVisible = s->m_SpinButtonsAlwaysVisible;
    DropDownCount = s->DropDownCount;
    DropDownFooter.Assign(&s->DropDownFooter);
    DropDownHeader.Assign(&s->DropDownHeader);
    HintMaxWidth = s->HintMaxWidth;
    // A single OnChange covers every copied value, including the directly written sizes, style and
    // glyphs.
    changed();
}

// --- grouping, drag and drop, balloons, modified rows, background -------------------------------------------

void TGrouping::Assign(const platform::TPersistent* source)
{
    const auto* s = sameClass<TGrouping>(source);
    if (!s)
        return;
    // HeaderLineColor, HeaderLineWidth, Summary, SummaryLineColor and SummaryLineWidth are not
    // copied, and no handler is told.
    GroupCountFormat = s->GroupCountFormat;
    HeaderColor = s->HeaderColor;
    HeaderColorTo = s->HeaderColorTo;
    HeaderTextColor = s->HeaderTextColor;
    HeaderUnderline = s->HeaderUnderline;
    MergeHeader = s->MergeHeader;
    MergeSummary = s->MergeSummary;
    ShowGroupCount = s->ShowGroupCount;
    SummaryColor = s->SummaryColor;
    SummaryColorTo = s->SummaryColorTo;
    SummaryTextColor = s->SummaryTextColor;
    SummaryLine = s->SummaryLine;
    AutoCheckGroup = s->AutoCheckGroup;
    AutoSelectGroup = s->AutoSelectGroup;
}

void TDragDropSettings::Assign(const platform::TPersistent* source)
{
    const auto* s = sameClass<TDragDropSettings>(source);
    if (!s)
        return;
    // The copy takes the values only: the change handlers belong to this object's grid.
    auto targetChange = std::move(OnDropTargetChange);
    auto rtfChange = std::move(OnDropRTFChange);
    *this = *s;
    OnDropTargetChange = std::move(targetChange);
    OnDropRTFChange = std::move(rtfChange);
    // The assignment above already copied both private flags. Calling the setters again fires this
    // object's restored handlers with the copied values.
    SetOleDropTarget(s->m_oleDropTarget);
    SetOleDropRTF(s->m_oleDropRTF);
}

void TBalloonSettings::SetEnable(bool on)
{
    // OnEnableChange fires on every call, even when the value is unchanged.
    m_enable = on;
    if (OnEnableChange)
        OnEnableChange(this);
}

void TBalloonSettings::Assign(const platform::TPersistent* source)
{
    const auto* s = sameClass<TBalloonSettings>(source);
    if (!s)
        return;
    TextColor = s->TextColor;
    BackgroundColor = s->BackgroundColor;
    InitialDelay = s->InitialDelay;
    AutoHideDelay = s->AutoHideDelay;
    ReshowDelay = s->ReshowDelay;
    // m_enable is written directly, so OnEnableChange does not fire for a copy; Transparency keeps
    // this object's value.
    m_enable = s->m_enable;
}

void TShowModified::SetColor(platform::Color c)
{
    m_color = c;
    if (OnChange)
        OnChange(this);
}

void TShowModified::Assign(const platform::TPersistent* source)
{
    const auto* s = sameClass<TShowModified>(source);
    if (!s)
        return;
    Enabled = s->Enabled;
    // Through the setter: the grid shows the copied colour at once, as one set alone.
    SetColor(s->m_color);
}

void TBackGround::Assign(const platform::TPersistent* source)
{
    const auto* s = sameClass<TBackGround>(source);
    if (!s)
        return;
    // The fields are written directly; SetColorTo comes last, so OnChange fires once, after the
    // whole background has been copied.
    m_Top = s->m_Top;
    m_Left = s->m_Left;
    m_Display = s->m_Display;
    m_Bitmap = s->m_Bitmap;
    m_Cells = s->m_Cells;
    m_Color = s->m_Color;
    SetColorTo(s->m_ColorTo);
}

// The default does nothing with the changed rectangle; derived notifiers override it.
void TGridChangeNotifier::CellsChanged(const QRect&) {}

// --- drag scrolling, progress, filter drop-down -----------------------------------------------------------------

void TDragScrollDelays::Assign(const platform::TPersistent* source)
{
    if (const auto* s = sameClass<TDragScrollDelays>(source)) {
        InitialDelay = s->InitialDelay;
        RepeatDelay = s->RepeatDelay;
    }
}

void TDragScrollMargins::Assign(const platform::TPersistent* source)
{
    if (const auto* s = sameClass<TDragScrollMargins>(source)) {
        TopMargin = s->TopMargin;
        BottomMargin = s->BottomMargin;
        LeftMargin = s->LeftMargin;
        RightMargin = s->RightMargin;
    }
}

void TDragScrollOptions::Assign(const platform::TPersistent* source)
{
    if (const auto* s = sameClass<TDragScrollOptions>(source)) {
        // The nested options copy through their own Assign, each with the same same-class check.
        Margins.Assign(&s->Margins);
        Delays.Assign(&s->Delays);
        Active = s->Active;
    }
}

void TGridProgressAppearance::changed()
{
    if (OnChange)
        OnChange(this);
}

void TGridProgressAppearance::Assign(const platform::TPersistent* source)
{
    const auto* s = sameClass<TGridProgressAppearance>(source);
    if (!s)
        return;
    // The whole-object assignment would also overwrite OnChange, so this object's handler is saved
    // here and put back afterwards.
    const platform::TNotifyEvent onChange = OnChange;
    *this = *s;
    OnChange = onChange;
    changed();
}

void TFilterDropDown::SetGlyph(const platform::Bitmap& b)
{
    m_glyph = b;
    if (OnChange)
        OnChange(this);
}

void TFilterDropDown::SetGlyphActive(const platform::Bitmap& b)
{
    m_glyphActive = b;
    if (OnChange)
        OnChange(this);
}

void TFilterDropDown::Assign(const platform::TPersistent* source)
{
    const auto* s = sameClass<TFilterDropDown>(source);
    if (!s)
        return;
    // Plain values are copied without telling anyone; only the two glyph setters below fire
    // OnChange, once each.
    Color = s->Color;
    ColumnWidth = s->ColumnWidth;
    Font = s->Font;
    Height = s->Height;
    Width = s->Width;
    // The pictures are taken as a picture is set: the button that shows them is drawn anew.
    SetGlyph(s->m_glyph);
    SetGlyphActive(s->m_glyphActive);
}

} // namespace controls::grid
